// Byte-order swaps for the big-endian font tables: single 16-bit and 32-bit
// values and runs of them in place.
#pragma once

#include <QtGlobal>

namespace vt {

quint16 Swap16(quint16 value);
quint32 Swap32(quint32 value);

// Exchange the two bytes of each 16-bit unit (or reverse each group of four
// bytes) in place and return the pointer past the last byte. A count that is
// not a whole number of units raises "Invalid swap count" before any byte
// changes.
void *Swap16Buffer(void *buffer, qint64 byteCount);
void *Swap32Buffer(void *buffer, qint64 byteCount);
void *Swap16InPlace(void *value);
void *Swap32InPlace(void *value);

} // namespace vt
