#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <memory>
#include <random>
#include <vector>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::fdt;

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

template <class Fn>
QByteArray Written(Fn fn)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    fn(buffer);
    return data;
}

// Reads from a copy of bytes placed in a buffer of exactly that size.
struct TReadFixture {
    explicit TReadFixture(const QByteArray &bytes) : data(bytes), buffer(&data) { buffer.open(QIODevice::ReadOnly); }
    QByteArray data;
    QBuffer buffer;
};

} // namespace

TEST(Streams, BigEndianFieldsRoundTrip)
{
    const QByteArray data = Written([](QIODevice &s) {
        WriteUInt8(s, 0xAB);
        WriteInt8(s, -2);
        WriteInt16(s, -2);
        WriteUInt16(s, 0x1234);
        WriteUInt24(s, 0x123456);
        WriteInt32(s, -3);
        WriteUInt32(s, 0xDEADBEEF);
        WriteFixedFromDouble(s, -0.5);
        WriteF2Dot14(s, 1.0);
        WriteLongDateTime(s, 0x0102030405060708LL);
        WriteUIntN(s, 3, 0xFFABCDEF);
    });
    EXPECT_EQ(data.toHex(' '), QByteArray("ab fe ff fe 12 34 12 34 56 ff ff ff fd de ad be ef ff ff 80 00 40 00 "
                                          "01 02 03 04 05 06 07 08 ab cd ef"));
    TReadFixture f(data);
    EXPECT_EQ(ReadUInt8(f.buffer), 0xAB);
    EXPECT_EQ(ReadInt8(f.buffer), -2);
    EXPECT_EQ(ReadFWord(f.buffer), -2);
    EXPECT_EQ(ReadUFWord(f.buffer), 0x1234);
    EXPECT_EQ(ReadUInt24(f.buffer), 0x123456u);
    EXPECT_EQ(ReadInt32(f.buffer), -3);
    EXPECT_EQ(ReadUInt32(f.buffer), 0xDEADBEEFu);
    EXPECT_EQ(quint32(ReadFixed(f.buffer)), 0xFFFF8000u);
    EXPECT_DOUBLE_EQ(ReadF2Dot14(f.buffer), 1.0);
    EXPECT_EQ(ReadLongDateTime(f.buffer), 0x0102030405060708LL);
    EXPECT_EQ(ReadUIntN(f.buffer, 3), 0xABCDEFu);
}

TEST(Streams, UIntNWriterWidths)
{
    EXPECT_EQ(Written([](QIODevice &s) { WriteUIntN(s, 0, 0x1234); }).toHex(), "34");
    EXPECT_EQ(Written([](QIODevice &s) { WriteUIntN(s, 9, 0x123456789A); }).toHex(), "3456789a");
}

TEST(Streams, LittleEndianFieldsRoundTrip)
{
    const QByteArray data = Written([](QIODevice &s) {
        WriteBoolean(s, true);
        WriteSmallInt(s, -2);
        WriteWord(s, 0x1234);
        WriteInteger(s, -3);
        WriteCardinal(s, 0xDEADBEEF);
        WriteInt64(s, -4);
        WriteSingle(s, 1.5f);
        WriteDouble(s, -2.25);
        WriteString(s, QStringLiteral("Aé"));
    });
    TReadFixture f(data);
    EXPECT_TRUE(ReadBoolean(f.buffer));
    EXPECT_EQ(ReadSmallInt(f.buffer), -2);
    EXPECT_EQ(ReadWord(f.buffer), 0x1234);
    EXPECT_EQ(ReadInteger(f.buffer), -3);
    EXPECT_EQ(ReadCardinal(f.buffer), 0xDEADBEEFu);
    EXPECT_EQ(ReadInt64(f.buffer), -4);
    EXPECT_EQ(ReadSingle(f.buffer), 1.5f);
    EXPECT_EQ(ReadDouble(f.buffer), -2.25);
    EXPECT_EQ(ReadString(f.buffer), QStringLiteral("Aé"));
    EXPECT_EQ(data.right(8).toHex(' '), QByteArray("02 00 00 00 41 00 e9 00"));
    // Any non-zero byte reads as true.
    TReadFixture t(Bytes({7}));
    EXPECT_TRUE(ReadBoolean(t.buffer));
}

