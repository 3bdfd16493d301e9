/*
 * Writes typed values into a growing memory block and reads them back, converting between kinds
 * where that is allowed. Each write passes a one-letter tag and the payload size to BeginValue,
 * appends the payload in little-endian order and calls EndValue. Each read offers the tag it wants
 * to BeginValue, which may replace it with the stored one, and then converts the payload or
 * raises. The custom base classes handle the raw bytes and the position, and their own BeginValue
 * and EndValue do nothing.
 */
#include "framework/utils.readerwriter.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vt {

// --- the 80-bit extended codec --------------------------------------------

void EncodeExtended(Extended value, unsigned char (&bytes)[10])
{
    // The layout is eight bytes of significand followed by two bytes of sign and exponent,
    // little-endian. Zero keeps both fields at 0, and its sign survives because signbit also sees
    // it on a negative zero.
    quint64 mantissa = 0;
    quint16 exponent = 0;
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull; // the quiet NaN
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        int e = 0;
        const Extended m = std::frexp(std::fabs(value), &e); // 0.5 <= m < 1
        // m * 2^64 is the significand with its integer bit at the top.
        mantissa = quint64(std::ldexp(m, 64));
        // For 1.0, frexp gives m = 0.5 and e = 1, so the significand is 0x8000000000000000 and the
        // biased exponent 16383.
        int biased = e - 1 + 16383;
        // A value beyond the format's range is stored as infinity.
        if (biased >= 0x7FFF) {
            biased = 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else if (biased <= 0) {
            // A denormal has exponent 0 and its significand moved down: 2^-16445 gives biased -62
            // and shift 63, which leaves the value 1. Shifts of 64 and more are caught because C++
            // leaves them undefined.
            const int shift = 1 - biased;
            mantissa = shift >= 64 ? 0 : (mantissa >> shift);
            biased = 0;
        }
        exponent = quint16(biased);
    }
    qToLittleEndian<quint64>(mantissa, bytes);
    qToLittleEndian<quint16>(quint16(exponent | (negative ? 0x8000 : 0)), bytes + 8);
}

Extended DecodeExtended(const unsigned char (&bytes)[10])
{
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes);
    const quint16 signExponent = qFromLittleEndian<quint16>(bytes + 8);
    const bool negative = (signExponent & 0x8000) != 0;
    const int exponent = signExponent & 0x7FFF;
    Extended result;
    if (exponent == 0x7FFF) {
        // The integer bit is masked out, so infinity is recognised with or without it; any other
        // bit set means NaN.
        if ((mantissa & 0x7FFFFFFFFFFFFFFFull) == 0)
            result = std::numeric_limits<Extended>::infinity();
        else
            result = std::numeric_limits<Extended>::quiet_NaN();
    } else {
        // The integer bit is explicit: a denormal has exponent 0 and counts as
        // 2^(1 - 16383).
        const int unbiased = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // The significand is taken as a 64-bit integer, hence the extra 63: for 1.0 it is 2^63 and
        // the scale is 16383 - 16383 - 63 = -63.
        result = std::ldexp(Extended(mantissa), unbiased);
    }
    return negative ? -result : result;
}

// --- TCustomWriter ---------------------------------------------------------

namespace {
constexpr qint64 kWriterGrowth = 65536;
}

TCustomWriter::TCustomWriter()
{
    // The block comes from malloc because InternalWrite enlarges it with realloc and the
    // destructor releases it with free.
    fDataOrg = static_cast<char *>(std::malloc(kWriterGrowth));
    if (!fDataOrg)
        throw std::bad_alloc();
    fMaxSize = kWriterGrowth;
}

TCustomWriter::~TCustomWriter()
{
    std::free(fDataOrg);
}

