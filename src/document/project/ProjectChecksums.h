// Crc32, Adler32: the running CRC-32 and Adler-32 of some data, the values
// zlib's crc32 and adler32 give for the same start and bytes. The project's
// large blocks are summed twice on every save and every load (the
// container's CRC-32 and the zlib stream's Adler-32), and zlib's portable
// routines spend several instructions a byte on it; where the processor has
// carry-less multiplication (CRC-32) and byte sums (Adler-32) the long
// stretches are summed with those, the rest by zlib.
#pragma once

#include <QtGlobal>

namespace vt {

// aCrc 0 starts a CRC-32, aAdler 1 an Adler-32.
quint32 Crc32(quint32 aCrc, const char *aData, qint64 aSize);
quint32 Adler32(quint32 aAdler, const char *aData, qint64 aSize);

} // namespace vt
