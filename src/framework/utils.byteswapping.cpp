/*
 * Reverses byte order, by shifts for single values and by exchanging bytes for buffers. The
 * in-place forms are buffer calls with a count of one unit.
 */
#include "framework/utils.byteswapping.h"

#include "framework/Exception.h"

#include <utility>

namespace vt {

quint16 Swap16(quint16 value)
{
    // The shift works on an int, so 0x1234 gives 0x123412; the cast drops the excess and leaves
    // 0x3412.
    return quint16((value >> 8) | (value << 8));
}

quint32 Swap32(quint32 value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

void *Swap16Buffer(void *buffer, qint64 byteCount)
{
    // The sign needs its own test, since -2 % 2 is 0 as well.
    if (byteCount < 0 || byteCount % 2 != 0)
        throw Exception(QStringLiteral("Invalid swap count"));
    auto *p = static_cast<unsigned char *>(buffer);
    // Working byte by byte puts no alignment demand on the buffer.
    for (qint64 i = 0; i < byteCount; i += 2)
        std::swap(p[i], p[i + 1]);
    return p + byteCount;
}

void *Swap32Buffer(void *buffer, qint64 byteCount)
{
    if (byteCount < 0 || byteCount % 4 != 0)
        throw Exception(QStringLiteral("Invalid swap count"));
    auto *p = static_cast<unsigned char *>(buffer);
    for (qint64 i = 0; i < byteCount; i += 4) {
        std::swap(p[i], p[i + 3]);
        std::swap(p[i + 1], p[i + 2]);
    }
    return p + byteCount;
}

void *Swap16InPlace(void *value)
{
    return Swap16Buffer(value, 2);
}

void *Swap32InPlace(void *value)
{
    return Swap32Buffer(value, 4);
}

} // namespace vt
