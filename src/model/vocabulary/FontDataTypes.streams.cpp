/*
 * Moves numbers, texts and byte blocks between memory and a QIODevice in big-endian or
 * little-endian order, with variable-length integers and table checksums beside them. The free
 * functions work through ReadSome, ReadField and WriteRaw, which use the array of a plain QBuffer
 * directly and call the device otherwise. TStreamReader and TStreamWriter take the same shortcut
 * for long runs of fields but keep the position themselves, so the device lags behind until sync
 * hands it back. Input that ends early gives zeros, a shortened result or an exception, depending
 * on the routine.
 */
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"

#include "framework/utils.streams.h"
#include "model/vocabulary/FontDataTypes.ansi.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QBuffer>
#include <QSysInfo>
#include <QtEndian>

#include <cstring>

namespace vt::fdt {

namespace {

const char *const kStreamReadError = "Stream read error";
const char *const kInvalidUIntBase128 = "Invalid UintBase128-encoded";

// UTF-16 code units in memory are the stream's little-endian bytes as they are.
constexpr bool kLittleEndianHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// Project and undo streams are mostly QBuffers over a byte array: a plain
// one (PlainBuffer) is read and written in place. Its position, and its move
// to a position inside its array:
// QBuffer's own pos and seek add nothing there to the device's (its seek
// only handles positions past the array's end), so the device's are called
// directly: millions of fields pay for one call each instead of two.
qint64 PlainPos(const QBuffer *plain)
{
    return plain->QIODevice::pos();
}

void PlainMoveTo(QBuffer *plain, qint64 pos)
{
    // Callers keep pos inside the array: the reading side stops at its end, and the writing side
    // sets the array's size before it moves.
    plain->QIODevice::seek(pos);
}

// Copies a field's bytes: the usual sizes are copied inline, which for
// fields of a few bytes costs a fraction of a call to memcpy.
void CopyField(void *target, const void *source, size_t size)
{
    switch (size) {
    case 1: std::memcpy(target, source, 1); break;
    case 2: std::memcpy(target, source, 2); break;
    case 4: std::memcpy(target, source, 4); break;
    case 8: std::memcpy(target, source, 8); break;
    default: std::memcpy(target, source, size); break;
    }
}

// Reads up to size bytes like QIODevice::read; -1 where the device itself
// must read.
qint64 ReadInPlace(QIODevice &stream, char *buffer, qint64 size)
{
    // A result of 0 means the buffer is at its end. Callers must keep that apart from -1, which
    // sends them to the device.
    QBuffer *plain = PlainBuffer(stream, QIODevice::ReadOnly);
    if (!plain)
        return -1;
    const QByteArray &data = plain->data();
    const qint64 pos = PlainPos(plain);
    // With 10 bytes, position 8 and size 4, two bytes are taken. A position past the end makes the
    // middle term negative and is raised to 0. size itself must not be negative.
    const qint64 got = qBound<qint64>(0, data.size() - pos, size);
    if (got > 0) {
        CopyField(buffer, data.constData() + pos, size_t(got));
        PlainMoveTo(plain, pos + got);
    }
    return got;
}

// QIODevice::read, in place where the device allows it.
qint64 ReadSome(QIODevice &stream, char *buffer, qint64 size)
{
    const qint64 got = ReadInPlace(stream, buffer, size);
    return got >= 0 ? got : stream.read(buffer, size);
}

template <int N>
struct TBytes {
    unsigned char b[N];
};

// Fixed-size fields come through here, and the bytes the stream could not supply are zero.
template <int N>
TBytes<N> ReadField(QIODevice &stream)
{
    TBytes<N> bytes;
    // A plain buffer's field is read here with its size known; anything
    // else (another device, a field cut short) as ReadBytesZeroFilled does.
    char *target = reinterpret_cast<char *>(bytes.b);
    const qint64 got = ReadInPlace(stream, target, N);
    // After -1 nothing has been consumed yet, so the fallback can read the whole field from its
    // first byte.
    if (got < 0)
        ReadBytesZeroFilled(stream, target, N);
    else if (got < N)
        std::memset(target + got, 0, size_t(N - got));
    return bytes;
}

void WriteRaw(QIODevice &stream, const void *data, qint64 size)
{
    if (size <= 0)
        return;
    QBuffer *plain = PlainBuffer(stream, QIODevice::WriteOnly);
    if (!plain) {
        stream.write(static_cast<const char *>(data), size);
        return;
    }
    // As QBuffer::writeData: overwrite at the position, growing the array
    // where the field runs past its end (the array grows geometrically).
    QByteArray &bytes = plain->buffer();
    const qint64 pos = PlainPos(plain);
    // The array must be grown before its data pointer is taken, because resize may move it.
    if (pos + size > bytes.size())
        bytes.resize(qsizetype(pos + size));
    // The non-const data() detaches an array that is shared, so other copies of the QByteArray
    // keep their old bytes.
    CopyField(bytes.data() + pos, data, size_t(size));
    PlainMoveTo(plain, pos + size);
}

void WriteRaw(QIODevice &stream, const QByteArray &bytes)
{
    WriteRaw(stream, bytes.constData(), bytes.size());
}

// Shifts earlier bytes up as later ones arrive: 01 02 03 gives 0x010203. At most 8 bytes fit the
// result.
quint64 BigEndianValue(const unsigned char *b, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[i];
    return v;
}

// Starts at the last byte, which is the most significant one: 34 12 gives 0x1234.
quint64 LittleEndianValue(const unsigned char *b, int n)
{
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

// Fills the field from its last byte backwards, taking the lowest 8 bits each time. n may be at
// most 8, the size of b, and value bits above n bytes are dropped.
void WriteBigEndian(QIODevice &stream, quint64 value, int n)
{
    unsigned char b[8];
    for (int i = n - 1; i >= 0; --i) {
        b[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
    WriteRaw(stream, b, n);
}

void WriteLittleEndian(QIODevice &stream, quint64 value, int n)
{
    unsigned char b[8];
    for (int i = 0; i < n; ++i) {
        b[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
    WriteRaw(stream, b, n);
}

// Gives the unsigned value in 64 bits. Callers of signed fields must first narrow it to the
// field's own width to get the sign back: FF FE arrives as 65534, and the cast to qint16 in
// ReadInt16 makes it -2.
template <int N>
quint64 ReadBE(QIODevice &stream)
{
    const TBytes<N> bytes = ReadField<N>(stream);
    if constexpr (N == 2)
        return qFromBigEndian<quint16>(bytes.b);
    else if constexpr (N == 4)
        return qFromBigEndian<quint32>(bytes.b);
    else if constexpr (N == 8)
        return qFromBigEndian<quint64>(bytes.b);
    else
        return BigEndianValue(bytes.b, N);
}

template <int N>
quint64 ReadLE(QIODevice &stream)
{
    const TBytes<N> bytes = ReadField<N>(stream);
    if constexpr (N == 2)
        return qFromLittleEndian<quint16>(bytes.b);
    else if constexpr (N == 4)
        return qFromLittleEndian<quint32>(bytes.b);
    else if constexpr (N == 8)
        return qFromLittleEndian<quint64>(bytes.b);
    else
        return LittleEndianValue(bytes.b, N);
}

} // namespace

// With -1 callers skip their limit and rely on what the read delivers. A position past the end is
// reported as 0, so that it cannot be mistaken for that -1.
qint64 StreamRemaining(const QIODevice &stream)
{
    if (stream.isSequential())
        return -1;
    const qint64 remaining = stream.size() - stream.pos();
    return remaining < 0 ? 0 : remaining;
}

// The returned count excludes the zeros added here. ReadByteLengthString and ReadAnsiChars need it
// to cut their results back to the bytes really read.
qint64 ReadBytesZeroFilled(QIODevice &stream, char *buffer, qint64 size)
{
    if (size <= 0)
        return 0;
    qint64 got = ReadSome(stream, buffer, size);
    // A device error counts as no bytes read, so the whole target becomes zeros.
    if (got < 0)
        got = 0;
    if (got < size)
        std::memset(buffer + got, 0, size_t(size - got));
    return got;
}

void ReadBytesChecked(QIODevice &stream, char *buffer, qint64 size)
{
    if (size <= 0)
        return;
    // Checking first means that a field that is too long raises before the position moves. Where
    // the remaining length is unknown, the short read below raises instead, after some bytes may
    // have been consumed.
    const qint64 remaining = StreamRemaining(stream);
    if (remaining >= 0 && remaining < size)
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
    if (ReadSome(stream, buffer, size) != size)
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
}

// On a plain buffer the result points into the buffer's own array without a copy. It may be used
// only while that array exists and is not changed or resized; a caller that keeps the bytes longer
// must make a deep copy.
QByteArray ReadBytesShared(QIODevice &stream, qint64 size)
{
    if (size <= 0)
        return {};
    QBuffer *plain = PlainBuffer(stream, QIODevice::ReadOnly);
    if (!plain) {
        // Other devices have no array to point into, so here the result owns its bytes.
        QByteArray bytes(size, Qt::Uninitialized);
        ReadBytesChecked(stream, bytes.data(), size);
        return bytes;
    }
    const qint64 pos = PlainPos(plain);
    if (plain->data().size() - pos < size)
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
    PlainMoveTo(plain, pos + size);
    return QByteArray::fromRawData(plain->data().constData() + pos, qsizetype(size));
}

// --- big-endian ---

quint8 ReadUInt8(QIODevice &stream) { return quint8(ReadBE<1>(stream)); }
void WriteUInt8(QIODevice &stream, quint8 value) { WriteBigEndian(stream, value, 1); }
quint8 ReadByte(QIODevice &stream) { return ReadUInt8(stream); }
void WriteByte(QIODevice &stream, quint8 value) { WriteUInt8(stream, value); }
void WriteUInt8Ex(QIODevice &stream, quint8 value) { WriteUInt8(stream, value); }
qint8 ReadInt8(QIODevice &stream) { return qint8(ReadBE<1>(stream)); }
void WriteInt8(QIODevice &stream, qint8 value) { WriteBigEndian(stream, quint8(value), 1); }
qint16 ReadInt16(QIODevice &stream) { return qint16(ReadBE<2>(stream)); }
void WriteInt16(QIODevice &stream, qint16 value) { WriteBigEndian(stream, quint16(value), 2); }
qint16 ReadFWord(QIODevice &stream) { return ReadInt16(stream); }
void WriteFWord(QIODevice &stream, qint16 value) { WriteInt16(stream, value); }
quint16 ReadUInt16(QIODevice &stream) { return quint16(ReadBE<2>(stream)); }
void WriteUInt16(QIODevice &stream, quint16 value) { WriteBigEndian(stream, value, 2); }
quint16 ReadUFWord(QIODevice &stream) { return ReadUInt16(stream); }
void WriteUFWord(QIODevice &stream, quint16 value) { WriteUInt16(stream, value); }
quint32 ReadUInt24(QIODevice &stream) { return quint32(ReadBE<3>(stream)); }

// Writes the low 24 bits: 0x12345678 is stored as 34 56 78.
void WriteUInt24(QIODevice &stream, quint32 value) { WriteBigEndian(stream, value, 3); }

qint32 ReadInt32(QIODevice &stream) { return qint32(quint32(ReadBE<4>(stream))); }
void WriteInt32(QIODevice &stream, qint32 value) { WriteBigEndian(stream, quint32(value), 4); }
quint32 ReadUInt32(QIODevice &stream) { return quint32(ReadBE<4>(stream)); }
void WriteUInt32(QIODevice &stream, quint32 value) { WriteBigEndian(stream, value, 4); }
qint32 ReadFixed(QIODevice &stream) { return ReadInt32(stream); }
void WriteFixed(QIODevice &stream, qint32 value) { WriteInt32(stream, value); }
void WriteFixedFromDouble(QIODevice &stream, double value) { WriteInt32(stream, DoubleToFixed(value)); }
// The raw value has to be read as signed, since F2Dot14 runs from -2 to just below 2.
double ReadF2Dot14(QIODevice &stream) { return F2Dot14ToDouble(ReadInt16(stream)); }
void WriteF2Dot14(QIODevice &stream, double value) { WriteInt16(stream, DoubleToF2Dot14(value)); }
qint64 ReadLongDateTime(QIODevice &stream) { return qint64(ReadBE<8>(stream)); }
void WriteLongDateTime(QIODevice &stream, qint64 value) { WriteBigEndian(stream, quint64(value), 8); }

quint64 ReadUIntN(QIODevice &stream, int byteCount)
{
    // A count below 1 leaves the stream untouched and gives 0; a count above 4 consumes 4 bytes,
    // the size of b.
    if (byteCount < 1)
        return 0;
    if (byteCount > 4)
        byteCount = 4;
    unsigned char b[4];
    ReadBytesZeroFilled(stream, reinterpret_cast<char *>(b), byteCount);
    return BigEndianValue(b, byteCount);
}

void WriteUIntN(QIODevice &stream, int byteCount, quint64 value)
{
    // Here a count below 1 still writes one byte, whereas ReadUIntN consumes none for it.
    if (byteCount < 1)
        byteCount = 1;
    if (byteCount > 4)
        byteCount = 4;
    WriteBigEndian(stream, value, byteCount);
}

QString ReadUTF16BE(QIODevice &stream, qint64 byteLength)
{
    // An odd length is halved downwards: 7 bytes give 3 units, and the seventh byte stays in the
    // stream.
    qint64 units = byteLength / 2;
    if (units <= 0)
        return {};
    // Never allocate for more than the stream still holds.
    const qint64 remaining = StreamRemaining(stream);
    if (remaining >= 0 && units > remaining / 2)
        units = remaining / 2;
    // The bytes are read straight into the text's units and turned around
    // there.
    QString result(units, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(result.data());
    // ReadSome is used rather than the zero-filling read, because the count it returns decides
    // where the text is cut.
    const qint64 got = ReadSome(stream, reinterpret_cast<char *>(out), units * 2);
    // A sequential device may deliver less; an odd last byte is read but
    // makes no code unit.
    const qint64 made = qMax<qint64>(got, 0) / 2;
    for (qint64 i = 0; i < made; ++i)
        out[i] = char16_t(qFromBigEndian<quint16>(out + i));
    if (made < units)
        result.truncate(made);
    return result;
}

void WriteUTF16BE(QIODevice &stream, const QString &text)
{
    // Code units past 65535 are dropped. No length is written here, so a reader must learn it
    // elsewhere, as WriteUTF16BEWithLength arranges.
    const qsizetype count = qMin<qsizetype>(text.size(), 65535);
    if (count == 0)
        return;
    // Names and the like are short: their bytes are made on the stack.
    constexpr qsizetype kShortUnits = 256;
    char shortBytes[kShortUnits * 2];
    QByteArray longBytes;
    char *out = shortBytes;
    if (count > kShortUnits) {
        longBytes.resize(count * 2);
        // out points into longBytes, which therefore has to live until WriteRaw has copied the
        // bytes.
        out = longBytes.data();
    }
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < count; ++i) {
        // Splitting by shifts gives the same bytes on any host: 0x0041 becomes 00 41.
        out[2 * i] = char(units[i] >> 8);
        out[2 * i + 1] = char(units[i] & 0xFF);
    }
    WriteRaw(stream, out, count * 2);
}

QString ReadUTF16BEWithLength(QIODevice &stream)
{
    const quint16 byteLength = ReadUInt16(stream);
    return ReadUTF16BE(stream, byteLength);
}

void WriteUTF16BEWithLength(QIODevice &stream, const QString &text)
{
    // The length field counts bytes in 16 bits; a longer text would leave a
    // length that no longer matches the characters written after it.
    const qsizetype count = qMin<qsizetype>(text.size(), 32767);
    // 32767 units make 65534 bytes, which still fits; 32768 units would make 65536 and wrap to 0
    // in the 16-bit field.
    WriteUInt16(stream, quint16(count * 2));
    WriteUTF16BE(stream, count == text.size() ? text : text.left(count));
}

QByteArray ReadByteLengthString(QIODevice &stream)
{
    const quint8 length = ReadUInt8(stream);
    QByteArray bytes(length, '\0');
    const qint64 got = ReadBytesZeroFilled(stream, bytes.data(), length);
    // A string cut short by the end keeps just the bytes present: length 5 with 3 bytes left gives
    // 3 bytes, without zeros and without an exception.
    bytes.truncate(got);
    return bytes;
}

void WriteByteLengthString(QIODevice &stream, const QByteArray &bytes)
{
    // The length has one byte, so bytes after the 255th are not written.
    const int length = int(qMin<qsizetype>(bytes.size(), 255));
    WriteUInt8(stream, quint8(length));
    WriteRaw(stream, bytes.constData(), length);
}

QString ReadAnsiChars(QIODevice &stream, qint64 count)
{
    if (count <= 0)
        return {};
    const qint64 remaining = StreamRemaining(stream);
    // Limits the allocation below to what the stream can deliver, however large the requested
    // count is.
    if (remaining >= 0 && count > remaining)
        count = remaining;
    QByteArray bytes(count, '\0');
    const qint64 got = ReadBytesZeroFilled(stream, bytes.data(), count);
    bytes.truncate(got);
    return AnsiToString(bytes);
}

void WriteAnsiChars(QIODevice &stream, const QString &text)
{
    WriteRaw(stream, StringToAnsi(text));
}

void ReadMemoryStream(QIODevice &stream, QByteArray &target)
{
    // This size is big-endian, unlike the little-endian count that ReadString takes.
    const quint32 size = ReadUInt32(stream);
    // Cleared before the checks, so the old contents are gone for a size of 0 and also when the
    // size turns out too large and raises.
    target.clear();
    if (size == 0)
        return;
    const qint64 remaining = StreamRemaining(stream);
    if (remaining >= 0 && remaining < qint64(size))
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
    target.resize(qsizetype(size));
    ReadBytesChecked(stream, target.data(), size);
}

void WriteMemoryStream(QIODevice &stream, const QByteArray &source)
{
    WriteUInt32(stream, quint32(source.size()));
    WriteRaw(stream, source);
}

// --- WOFF 2.0 ---

quint16 Read255UInt16(QIODevice &stream)
{
    const quint8 code = ReadUInt8(stream);
    switch (code) {
    case 253:
        return ReadUInt16(stream);
    case 254:
        // Code 254 covers 506 to 761: a following byte of 94 gives 600.
        return quint16(ReadUInt8(stream) + 506);
    case 255:
        // Code 255 covers 253 to 508: a following byte of 47 gives 300.
        return quint16(ReadUInt8(stream) + 253);
    default:
        return code;
    }
}

void Write255UInt16(QIODevice &stream, quint16 value)
{
    if (value <= 252) {
        WriteUInt8(stream, quint8(value));
    } else if (value <= 508) {
        // The values 506 to 508 could be written with either prefix; this order of tests settles
        // on 255 for them.
        WriteUInt8(stream, 255);
        WriteUInt8(stream, quint8(value - 253));
    } else if (value <= 761) {
        WriteUInt8(stream, 254);
        WriteUInt8(stream, quint8(value - 506));
    } else {
        // From 762 on the value takes three bytes, the prefix and a big-endian word.
        WriteUInt8(stream, 253);
        WriteUInt16(stream, value);
    }
}

quint32 ReadUIntBase128(QIODevice &stream)
{
    quint32 value = 0;
    for (int i = 0; i < 5; ++i) {
        unsigned char byte = 0;
        // The end of the stream has to raise here. A zero filled in for the missing byte would
        // look like a valid last group.
        if (ReadSome(stream, reinterpret_cast<char *>(&byte), 1) != 1)
            throw FontException(QString::fromLatin1(kInvalidUIntBase128));
        // A first byte of 0x80 carries no value bits, just a leading zero group, and such
        // encodings are refused.
        if (i == 0 && byte == 0x80)
            throw FontException(QString::fromLatin1(kInvalidUIntBase128));
        // The next shift pushes out the top 7 bits, so they must still be clear or the value would
        // not fit in 32 bits.
        if (value & 0xFE000000u)
            throw FontException(QString::fromLatin1(kInvalidUIntBase128));
        // The bytes 82 2C give 2, then 2 * 128 + 44 = 300; the clear top bit of 2C ends the
        // number.
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return value;
    }
    // Reached when the fifth byte still announces another one.
    throw FontException(QString::fromLatin1(kInvalidUIntBase128));
}

void WriteUIntBase128(QIODevice &stream, quint32 value)
{
    int groups = 1;
    // Counts the 7-bit groups needed. Stopping at 5 keeps the shift at 28 or less, below the width
    // of the value. Zero still gets one group, and a larger value starts with a group that is not
    // zero, as ReadUIntBase128 demands.
    while (groups < 5 && (value >> (7 * groups)) != 0)
        ++groups;
    for (int i = groups - 1; i >= 0; --i) {
        quint8 byte = quint8((value >> (7 * i)) & 0x7F);
        // All but the last byte carry the continuation bit: 300 needs two groups, 2 and 44, and is
        // written as 82 2C.
        if (i != 0)
            byte |= 0x80;
        WriteUInt8(stream, byte);
    }
}

// --- raw little-endian ---

bool ReadBoolean(QIODevice &stream) { return ReadLE<1>(stream) != 0; }
void WriteBoolean(QIODevice &stream, bool value) { WriteLittleEndian(stream, value ? 1 : 0, 1); }
qint16 ReadSmallInt(QIODevice &stream) { return qint16(ReadLE<2>(stream)); }
void WriteSmallInt(QIODevice &stream, qint16 value) { WriteLittleEndian(stream, quint16(value), 2); }
quint16 ReadWord(QIODevice &stream) { return quint16(ReadLE<2>(stream)); }
void WriteWord(QIODevice &stream, quint16 value) { WriteLittleEndian(stream, value, 2); }
qint32 ReadInteger(QIODevice &stream) { return qint32(quint32(ReadLE<4>(stream))); }
void WriteInteger(QIODevice &stream, qint32 value) { WriteLittleEndian(stream, quint32(value), 4); }
quint32 ReadCardinal(QIODevice &stream) { return quint32(ReadLE<4>(stream)); }
void WriteCardinal(QIODevice &stream, quint32 value) { WriteLittleEndian(stream, value, 4); }
quint32 ReadColor(QIODevice &stream) { return ReadCardinal(stream); }
void WriteColor(QIODevice &stream, quint32 value) { WriteCardinal(stream, value); }
qint64 ReadInt64(QIODevice &stream) { return qint64(ReadLE<8>(stream)); }
void WriteInt64(QIODevice &stream, qint64 value) { WriteLittleEndian(stream, quint64(value), 8); }

float ReadSingle(QIODevice &stream)
{
    const quint32 bits = quint32(ReadLE<4>(stream));
    float value;
    // Copies the bit pattern rather than converting the number; reading the integer through a
    // float pointer would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteSingle(QIODevice &stream, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(stream, bits, 4);
}

double ReadDouble(QIODevice &stream)
{
    const quint64 bits = ReadLE<8>(stream);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteDouble(QIODevice &stream, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(stream, bits, 8);
}

QString ReadString(QIODevice &stream)
{
    const qint32 count = ReadInteger(stream);
    // A zero or negative count is an empty text, not an error.
    if (count <= 0)
        return {};
    // Widened before doubling, because a count above 1073741823 would overflow 32 bits.
    const qint64 byteCount = qint64(count) * 2;
    const qint64 remaining = StreamRemaining(stream);
    // Tested before the text is allocated, so a wrong count cannot ask for more memory than the
    // stream could fill.
    if (remaining >= 0 && remaining < byteCount)
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
    QString result(count, Qt::Uninitialized);
    if constexpr (kLittleEndianHost) {
        ReadBytesChecked(stream, reinterpret_cast<char *>(result.data()), byteCount);
        return result;
    }
    // On a big-endian host the bytes go through a separate array, and each unit is put together
    // low byte first.
    QByteArray bytes(byteCount, Qt::Uninitialized);
    ReadBytesChecked(stream, bytes.data(), byteCount);
    for (qint32 i = 0; i < count; ++i)
        result[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return result;
}

void WriteString(QIODevice &stream, const QString &text)
{
    // The count is in UTF-16 code units, so a character made of a surrogate pair counts as two.
    WriteInteger(stream, qint32(text.size()));
    if constexpr (kLittleEndianHost) {
        WriteRaw(stream, text.constData(), text.size() * 2);
        return;
    }
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    WriteRaw(stream, bytes);
}

// --- checksums and alignment ---

quint32 CalcTableChecksum(QIODevice &stream, qint64 offset, qint64 length)
{
    // The seek comes first, so the stream moves to offset even when length is 0. The old position
    // is not restored afterwards; callers that need it must save it.
    if (!stream.seek(offset) || length <= 0)
        return 0;
    // Bytes beyond the end would only add zeros.
    const qint64 remaining = StreamRemaining(stream);
    if (remaining >= 0 && length > remaining)
        length = remaining;
    quint32 sum = 0;
    qint64 left = length;
    while (left > 0) {
        // The last word of an unpadded table is summed as if the padding zeros
        // were there.
        unsigned char b[4] = {0, 0, 0, 0};
        const qint64 want = qMin<qint64>(left, 4);
        ReadBytesZeroFilled(stream, reinterpret_cast<char *>(b), want);
        // The sum wraps modulo 2^32, as table checksums are defined. Five bytes 00 00 00 01 02
        // give 1 + 0x02000000 = 0x02000001.
        sum += quint32(BigEndianValue(b, 4));
        // Counts down by the bytes wanted, not the bytes received, so the loop ends even if the
        // device stops delivering.
        left -= want;
    }
    return sum;
}

quint32 CalcTableChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    // For 10 bytes whole is 8, and the last 2 bytes go into the top half of a zero-padded word.
    const qsizetype whole = size - size % 4;
    // Whole words first, without a per-byte test: fonts are summed whole.
    for (qsizetype i = 0; i < whole; i += 4)
        sum += (quint32(p[i]) << 24) | (quint32(p[i + 1]) << 16) | (quint32(p[i + 2]) << 8) | quint32(p[i + 3]);
    if (whole < size) {
        unsigned char b[4] = {0, 0, 0, 0};
        for (qsizetype k = 0; whole + k < size; ++k)
            b[k] = p[whole + k];
        sum += quint32(BigEndianValue(b, 4));
    }
    return sum;
}

void PadStreamToAlignment(QIODevice &stream, int alignment)
{
    // Also keeps an alignment of 0 out of the modulo below.
    if (alignment <= 1)
        return;
    // Alignment is measured from the start of the stream: at position 6 an alignment of 4 adds two
    // zeros.
    while (stream.pos() % alignment != 0)
        WriteUInt8(stream, 0);
}

bool SameMemoryStreams(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && a == b;
}

} // namespace vt::fdt

// --- the reader of many fields ---

namespace vt::fdt {

TStreamReader::TStreamReader(QIODevice &aStream) : fStream(aStream)
{
    QBuffer *plain = PlainBuffer(fStream, QIODevice::ReadOnly);
    if (!plain)
        return;
    const QByteArray &data = plain->data();
    const qint64 pos = PlainPos(plain);
    // With a position outside the array fInPlace stays false, and the fields go through the device
    // instead.
    if (pos < 0 || pos > data.size())
        return;
    fInPlace = true;
    // Taken once and kept, so the array must not be changed or resized while the reader lives.
    // constData does not detach it, which keeps the pointer on the buffer's own bytes.
    fData = data.constData();
    fEnd = data.size();
    fPosition = fSynced = pos;
}

TStreamReader::~TStreamReader()
{
    sync();
}

QIODevice &TStreamReader::Stream()
{
    sync();
    return fStream;
}

void TStreamReader::Resume()
{
    // The routine that had the stream only read it: the bytes are the same.
    if (fInPlace)
        fPosition = fSynced = PlainPos(static_cast<const QBuffer *>(&fStream));
}

void TStreamReader::sync()
{
    // When nothing was taken since the last sync, the device call is saved.
    if (fInPlace && fPosition != fSynced) {
        PlainMoveTo(static_cast<QBuffer *>(&fStream), fPosition);
        fSynced = fPosition;
    }
}

qint64 TStreamReader::Remaining() const
{
    return fInPlace ? fEnd - fPosition : StreamRemaining(fStream);
}

bool TStreamReader::AtEnd() const
{
    return fInPlace ? fPosition >= fEnd : fStream.atEnd();
}

// Called by fixed when fewer than aCount bytes are left. With AA BB left of a 4-byte field the
// bytes become AA BB 00 00, and the position stops at fEnd, so later fields read as zeros.
void TStreamReader::takeShort(unsigned char *aBytes, int aCount)
{
    const qint64 got = qBound<qint64>(0, fEnd - fPosition, qint64(aCount));
    if (got > 0)
        std::memcpy(aBytes, fData + fPosition, size_t(got));
    std::memset(aBytes + got, 0, size_t(aCount - got));
    fPosition += got;
}

// The fdt:: prefix is needed in these routines: inside the class the bare name would find the
// member of the same name, which calls back here.
quint8 TStreamReader::deviceByte() { return fdt::ReadByte(fStream); }
quint16 TStreamReader::deviceWord() { return fdt::ReadWord(fStream); }
quint32 TStreamReader::deviceCardinal() { return fdt::ReadCardinal(fStream); }
qint64 TStreamReader::deviceInt64() { return fdt::ReadInt64(fStream); }
quint16 TStreamReader::deviceUInt16() { return fdt::ReadUInt16(fStream); }
quint32 TStreamReader::deviceUInt32() { return fdt::ReadUInt32(fStream); }

QString TStreamReader::ReadString()
{
    if (!fInPlace)
        return fdt::ReadString(fStream);
    const qint32 count = ReadInteger();
    if (count <= 0)
        return {};
    const qint64 byteCount = qint64(count) * 2;
    // The count has been consumed when this raises, so the position stands behind it.
    if (fEnd - fPosition < byteCount)
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
    QString result(count, Qt::Uninitialized);
    // The conversion reads from plain bytes, so the text may begin at an odd address in the
    // buffer.
    qFromLittleEndian<char16_t>(fData + fPosition, count, result.data());
    fPosition += byteCount;
    return result;
}

QString TStreamReader::ReadUTF16BEWithLength()
{
    if (!fInPlace)
        return fdt::ReadUTF16BEWithLength(fStream);
    // The field holds bytes: a length of 7 makes 3 units.
    qint64 units = ReadUInt16() / 2;
    if (units <= 0)
        return {};
    // Never more than the buffer still holds; an odd last byte stays unread.
    units = qMin(units, (fEnd - fPosition) / 2);
    QString result(units, Qt::Uninitialized);
    qFromBigEndian<char16_t>(fData + fPosition, units, result.data());
    fPosition += units * 2;
    return result;
}

void TStreamReader::ReadMemoryStream(QByteArray &aTarget)
{
    if (!fInPlace) {
        fdt::ReadMemoryStream(fStream, aTarget);
        return;
    }
    const quint32 size = ReadUInt32();
    aTarget.clear();
    if (size == 0)
        return;
    // aTarget is already empty when this raises.
    if (fEnd - fPosition < qint64(size))
        throw EStreamReadError(QString::fromLatin1(kStreamReadError));
    // A deep copy, so that aTarget stays valid after the buffer changes or goes.
    aTarget = QByteArray(fData + fPosition, qsizetype(size));
    fPosition += size;
}

} // namespace vt::fdt

namespace vt::fdt {

TStreamWriter::TStreamWriter(QIODevice &aStream) : fStream(aStream)
{
    if (PlainBuffer(fStream, QIODevice::WriteOnly))
        fInPlace = true;
    // Loads the position and data size for a plain buffer. For other devices fRoom and fPosition
    // stay 0, which sends the fields through putSlow to the device.
    Resume();
}

TStreamWriter::~TStreamWriter()
{
    sync();
}

QIODevice &TStreamWriter::Stream()
{
    sync();
    return fStream;
}

void TStreamWriter::Resume()
{
    if (!fInPlace)
        return;
    const auto *plain = static_cast<const QBuffer *>(&fStream);
    // The position and the data size are fetched again, because the routine may have moved the
    // device or written more data.
    fPosition = fSynced = PlainPos(plain);
    fEnd = plain->data().size();
    // The routine may have grown the array elsewhere.
    fData = nullptr;
    fRoom = 0;
}

// Callers pass a count above 0. The pointer is good until the next call that may grow or trim the
// array, so it has to be filled at once.
char *TStreamWriter::room(qint64 aCount)
{
    if (!fInPlace)
        return nullptr;
    // After construction, Stream() or Resume() fRoom is 0, so the first write comes through here
    // and fetches the array pointer even if no growth is needed.
    if (fRoom - fPosition < aCount) {
        // The array is grown beyond the data, geometrically, and cut back to
        // the data when the device is handed on.
        QByteArray &array = static_cast<QBuffer *>(&fStream)->buffer();
        const qint64 need = fPosition + aCount;
        // Capacity the array already owns is used before more is requested.
        qint64 target = qMax<qint64>(array.capacity(), array.size());
        // Doubling keeps the number of reallocations low: from 1024, a need of 1100 gives 2048,
        // while a need of 5000 gives exactly 5000.
        if (target < need)
            target = qMax(need, 2 * target);
        // From here until sync the QBuffer reports more bytes than were written, which is why the
        // device must not be used directly meanwhile. The pointer is taken after the resize, which
        // may move the array.
        array.resize(qsizetype(target));
        fData = array.data();
        fRoom = target;
    }
    char *at = fData + fPosition;
    fPosition += aCount;
    return at;
}

void TStreamWriter::putSlow(const void *aBytes, qint64 aCount)
{
    // Null means that the stream is not written in place; fPosition is then left alone, since the
    // device tracks its own.
    if (char *at = room(aCount))
        std::memcpy(at, aBytes, size_t(aCount));
    else
        WriteRaw(fStream, aBytes, aCount);
}

void TStreamWriter::sync()
{
    if (!fInPlace)
        return;
    auto *plain = static_cast<QBuffer *>(&fStream);
    // A set fData means that the array may be longer than its data and has to be trimmed.
    if (fData) {
        // Overwriting inside the data must not shorten it: with fEnd 100, a position of 40 keeps
        // 100 bytes and a position of 130 makes it 130.
        fEnd = qMax(fEnd, fPosition);
        plain->buffer().resize(qsizetype(fEnd));
        // Dropping the pointer and the room makes the next write ask for the array again, as
        // others may change it in between.
        fData = nullptr;
        fRoom = 0;
    }
    if (fPosition != fSynced) {
        // Comes after the trim, so the position lies within the final size.
        PlainMoveTo(plain, fPosition);
        fSynced = fPosition;
    }
}

void TStreamWriter::WriteString(const QString &aText)
{
    if (!fInPlace) {
        fdt::WriteString(fStream, aText);
        return;
    }
    WriteInteger(qint32(aText.size()));
    // room is not to be called with 0, so an empty text ends after its count. The count has to go
    // first, because room returns the place at the current position.
    if (!aText.isEmpty())
        qToLittleEndian<char16_t>(aText.utf16(), aText.size(), room(aText.size() * 2));
}

void TStreamWriter::WriteUTF16BEWithLength(const QString &aText)
{
    if (!fInPlace) {
        fdt::WriteUTF16BEWithLength(fStream, aText);
        return;
    }
    // As the field routine: at most 32767 code units, so that the length
    // field matches the text.
    const qsizetype count = qMin<qsizetype>(aText.size(), 32767);
    WriteUInt16(quint16(count * 2));
    if (count > 0)
        qToBigEndian<char16_t>(aText.utf16(), count, room(count * 2));
}

void TStreamWriter::WriteMemoryStream(const QByteArray &aSource)
{
    if (!fInPlace) {
        fdt::WriteMemoryStream(fStream, aSource);
        return;
    }
    WriteUInt32(quint32(aSource.size()));
    // room has already moved the position past the block, so the copy needs no further step.
    if (!aSource.isEmpty())
        std::memcpy(room(aSource.size()), aSource.constData(), size_t(aSource.size()));
}

} // namespace vt::fdt