void TCustomWriter::InternalWrite(const void *source, qint64 count)
{
    // An empty payload ends here, so its source pointer may be null.
    if (count <= 0)
        return;
    if (fSize + count > fMaxSize) {
        // Grows by the larger of the request and the fixed step, which is enough because fSize
        // never exceeds fMaxSize. A full block of 65536 becomes 131072 for 10 more bytes and
        // 165536 for 100000.
        const qint64 grown = fMaxSize + std::max(count, kWriterGrowth);
        // The result is kept apart until it is checked: if realloc fails, fDataOrg still owns the
        // old block. A successful call may move the block, so source must not point into it.
        auto *data = static_cast<char *>(std::realloc(fDataOrg, size_t(grown)));
        if (!data)
            throw std::bad_alloc();
        fDataOrg = data;
        fMaxSize = grown;
    }
    std::memcpy(fDataOrg + fSize, source, size_t(count));
    fSize += count;
}

void TCustomWriter::BeginValue(char, qint64) {}

void TCustomWriter::EndValue(char) {}

QByteArray TCustomWriter::AsRawByteString() const
{
    // Returns a copy, which later writes do not change.
    return QByteArray(fDataOrg, qsizetype(fSize));
}

QByteArray TCustomWriter::GetBytes() const
{
    return QByteArray(fDataOrg, qsizetype(fSize));
}

// --- TBinaryWriter ---------------------------------------------------------

void TBinaryWriter::WriteValue(char tag, const void *payload, qint64 size)
{
    // The size is announced before the payload, so a caller must have the whole payload ready.
    BeginValue(tag, size);
    InternalWrite(payload, size);
    EndValue(tag);
}

namespace {
template <class T> QByteArray LittleEndian(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}
} // namespace

void TBinaryWriter::WriteNull()
{
    BeginValue('0', 0);
    EndValue('0');
}

void TBinaryWriter::Write(char value) { WriteValue('a', &value, 1); }

void TBinaryWriter::WriteAnsiString(const QByteArray &value) { WriteValue('A', value.constData(), value.size()); }

void TBinaryWriter::Write(bool value)
{
    // The byte stored is exactly 0 or 1; the reader takes any nonzero byte as true.
    const unsigned char b = value ? 1 : 0;
    WriteValue('b', &b, 1);
}

void TBinaryWriter::Write(quint8 value) { WriteValue('B', &value, 1); }

// The temporary byte array lives until the end of the full expression, so the pointer stays valid
// throughout WriteValue.
void TBinaryWriter::Write(quint32 value) { WriteValue('c', LittleEndian(value).constData(), 4); }

void TBinaryWriter::Write(const void *data, qint64 size) { WriteValue('x', data, size); }

void TBinaryWriter::Write(Extended value)
{
    unsigned char bytes[10];
    EncodeExtended(value, bytes);
    WriteValue('E', bytes, 10);
}

void TBinaryWriter::Write(qint32 value) { WriteValue('i', LittleEndian(value).constData(), 4); }

void TBinaryWriter::Write(qint64 value) { WriteValue('I', LittleEndian(value).constData(), 8); }

// Raw bytes and ANSI strings have different tags and are not interchangeable: ReadAnsiString
// refuses "r", and ReadRawByteString refuses "A".
void TBinaryWriter::Write(const QByteArray &value) { WriteValue('r', value.constData(), value.size()); }

void TBinaryWriter::Write(qint8 value) { WriteValue('S', &value, 1); }

void TBinaryWriter::Write(float value) { WriteValue('f', LittleEndian(value).constData(), 4); }

void TBinaryWriter::Write(qint16 value) { WriteValue('s', LittleEndian(value).constData(), 2); }

void TBinaryWriter::Write(char16_t value) { WriteValue('w', LittleEndian(quint16(value)).constData(), 2); }

