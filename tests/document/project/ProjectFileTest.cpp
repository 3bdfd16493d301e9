// The project file container: blocks written and read back, the chunk table
// of compressed blocks, the header's refusals and questions, and damaged
// blocks that are kept empty and reported.
#include "document/project/ProjectChecksums.h"
#include "document/project/ProjectDeflate.h"
#include "document/project/VeltraneProjectFile.h"
#include "framework/utils.streams.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <set>

using namespace vt;

namespace {

// A size limit no test data comes near.
constexpr qint64 kAnySize = TVeltraneProjectFile::cUnpackBudget;

TBlockTagRec Tag(const char *aTag)
{
    return TBlockTagRec::FromText(aTag);
}

QByteArray RandomBytes(int aSize, quint32 aSeed)
{
    QRandomGenerator generator(aSeed);
    QByteArray bytes(aSize, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

quint32 Crc(const QByteArray &aBytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(aBytes.constData()), uInt(aBytes.size())));
}

quint32 U32(const QByteArray &aBytes, qint64 aOffset)
{
    return qFromLittleEndian<quint32>(aBytes.constData() + aOffset);
}

void PutU32(QByteArray &aBytes, quint32 aValue)
{
    char bytes[4];
    qToLittleEndian<quint32>(aValue, bytes);
    aBytes.append(bytes, 4);
}

// Blocks by tag, written through callbacks; the file's bytes.
QByteArray WriteBlocks(const std::vector<std::pair<const char *, QByteArray>> &aBlocks)
{
    TVeltraneProjectFile file;
    for (const auto &[tag, data] : aBlocks)
        file.AddFileFromCallback(Tag(tag), [data](const TBlockTagRec &, QIODevice &aStream) { aStream.write(data); });
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    file.SaveToStream(buffer);
    file.Close();
    return buffer.data();
}

struct TRawBlock {
    const char *tag;
    quint8 flags;
    QByteArray bytes;
    quint32 crc;
};

// A container laid out by hand, for blocks and headers the writer never makes.
QByteArray BuildContainer(const std::vector<TRawBlock> &aBlocks, quint16 aMajor = 20, quint16 aMinor = 0,
                          quint32 aCount = 0xFFFFFFFF)
{
    QByteArray file("\x89QZP\r\n\x1a\n", 8);
    char words[8];
    qToLittleEndian<quint16>(1, words);
    qToLittleEndian<quint16>(0, words + 2);
    qToLittleEndian<quint16>(aMajor, words + 4);
    qToLittleEndian<quint16>(aMinor, words + 6);
    file.append(words, 8);
    PutU32(file, aCount == 0xFFFFFFFF ? quint32(aBlocks.size()) : aCount);
    quint32 offset = quint32(20 + 17 * aBlocks.size());
    for (const TRawBlock &block : aBlocks) {
        file.append(block.tag, 4);
        PutU32(file, block.crc);
        file.append(char(block.flags));
        PutU32(file, quint32(block.bytes.size()));
        PutU32(file, offset);
        offset += quint32(block.bytes.size());
    }
    for (const TRawBlock &block : aBlocks)
        file.append(block.bytes);
    return file;
}

// A compressed block: the zlib data cut into chunks of the given size and
// stored in the given order.
QByteArray ChunkedBlock(const QByteArray &aCompressed, quint32 aChunkSize, const std::vector<quint32> &aOrder)
{
    QByteArray block;
    PutU32(block, quint32(aOrder.size()));
    PutU32(block, aChunkSize);
    for (const quint32 number : aOrder)
        PutU32(block, number);
    for (const quint32 number : aOrder)
        block.append(aCompressed.mid(qint64(number) * aChunkSize, aChunkSize));
    return block;
}

struct TLoaded {
    bool ok = false;
    QString lastError;
    QStringList warnings;
    QByteArray font, meta;
};

TLoaded Load(const QByteArray &aBytes, TNewerFormatCallback aQuestion = {})
{
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    TVeltraneProjectFile file;
    file.SetOnNewerFormat(std::move(aQuestion));
    TLoaded result;
    result.ok = file.LoadFromStream(buffer);
    result.lastError = file.LastError();
    result.warnings = file.Warnings();
    if (QIODevice *font = file.GetStream(Tag("FONT")))
        result.font = font->readAll();
    if (QIODevice *meta = file.GetStream(Tag("META")))
        result.meta = meta->readAll();
    file.Close();
    return result;
}

} // namespace

