// The binary writer and reader and their tagged form.
#include "framework/utils.serialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;

namespace {

// Spaces in the literal only set groups of digits apart and are dropped before decoding, so "0203
// 04" gives three bytes.
QByteArray HexBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Runs the call and hands back the message of its EReadException. Another exception type escapes
// and fails the test, and a call that does not throw yields a text that equals no expected
// message.
template <class F> QString ReadError(F &&f)
{
    try {
        f();
    } catch (const EReadException &e) {
        return e.Message();
    }
    return QStringLiteral("<no EReadException>");
}

} // namespace

TEST(BinaryWriter, GrowthAndBarePayloads)
{
    TBinaryWriter fresh;
    EXPECT_TRUE(fresh.AsRawByteString().isEmpty());
    EXPECT_TRUE(fresh.GetBytes().isEmpty());
    // The first 65536 bytes count as capacity while the writer still holds nothing.
    EXPECT_EQ(fresh.Capacity(), 65536);

    TBinaryWriter exact;
    const QByteArray block(65536, 'z');
    exact.Write(block.constData(), qint64(block.size()));
    // Filling the buffer to its last byte must not grow it; only the next byte does, by a whole
    // step: 65536 + 65536 = 131072.
    EXPECT_EQ(exact.Capacity(), 65536);
    exact.Write(quint8(1));
    EXPECT_EQ(exact.Capacity(), 131072);

    TBinaryWriter large;
    const QByteArray big(100000, 'q');
    large.Write(big.constData(), qint64(big.size()));
    // A write larger than the step grows the buffer by its own size: 65536 + 100000 = 165536.
    EXPECT_EQ(large.Capacity(), 165536);
    EXPECT_EQ(large.GetBytes(), big);

    TBinaryWriter plain;
    plain.WriteInteger(-2);
    plain.Write(QStringLiteral("Ab"));
    plain.WriteNull();
    // The plain form has no tags, lengths or terminators: -2 is four little-endian bytes, "Ab" is
    // two UTF-16 units, and the null adds nothing. A reader must therefore know the layout
    // beforehand.
    EXPECT_EQ(plain.GetBytes(), HexBytes("feffffff 41006200"));
}

TEST(BinaryReader, PlainReadsTakeTheirOwnWidth)
{
    const QByteArray data = HexBytes("01000000 0203 040506");
    TBinaryReader reader(data);
    EXPECT_EQ(reader.ReadInteger(), 1);
    EXPECT_EQ(reader.ReadString(), QString()); // stored length 0: nothing consumed
    // The bytes 02 03 are little-endian, hence 0x0302. They are still there only because the empty
    // string before them took nothing.
    EXPECT_EQ(reader.ReadWord(), 0x0302);
    char three[3];
    reader.Read(three, 2);
    EXPECT_EQ(QByteArray(three, 2), HexBytes("0405"));
    // Three bytes short of a 32-bit value: refused, nothing consumed.
    EXPECT_EQ(ReadError([&] { reader.ReadInteger(); }), "InternalRead: Insufficient data available");
    EXPECT_EQ(reader.ReadByte(), 6);
    EXPECT_EQ(reader.Remaining(), 0);
}