void TBinaryWriter::Write(const QString &value)
{
    // The announced size is in bytes, so a text of three code units has size 6.
    QByteArray units(value.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(value.utf16(), value.size(), units.data());
    WriteValue('U', units.constData(), units.size());
}

void TBinaryWriter::Write(quint16 value) { WriteValue('m', LittleEndian(value).constData(), 2); }

void TBinaryWriter::Write(quint64 value) { WriteValue('C', LittleEndian(value).constData(), 8); }

// --- TCustomReader ---------------------------------------------------------

TCustomReader::TCustomReader(const void *aData, qint64 aSize, bool aOwns)
    : fData(static_cast<const unsigned char *>(aData)),
      fCursor(fData),
      fSize(aData ? std::max<qint64>(0, aSize) : 0),
      fOwns(aOwns)
{
}

TCustomReader::TCustomReader(const QByteArray &aData) : fHolder(aData)
{
    // The pointer is taken from fHolder, which keeps the bytes alive as long as the reader.
    fData = reinterpret_cast<const unsigned char *>(fHolder.constData());
    fCursor = fData;
    fSize = fHolder.size();
}

TCustomReader::~TCustomReader()
{
    // An owned block must have been allocated with malloc, since it is released with free.
    if (fOwns && fData)
        std::free(const_cast<unsigned char *>(fData));
}

void TCustomReader::InternalRead(void *destination, qint64 count)
{
    // The remaining bytes are found by subtraction, because fPos + count could overflow for a huge
    // count. A failed read leaves the position where it was.
    if (count < 0 || count > fSize - fPos)
        RaiseError(QStringLiteral("InternalRead: Insufficient data available"));
    if (count == 0)
        return;
    std::memcpy(destination, fCursor, size_t(count));
    fCursor += count;
    fPos += count;
}

void TCustomReader::InternalPeek(void *destination, qint64 count)
{
    // Same bounds as InternalRead, but cursor and position stay put, so the next read returns the
    // same bytes.
    if (count < 0 || count > fSize - fPos)
        RaiseError(QStringLiteral("InternalPeek: Insufficient data available"));
    if (count > 0)
        std::memcpy(destination, fCursor, size_t(count));
}

void TCustomReader::EndValue(char) {}

// Leaves both arguments alone, so the caller's requested tag then counts as the one found and the
// size keeps its initial value.
void TCustomReader::BeginValue(char &, qint64 &) {}

char TCustomReader::ReadAnsiChar() { char v = 0; Read(v); return v; }
// A limit of 0 means the whole string.
QByteArray TCustomReader::ReadAnsiString() { QByteArray v; ReadAnsiString(v, 0); return v; }
bool TCustomReader::ReadBoolean() { bool v = false; Read(v); return v; }
quint8 TCustomReader::ReadByte() { quint8 v = 0; Read(v); return v; }
quint32 TCustomReader::ReadCardinal() { quint32 v = 0; Read(v); return v; }
Extended TCustomReader::ReadExtended() { Extended v = 0; Read(v); return v; }
qint64 TCustomReader::ReadInt64() { qint64 v = 0; Read(v); return v; }
qint32 TCustomReader::ReadInteger() { qint32 v = 0; Read(v); return v; }
QByteArray TCustomReader::ReadRawByteString() { QByteArray v; ReadRawByteString(v, 0); return v; }
qint8 TCustomReader::ReadShortInt() { qint8 v = 0; Read(v); return v; }
float TCustomReader::ReadSingle() { float v = 0; Read(v); return v; }
qint16 TCustomReader::ReadSmallInt() { qint16 v = 0; Read(v); return v; }
QString TCustomReader::ReadString() { QString v; Read(v); return v; }
quint64 TCustomReader::ReadUInt64() { quint64 v = 0; Read(v); return v; }
char16_t TCustomReader::ReadWideChar() { char16_t v = 0; Read(v); return v; }
QString TCustomReader::ReadWideString() { QString v; Read(v); return v; }
quint16 TCustomReader::ReadWord() { quint16 v = 0; Read(v); return v; }

// --- TBinaryReader ---------------------------------------------------------

void TBinaryReader::RaiseConvert(char found, char requested) const
{
    RaiseError(QStringLiteral("Unable to convert \"%s\" to \"%s\""),
               {QString(QChar::fromLatin1(found)), QString(QChar::fromLatin1(requested))});
}

QByteArray TBinaryReader::ReadBytes(qint64 count)
{
    // Checked before the allocation: a length from the data never allocates
    // more than the block still holds.
    if (count < 0 || count > Remaining())
        RaiseError(QStringLiteral("InternalRead: Insufficient data available"));
    // The array can stay uninitialized because InternalRead fills all of it or raises.
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    InternalRead(bytes.data(), count);
    return bytes;
}

namespace {

// Goes through a byte buffer, so neither the alignment of the data nor the machine's byte order
// matters.
template <class T> T ReadLE(TCustomReader &reader)
{
    unsigned char bytes[sizeof(T)];
    reader.InternalRead(bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
}

// A fixed-width integer payload, kept both as its zero-extended and its
// sign-extended value.
struct TIntPayload {
    // The byte 0xFF under tag "S" gives 255 here and -1 in the other field; each Read picks the
    // one its target needs.
    quint64 zero = 0;
    qint64 sign = 0;
};

// Reads the integer payload of a tag; false (nothing read) when the tag is no
// integer kind.
bool ReadIntPayload(TCustomReader &r, char tag, TIntPayload &p)
{
    switch (tag) {
    case 'B': { const quint8 v = ReadLE<quint8>(r); p.zero = v; p.sign = v; return true; }
    // The cast to the unsigned type of the same width comes first; without it the sign would
    // spread over the upper bits of the zero-extended value.
    case 'S': { const qint8 v = ReadLE<qint8>(r); p.zero = quint8(v); p.sign = v; return true; }
    case 'm': { const quint16 v = ReadLE<quint16>(r); p.zero = v; p.sign = v; return true; }
    case 's': { const qint16 v = ReadLE<qint16>(r); p.zero = quint16(v); p.sign = v; return true; }
    case 'c': { const quint32 v = ReadLE<quint32>(r); p.zero = v; p.sign = v; return true; }
    case 'i': { const qint32 v = ReadLE<qint32>(r); p.zero = quint32(v); p.sign = v; return true; }
    case 'I': { const qint64 v = ReadLE<qint64>(r); p.zero = quint64(v); p.sign = v; return true; }
    // A value of 2^63 or more turns negative in the signed field, so the readers take "C" from the
    // other one.
    case 'C': { const quint64 v = ReadLE<quint64>(r); p.zero = v; p.sign = qint64(v); return true; }
    default: return false;
    }
}

} // namespace

void TBinaryReader::Read(char &value)
{
    // The tag starts as the kind requested and holds the kind found after BeginValue; the reads
    // below follow the same pattern.
    char tag = 'a';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag != 'a')
        RaiseConvert(tag, 'a');
    value = char(ReadLE<quint8>(*this));
    EndValue(tag);
}

void TBinaryReader::ReadAnsiString(QByteArray &value, quint32 limit)
{
    char tag = 'A';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag == 'A') {
        // With size 10 and limit 4 only the first 4 bytes are read here.
        const qint64 count = (limit != 0 && size > qint64(limit)) ? qint64(limit) : size;
        value = ReadBytes(count);
    } else if (tag == 'a') {
        // A single character is accepted as a string of one byte.
        value = ReadBytes(1);
    } else {
        RaiseConvert(tag, 'A');
    }
    EndValue(tag);
}