TEST(ProjectFile, BlocksComeBackInOrderWithTheirFlagsAndChunkTables)
{
    // Random bytes do not compress: a FONT block of several chunks.
    const QByteArray font = RandomBytes(70000, 7);
    const QByteArray meta = QByteArray("[initial]\r\nmetaversion=1\r\n").repeated(50);
    const QByteArray settings("PSET-data");
    const QByteArray bytes = WriteBlocks({{"META", meta}, {"FONT", font}, {"XPRT", QByteArray()}, {"PSET", settings}});

    ASSERT_EQ(bytes.left(8), QByteArray("\x89QZP\r\n\x1a\n", 8));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 12), 20);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 14), 0);
    ASSERT_EQ(U32(bytes, 16), 4u);
    const char *tags[] = {"META", "FONT", "XPRT", "PSET"};
    const QByteArray data[] = {meta, font, QByteArray(), settings};
    qint64 expectedOffset = 20 + 4 * 17;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(tags[i]);
        const qint64 entry = 20 + 17 * i;
        EXPECT_EQ(bytes.mid(entry, 4), QByteArray(tags[i]));
        EXPECT_EQ(U32(bytes, entry + 4), Crc(data[i]));
        const bool compressed = i < 2;
        EXPECT_EQ(bytes[entry + 8], compressed ? 1 : 0);
        const quint32 size = U32(bytes, entry + 9);
        const quint32 offset = U32(bytes, entry + 13);
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += size;
        if (!compressed) {
            EXPECT_EQ(bytes.mid(offset, size), data[i]);
            continue;
        }
        const quint32 count = U32(bytes, offset);
        const quint32 chunkSize = U32(bytes, offset + 4);
        const qint64 compressedSize = qint64(size) - 8 - 4 * qint64(count);
        EXPECT_EQ(chunkSize, TVeltraneProjectFile::ChunkSizeFor(compressedSize));
        EXPECT_EQ(count, quint32((compressedSize + chunkSize - 1) / chunkSize));
        std::set<quint32> numbers;
        for (quint32 c = 0; c < count; ++c)
            numbers.insert(U32(bytes, offset + 8 + 4 * c));
        EXPECT_EQ(numbers.size(), count);
        EXPECT_EQ(*numbers.rbegin(), count - 1);
        EXPECT_EQ(U32(bytes, offset + 8 + 4 * (count - 1)), count - 1) << "the final chunk is stored last";
    }
    EXPECT_EQ(expectedOffset, bytes.size());

    const TLoaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok) << loaded.lastError.toStdString();
    EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join(u'\n').toStdString();
    EXPECT_EQ(loaded.font, font);
    EXPECT_EQ(loaded.meta, meta);
}

