/*
 * Frames each value in memory: BeginValue puts or takes the tag and any length, the payload
 * follows, and EndValue puts or checks the terminator.
 */
#include "framework/utils.serialization.h"

#include <QtEndian>

namespace vt {

namespace {

constexpr char kTerminator = '|';

bool HasLength(char tag)
{
    // Writer and reader both ask here, so changing this set changes the layout on both sides at
    // once.
    return tag == 'A' || tag == 'U' || tag == 'W' || tag == 'r' || tag == 'x';
}

} // namespace

void TBinarySerializer::BeginValue(char tag, qint64 size)
{
    // Refused before anything is written, so the output stays well formed.
    if (HasLength(tag) && (size < 0 || size > qint64(0xFFFFFFFFu)))
        RaiseError(QStringLiteral("BeginValue: A value of %d bytes is too long"), {size});
    InternalWrite(&tag, 1);
    if (HasLength(tag)) {
        unsigned char length[4];
        // A size of 300 goes out as the bytes 2C 01 00 00, whatever the machine's byte order.
        qToLittleEndian<quint32>(quint32(size), length);
        InternalWrite(length, 4);
    }
}

void TBinarySerializer::EndValue(char)
{
    InternalWrite(&kTerminator, 1);
}

void TBinaryDeSerializer::BeginValue(char &tag, qint64 &size)
{
    InternalRead(&tag, 1);
    // For other kinds size keeps the value the caller passed in.
    if (HasLength(tag)) {
        unsigned char length[4];
        InternalRead(length, 4);
        size = qint64(qFromLittleEndian<quint32>(length));
    }
}

void TBinaryDeSerializer::EndValue(char)
{
    char terminator = 0;
    InternalRead(&terminator, 1);
    // The byte is already consumed when this raises.
    if (terminator != kTerminator)
        RaiseError(QStringLiteral("Expecting \"|\""));
}

char TBinaryDeSerializer::NextTokenType()
{
    char tag = 0;
    InternalPeek(&tag, 1);
    return tag;
}

} // namespace vt