TEST(Streams, TextsAndBlocks)
{
    const QByteArray data = Written([](QIODevice &s) {
        WriteUTF16BEWithLength(s, QStringLiteral("Ab"));
        WriteByteLengthString(s, QByteArray("xyz"));
        WriteAnsiChars(s, QString::fromUtf8("€é"));
        WriteMemoryStream(s, QByteArray("\x01\x02", 2));
        WriteMemoryStream(s, QByteArray());
    });
    EXPECT_EQ(data.toHex(' '),
              QByteArray("00 04 00 41 00 62 03 78 79 7a 80 e9 00 00 00 02 01 02 00 00 00 00"));
    TReadFixture f(data);
    EXPECT_EQ(ReadUTF16BEWithLength(f.buffer), QStringLiteral("Ab"));
    EXPECT_EQ(ReadByteLengthString(f.buffer), QByteArray("xyz"));
    EXPECT_EQ(ReadAnsiChars(f.buffer, 2), QString::fromUtf8("€é"));
    QByteArray block("old");
    ReadMemoryStream(f.buffer, block);
    EXPECT_EQ(block, QByteArray("\x01\x02", 2));
    ReadMemoryStream(f.buffer, block);
    EXPECT_TRUE(block.isEmpty());
}

TEST(Streams, LongTextsKeepTheirLengthFieldsTrue)
{
    const QString text(40000, QLatin1Char('a'));
    const QByteArray withLength = Written([&](QIODevice &s) { WriteUTF16BEWithLength(s, text); });
    TReadFixture f(withLength);
    EXPECT_EQ(ReadUTF16BEWithLength(f.buffer).size(), 32767);
    EXPECT_TRUE(f.buffer.atEnd());
    EXPECT_EQ(Written([&](QIODevice &s) { WriteUTF16BE(s, QString(70000, QLatin1Char('a'))); }).size(), 65535 * 2);
    EXPECT_EQ(Written([&](QIODevice &s) { WriteByteLengthString(s, QByteArray(300, 'x')); }).size(), 256);
}

TEST(Streams, Write255UInt16Forms)
{
    const struct {
        quint16 value;
        QByteArray bytes;
    } cases[] = {{252, Bytes({252})},           {253, Bytes({255, 0})},     {506, Bytes({255, 253})},
                 {508, Bytes({255, 255})},      {509, Bytes({254, 3})},     {761, Bytes({254, 255})},
                 {762, Bytes({253, 2, 250})},   {65535, Bytes({253, 255, 255})}};
    for (const auto &c : cases) {
        EXPECT_EQ(Written([&](QIODevice &s) { Write255UInt16(s, c.value); }), c.bytes) << c.value;
        TReadFixture f(c.bytes);
        EXPECT_EQ(Read255UInt16(f.buffer), c.value);
        TByteReader r(c.bytes);
        EXPECT_EQ(r.Read255UInt16(), c.value);
    }
}

TEST(Streams, UIntBase128)
{
    const struct {
        quint32 value;
        QByteArray bytes;
    } good[] = {{0, Bytes({0})}, {63, Bytes({0x3F})}, {127, Bytes({0x7F})}, {128, Bytes({0x81, 0x00})},
                {0xFFFFFFFF, Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F})}};
    for (const auto &c : good) {
        EXPECT_EQ(Written([&](QIODevice &s) { WriteUIntBase128(s, c.value); }), c.bytes) << c.value;
        TReadFixture f(c.bytes);
        EXPECT_EQ(ReadUIntBase128(f.buffer), c.value);
    }
    const QByteArray bad[] = {Bytes({0x80, 0x01}),                   // leading zero group
                              Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), // overflow past 32 bits
                              Bytes({0x81, 0x81, 0x81, 0x81, 0x81, 0x01}), // no end within five bytes
                              Bytes({0x81})};                             // data ends
    for (const QByteArray &b : bad) {
        TReadFixture f(b);
        try {
            ReadUIntBase128(f.buffer);
            ADD_FAILURE() << b.toHex().constData();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid UintBase128-encoded"));
        }
        TByteReader r(b);
        EXPECT_THROW(r.ReadUIntBase128(), FontException) << b.toHex().constData();
    }
}