// Blocks larger than one compression piece are compressed in pieces on
// several threads; the result is still one zlib stream (read here by zlib's
// own uncompress and by the container's unpacking, which takes the CRC-32 as
// it goes), data of one piece gives compress2's very bytes, and the blocks
// round-trip through the container around the piece boundaries.
TEST(ProjectFile, LargeBlocksCompressInPiecesToOneStream)
{
    const QByteArray text = QByteArray("glyph outlines, layers and more; ").repeated(30000);
    for (const qint64 size : {kDeflatePieceSize, kDeflatePieceSize + 1, 3 * kDeflatePieceSize - 7, qint64(text.size())}) {
        SCOPED_TRACE(size);
        QByteArray data = text.left(size);
        // Some bytes that do not compress, across a piece boundary.
        data.replace(qMax<qint64>(0, size / 2 - 5000), 10000, RandomBytes(10000, quint32(size)));
        data.resize(size);
        const TDeflatedBlock deflated = DeflateBlock(data);
        EXPECT_EQ(deflated.Crc, Crc(data));
        QByteArray plain(data.size(), Qt::Uninitialized);
        uLongf length = uLongf(plain.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(plain.data()), &length,
                             reinterpret_cast<const Bytef *>(deflated.Compressed.constData()),
                             uLong(deflated.Compressed.size())),
                  Z_OK);
        EXPECT_EQ(plain, data);
        const TInflatedBlock inflated = InflateBlock(deflated.Compressed, kAnySize);
        EXPECT_EQ(inflated.Data, data);
        EXPECT_EQ(inflated.Crc, Crc(data));
        EXPECT_THROW(InflateBlock(deflated.Compressed.left(deflated.Compressed.size() / 2), kAnySize), EZDecompressionError);
        if (size <= kDeflatePieceSize) {
            EXPECT_EQ(deflated.Compressed, ZlibCompress(data, Z_DEFAULT_COMPRESSION));
        }
        // The pieces cost little against one stream, though each begins
        // without history.
        EXPECT_LT(deflated.Compressed.size(), ZlibCompress(data, Z_DEFAULT_COMPRESSION).size() * 102 / 100 + 64);
        EXPECT_EQ(DeflateBlock(data).Compressed, deflated.Compressed) << "the bytes do not depend on the threads";
        const TLoaded loaded = Load(WriteBlocks({{"FONT", data}}));
        ASSERT_TRUE(loaded.ok) << loaded.lastError.toStdString();
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join(u'\n').toStdString();
        EXPECT_EQ(loaded.font, data);
    }
}

// The data of several pieces, compressed as the older writer did (primed
// with the 32 KB before them) when aPrimed, else each on its own.
QByteArray DeflatedInPieces(const QByteArray &aData, bool aPrimed)
{
    QByteArray stream("\x78\x9C", 2);
    for (qint64 offset = 0; offset < aData.size();) {
        const qint64 rest = aData.size() - offset;
        const qint64 size = std::min(rest, std::clamp(rest / 16, kDeflateLastPieceSize, kDeflatePieceSize));
        const bool last = offset + size == aData.size();
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        const qint64 primed = aPrimed ? std::min<qint64>(offset, 32768) : 0;
        if (primed > 0)
            deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(aData.constData() + offset - primed), uInt(primed));
        QByteArray out(qsizetype(deflateBound(&z, uLong(size)) + 16), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(aData.constData() + offset));
        z.avail_in = uInt(size);
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH), last ? Z_STREAM_END : Z_OK);
        stream += out.left(out.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
        offset += size;
    }
    char trailer[4];
    qToBigEndian<quint32>(quint32(adler32(1, reinterpret_cast<const Bytef *>(aData.constData()), uInt(aData.size()))),
                          trailer);
    stream.append(trailer, 4);
    return stream;
}

