// Stream utilities: byte swaps, the sub-stream window, the stream guard, the
// compressed block and the counted strings.
#include "framework/streams.streamguard.h"
#include "framework/streams.substream.h"
#include "framework/utils.byteswapping.h"
#include "framework/utils.streams.h"

#include "support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

using namespace vt;

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// A buffer opened read-write over the given bytes.
struct TMemory {
    explicit TMemory(const QByteArray &bytes = {}) : data(bytes)
    {
        // The buffer works directly on the member, so tests can inspect written bytes through data
        // without asking the buffer. It has to be attached before opening.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
    }
    // Declared before the buffer that points to it, so it is destroyed after that buffer.
    QByteArray data;
    QBuffer buffer;
};

// Returns the message of a framework exception; a call that does not throw gives a text that no
// expectation matches.
template <class F> QString MessageOf(F &&f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST(ByteSwapping, ValuesAndRuns)
{
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    quint32 v;
    // Copying bytes in and comparing bytes out keeps the check independent of the machine's byte
    // order.
    memcpy(&v, "\x01\x02\x03\x04", 4);
    const quint32 swapped = Swap32(v);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&swapped), 4), Hex("04030201"));

    QByteArray run = Hex("0102030405060708");
    // The result is the address just past the swapped run, so calls can be chained.
    EXPECT_EQ(Swap16Buffer(run.data(), 8), run.data() + 8);
    EXPECT_EQ(run, Hex("0201040306050807"));
    EXPECT_EQ(Swap32Buffer(run.data(), 8), run.data() + 8);
    // This swaps the output of the 16-bit pass: 02 01 04 03 becomes 03 04 01 02.
    EXPECT_EQ(run, Hex("0304010207080506"));
    EXPECT_EQ(Swap16Buffer(run.data(), 0), run.data());

    // A count that is no whole number of units changes nothing.
    QByteArray three = Hex("010203");
    EXPECT_EQ(MessageOf([&] { Swap16Buffer(three.data(), 3); }), "Invalid swap count");
    // Six is even but no multiple of four. The count must be refused before memory is touched, as
    // the array holds only three bytes.
    EXPECT_EQ(MessageOf([&] { Swap32Buffer(three.data(), 6); }), "Invalid swap count");
    EXPECT_EQ(three, Hex("010203"));
}

TEST(SubStream, WindowBoundsReadsAndSeeks)
{
    TMemory parent(Hex("00010203040506070809"));
    // An offset equal to the parent's size is allowed for an empty window. Offset 11 lies past the
    // ten bytes, and 5 + 6 = 11 reaches past them.
    EXPECT_NO_THROW(TSubStream(&parent.buffer, 10, 0));
    EXPECT_EQ(MessageOf([&] { TSubStream(&parent.buffer, 11, 0); }), "Substream offset is out of range");
    EXPECT_EQ(MessageOf([&] { TSubStream(&parent.buffer, 5, 6); }), "Substream offset is out of range");

    TSubStream empty(&parent.buffer, 10, 0);
    char byte;
    EXPECT_EQ(empty.Read(&byte, 1), 0);

    TSubStream window(&parent.buffer, 0, 10);
    EXPECT_EQ(window.Seek(4, TSeekOrigin::soBeginning), 4);
    char out[100];
    // The request is cut to what the window still holds: 10 - 4 = 6.
    EXPECT_EQ(window.Read(out, 100), 6);
    EXPECT_EQ(QByteArray(out, 6), Hex("040506070809"));
    EXPECT_EQ(window.Position(), 10);

    // From the end the offset counts back; the result is clamped.
    EXPECT_EQ(window.Seek(3, TSeekOrigin::soEnd), 7);
    // Counting back by -3 would give 13, which is clamped to 10; in the same way -30 from there
    // stops at 0.
    EXPECT_EQ(window.Seek(-3, TSeekOrigin::soEnd), 10);
    EXPECT_EQ(window.Seek(-30, TSeekOrigin::soCurrent), 0);
    EXPECT_EQ(window.Seek(0, TSeekOrigin::soEnd), 10);
    EXPECT_EQ(MessageOf([&] { window.Write("x", 1); }), "Substream writing is not supported");

    // The QIODevice face reads the same window.
    TSubStream middle(&parent.buffer, 3, 4);
    EXPECT_EQ(middle.readAll(), Hex("03040506"));
    // Positions are relative to the window, so 1 here is byte 4 of the parent.
    EXPECT_TRUE(middle.seek(1));
    EXPECT_EQ(middle.read(2), Hex("0405"));
}

