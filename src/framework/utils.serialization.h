// The tagged binary form of a short sequence of typed values, kept in memory:
// each value is its kind tag (one byte), for "A", "U", "W", "r" and "x" a
// 32-bit little-endian length in bytes, the payload, and the terminator "|".
// There is no header or count: a user writes a fixed sequence and reads the
// same sequence back; the reader converts between compatible kinds.
#pragma once

#include "framework/utils.readerwriter.h"

namespace vt {

class TBinarySerializer : public TBinaryWriter {
public:
    // Raises EWriteException for a payload of 4 GiB or more, which the 32-bit
    // length cannot hold.
    void BeginValue(char tag, qint64 size) override;
    void EndValue(char tag) override;
};

class TBinaryDeSerializer : public TBinaryReader {
public:
    using TBinaryReader::TBinaryReader;

    void EndValue(char tag) override;
    void BeginValue(char &tag, qint64 &size) override;

    // The tag of the next value, not consumed.
    char NextTokenType();
};

} // namespace vt