// Every piece is compressed on its own, so that a reader may inflate them
// side by side: the bytes must be those of each piece compressed alone by a
// fresh compressor, whatever the data: text, raw bytes, runs of zeros and
// far repeats, across the piece sizes the data's length gives. Streams whose
// pieces refer to the data before them, as the older writer primed them,
// still read, and so does data in which raw bytes read as the marker that
// ends a piece.
TEST(ProjectFile, PiecesStandOnTheirOwnAndOlderStreamsStillRead)
{
    QByteArray data;
    QRandomGenerator generator(11);
    while (data.size() < 3 * 1024 * 1024) {
        const int length = int(generator.bounded(100, 60000));
        switch (generator.bounded(4)) {
        case 0: data += RandomBytes(length, generator.generate()); break;
        case 1: data += QByteArray("contour points and layers; ").repeated(length / 27 + 1); break;
        case 2: data += QByteArray(length, '\0'); break;
        default: data += data.mid(generator.bounded(qMax<qsizetype>(1, data.size())), length); break;
        }
    }
    const TDeflatedBlock deflated = DeflateBlock(data);
    EXPECT_EQ(deflated.Compressed, DeflatedInPieces(data, false));
    EXPECT_EQ(deflated.Crc, Crc(data));

    // Incompressible data is stored raw, markers and all.
    QByteArray markers = RandomBytes(2 * 1024 * 1024, 5);
    for (qsizetype at = 0; at + 4 <= markers.size(); at += 997)
        markers.replace(at, 4, QByteArray("\0\0\xFF\xFF", 4));
    const struct {
        const char *name;
        QByteArray data;
        QByteArray compressed;
    } cases[] = {
        {"pieces of their own", data, deflated.Compressed},
        {"primed pieces", data, DeflatedInPieces(data, true)},
        {"markers in raw data", markers, DeflateBlock(markers).Compressed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TInflatedBlock inflated = InflateBlock(c.compressed, kAnySize);
        EXPECT_TRUE(inflated.Data == c.data);
        EXPECT_EQ(inflated.Crc, Crc(c.data));
    }
}

// The checksums must be zlib's for any start, length and alignment: short
// data, the lengths around the folding's and the byte sums' steps, and long
// runs of 0xFF, which drive the Adler-32 sums to their bound between
// reductions.
TEST(ProjectFile, ChecksumsAreZlibs)
{
    const QByteArray random = RandomBytes(1 << 20, 7);
    const QByteArray full(3 * 5552 + 100, char(0xFF));
    std::vector<qint64> sizes;
    for (qint64 size = 0; size <= 300; ++size)
        sizes.push_back(size);
    for (const qint64 size : {5551, 5552, 5553, 5536 + 31, 65536 + 15, (1 << 20) - 64})
        sizes.push_back(size);
    for (const QByteArray *data : {&random, &full}) {
        for (const qint64 size : sizes) {
            for (const qint64 offset : {0, 1, 13}) {
                if (offset + size > data->size())
                    continue;
                SCOPED_TRACE(testing::Message() << "size " << size << " offset " << offset);
                const char *at = data->constData() + offset;
                const auto *bytes = reinterpret_cast<const Bytef *>(at);
                for (const quint32 start : {0u, 0xFFFFFFFFu, 0x12345678u}) {
                    EXPECT_EQ(Crc32(start, at, size), quint32(crc32(start, bytes, uInt(size))));
                    const quint32 adler = start % 65521 | (start >> 16) % 65521 << 16;
                    EXPECT_EQ(Adler32(adler, at, size), quint32(adler32(adler, bytes, uInt(size))));
                }
            }
        }
    }
}

// The container reads zlib's header and trailer itself; every damaged
// stream must fail as zlib's own reading of it fails, with zlib's text, and
// every sound one give the data and its CRC-32.
TEST(ProjectFile, InflatingFailsAsZlibDoes)
{
    // Long enough to be inflated a stretch per thread, with stretches that
    // compress and stretches stored raw.
    QByteArray data = QByteArray("contours, components and hints; ").repeated(40000);
    data.replace(100000, 200000, RandomBytes(200000, 7));
    const QByteArray sound = DeflateBlock(data).Compressed;
    const auto changed = [&](qsizetype aAt, char aXor) {
        QByteArray bytes = sound;
        bytes[aAt] = char(bytes.at(aAt) ^ aXor);
        return bytes;
    };
    // A header whose check still holds but asks for a preset dictionary.
    QByteArray dictionary = sound;
    dictionary[1] = char(0x20);
    ASSERT_EQ((0x78 * 256 + 0x20) % 31, 0);
    QByteArray smallWindow = ZlibCompress(data.left(5000), Z_DEFAULT_COMPRESSION);
    smallWindow[0] = char(0x58);
    smallWindow[1] = char(31 - (0x58 * 256) % 31);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"sound", sound},
        {"one call of compress2", ZlibCompress(data.left(1000), Z_DEFAULT_COMPRESSION)},
        {"empty data", ZlibCompress(QByteArray(), Z_DEFAULT_COMPRESSION)},
        {"a smaller window", smallWindow},
        {"nothing", QByteArray()},
        {"one byte", sound.left(1)},
        {"header only", sound.left(2)},
        {"header check", changed(1, 0x01)},
        {"method", changed(0, 0x01)},
        {"window too large", changed(0, char(0x80))},
        {"preset dictionary", dictionary},
        {"data", changed(sound.size() / 2, 0x10)},
        {"trailer", changed(sound.size() - 1, 0x01)},
        {"trailer cut by one", sound.left(sound.size() - 1)},
        {"trailer cut by three", sound.left(sound.size() - 3)},
        {"no trailer", sound.left(sound.size() - 4)},
        {"bytes behind", sound + QByteArray("tail")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString expected, got;
        QByteArray plain;
        try {
            plain = ZlibInflate(c.bytes);
        } catch (const EZDecompressionError &error) {
            expected = error.Message();
        }
        try {
            const TInflatedBlock inflated = InflateBlock(c.bytes, kAnySize);
            EXPECT_EQ(inflated.Data, plain);
            EXPECT_EQ(inflated.Crc, Crc(plain));
        } catch (const EZDecompressionError &error) {
            got = error.Message();
        }
        EXPECT_EQ(got, expected);
    }
}