TEST(StreamGuard, RefusesLeavingTheStream)
{
    TMemory wrapped(QByteArray(10, 'a'));
    TStreamGuard guard(&wrapped.buffer);
    char buf[8] = {};

    wrapped.buffer.seek(6);
    EXPECT_EQ(guard.Read(buf, 4), 4);
    // The read before moved the wrapped stream to its end. Back at 6 only four bytes are left, and
    // the refused read must not move it.
    wrapped.buffer.seek(6);
    EXPECT_EQ(MessageOf([&] { guard.Read(buf, 5); }), "Stream index out of bounds");
    EXPECT_EQ(wrapped.buffer.pos(), 6);

    EXPECT_EQ(guard.Write("xyz", 3), 3);
    wrapped.buffer.seek(6);
    // A write that would end exactly at the stream's end, 6 + 4 = 10, is refused, although a read
    // of the same span was accepted. The data still shows only "xyz" from position 6.
    EXPECT_EQ(MessageOf([&] { guard.Write("wxyz", 4); }), "Stream index out of bounds");
    EXPECT_EQ(wrapped.data, QByteArray("aaaaaaxyza"));

    EXPECT_EQ(guard.Seek(0, TSeekOrigin::soCurrent), 6);
    // A relative move to the very end is refused as well, with the offset in the message, while
    // the absolute position 10 below is accepted.
    EXPECT_EQ(MessageOf([&] { guard.Seek(4, TSeekOrigin::soCurrent); }), "Stream index out of bounds \"4\"");
    EXPECT_EQ(MessageOf([&] { guard.Seek(11, TSeekOrigin::soBeginning); }), "Stream index out of bounds");
    EXPECT_EQ(guard.Seek(10, TSeekOrigin::soBeginning), 10);
    // Here a negative offset counts back from the end, the opposite sign to the sub-stream's.
    EXPECT_EQ(guard.Seek(-4, TSeekOrigin::soEnd), 6);
    // The guard moves the wrapped stream itself, so both share one position.
    EXPECT_EQ(wrapped.buffer.pos(), 6);

    // The QIODevice face fails instead of throwing.
    EXPECT_EQ(guard.read(buf, 5), -1);
    EXPECT_EQ(guard.read(buf, 4), 4);
}

TEST(CompressedBlock, LayoutRoundTripAndCorruption)
{
    // Empty content: the length 0 and the zlib stream of no data.
    TMemory empty;
    // Compression replaces the stream's content in place and leaves the position at the end.
    CompressStream(empty.buffer);
    ASSERT_GE(empty.data.size(), 4);
    EXPECT_EQ(empty.data.left(4), Hex("00000000"));
    EXPECT_EQ(empty.buffer.pos(), empty.data.size());
    uLongf outLen = 16;
    Bytef out[16];
    // Plain zlib must be able to read what follows the four length bytes, which ties the block to
    // the standard format.
    EXPECT_EQ(uncompress(out, &outLen, reinterpret_cast<const Bytef *>(empty.data.constData() + 4), empty.data.size() - 4), Z_OK);
    EXPECT_EQ(outLen, 0u);
    // No rewind is needed: the position is still at the end, and the whole block is read all the
    // same.
    DecompressStream(empty.buffer);
    EXPECT_TRUE(empty.data.isEmpty());

    // The pattern repeats every 251 bytes, so it compresses well, while a lost or shifted byte
    // still shows.
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content.append(char(i * 7 % 251));
    TMemory memory(content);
    CompressStream(memory.buffer);
    EXPECT_EQ(memory.data.left(4), Hex("a0860100")); // 100 000 little-endian
    EXPECT_EQ(quint8(memory.data[4]), 0x78); // a zlib header
    DecompressStream(memory.buffer);
    EXPECT_EQ(memory.data, content);
    EXPECT_EQ(memory.buffer.pos(), 0);

    // A block that yields fewer bytes than it claims, a cut one, a broken one.
    QByteArray claimsMore = CompressBlock("abc");
    // Raises the low byte of the claimed length from 3 to 4, while the zlib stream still yields
    // three bytes.
    claimsMore[0] = 4;
    EXPECT_THROW(DecompressBlock(claimsMore), EReadError);
    const QByteArray block = CompressBlock(content);
    EXPECT_THROW(DecompressBlock(block.left(block.size() / 2)), EReadError);
    // Too short even for the length in front.
    EXPECT_THROW(DecompressBlock(block.left(3)), EReadError);
    QByteArray broken = block;
    // Byte 4 is the first of the zlib header, and 0x11 names no valid compression method. Such
    // damage raises the zlib error, whereas missing bytes raise a read error.
    broken[4] = 0x11;
    TMemory brokenStream(broken);
    EXPECT_THROW(DecompressStream(brokenStream.buffer), EZDecompressionError);
    // The stream is emptied even when inflating fails, so the damaged block does not stay behind.
    EXPECT_TRUE(brokenStream.data.isEmpty());
    // A huge claimed length over a few bytes raises without allocating it.
    QByteArray huge = CompressBlock("x");
    huge.replace(0, 4, Hex("ffffffff"));
    EXPECT_THROW(DecompressBlock(huge), EReadError);
}

