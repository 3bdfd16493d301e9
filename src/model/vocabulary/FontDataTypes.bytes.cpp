/*
 * Reads and writes the binary fields of font data over a byte buffer, in big-endian order by
 * default and little-endian in the methods marked LE. Reading has two ways of meeting the end of
 * the data: sequential reads deliver what is left, fill numbers up with zeros and set fOverrun,
 * while positioning and explicit range checks raise an exception. A caller that reads a run of
 * fields can thus test the flag once afterwards. Writing appends to one growing array, and fields
 * whose value becomes known later are overwritten in place by the patch methods.
 */
#include "model/vocabulary/FontDataTypes.bytes.h"

#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cstring>
#include <utility>

namespace vt {

namespace {

// Folds the bytes from the first on, each step shifting the earlier ones up: 01 02 becomes 0x0102.
// The 64-bit result has room for at most eight bytes.
quint64 BigEndian(const unsigned char *b, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[i];
    return v;
}

// Runs from the last byte down, so the first ends up lowest: 01 02 becomes 0x0201.
quint64 LittleEndian(const unsigned char *b, int n)
{
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

// Appends count bytes the way QByteArray::append does, with its growth and
// its terminating zero, storing them in place while the array is not shared
// and has the room: the general append costs over a hundred instructions for
// a two-byte field.
inline void Append(QByteArray &aData, const char *aBytes, qsizetype aCount)
{
    QByteArray::DataPointer &d = aData.data_ptr();
    // A shared array must take the general path, or the bytes would be written into a buffer that
    // another QByteArray also uses.
    if (!d.needsDetach() && d.freeSpaceAtEnd() >= aCount) [[likely]] {
        char *const at = d.data() + d.size;
        std::memcpy(at, aBytes, size_t(aCount));
        d.size += aCount;
        // Qt keeps a byte beyond the capacity for the terminator.
        at[aCount] = '\0';
        return;
    }
    aData.append(aBytes, aCount);
}

// Declared as not returning, which lets ReadUIntBase128 end in this call without a return value.
[[noreturn]] void InvalidBase128()
{
    throw FontException(QStringLiteral("Invalid UintBase128-encoded"));
}

} // namespace

// A null pointer or a negative size gives an empty reader. The bytes are not copied here, so the
// buffer has to outlive the reader.
TByteReader::TByteReader(const char *data, qsizetype size) : fData(data), fSize(data ? qMax<qsizetype>(size, 0) : 0)
{
}

// The end itself is a valid position, so seeking to fSize is accepted. An fOverrun set earlier
// stays set.
void TByteReader::Seek(qint64 position)
{
    if (position < 0 || position > fSize)
        RaiseFontExceptionFmt(QStringLiteral("Position %d lies outside the data (%d bytes)"),
                              {qint64(position), qint64(fSize)});
    fPosition = qsizetype(position);
}

// Moves forward only: a zero or negative count is ignored. Going past the end stops there and sets
// fOverrun instead of raising.
void TByteReader::Skip(qint64 count)
{
    if (count <= 0)
        return;
    if (count > Remaining()) {
        fPosition = fSize;
        fOverrun = true;
        return;
    }
    fPosition += qsizetype(count);
}

// Checks that a whole array fits before it is read, without moving. Dividing what is left avoids
// an overflowing product: with 10 bytes left and elements of 4, the limit is 2, so a count of 3
// raises.
void TByteReader::Require(qint64 count, qint64 elementSize, const char *what) const
{
    // Guards the multiplication too: a count from a file may be anything.
    if (count < 0 || elementSize < 0 || (elementSize > 0 && count > Remaining() / elementSize))
        RaiseFontExceptionFmt(QStringLiteral("%s: %d bytes needed, %d left"),
                              {what, count < 0 || elementSize < 0 ? qint64(-1) : count * elementSize,
                               qint64(Remaining())});
}

// Splits off the next count bytes as a reader of their own and moves past them. If fewer are left,
// the part is shortened and the overrun is marked on this reader, not on the one returned.
TByteReader TByteReader::SubReader(qint64 count)
{
    if (count < 0)
        count = 0;
    if (count > Remaining()) {
        count = Remaining();
        fOverrun = true;
    }
    TByteReader sub(fData + fPosition, qsizetype(count));
    fPosition += qsizetype(count);
    return sub;
}

// Takes its offset from the start of the data, not from the current position, and leaves that
// position alone. Unlike SubReader it raises when the range does not fit.
TByteReader TByteReader::Slice(qint64 offset, qint64 length) const
{
    // Subtracting offset from fSize, after offset is known to lie within it, avoids the overflow
    // that offset + length could cause.
    if (offset < 0 || length < 0 || offset > fSize || length > fSize - offset)
        RaiseFontExceptionFmt(QStringLiteral("Range %d+%d lies outside the data (%d bytes)"),
                              {qint64(offset), qint64(length), qint64(fSize)});
    return TByteReader(fData + offset, qsizetype(length));
}

// The common step of the multi-byte reads; out must hold n bytes. Missing bytes become zeros at
// the end, so a lone 12 read as 16 bits gives 0x1200 in big-endian and 0x0012 in little-endian
// order.
void TByteReader::Take(unsigned char *out, int n)
{
    const qsizetype available = qMin<qsizetype>(n, Remaining());
    if (available > 0)
        std::memcpy(out, fData + fPosition, size_t(available));
    if (available < n) {
        std::memset(out + available, 0, size_t(n - available));
        fOverrun = true;
    }
    fPosition += available;
}

// The local buffer limits n to 4.
quint32 TByteReader::takeBigEndian(int n)
{
    unsigned char b[4];
    Take(b, n);
    return quint32(BigEndian(b, n));
}

quint32 TByteReader::ReadUInt24()
{
    return takeBigEndian(3);
}

// Returns the raw 32-bit integer without scaling, whereas ReadF2Dot14 converts to a double.
qint32 TByteReader::ReadFixed()
{
    return ReadInt32();
}

double TByteReader::ReadF2Dot14()
{
    return F2Dot14ToDouble(ReadInt16());
}

qint64 TByteReader::ReadLongDateTime()
{
    unsigned char b[8];
    Take(b, 8);
    return qint64(BigEndian(b, 8));
}

// A width below 1 consumes nothing and gives 0; a width above 4 consumes just 4 bytes.
quint64 TByteReader::ReadUIntN(int byteCount)
{
    if (byteCount < 1)
        return 0;
    if (byteCount > 4)
        byteCount = 4;
    unsigned char b[4];
    Take(b, byteCount);
    return BigEndian(b, byteCount);
}

// The first byte is either the value itself (0 to 252) or a code for what follows. 255 then 247
// gives 247 + 253 = 500, 254 then 194 gives 194 + 506 = 700, and 253 announces a full 16-bit word.
quint16 TByteReader::Read255UInt16()
{
    const quint8 code = ReadUInt8();
    switch (code) {
    case 253:
        return ReadUInt16();
    case 254:
        return quint16(ReadUInt8() + 506);
    case 255:
        return quint16(ReadUInt8() + 253);
    default:
        return code;
    }
}

// Collects seven bits per byte, highest group first, until a byte without the top bit ends the
// number: 81 00 gives 1 * 128 + 0 = 128. A number still unfinished after five bytes raises.
quint32 TByteReader::ReadUIntBase128()
{
    quint32 value = 0;
    for (int i = 0; i < 5; ++i) {
        if (AtEnd()) {
            fOverrun = true;
            InvalidBase128();
        }
        const quint8 byte = ReadUInt8();
        // A leading 80 would add only zero bits, so such padded forms are refused.
        if (i == 0 && byte == 0x80)
            InvalidBase128();
        // If one of the top seven bits is already in use, the next shift would push it out of the
        // 32 bits.
        if (value & 0xFE000000u)
            InvalidBase128();
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return value;
    }
    InvalidBase128();
}

// Counts whole 16-bit units, so an odd byte is neither read nor skipped: a length of 5 consumes 4
// bytes.
QString TByteReader::ReadUTF16BE(qint64 byteLength)
{
    qint64 units = byteLength / 2;
    if (units <= 0)
        return {};
    // Limiting the count before the string is allocated keeps a false length from demanding a huge
    // buffer.
    if (units > Remaining() / 2) {
        units = Remaining() / 2;
        fOverrun = true;
    }
    QString result(units, Qt::Uninitialized);
    for (qint64 i = 0; i < units; ++i)
        result[i] = QChar(char16_t(ReadUInt16()));
    return result;
}

quint16 TByteReader::ReadUInt16LE()
{
    unsigned char b[2];
    Take(b, 2);
    return quint16(LittleEndian(b, 2));
}

qint16 TByteReader::ReadInt16LE()
{
    return qint16(ReadUInt16LE());
}

quint32 TByteReader::ReadUInt32LE()
{
    unsigned char b[4];
    Take(b, 4);
    return quint32(LittleEndian(b, 4));
}

qint32 TByteReader::ReadInt32LE()
{
    return qint32(ReadUInt32LE());
}

qint64 TByteReader::ReadInt64LE()
{
    unsigned char b[8];
    Take(b, 8);
    return qint64(LittleEndian(b, 8));
}

float TByteReader::ReadSingleLE()
{
    const quint32 bits = ReadUInt32LE();
    float v;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules, as a
    // pointer cast would.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double TByteReader::ReadDoubleLE()
{
    const quint64 bits = quint64(ReadInt64LE());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Returns a copy of the bytes, which stays valid after the source buffer is gone. Too large a
// count yields the shorter rest and sets fOverrun.
QByteArray TByteReader::ReadBytes(qint64 count)
{
    if (count <= 0)
        return {};
    if (count > Remaining()) {
        count = Remaining();
        fOverrun = true;
    }
    QByteArray result(fData + fPosition, qsizetype(count));
    fPosition += qsizetype(count);
    return result;
}

// --- TByteWriter ---

void TByteWriter::WriteUInt8(quint8 v)
{
    const char b = char(v);
    Append(fData, &b, 1);
}

void TByteWriter::WriteUInt16(quint16 v)
{
    const char b[2] = {char(v >> 8), char(v)};
    Append(fData, b, 2);
}

// The top eight bits of v are dropped, so values from 0x1000000 on do not survive.
void TByteWriter::WriteUInt24(quint32 v)
{
    const char b[3] = {char(v >> 16), char(v >> 8), char(v)};
    Append(fData, b, 3);
}

void TByteWriter::WriteUInt32(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    Append(fData, b, 4);
}

void TByteWriter::WriteBytes(const QByteArray &bytes)
{
    Append(fData, bytes.constData(), bytes.size());
}

void TByteWriter::WriteF2Dot14(double v)
{
    WriteInt16(DoubleToF2Dot14(v));
}

void TByteWriter::WriteLongDateTime(qint64 v)
{
    WriteUInt32(quint32(quint64(v) >> 32));
    WriteUInt32(quint32(quint64(v)));
}

// Writes the lowest bytes of v, highest of them first, and drops the rest. The width is held to 1
// to 4, so a width of 0 still writes one byte although ReadUIntN consumes none for it.
void TByteWriter::WriteUIntN(int byteCount, quint64 v)
{
    if (byteCount < 1)
        byteCount = 1;
    if (byteCount > 4)
        byteCount = 4;
    for (int i = byteCount - 1; i >= 0; --i)
        WriteUInt8(quint8(v >> (8 * i)));
}

// Picks the shortest form that Read255UInt16 understands: 253 becomes 255 0, 508 becomes 255 255,
// 509 becomes 254 3, and from 762 on the full word follows 253. Values 506 to 508 would fit both
// two-byte forms; the 255 form is used.
void TByteWriter::Write255UInt16(quint16 v)
{
    if (v <= 252) {
        WriteUInt8(quint8(v));
    } else if (v <= 508) {
        WriteUInt8(255);
        WriteUInt8(quint8(v - 253));
    } else if (v <= 761) {
        WriteUInt8(254);
        WriteUInt8(quint8(v - 506));
    } else {
        WriteUInt8(253);
        WriteUInt16(v);
    }
}

void TByteWriter::WriteUIntBase128(quint32 v)
{
    int groups = 1;
    // Counts the seven-bit groups needed, at least one, so that no leading 80 is written. The
    // limit of 5 must be tested first, as a shift by 35 is undefined for 32 bits. For 128 this
    // gives two groups, written as 81 00.
    while (groups < 5 && (v >> (7 * groups)) != 0)
        ++groups;
    for (int i = groups - 1; i >= 0; --i)
        WriteUInt8(quint8(((v >> (7 * i)) & 0x7F) | (i != 0 ? 0x80 : 0)));
}

// Writes the bare code units, with neither a length nor a terminator.
void TByteWriter::WriteUTF16BE(const QString &text)
{
    for (QChar c : text)
        WriteUInt16(c.unicode());
}

void TByteWriter::WriteUInt16LE(quint16 v)
{
    const char b[2] = {char(v), char(v >> 8)};
    Append(fData, b, 2);
}

void TByteWriter::WriteUInt32LE(quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    Append(fData, b, 4);
}

void TByteWriter::WriteInt64LE(qint64 v)
{
    WriteUInt32LE(quint32(quint64(v)));
    WriteUInt32LE(quint32(quint64(v) >> 32));
}

void TByteWriter::WriteSingleLE(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt32LE(bits);
}

void TByteWriter::WriteDoubleLE(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteInt64LE(qint64(bits));
}

// Aligns the total size, counted from the start of the buffer: 5 bytes at an alignment of 4 gain
// three zeros, 8 bytes gain none.
void TByteWriter::Pad(int alignment)
{
    if (alignment <= 1)
        return;
    while (fData.size() % alignment != 0)
        fData.append('\0');
}

// Overwrites bytes already written and does not extend the data, so room for the field must have
// been written before.
void TByteWriter::PatchUInt16(qsizetype position, quint16 v)
{
    if (position < 0 || position + 2 > fData.size())
        RaiseFontExceptionFmt(QStringLiteral("Position %d lies outside the data (%d bytes)"),
                              {qint64(position), qint64(fData.size())});
    fData[position] = char(v >> 8);
    fData[position + 1] = char(v);
}

void TByteWriter::PatchUInt32(qsizetype position, quint32 v)
{
    if (position < 0 || position + 4 > fData.size())
        RaiseFontExceptionFmt(QStringLiteral("Position %d lies outside the data (%d bytes)"),
                              {qint64(position), qint64(fData.size())});
    fData[position] = char(v >> 24);
    fData[position + 1] = char(v >> 16);
    fData[position + 2] = char(v >> 8);
    fData[position + 3] = char(v);
}

} // namespace vt