TEST(Streams, TableChecksumCountsTheUnpaddedTail)
{
    const QByteArray six = Bytes({0, 0, 0, 1, 0x12, 0x34});
    // The tail 12 34 counts as the word 12 34 00 00, as in the padded table.
    EXPECT_EQ(CalcTableChecksum(six), 1u + 0x12340000u);
    TReadFixture f(QByteArray(2, 'z') + six);
    EXPECT_EQ(CalcTableChecksum(f.buffer, 2, 6), 1u + 0x12340000u);
    // A length beyond the stream counts zeros only.
    EXPECT_EQ(CalcTableChecksum(f.buffer, 2, 1000000), 1u + 0x12340000u);
    EXPECT_EQ(CalcTableChecksum(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2})), 1u); // modulo 2^32
}

TEST(Streams, PadToAlignment)
{
    const QByteArray data = Written([](QIODevice &s) {
        WriteUInt8(s, 1);
        PadStreamToAlignment(s, 4);
        PadStreamToAlignment(s, 4);
        WriteUInt8(s, 2);
        PadStreamToAlignment(s, 1);
        PadStreamToAlignment(s, 0);
    });
    EXPECT_EQ(data.toHex(), "0100000002");
}

// Every fixed-size field read at the end of a stream gets zeros for the bytes
// that are not there, and the stream is never read beyond its end: the fixture
// data lives in a heap block of exactly its size, so AddressSanitizer would
// stop any read outside it.
TEST(Streams, ReadingPastTheEndStaysInside)
{
    TReadFixture f(Bytes({0x12}));
    EXPECT_EQ(ReadUInt16(f.buffer), 0x1200);
    EXPECT_EQ(ReadUInt16(f.buffer), 0);
    EXPECT_EQ(ReadUInt32(f.buffer), 0u);
    EXPECT_EQ(ReadLongDateTime(f.buffer), 0);
    EXPECT_EQ(ReadDouble(f.buffer), 0.0);
    EXPECT_EQ(ReadUTF16BE(f.buffer, 1000000000), QString());
    EXPECT_EQ(ReadAnsiChars(f.buffer, 1000000000), QString());

    // Counted fields check their count against the bytes that remain.
    TReadFixture s(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00}));
    EXPECT_THROW(ReadString(s.buffer), EStreamReadError);
    TReadFixture m(Bytes({0x7F, 0xFF, 0xFF, 0xFF, 0x01}));
    QByteArray target;
    EXPECT_THROW(ReadMemoryStream(m.buffer, target), EStreamReadError);

    // The same through the buffer cursor.
    auto *heap = new char[3]{'\x01', '\x02', '\x03'};
    TByteReader r(heap, 3);
    EXPECT_EQ(r.ReadUInt16(), 0x0102);
    EXPECT_FALSE(r.Overrun());
    EXPECT_EQ(r.ReadUInt32(), 0x03000000u);
    EXPECT_TRUE(r.Overrun());
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.ReadUInt16(), 0);
    EXPECT_EQ(r.ReadDoubleLE(), 0.0);
    EXPECT_EQ(r.ReadBytes(100), QByteArray());
    EXPECT_EQ(r.ReadUTF16BE(1 << 30), QString());
    r.Seek(0);
    EXPECT_THROW(r.Require(0x40000000, 0x40000000, "glyph count"), FontException);
    EXPECT_THROW(r.Require(-1, 2), FontException);
    EXPECT_NO_THROW(r.Require(3));
    EXPECT_THROW(r.Seek(4), FontException);
    EXPECT_THROW(r.Slice(2, 2), FontException);
    TByteReader sub = r.SubReader(2);
    EXPECT_EQ(sub.Size(), 2);
    EXPECT_EQ(sub.ReadUInt24(), 0x010200u);
    EXPECT_TRUE(sub.Overrun());
    delete[] heap;
}

TEST(Streams, ByteWriterMatchesStreamRoutines)
{
    TByteWriter w;
    w.WriteUInt8(1);
    w.WriteInt16(-2);
    w.WriteUInt24(0x030405);
    w.WriteUInt32(0x06070809);
    w.WriteF2Dot14(-2.0);
    w.WriteUInt16LE(0x0A0B);
    w.WriteUInt32LE(0x0C0D0E0F);
    w.WriteUIntBase128(128);
    w.Write255UInt16(762);
    w.Pad(4);
    w.PatchUInt16(1, 0xBEEF);
    EXPECT_EQ(w.Data().toHex(' '),
              QByteArray("01 be ef 03 04 05 06 07 08 09 80 00 0b 0a 0f 0e 0d 0c 81 00 fd 02 fa 00"));
    EXPECT_THROW(w.PatchUInt32(22, 0), FontException);
    TByteReader r(w.Data());
    EXPECT_EQ(r.ReadUInt8(), 1);
    EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r.ReadUInt24(), 0x030405u);
    EXPECT_EQ(r.ReadUInt32(), 0x06070809u);
    EXPECT_DOUBLE_EQ(r.ReadF2Dot14(), -2.0);
    EXPECT_EQ(r.ReadUInt16LE(), 0x0A0B);
    EXPECT_EQ(r.ReadUInt32LE(), 0x0C0D0E0Fu);
    EXPECT_EQ(r.ReadUIntBase128(), 128u);
    EXPECT_EQ(r.Read255UInt16(), 762);
}