void TBinaryReader::Read(bool &value)
{
    char tag = 'b';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag != 'b')
        RaiseConvert(tag, 'b');
    value = ReadLE<quint8>(*this) != 0;
    EndValue(tag);
}

void TBinaryReader::Read(quint8 &value)
{
    char tag = 'B';
    qint64 size = 0;
    BeginValue(tag, size);
    // Both one-byte kinds are accepted and the bits are kept, so a stored -1 reads as 255.
    if (tag != 'B' && tag != 'S')
        RaiseConvert(tag, 'B');
    value = ReadLE<quint8>(*this);
    EndValue(tag);
}

void TBinaryReader::Read(qint8 &value)
{
    char tag = 'S';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag != 'B' && tag != 'S')
        RaiseConvert(tag, 'S');
    // The bits are kept here as well: a stored 200 reads as -56.
    value = qint8(ReadLE<quint8>(*this));
    EndValue(tag);
}

void TBinaryReader::Read(quint16 &value)
{
    char tag = 'm';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    // The wide tags are tested first, so they raise before any of their payload is consumed;
    // ReadIntPayload then refuses whatever is no integer.
    if (tag == 'c' || tag == 'i' || tag == 'I' || tag == 'C' || !ReadIntPayload(*this, tag, p))
        RaiseConvert(tag, 'm');
    // Negative payloads are zero-extended from their own width: -1 gives 255 when stored as "S"
    // and 65535 when stored as "s".
    value = quint16(p.zero);
    EndValue(tag);
}