TEST(TaggedSerializer, ExactBytes)
{
    // The cardinal-list form holding 7.
    TBinarySerializer list;
    list.Write(qint8(1));
    list.WriteInteger(1);
    list.Write(QString());
    list.Write(quint32(7));
    // Each value is a tag letter, its payload and "|" (7C). Here S holds 1, i holds 1, U holds a
    // string of length 0 and c holds 7; numbers and lengths are little-endian.
    EXPECT_EQ(list.GetBytes(), HexBytes("53017C 69010000007C 55000000007C 63070000007C"));

    TBinarySerializer null;
    null.WriteNull();
    // A null is the tag "0" and the terminator, with no payload between them.
    EXPECT_EQ(null.GetBytes(), HexBytes("307C"));

    TBinarySerializer all;
    all.Write('z');
    all.WriteAnsiString("hi");
    all.Write(true);
    all.Write(quint16(0x1234));
    all.Write(qint64(-1));
    all.Write(QByteArray("r"));
    all.Write(1.5f);
    all.Write(char16_t(0x20AC));
    all.Write(quint64(1) << 40);
    // A and r put a 32-bit length before their bytes, while the other kinds have a fixed width.
    // 1.5f is 3FC00000 stored from its low byte up, and bit 40 of the last value falls in its
    // sixth byte.
    EXPECT_EQ(all.GetBytes(), HexBytes("617A7C 410200000068697C 62017C 6D34127C 49FFFFFFFFFFFFFFFF7C 7201000000727C"
                                   "660000C03F7C 77AC207C 4300000000000100007C"));
}