TEST(CountedStrings, FormsAndTruncation)
{
    TMemory memory;
    SaveStringsToStream({}, memory.buffer);
    EXPECT_EQ(memory.data, Hex("00000000"));

    TMemory strings;
    SaveStringsToStream({"Ab", "", QString::fromUtf16(u"\u00e9\U0001F600")}, strings.buffer);
    // A 32-bit count of strings, then for each its 32-bit count of UTF-16 units and the units. The
    // last string counts 3: one unit for the accented letter and a surrogate pair for the emoji.
    EXPECT_EQ(strings.data, Hex("03000000" "02000000" "41006200" "00000000" "03000000" "e9003dd800de"));
    strings.buffer.seek(0);
    // The old entry must vanish: loading replaces the list and does not append.
    QStringList loaded{"old"};
    LoadStringsFromStream(loaded, strings.buffer);
    EXPECT_EQ(loaded, QStringList({"Ab", "", QString::fromUtf16(u"\u00e9\U0001F600")}));

    // Counts beyond the data raise instead of allocating or looping.
    const struct {
        const char *hex;
        // Selects the reader: the whole list, or a single string.
        bool list;
    } cases[] = {
        {"0000", false},                 // count cut short
        {"ffffff7f4100", false},         // 2^31-1 units over 2 bytes
        {"020000004100", false},         // one unit missing
        {"ffffff7f", true},              // 2^31-1 strings over nothing
        {"02000000010000004100", true},  // the second string missing
    };
    for (const auto &c : cases) {
        TMemory bad(Hex(c.hex));
        if (c.list) {
            QStringList list;
            EXPECT_THROW(LoadStringsFromStream(list, bad.buffer), EReadError) << c.hex;
        } else {
            EXPECT_THROW(ReadUnicodeString(bad.buffer), EReadError) << c.hex;
        }
    }
    // The count is signed: -2 reads as an empty string and is no error.
    TMemory negative(Hex("feffffff"));
    EXPECT_EQ(ReadUnicodeString(negative.buffer), QString());
}

TEST(StreamRoutines, WriteAtPositionAndInt32)
{
    TMemory memory;
    WriteInt32(memory.buffer, 0);
    WriteInt32(memory.buffer, -2);
    const char length[] = {0x2A, 0, 0, 0};
    // Fills in a length at the start once the rest is written. The position must return to 8, or
    // the next write would overwrite data.
    WriteAtPosition(memory.buffer, length, 4, 0);
    EXPECT_EQ(memory.buffer.pos(), 8);
    EXPECT_EQ(memory.data, Hex("2a000000feffffff"));
    memory.buffer.seek(4);
    EXPECT_EQ(ReadInt32(memory.buffer), -2);
    // The read before took the last four bytes; an integer that is missing raises and does not
    // come back as 0.
    EXPECT_THROW(ReadInt32(memory.buffer), EReadError);
}

TEST(StreamRoutines, Utf8Files)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.txt");
    SaveToFileUTF8({"première", "zweite"}, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString("première\nzweite").toUtf8()); // no BOM, no final break
    f.close();

    QStringList list;
    LoadFromFileUTF8(list, file);
    EXPECT_EQ(list, QStringList({"première", "zweite"}));

    // A byte-order mark decides the encoding.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The mark FF FE announces little-endian UTF-16, which overrides UTF-8. The text is A, CR, LF,
    // B, and the pair CR LF counts as one break, so no empty line appears.
    f.write(Hex("fffe41000d000a004200"));
    f.close();
    LoadFromFileUTF8(list, file);
    EXPECT_EQ(list, QStringList({"A", "B"}));

    AddFmt(list, "%s=%d", {"n", 3});
    EXPECT_EQ(list.last(), "n=3");
}