TEST(ProjectFile, ChunkOrderKeepsTheFinalChunkLast)
{
    for (const quint32 count : {1u, 2u, 3u, 17u, 200u}) {
        SCOPED_TRACE(count);
        const std::vector<quint32> order = ShuffleChunkOrder(count);
        ASSERT_EQ(order.size(), count);
        EXPECT_EQ(order.back(), count - 1);
        EXPECT_EQ(std::set<quint32>(order.begin(), order.end()).size(), count);
    }
}

TEST(ProjectFile, CompressedSizeOnAChunkBoundaryEndsWithAFullChunk)
{
    // Random bytes are stored by zlib with a fixed overhead: find a length
    // whose compressed form fills exactly two chunks of 1024.
    QByteArray data;
    for (int size = 2000; size < 2048; ++size) {
        data = RandomBytes(size, 11);
        if (ZlibCompress(data, Z_DEFAULT_COMPRESSION).size() == 2048)
            break;
    }
    ASSERT_EQ(ZlibCompress(data, Z_DEFAULT_COMPRESSION).size(), 2048);
    const QByteArray bytes = WriteBlocks({{"FONT", data}});
    const quint32 offset = U32(bytes, 20 + 13);
    EXPECT_EQ(U32(bytes, 20 + 9), 2048u + 8 + 8);
    EXPECT_EQ(U32(bytes, offset), 2u);
    EXPECT_EQ(U32(bytes, offset + 4), 1024u);
    EXPECT_EQ(Load(bytes).font, data);

    // One chunk: a one-entry table holding 0.
    const QByteArray small = WriteBlocks({{"FONT", QByteArray("tiny")}});
    EXPECT_EQ(U32(small, U32(small, 20 + 13)), 1u);
    EXPECT_EQ(U32(small, U32(small, 20 + 13) + 8), 0u);
    EXPECT_EQ(Load(small).font, QByteArray("tiny"));
}

TEST(ProjectFile, ChunksStoredInAnyOrderReadBack)
{
    const QByteArray data = QByteArray("glyph outlines and more ").repeated(2000) + RandomBytes(6000, 3);
    const QByteArray compressed = ZlibCompress(data, Z_DEFAULT_COMPRESSION);
    const quint32 count = quint32((compressed.size() + 1023) / 1024);
    std::vector<quint32> order;
    for (quint32 i = count - 1; i-- > 0;)
        order.push_back(i);
    order.push_back(count - 1);
    const QByteArray file = BuildContainer({{"FONT", 1, ChunkedBlock(compressed, 1024, order), Crc(data)}});
    const TLoaded loaded = Load(file);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.font, data);
    EXPECT_TRUE(loaded.warnings.isEmpty());
}