// The writer keeps more room than it has written; what it hands out must
// still be exactly the bytes written, and never change behind a holder's back.
TEST(Streams, ByteWriterHandsOutOnlyItsBytes)
{
    TByteWriter w;
    w.WriteUInt16(0x0102);
    const QByteArray held = w.Data();
    w.WriteUInt16(0x0304);
    w.PatchUInt16(0, 0xAAAA);
    EXPECT_EQ(held.toHex(), "0102");
    EXPECT_EQ(w.Data().toHex(), "aaaa0304");

    // Its own bytes appended to itself, a copy and a moved writer go on apart.
    w.WriteBytes(w.Data());
    EXPECT_EQ(w.Data().toHex(), "aaaa0304aaaa0304");
    TByteWriter full;
    full.Reserve(2);
    full.WriteUInt16(0x0506);
    full.WriteBytes(full.Data()); // must grow while reading from itself
    full.WriteBytes(QByteArray());
    EXPECT_EQ(full.Data().toHex(), "05060506");
    TByteWriter copy(w);
    copy.WriteUInt8(5);
    w.WriteUInt8(6);
    EXPECT_EQ(copy.Data().toHex(), "aaaa0304aaaa030405");
    EXPECT_EQ(w.Data().toHex(), "aaaa0304aaaa030406");
    TByteWriter moved(std::move(copy));
    moved.WriteUInt8(7);
    copy = moved;
    copy.PatchUInt16(0, 0x0B0B);
    EXPECT_EQ(moved.Data().toHex(), "aaaa0304aaaa03040507");
    EXPECT_EQ(copy.Data().toHex(), "0b0b0304aaaa03040507");
    w = std::move(moved);
    EXPECT_EQ(w.TakeData().toHex(), "aaaa0304aaaa03040507");
    EXPECT_EQ(w.Position(), 0);
    EXPECT_TRUE(w.Data().isEmpty());

    // Many small fields through reserves and growth give every value back.
    for (const qsizetype reserve : {0, 1, 3, 1000}) {
        TByteWriter big;
        big.Reserve(reserve);
        for (int i = 0; i < 5000; ++i) {
            big.WriteUInt16(quint16(i));
            if (i % 997 == 0)
                EXPECT_EQ(big.Data().size(), 4 * i + 2);
            big.WriteUTF16BE(QStringLiteral("a"));
            big.Pad(4);
        }
        ASSERT_EQ(big.Position(), 5000 * 4);
        TByteReader r(big.Data());
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(r.ReadUInt16(), i) << reserve;
            ASSERT_EQ(r.ReadUInt16(), 'a') << reserve;
        }
    }
}

// Random field reads over buffers of every small size, each buffer a heap block
// of exactly its size: under AddressSanitizer any read outside would abort.
TEST(Streams, RandomReadsNeverLeaveTheBuffer)
{
    std::mt19937 random(3);
    for (int round = 0; round < 3000; ++round) {
        std::vector<char> bytes(random() % 12);
        for (char &b : bytes)
            b = char(random());
        TByteReader r(bytes.data(), qsizetype(bytes.size()));
        for (int step = 0; step < 8; ++step) {
            try {
                switch (random() % 8) {
                case 0: r.ReadUInt8(); break;
                case 1: r.ReadUInt16(); break;
                case 2: r.ReadUInt24(); break;
                case 3: r.ReadLongDateTime(); break;
                case 4: r.Read255UInt16(); break;
                case 5: r.ReadUIntBase128(); break;
                case 6: r.ReadBytes(random() % 20); break;
                default: r.ReadUTF16BE(random() % 40); break;
                }
            } catch (const FontException &) {
            }
            ASSERT_LE(r.Position(), r.Size());
        }
    }
}

namespace {

// A buffer the routines cannot tell from any other device: they read and
// write it through QIODevice alone, as they did before reading plain buffers
// in place.
class TDeviceBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
};

