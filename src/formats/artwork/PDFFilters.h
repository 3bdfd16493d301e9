// The stream filters of the PDF reader: FlateDecode with the PNG predictors
// Sub and Up, and ASCII85Decode. Other filters are not applied.
#pragma once

#include <QByteArray>

namespace vt {

// No stream of an artwork file inflates beyond this; one that does is taken
// for a corrupt one rather than filling the memory.
inline constexpr qsizetype kMaxInflatedSize = qsizetype(64) << 20;

// Raises EZDecompressionError with zlib's text for corrupt data: what a
// stream beyond kMaxInflatedSize counts as.
[[noreturn]] void RaiseCorruptStream();

// One zlib stream (RFC 1950). A damaged stream, or one that yields more than
// kMaxInflatedSize bytes, raises EZDecompressionError with zlib's text.
QByteArray InflateArtworkStream(const QByteArray &aData);

// The rows of aColumns + 1 bytes, each row's first byte skipped, undone by
// the PNG filter aPredictor names (11 Sub, 12 Up) for every row whatever
// its own filter byte says. Values below 11 pass the data; 13 to 15 give none.
QByteArray ApplyPredictor(const QByteArray &aData, qint64 aPredictor, qint64 aColumns);

// The bytes before the first "~>" as base-85 ("z" for four zero bytes);
// without "~>" nothing.
QByteArray ASCII85Decode(const QByteArray &aData);

// Applies the named filter to aData in place; false when it is not one of
// ours.
bool ApplyFilter(const QByteArray &aName, QByteArray &aData, qint64 aPredictor, qint64 aColumns);

} // namespace vt