// Damaged compressed blocks: the block is kept empty and named in the
// warnings; a damaged FONT block fails the load, another one does not.
TEST(ProjectFile, DamagedCompressedBlocks)
{
    const QByteArray data = QByteArray("[initial]\r\n").repeated(500) + RandomBytes(3000, 5);
    const QByteArray compressed = ZlibCompress(data, Z_DEFAULT_COMPRESSION);
    const quint32 count = quint32((compressed.size() + 1023) / 1024);
    ASSERT_GE(count, 3u);
    std::vector<quint32> inOrder;
    for (quint32 i = 0; i < count; ++i)
        inOrder.push_back(i);
    const QByteArray good = ChunkedBlock(compressed, 1024, inOrder);
    const auto withU32 = [&](qint64 aOffset, quint32 aValue) {
        QByteArray block = good;
        qToLittleEndian<quint32>(aValue, block.data() + aOffset);
        return block;
    };
    QByteArray swapped = good;
    qToLittleEndian<quint32>(count - 1, swapped.data() + 8);
    qToLittleEndian<quint32>(0, swapped.data() + 8 + 4 * (count - 1));
    const struct {
        const char *label;
        QByteArray block;
        const char *message;
    } cases[] = {
        {"chunk size 0", withU32(4, 0), "Project file is corrupt (blocksize is not a power of 2)"},
        {"chunk size 3000", withU32(4, 3000), "Project file is corrupt (blocksize is not a power of 2)"},
        {"chunk number n", withU32(8, count), "Project file is corrupt: Block index out of bounds"},
        {"chunk number twice", withU32(8, 1), "Project file is corrupt: Block index is used twice"},
        {"final chunk not last", swapped, "Project file is corrupt: Block index out of bounds"},
        {"more chunks than data", withU32(0, count + 40), "Project file is corrupt: Unexpected end of stream"},
        {"a huge chunk count", withU32(0, 0x7FFFFFFF), "Project file is corrupt: Unexpected end of stream"},
        {"cut off", good.left(good.size() - 1100), "Project file is corrupt: Unexpected end of stream"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        for (const char *tag : {"META", "FONT"}) {
            SCOPED_TRACE(tag);
            const TLoaded loaded = Load(BuildContainer({{tag, 1, c.block, Crc(data)}}));
            EXPECT_EQ(loaded.ok, QByteArray(tag) != "FONT");
            EXPECT_EQ(loaded.lastError, QString::fromLatin1(c.message));
            ASSERT_EQ(loaded.warnings.size(), 1);
            EXPECT_TRUE(loaded.warnings[0].contains(QString::fromLatin1(c.message)));
            EXPECT_TRUE(loaded.warnings[0].contains(QString::fromLatin1(tag)));
            EXPECT_TRUE(loaded.font.isEmpty() && loaded.meta.isEmpty());
        }
    }
    // Data that is no zlib stream fails the load whatever the block, and
    // the message names the block and zlib's reason.
    const TLoaded garbage = Load(BuildContainer({{"META", 1, ChunkedBlock(RandomBytes(100, 1), 1024, {0}), 0}}));
    EXPECT_FALSE(garbage.ok);
    EXPECT_EQ(garbage.lastError,
              QStringLiteral("The project file is corrupt. Block \"META\" could not be unpacked: data error"));
}

TEST(ProjectFile, CrcMismatchIsAWarning)
{
    const QByteArray data("settings");
    const TLoaded loaded = Load(BuildContainer({{"PSET", 0, data, Crc(data) ^ 1}, {"FONT", 0, data, Crc(data)}}));
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.warnings.size(), 1);
    EXPECT_TRUE(loaded.warnings[0].contains(QStringLiteral("\"PSET\"")));
    EXPECT_EQ(loaded.font, data);
}

TEST(ProjectFile, HeaderRefusals)
{
    const TRawBlock block{"PSET", 0, QByteArray("x"), Crc("x")};
    const std::vector<TRawBlock> twelve(12, block), thirteen(13, block);
    EXPECT_TRUE(Load(BuildContainer(twelve)).ok);
    EXPECT_EQ(Load(BuildContainer(thirteen)).lastError, QStringLiteral("File is not a Veltrane Project File"));
    EXPECT_FALSE(Load(BuildContainer({}, 20, 0)).ok); // no blocks
    QByteArray notOurs = BuildContainer({block});
    notOurs[5] = 'X';
    EXPECT_EQ(Load(notOurs).lastError, QStringLiteral("File is not a Veltrane Project File"));
    EXPECT_EQ(Load(BuildContainer({block}).left(19)).lastError, QStringLiteral("Unexpected end of file"));
    EXPECT_EQ(Load(BuildContainer({block}).left(30)).lastError, QStringLiteral("Unexpected end of file"));
    // A block beyond the end of a truncated file ends the load.
    const QByteArray cut = BuildContainer({{"FONT", 0, QByteArray(100, 'f'), 0}}).left(60);
    QBuffer buffer;
    buffer.setData(cut);
    buffer.open(QIODevice::ReadOnly);
    TVeltraneProjectFile file;
    try {
        file.LoadFromStream(buffer);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Substream offset is out of range"));
    }
    file.Close();
}