QString FieldText(quint32 aValue)
{
    return QString(int(aValue % 7), QChar(char16_t(u'a' + aValue % 26)));
}

// One field of a random sequence: kind and value choose the routine and
// what it writes.
void WriteField(QIODevice &aStream, int aKind, quint32 aValue)
{
    switch (aKind) {
    case 0: WriteUInt8(aStream, quint8(aValue)); break;
    case 1: WriteUInt16(aStream, quint16(aValue)); break;
    case 2: WriteUInt24(aStream, aValue); break;
    case 3: WriteInteger(aStream, qint32(aValue)); break;
    case 4: WriteDouble(aStream, aValue / 3.0); break;
    case 5: WriteString(aStream, FieldText(aValue)); break;
    case 6: WriteUTF16BEWithLength(aStream, FieldText(aValue)); break;
    case 7: WriteByteLengthString(aStream, FieldText(aValue).toLatin1()); break;
    case 8: WriteUIntBase128(aStream, aValue); break;
    default: WriteUIntN(aStream, 1 + int(aValue % 4), aValue); break;
    }
}

// The field read back, as text so that two readers compare field by field.
QString ReadField(QIODevice &aStream, int aKind, quint32 aValue)
{
    switch (aKind) {
    case 0: return QString::number(ReadUInt8(aStream));
    case 1: return QString::number(ReadUInt16(aStream));
    case 2: return QString::number(ReadUInt24(aStream));
    case 3: return QString::number(ReadInteger(aStream));
    case 4: return QString::number(ReadDouble(aStream));
    case 5: return ReadString(aStream);
    case 6: return ReadUTF16BEWithLength(aStream);
    case 7: return QString::fromLatin1(ReadByteLengthString(aStream));
    case 8: return QString::number(ReadUIntBase128(aStream));
    default: return QString::number(ReadUIntN(aStream, 1 + int(aValue % 4)));
    }
}

// Each field read: its value or the error it raised, and the position after.
QStringList ReadSteps(QIODevice &aStream, const std::vector<std::pair<int, quint32>> &aFields)
{
    QStringList steps;
    for (const auto &[kind, value] : aFields) {
        QString step;
        try {
            step = ReadField(aStream, kind, value);
        } catch (const Exception &e) {
            step = QStringLiteral("error ") + e.Message();
        }
        steps << step + QStringLiteral(" @") + QString::number(aStream.pos());
    }
    return steps;
}

} // namespace

// Plain buffers are read and written in place: the bytes, every value, every
// error at the end of the data and every position afterwards must be those
// of the device's own read and write, also on truncated data and when
// writing over bytes already there.
TEST(Streams, PlainBuffersBehaveAsTheDevice)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::pair<int, quint32>> fields(1 + random() % 12);
        for (auto &[kind, value] : fields) {
            kind = int(random() % 10);
            value = quint32(random()) >> (random() % 32);
        }
        QByteArray plainBytes("prefix"), deviceBytes("prefix");
        QBuffer plain(&plainBytes);
        TDeviceBuffer device(&deviceBytes);
        plain.open(QIODevice::ReadWrite);
        device.open(QIODevice::ReadWrite);
        plain.seek(2);
        device.seek(2);
        for (const auto &[kind, value] : fields) {
            WriteField(plain, kind, value);
            WriteField(device, kind, value);
            ASSERT_EQ(plain.pos(), device.pos());
        }
        ASSERT_EQ(plainBytes, deviceBytes);

        const QByteArray cut = plainBytes.left(qsizetype(random() % (plainBytes.size() + 1)));
        QByteArray plainCut(cut), deviceCut(cut);
        QBuffer plainReader(&plainCut);
        TDeviceBuffer deviceReader(&deviceCut);
        plainReader.open(QIODevice::ReadOnly);
        deviceReader.open(QIODevice::ReadOnly);
        plainReader.seek(2);
        deviceReader.seek(2);
        ASSERT_EQ(ReadSteps(plainReader, fields), ReadSteps(deviceReader, fields)) << "round " << round;
    }
}