// The stream is sequential, so the reads below must follow the order of the writes exactly. A new
// kind has to be added at the same place in both lists.
TEST(TaggedSerializer, RoundTripOfEveryKind)
{
    TBinarySerializer w;
    w.WriteNull();
    w.Write('a');
    w.WriteAnsiString("ansi");
    w.Write(false);
    w.Write(quint8(200));
    w.Write(quint32(0xDEADBEEF));
    const char block[] = "block";
    w.Write(block, 5);
    w.Write(Extended(-1.25e300L));
    w.Write(qint32(-5));
    w.Write(qint64(-1) << 40);
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // literal.
    w.Write(QByteArray("\x00\xFF", 2));
    w.Write(qint8(-7));
    w.Write(-0.5f);
    w.Write(qint16(-300));
    w.Write(char16_t(0x263A));
    w.Write(QString::fromUtf16(u"\u00e9t\u00e9"));
    w.Write(quint16(65535));
    w.Write(std::numeric_limits<quint64>::max());

    TBinaryDeSerializer r(w.GetBytes());
    r.ReadNull();
    EXPECT_EQ(r.ReadAnsiChar(), 'a');
    EXPECT_EQ(r.ReadAnsiString(), "ansi");
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_EQ(r.ReadCardinal(), 0xDEADBEEF);
    char buf[8] = {};
    // The count passed is the room in the buffer, not the length expected: five bytes are stored,
    // and asking with 8 is accepted.
    r.Read(buf, 8);
    EXPECT_EQ(QByteArray(buf, 5), "block");
    EXPECT_EQ(r.ReadExtended(), -1.25e300L);
    EXPECT_EQ(r.ReadInteger(), -5);
    EXPECT_EQ(r.ReadInt64(), qint64(-1) << 40);
    EXPECT_EQ(r.ReadRawByteString(), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(r.ReadShortInt(), -7);
    EXPECT_EQ(r.ReadSingle(), -0.5f);
    EXPECT_EQ(r.ReadSmallInt(), -300);
    EXPECT_EQ(r.ReadWideChar(), char16_t(0x263A));
    EXPECT_EQ(r.ReadWideString(), QString::fromUtf16(u"\u00e9t\u00e9"));
    EXPECT_EQ(r.ReadWord(), 65535);
    EXPECT_EQ(r.ReadUInt64(), std::numeric_limits<quint64>::max());
    // Nothing may remain, which shows that the reads also consumed every terminator.
    EXPECT_EQ(r.Remaining(), 0);
}

TEST(TaggedSerializer, KindConversions)
{
    // A stored signed 16-bit -2 through every read that accepts it.
    TBinarySerializer w;
    // Each read consumes one value, so five copies serve the five target types.
    for (int i = 0; i < 5; ++i)
        w.Write(qint16(-2));
    TBinaryDeSerializer r(w.GetBytes());
    EXPECT_EQ(r.ReadSmallInt(), -2);
    EXPECT_EQ(r.ReadInteger(), -2);
    EXPECT_EQ(r.ReadInt64(), -2);
    EXPECT_EQ(r.ReadSingle(), -2.0f);
    EXPECT_EQ(r.ReadCardinal(), 0xFFFEu); // zero-extended into an unsigned target

    // Signed payloads widen into unsigned targets by zero extension.
    TBinarySerializer s;
    s.Write(qint8(-1));
    s.Write(qint32(-1));
    s.Write(quint8(0xFF));
    s.Write('A');
    s.WriteAnsiString("xy");
    s.Write('q');
    s.Write(quint64(1) << 63);
    s.Write(1.0f);
    TBinaryDeSerializer t(s.GetBytes());
    EXPECT_EQ(t.ReadCardinal(), 255u);
    EXPECT_EQ(t.ReadUInt64(), 0xFFFFFFFFull);
    // The same width keeps the bits: the unsigned byte 0xFF becomes -1 in a signed target.
    EXPECT_EQ(t.ReadShortInt(), -1);
    // A single ANSI character widens to a wide one, and the string read below accepts both an ANSI
    // string and a lone ANSI character.
    EXPECT_EQ(t.ReadWideChar(), u'A');
    EXPECT_EQ(t.ReadString(), "xy");
    EXPECT_EQ(t.ReadString(), "q");
    // 2^63 must come out positive, so the stored value has to be converted as unsigned. Being a
    // power of two it is exact in floating point.
    EXPECT_EQ(t.ReadExtended(), 9223372036854775808.0L);
    EXPECT_EQ(t.ReadExtended(), 1.0L);
}

TEST(TaggedSerializer, ErrorsAndNextTokenType)
{
    TBinarySerializer w;
    w.Write(quint32(3));
    // The message names the stored tag first and the requested one second. Every lambda builds a
    // new reader, so an earlier failure cannot shift the position.
    EXPECT_EQ(ReadError([&] { TBinaryDeSerializer(w.GetBytes()).ReadBoolean(); }), "Unable to convert \"c\" to \"b\"");
    // A 32-bit value is refused for a 16-bit target even though 3 would fit: the kinds decide, not
    // the value.
    EXPECT_EQ(ReadError([&] { TBinaryDeSerializer(w.GetBytes()).ReadWord(); }), "Unable to convert \"c\" to \"m\"");

    // A payload followed by another byte: stored, then the terminator fails.
    qint32 target = 0;
    TBinaryDeSerializer wrongEnd(HexBytes("6905000000 2F"));
    EXPECT_EQ(ReadError([&] { wrongEnd.Read(target); }), "Expecting \"|\"");
    EXPECT_EQ(target, 5);
    // Only two of the four payload bytes are present.
    EXPECT_EQ(ReadError([&] { TBinaryDeSerializer(HexBytes("690500")).ReadInteger(); }),
              "InternalRead: Insufficient data available");

    TBinaryDeSerializer peek(w.GetBytes());
    // Peeking leaves the tag in place, so the read that follows still finds the whole value. At
    // the end of the data it raises instead of returning some end mark.
    EXPECT_EQ(peek.NextTokenType(), 'c');
    EXPECT_EQ(peek.ReadCardinal(), 3u);
    EXPECT_EQ(ReadError([&] { peek.NextTokenType(); }), "InternalPeek: Insufficient data available");

    // A string limit below the stored length leaves the rest unread.
    TBinarySerializer s;
    s.WriteAnsiString("abcdef");
    TBinaryDeSerializer limited(s.GetBytes());
    QByteArray part;
    // After "ab" the reader looks for the terminator and meets "c". The two characters were
    // already handed over, so the target is filled although the call raises.
    EXPECT_EQ(ReadError([&] { limited.ReadAnsiString(part, 2); }), "Expecting \"|\"");
    EXPECT_EQ(part, "ab");
}

TEST(TaggedSerializer, RefusesOversizedBlocksAndCounts)
{
    // A stored raw block longer than the caller's buffer is refused before any
    // byte is copied.
    TBinarySerializer w;
    const QByteArray eight(8, 'x');
    w.Write(eight.constData(), qint64(8));
    TBinaryDeSerializer r(w.GetBytes());
    char small[4] = {'-', '-', '-', '-'};
    EXPECT_THROW(r.Read(small, 4), EReadException);
    EXPECT_EQ(QByteArray(small, 4), "----");
    char enough[8];
    TBinaryDeSerializer ok(w.GetBytes());
    ok.Read(enough, 8);
    EXPECT_EQ(QByteArray(enough, 8), eight);

    // Lengths beyond the data raise before allocating.
    for (const char *hex : {"55FFFFFFFF0000", "41FFFFFF7F61", "72100000006162", "78FFFFFFFF"}) {
        // The claims are 0xFFFFFFFF characters over two bytes, 0x7FFFFFFF over one, 16 over two,
        // and a raw block of 0xFFFFFFFF with nothing behind it.
        TBinaryDeSerializer bad(HexBytes(hex));
        EXPECT_EQ(ReadError([&] {
                      switch (bad.NextTokenType()) {
                      case 'U': bad.ReadString(); break;
                      case 'A': bad.ReadAnsiString(); break;
                      case 'r': bad.ReadRawByteString(); break;
                      // The raw block exceeds even this 65536-byte buffer, so its message begins
                      // with "Read", whereas the other kinds fail with the message of
                      // InternalRead.
                      default: { char b[1 << 16]; bad.Read(b, sizeof b); }
                      }
                  }).left(4),
                  hex[0] == '7' && hex[1] == '8' ? "Read" : "Inte")
            << hex;
    }

    // A length of 4 GiB or more has no 32-bit form: refused, nothing written.
    class TLengthProbe : public TBinarySerializer {
    public:
        using TBinarySerializer::BeginValue;
    } probe;
    EXPECT_THROW(probe.BeginValue('x', qint64(1) << 32), EWriteException);
    EXPECT_THROW(probe.BeginValue('U', -1), EWriteException);
    // Size 0 shows that the length is checked before the tag is written, so a refused value leaves
    // no half-written start behind.
    EXPECT_EQ(probe.Size(), 0);
    probe.BeginValue('x', 0xFFFFFFFFll);
    // 0xFFFFFFFF is the largest length accepted. BeginValue writes just the tag and the length;
    // payload and terminator are left to its caller.
    EXPECT_EQ(probe.GetBytes(), HexBytes("78FFFFFFFF"));
}

TEST(ExtendedCodec, KnownBytesAndSpecialValues)
{
    // Ten bytes, low byte first: a 64-bit significand with its leading 1 stored, then 15 exponent
    // bits biased by 16383 and the sign on top. So 1.0 ends in 3FFF and -2.0 in C000, the sign bit
    // plus 4000.
    const struct {
        Extended value;
        const char *hex;
    } cases[] = {
        {1.0L, "0000000000000080FF3F"},
        {-2.0L, "000000000000008000C0"},
        {0.0L, "00000000000000000000"},
        {0.1L, "CDCCCCCCCCCCCCCCFB3F"},
        {std::numeric_limits<Extended>::infinity(), "0000000000000080FF7F"},
        {std::numeric_limits<Extended>::denorm_min(), "01000000000000000000"},
    };
    for (const auto &c : cases) {
        unsigned char bytes[10];
        EncodeExtended(c.value, bytes);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes), 10), HexBytes(c.hex)) << c.hex;
        EXPECT_EQ(DecodeExtended(bytes), c.value) << c.hex;
    }
    unsigned char nan[10];
    EncodeExtended(std::numeric_limits<Extended>::quiet_NaN(), nan);
    // A NaN is unequal to itself, so it cannot go through the table's equality check.
    EXPECT_TRUE(std::isnan(DecodeExtended(nan)));
}