TEST(ProjectFile, NewerFormatsAskFirst)
{
    const TRawBlock block{"FONT", 0, QByteArray("f"), Crc("f")};
    struct TAsked {
        int count = 0;
        TNewerFormatQuestion question{};
        bool offerYes = true;
    };
    const auto asker = [](TAsked &aAsked, TNewerFormatAnswer aAnswer) {
        return [&aAsked, aAnswer](TNewerFormatQuestion aQuestion, const QString &, bool aOfferYes) {
            ++aAsked.count;
            aAsked.question = aQuestion;
            aAsked.offerYes = aOfferYes;
            return aAnswer;
        };
    };
    {
        TAsked asked;
        const TLoaded loaded = Load(BuildContainer({block}, 20, 1), asker(asked, TNewerFormatAnswer::nfaNo));
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(asked.count, 1);
        EXPECT_EQ(asked.question, TNewerFormatQuestion::nfqNewerMinor);
        // No web address is set, so there is no Yes to offer.
        EXPECT_FALSE(asked.offerYes);
        EXPECT_EQ(loaded.warnings,
                  QStringList{"Project file is stored in a newer format and might contain unsupported features"});
        EXPECT_EQ(loaded.font, QByteArray("f"));
    }
    {
        TAsked asked;
        EXPECT_FALSE(Load(BuildContainer({block}, 20, 1), asker(asked, TNewerFormatAnswer::nfaCancel)).ok);
    }
    {
        TAsked asked;
        const TLoaded loaded = Load(BuildContainer({block}, 21, 0), asker(asked, TNewerFormatAnswer::nfaNo));
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(asked.count, 1);
        EXPECT_EQ(asked.question, TNewerFormatQuestion::nfqNewerMajor);
    }
    struct TWebSite : TProjectFileSettings {
        QString NewerVersionWebAddress() const override { return QStringLiteral("https://example.invalid/"); }
    } webSite;
    SetProjectFileSettings(&webSite);
    TAsked asked;
    Load(BuildContainer({block}, 20, 1), asker(asked, TNewerFormatAnswer::nfaNo));
    SetProjectFileSettings(nullptr);
    EXPECT_TRUE(asked.offerYes);
}

TEST(ProjectFile, DuplicateTagsAreRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("meta.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[initial]\r\n");
    file.close();
    TVeltraneProjectFile project;
    project.AddFileFromFile(Tag("META"), path);
    try {
        project.AddFileFromFile(Tag("META"), path);
        FAIL() << "no exception";
    } catch (const EVeltraneProjectException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("A file with tag \"META\" already exists!"));
    }
    // A file block is written like any other and read back.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    project.SaveToStream(buffer);
    project.Close();
    EXPECT_EQ(Load(buffer.data()).meta, QByteArray("[initial]\r\n"));
}