// A record's bytes for a reader of their own: a view where the stream is a
// plain buffer, a copy otherwise, the same bytes and position either way.
TEST(Streams, SharedBytesLeaveTheStreamAtTheirEnd)
{
    const QByteArray data = Bytes({1, 2, 3, 4, 5});
    for (bool plain : {true, false}) {
        QByteArray bytes(data);
        std::unique_ptr<QBuffer> stream =
            plain ? std::make_unique<QBuffer>(&bytes) : std::make_unique<TDeviceBuffer>(&bytes);
        stream->open(QIODevice::ReadOnly);
        stream->seek(1);
        EXPECT_EQ(ReadBytesShared(*stream, 3), Bytes({2, 3, 4}));
        EXPECT_EQ(stream->pos(), 4);
        EXPECT_THROW(ReadBytesShared(*stream, 2), EStreamReadError);
        EXPECT_EQ(ReadBytesShared(*stream, 0), QByteArray());
        EXPECT_EQ(ReadUInt8(*stream), 5);
    }
}

namespace {

// The fields the stream reader and writer know, in kinds as above.
constexpr int kReaderKinds = 12;

void WriteRoutineField(QIODevice &aStream, int aKind, quint32 aValue)
{
    switch (aKind) {
    case 0: WriteByte(aStream, quint8(aValue)); break;
    case 1: WriteWord(aStream, quint16(aValue)); break;
    case 2: WriteInteger(aStream, qint32(aValue)); break;
    case 3: WriteCardinal(aStream, aValue); break;
    case 4: WriteInt64(aStream, qint64(aValue) * 77777); break;
    case 5: WriteSingle(aStream, float(aValue) / 3); break;
    case 6: WriteDouble(aStream, aValue / 3.0); break;
    case 7: WriteUInt16(aStream, quint16(aValue)); break;
    case 8: WriteUInt32(aStream, aValue); break;
    case 9: WriteString(aStream, FieldText(aValue)); break;
    case 10: WriteUTF16BEWithLength(aStream, FieldText(aValue)); break;
    default: WriteMemoryStream(aStream, FieldText(aValue).toLatin1()); break;
    }
}

void WriteWriterField(TStreamWriter &aOut, int aKind, quint32 aValue)
{
    switch (aKind) {
    case 0: aOut.WriteByte(quint8(aValue)); break;
    case 1: aOut.WriteWord(quint16(aValue)); break;
    case 2: aOut.WriteInteger(qint32(aValue)); break;
    case 3: aOut.WriteCardinal(aValue); break;
    case 4: aOut.WriteInt64(qint64(aValue) * 77777); break;
    case 5: aOut.WriteSingle(float(aValue) / 3); break;
    case 6: aOut.WriteDouble(aValue / 3.0); break;
    case 7: aOut.WriteUInt16(quint16(aValue)); break;
    case 8: aOut.WriteUInt32(aValue); break;
    case 9: aOut.WriteString(FieldText(aValue)); break;
    case 10: aOut.WriteUTF16BEWithLength(FieldText(aValue)); break;
    default: aOut.WriteMemoryStream(FieldText(aValue).toLatin1()); break;
    }
}

QString ReadRoutineField(QIODevice &aStream, int aKind)
{
    switch (aKind) {
    case 0: return QString::number(ReadByte(aStream));
    case 1: return QString::number(ReadWord(aStream));
    case 2: return QString::number(ReadInteger(aStream));
    case 3: return QString::number(ReadCardinal(aStream));
    case 4: return QString::number(ReadInt64(aStream));
    case 5: return QString::number(ReadSingle(aStream));
    case 6: return QString::number(ReadDouble(aStream));
    case 7: return QString::number(ReadUInt16(aStream));
    case 8: return QString::number(ReadUInt32(aStream));
    case 9: return ReadString(aStream);
    case 10: return ReadUTF16BEWithLength(aStream);
    default: {
        QByteArray bytes("stale");
        ReadMemoryStream(aStream, bytes);
        return QString::fromLatin1(bytes);
    }
    }
}

QString ReadReaderField(TStreamReader &aIn, int aKind)
{
    switch (aKind) {
    case 0: return QString::number(aIn.ReadByte());
    case 1: return QString::number(aIn.ReadWord());
    case 2: return QString::number(aIn.ReadInteger());
    case 3: return QString::number(aIn.ReadCardinal());
    case 4: return QString::number(aIn.ReadInt64());
    case 5: return QString::number(aIn.ReadSingle());
    case 6: return QString::number(aIn.ReadDouble());
    case 7: return QString::number(aIn.ReadUInt16());
    case 8: return QString::number(aIn.ReadUInt32());
    case 9: return aIn.ReadString();
    case 10: return aIn.ReadUTF16BEWithLength();
    default: {
        QByteArray bytes("stale");
        aIn.ReadMemoryStream(bytes);
        return QString::fromLatin1(bytes);
    }
    }
}

using TFieldList = std::vector<std::pair<int, quint32>>;

// Each field read by the routines: its value or error, and the bytes left.
QStringList RoutineSteps(QIODevice &aStream, const TFieldList &aFields)
{
    QStringList steps;
    for (const auto &[kind, value] : aFields) {
        try {
            const QString field = ReadRoutineField(aStream, kind);
            steps << field + QStringLiteral(" left ") + QString::number(aStream.size() - aStream.pos());
        } catch (const Exception &e) {
            steps << QStringLiteral("error ") + e.Message();
            break;
        }
    }
    steps << QStringLiteral("at ") + QString::number(aStream.pos());
    return steps;
}

// The same by a reader; every third field is read by the routines from the
// stream handed on, as the model's readers do with records of their own.
QStringList ReaderSteps(QIODevice &aStream, const TFieldList &aFields)
{
    QStringList steps;
    {
        TStreamReader in(aStream);
        int index = 0;
        for (const auto &[kind, value] : aFields) {
            try {
                QString field;
                if (++index % 3 == 0) {
                    field = ReadRoutineField(in.Stream(), kind);
                    in.Resume();
                } else {
                    field = ReadReaderField(in, kind);
                }
                steps << field + QStringLiteral(" left ") + QString::number(in.Remaining());
            } catch (const Exception &e) {
                steps << QStringLiteral("error ") + e.Message();
                break;
            }
        }
    }
    steps << QStringLiteral("at ") + QString::number(aStream.pos());
    return steps;
}

} // namespace