void TBinaryReader::Read(qint16 &value)
{
    char tag = 's';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    if (tag == 'c' || tag == 'i' || tag == 'I' || tag == 'C' || !ReadIntPayload(*this, tag, p))
        RaiseConvert(tag, 's');
    // Only the narrower signed kind needs its sign extended. A stored "m" keeps its 16 bits, so
    // 65535 reads as -1.
    value = tag == 'S' ? qint16(p.sign) : qint16(quint16(p.zero));
    EndValue(tag);
}

void TBinaryReader::Read(quint32 &value)
{
    char tag = 'c';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    // The 64-bit kinds are refused whatever value they hold, even one that would fit.
    if (tag == 'I' || tag == 'C' || !ReadIntPayload(*this, tag, p))
        RaiseConvert(tag, 'c');
    value = quint32(p.zero); // signed payloads widen by zero extension
    EndValue(tag);
}

void TBinaryReader::Read(qint32 &value)
{
    char tag = 'i';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    if (tag == 'I' || tag == 'C' || !ReadIntPayload(*this, tag, p))
        RaiseConvert(tag, 'i');
    // The narrower signed kinds keep their value, while a "c" of 4294967295 is reinterpreted as
    // -1.
    value = (tag == 'S' || tag == 's') ? qint32(p.sign) : qint32(quint32(p.zero));
    EndValue(tag);
}

void TBinaryReader::Read(qint64 &value)
{
    char tag = 'I';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    if (!ReadIntPayload(*this, tag, p))
        RaiseConvert(tag, 'I');
    // Tag "I" can go through the zero-extended field because at full width both fields hold the
    // same bits. A "C" of 2^63 or more comes out negative.
    value = (tag == 'S' || tag == 's' || tag == 'i') ? p.sign : qint64(p.zero);
    EndValue(tag);
}

void TBinaryReader::Read(quint64 &value)
{
    char tag = 'C';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    if (!ReadIntPayload(*this, tag, p))
        RaiseConvert(tag, 'C');
    // The stored width decides what a negative number becomes: -1 gives 4294967295 from "i" but
    // 2^64 - 1 from "I".
    value = p.zero;
    EndValue(tag);
}

namespace {
// Integers become floats as the value they hold: "c" and "C" unsigned, the
// other signed kinds with their sign.
Extended IntegerAsFloat(char tag, const TIntPayload &p)
{
    // The unsigned kinds must use the zero-extended field: a "C" of 2^63 would otherwise become a
    // negative float.
    switch (tag) {
    case 'B': case 'm': case 'c': case 'C':
        return Extended(p.zero);
    default:
        return Extended(p.sign);
    }
}
} // namespace