namespace {

// One zlib stream of aSize zero bytes, made a megabyte at a time: a few
// hundred kilobytes that stand for hundreds of megabytes.
QByteArray ZerosStream(qint64 aSize)
{
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray slice(1 << 16, Qt::Uninitialized);
    for (qint64 left = aSize;;) {
        const qint64 now = std::min<qint64>(left, zeros.size());
        left -= now;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(now);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int code = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(slice.data());
            z.avail_out = uInt(slice.size());
            code = deflate(&z, flush);
            out.append(slice.constData(), slice.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (code == Z_STREAM_END)
            break;
    }
    deflateEnd(&z);
    return out;
}

// A compressed block of a zlib stream, its chunks in order.
QByteArray CompressedBlock(const QByteArray &aCompressed)
{
    const quint32 chunkSize = TVeltraneProjectFile::ChunkSizeFor(aCompressed.size());
    std::vector<quint32> order((aCompressed.size() + chunkSize - 1) / chunkSize);
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    return ChunkedBlock(aCompressed, chunkSize, order);
}

// A container whose entries, one per tag, all point at the one block.
QByteArray SharedContainer(const std::vector<const char *> &aTags, const QByteArray &aBlock)
{
    QByteArray file("\x89QZP\r\n\x1a\n", 8);
    file.append(QByteArray("\x01\0\0\0\x14\0\0\0", 8));
    PutU32(file, quint32(aTags.size()));
    const quint32 offset = quint32(20 + 17 * aTags.size());
    for (const char *tag : aTags) {
        file.append(tag, 4);
        PutU32(file, 0);
        file.append(char(1));
        PutU32(file, quint32(aBlock.size()));
        PutU32(file, offset);
    }
    return file + aBlock;
}

TLoaded LoadWithBudget(const QByteArray &aBytes, qint64 aBudget)
{
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    TVeltraneProjectFile file;
    file.SetUnpackBudget(aBudget);
    TLoaded result;
    result.ok = file.LoadFromStream(buffer);
    result.lastError = file.LastError();
    result.warnings = file.Warnings();
    if (QIODevice *font = file.GetStream(Tag("FONT")))
        result.font = font->readAll();
    file.Close();
    return result;
}

} // namespace

// A stream is never let grow past the size its reader allows, whether it is
// inflated a stretch per thread or in one go.
TEST(ProjectFile, InflatingStopsAtTheSizeAllowed)
{
    const QByteArray data = QByteArray("kerning pairs and classes; ").repeated(60000);
    const struct {
        const char *name;
        QByteArray compressed;
    } cases[] = {
        {"pieces", DeflateBlock(data).Compressed},
        {"one stream", ZlibCompress(data, Z_DEFAULT_COMPRESSION)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InflateBlock(c.compressed, data.size()).Data, data);
        EXPECT_THROW(InflateBlock(c.compressed, data.size() - 1), EInflatedSizeError);
        EXPECT_THROW(InflateBlock(c.compressed, 1000), EInflatedSizeError);
    }
}

// Hostile containers: entries that share one stream of zeros, a block past
// what its tag may hold, blocks past the whole file's budget, and a second
// block of a tag. Each ends at once with a message naming the block.
TEST(ProjectFile, DecompressionBombsAreRefused)
{
    // Eight entries on one stream of 300 MB of zeros: refused before any
    // of it is unpacked.
    const QByteArray bomb = CompressedBlock(ZerosStream(qint64(300) << 20));
    const std::vector<const char *> eight(8, "GLYF");
    const TLoaded shared = Load(SharedContainer(eight, bomb));
    EXPECT_FALSE(shared.ok);
    EXPECT_EQ(shared.lastError, QStringLiteral("Project file is corrupt: block \"GLYF\" shares its bytes with block \"GLYF\""));

    const QByteArray small = CompressedBlock(ZerosStream(qint64(5) << 20));
    const QByteArray font = QByteArray("the font").repeated(100);
    const QByteArray fontBlock = CompressedBlock(ZlibCompress(font, Z_DEFAULT_COMPRESSION));
    const struct {
        const char *name;
        std::vector<TRawBlock> blocks;
        qint64 budget;
        QString message;
    } refused[] = {
        {"metadata past what it may hold",
         {{"FONT", 1, fontBlock, 0}, {"META", 1, CompressedBlock(ZerosStream(qint64(17) << 20)), 0}},
         TVeltraneProjectFile::cUnpackBudget,
         "Project file is corrupt: block \"META\" unpacks to more than 16777216 bytes"},
        {"a font past the budget", {{"FONT", 1, small, 0}}, qint64(4) << 20,
         "Project file is corrupt: block \"FONT\" unpacks to more than 4194304 bytes"},
        {"blocks past the budget together", {{"FONT", 1, small, 0}, {"LUTL", 1, small, 0}}, qint64(8) << 20,
         "Project file is corrupt: block \"LUTL\" unpacks to more than 3145728 bytes"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const TLoaded loaded = LoadWithBudget(BuildContainer(c.blocks), c.budget);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.lastError, c.message);
    }

    // A second FONT block is not unpacked: its damage goes unnoticed, and
    // the first one is the font.
    const TLoaded twice = Load(BuildContainer(
        {{"FONT", 1, fontBlock, Crc(font)}, {"FONT", 1, ChunkedBlock(RandomBytes(100, 1), 1024, {0}), 0}}));
    EXPECT_TRUE(twice.ok) << twice.lastError.toStdString();
    EXPECT_EQ(twice.font, font);
    EXPECT_EQ(twice.warnings, QStringList{QStringLiteral("Block \"FONT\" is listed twice; the first one is read")});
}