// The stream reader and writer, on a plain buffer (in place) and on any other
// device (through the routines), must write the routines' bytes, leave the
// stream's size and position as the routines do, and read every value, every
// error and every position as the routines do, also on truncated data and
// when writing over bytes already there.
TEST(Streams, StreamFieldsBehaveAsTheRoutines)
{
    std::mt19937 random(17);
    for (int round = 0; round < 400; ++round) {
        TFieldList fields(1 + random() % 14);
        for (auto &[kind, value] : fields) {
            kind = int(random() % kReaderKinds);
            value = quint32(random()) >> (random() % 32);
        }
        // Written over part of what is there, or past it.
        const qint64 start = qint64(random() % 8);
        QByteArray expected("prefix--"), plainBytes(expected), deviceBytes(expected);
        {
            QBuffer routine(&expected);
            routine.open(QIODevice::ReadWrite);
            routine.seek(start);
            for (const auto &[kind, value] : fields)
                WriteRoutineField(routine, kind, value);
        }
        for (bool plain : {true, false}) {
            QByteArray &bytes = plain ? plainBytes : deviceBytes;
            std::unique_ptr<QBuffer> stream =
                plain ? std::make_unique<QBuffer>(&bytes) : std::make_unique<TDeviceBuffer>(&bytes);
            stream->open(QIODevice::ReadWrite);
            stream->seek(start);
            {
                TStreamWriter out(*stream);
                int index = 0;
                for (const auto &[kind, value] : fields) {
                    if (++index % 4 == 0) {
                        WriteRoutineField(out.Stream(), kind, value);
                        out.Resume();
                    } else {
                        WriteWriterField(out, kind, value);
                    }
                }
            }
            ASSERT_EQ(bytes.toHex(), expected.toHex()) << "round " << round << " plain " << plain;
            ASSERT_EQ(stream->size(), expected.size());
        }

        const QByteArray cut = expected.left(qsizetype(random() % (expected.size() + 1)));
        QByteArray routineCut(cut), plainCut(cut), deviceCut(cut);
        QBuffer routineReader(&routineCut), plainReader(&plainCut);
        TDeviceBuffer deviceReader(&deviceCut);
        for (QBuffer *reader : {&routineReader, &plainReader, static_cast<QBuffer *>(&deviceReader)}) {
            reader->open(QIODevice::ReadOnly);
            reader->seek(qMin<qint64>(start, cut.size()));
        }
        const QStringList steps = RoutineSteps(routineReader, fields);
        ASSERT_EQ(ReaderSteps(plainReader, fields), steps) << "round " << round;
        ASSERT_EQ(ReaderSteps(deviceReader, fields), steps) << "round " << round;
    }
}