void TBinaryReader::Read(float &value)
{
    char tag = 'f';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    if (tag == 'f') {
        value = ReadLE<float>(*this);
    } else if (ReadIntPayload(*this, tag, p)) {
        value = float(IntegerAsFloat(tag, p)); // exact as Extended, so rounded once
    } else {
        // An "E" value ends up here too, so an extended number is refused rather than narrowed.
        RaiseConvert(tag, 'f');
    }
    EndValue(tag);
}

void TBinaryReader::Read(Extended &value)
{
    char tag = 'E';
    qint64 size = 0;
    BeginValue(tag, size);
    TIntPayload p;
    if (tag == 'E') {
        unsigned char bytes[10];
        InternalRead(bytes, 10);
        value = DecodeExtended(bytes);
    } else if (tag == 'f') {
        // Widening from float to Extended is exact.
        value = ReadLE<float>(*this);
    } else if (ReadIntPayload(*this, tag, p)) {
        value = IntegerAsFloat(tag, p);
    } else {
        RaiseConvert(tag, 'E');
    }
    EndValue(tag);
}

void TBinaryReader::Read(char16_t &value)
{
    char tag = 'w';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag == 'w')
        value = char16_t(ReadLE<quint16>(*this));
    else if (tag == 'a')
        value = char16_t(ReadLE<quint8>(*this));
    else
        RaiseConvert(tag, 'w');
    EndValue(tag);
}

void TBinaryReader::Read(QString &value)
{
    char tag = 'U';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag == 'U' || tag == 'W') {
        // An odd length is consumed in full; its last byte makes no unit.
        const QByteArray bytes = ReadBytes(size);
        // Seven bytes make 3 units, and the seventh byte is dropped.
        const qsizetype units = bytes.size() / 2;
        QString text(units, Qt::Uninitialized);
        qFromLittleEndian<quint16>(bytes.constData(), units, text.data());
        value = text;
    } else if (tag == 'A') {
        // Text stored as bytes is decoded with the local 8-bit encoding, unlike the read of a
        // single char16_t, which takes the byte's value as the code unit.
        value = QString::fromLocal8Bit(ReadBytes(size));
    } else if (tag == 'a') {
        value = QString::fromLocal8Bit(ReadBytes(1));
    } else if (tag == 'w') {
        value = QString(QChar(ReadLE<quint16>(*this)));
    } else {
        RaiseConvert(tag, 'U');
    }
    EndValue(tag);
}

void TBinaryReader::ReadRawByteString(QByteArray &value, quint32 limit)
{
    char tag = 'r';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag != 'r')
        RaiseConvert(tag, 'r');
    // The limit works as in ReadAnsiString, with 0 for no limit.
    const qint64 count = (limit != 0 && size > qint64(limit)) ? qint64(limit) : size;
    value = ReadBytes(count);
    EndValue(tag);
}

void TBinaryReader::Read(void *data, qint64 size)
{
    char tag = 'x';
    // Starts as the caller's size, so a BeginValue that leaves it alone makes this read fill the
    // whole buffer.
    qint64 stored = size;
    BeginValue(tag, stored);
    if (tag != 'x')
        RaiseConvert(tag, 'x');
    // The stored length is never copied into a smaller buffer than the
    // caller's.
    if (stored < 0 || stored > size)
        RaiseError(QStringLiteral("Read: Stored block of %d bytes does not fit into %d bytes"), {stored, size});
    // A shorter stored block fills only the front of the buffer; the rest keeps its old contents,
    // and the caller is not told the length.
    InternalRead(data, stored);
    EndValue(tag);
}

void TBinaryReader::ReadNull()
{
    // A null has no payload, so only the tag is checked and nothing is read between BeginValue and
    // EndValue.
    char tag = '0';
    qint64 size = 0;
    BeginValue(tag, size);
    if (tag != '0')
        RaiseConvert(tag, '0');
    EndValue(tag);
}

} // namespace vt
