// The counts of the project streams of variation data, checked against the
// bytes that remain before any loop or allocation trusts them.
#pragma once

#include <QIODevice>
#include <QtGlobal>

namespace vt {

// Reads a raw int32 count; a negative count reads as 0. Raises EStreamReadError
// when aCount items of at least aMinItemBytes each cannot fit in the rest of
// the stream.
qint32 ReadCheckedCount(QIODevice &aStream, qint64 aMinItemBytes);

// Writes the int32 value at aPosition and returns to the stream's end.
void PatchInteger(QIODevice &aStream, qint64 aPosition, qint32 aValue);

} // namespace vt
