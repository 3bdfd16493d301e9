// WOFF 1.0: the writer's layout (data in source file order, directory in
// source directory order, compression only when smaller, padding, header
// fields), the reader's round trip and refusals, and the WOFF file test.
#include "WOFFTestSupport.h"

#include "framework/streams.streamguard.h"
#include "sfnt/woff/WOFFExporter.h"
#include "sfnt/woff/WOFFImporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The fields stand in the order in which a directory entry stores them, which Directory relies on
// when it fills them.
struct TDirectoryEntry {
    QString tag;
    quint32 offset, compLength, origLength, checksum;
};

// Reads the entry count at byte 12 and then the 20-byte entries that follow the 44-byte header.
std::vector<TDirectoryEntry> Directory(const QByteArray &aWoff)
{
    TByteReader in(aWoff);
    in.Seek(12);
    const int count = in.ReadUInt16();
    in.Seek(44);
    std::vector<TDirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const quint32 tag = in.ReadUInt32();
        // A braced list is evaluated from left to right, so the four reads happen in file order.
        // As arguments of an ordinary function call they would have no fixed order.
        entries.push_back({TagText(tag), in.ReadUInt32(), in.ReadUInt32(), in.ReadUInt32(), in.ReadUInt32()});
    }
    return entries;
}

QByteArray Woff(const QByteArray &aFont)
{
    TWOFFExporter exporter;
    exporter.LoadTTFFromBytes(aFont);
    return exporter.SaveWOFFToBytesWoff();
}

using test::Import;
using test::ImportError;

const QByteArray kZeros(400, '\0');

// Directory: head, name (3 bytes), zero (compressible); data stored zero,
// head, name.
QByteArray SourceFont()
{
    // The head revision 0x0002C000 is 2.75 in 16.16 form, which gives the header test two
    // different halves to check. The second argument sets the data order and leaves the directory
    // as listed.
    return test::MakeSfnt({{"head", test::MakeHead(0x0002C000)}, {"name", test::Hex("010203")}, {"zero", kZeros}},
                          {2, 0, 1});
}

TEST(WOFF1, WritesDataInFileOrderAndTheDirectoryInDirectoryOrder)
{
    const QByteArray woff = Woff(SourceFont());
    TByteReader header(woff);
    EXPECT_EQ(header.ReadUInt32(), kWOFF1Signature);
    EXPECT_EQ(header.ReadUInt32(), 0x00010000u);
    EXPECT_EQ(header.ReadUInt32(), quint32(woff.size()));
    EXPECT_EQ(header.ReadUInt16(), 3);
    header.ReadUInt16();
    // Head takes 56 bytes and name 4 after padding, so the total is 12 + 48 + 56 + 4 + 400 = 520,
    // whatever the compressed sizes are.
    EXPECT_EQ(header.ReadUInt32(), 12u + 3 * 16 + 56 + 4 + 400); // the sfnt the tables make
    EXPECT_EQ(header.ReadUInt16(), 2);                           // fontRevision 2.75
    EXPECT_EQ(header.ReadUInt16(), 0xC000);
    // The metadata and private block fields, five in all, are zero because the writer adds neither
    // block.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(header.ReadUInt32(), 0u);

    const auto entries = Directory(woff);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].tag, "head");
    EXPECT_EQ(entries[1].tag, "name");
    EXPECT_EQ(entries[2].tag, "zero");
    // zero's data comes first, then head, then name.
    EXPECT_EQ(entries[2].offset, 44u + 3 * 20);
    EXPECT_LT(entries[2].compLength, entries[2].origLength);
    EXPECT_LT(entries[2].offset, entries[0].offset);
    EXPECT_LT(entries[0].offset, entries[1].offset);
    // name does not shrink: stored as it is, then one zero byte.
    EXPECT_EQ(entries[1].compLength, 3u);
    EXPECT_EQ(entries[1].origLength, 3u);
    EXPECT_EQ(woff.mid(entries[1].offset, 4), test::Hex("01020300"));
    // The last table is padded as well, and nothing comes after its padding.
    EXPECT_EQ(woff.size(), entries[1].offset + 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[size_t(i)].checksum, 0x1000u + quint32(i));
}

TEST(WOFF1, ReadsBackEveryTableWithItsChecksum)
{
    TWOFFImporter importer = Import(Woff(SourceFont()));
    EXPECT_EQ(importer.WoffVersion(), 1);
    const auto &tables = importer.FontLight().Tables();
    ASSERT_EQ(tables.Count(), 3);
    EXPECT_EQ(tables.GetTableByTag("zero")->Stream(), kZeros);
    EXPECT_EQ(tables.GetTableByTag("name")->Stream(), test::Hex("010203"));
    EXPECT_EQ(tables.GetTableByTag("head")->Entry.CheckSum, 0x1000u);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    importer.SaveTTFToStream(out);
    // The rebuilt font starts with the source's version, followed by its table count of 3.
    EXPECT_EQ(out.data().left(6), test::Hex("00010000 0003"));
}

TEST(WOFF1, IgnoresAMetadataBlock)
{
    QByteArray woff = Woff(SourceFont());
    const quint32 metaOffset = quint32(woff.size());
    woff += QByteArray(8, 'm');
    TByteWriter patch;
    patch.WriteUInt32(metaOffset);
    patch.WriteUInt32(8);
    patch.WriteUInt32(8);
    // The three metadata fields, offset, stored length and original length, start at byte 24 of
    // the header.
    woff.replace(24, 12, patch.Data());
    EXPECT_EQ(Import(woff).FontLight().Tables().Count(), 3);
}

TEST(WOFF1, RefusesWhatCannotBeReadOrWouldUnpackBeyondItsHeader)
{
    const QByteArray woff = Woff(SourceFont());
    // Gives a changed copy with one 32-bit field overwritten and leaves the good file alone. The
    // result is returned by value, so it does not refer to the local copy.
    auto patched = [&](int aOffset, quint32 aValue) {
        QByteArray copy = woff;
        TByteWriter v;
        v.WriteUInt32(aValue);
        return copy.replace(aOffset, 4, v.Data());
    };
    // The entry of zero is third in the directory, at 84. Its stored length is 8 bytes in and its
    // original length 12.
    const int zeroEntry = 44 + 2 * 20;
    // Each case damages one thing. The size of 300 fits the header's 520 but not the 400 bytes
    // that unpacking yields. The last case counts lengths without padding: 54 + 3 + 268435456 =
    // 268435513, which is refused before it could lead to a large allocation.
    const struct {
        const char *label;
        QByteArray file;
        QString message;
    } cases[] = {
        {"signature", QByteArray("wOFX") + woff.mid(4), "Not a valid WOFF file"},
        {"directory cut", woff.left(44 + 30), "Stream index out of bounds"},
        {"data cut", woff.left(44 + 60 + 10), "Stream index out of bounds"},
        {"stored length past the end", patched(zeroEntry + 8, 0xFFFFFFF0), "Stream index out of bounds"},
        {"inflated size", patched(zeroEntry + 12, 300), "Compressed size does not match decompressed size"},
        {"sfnt size ceiling", patched(16, 0x7FFFFFFF),
         QStringLiteral("WOFF font size 2147483647 exceeds the limit of %1 bytes").arg(kMaxWOFFDecodedSize)},
        {"table beyond the sfnt size", patched(zeroEntry + 12, 0x10000000),
         "WOFF tables need 268435513 bytes, more than the font size 520 in the header"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImportError(c.file), c.message) << c.label;
}

TEST(WOFF1, ExporterNeedsHeadAndStopsWhenAborted)
{
    TWOFFExporter exporter;
    exporter.LoadTTFFromBytes(test::MakeSfnt({{"name", test::Hex("01")}}));
    try {
        exporter.SaveWOFFToBytesWoff();
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Input font does not contain a (valid) HEAD table");
    }
    // The same exporter is used again after its failure, now with a complete font, so the only
    // reason left to stop is the abort.
    exporter.LoadTTFFromBytes(SourceFont());
    exporter.Abort();
    EXPECT_THROW(exporter.SaveWOFFToBytesWoff(), EWOFFExportAborted);
    // The abort is still in force after the first save has thrown, and it applies to both formats.
    EXPECT_THROW(exporter.SaveWOFFToBytesWoff2(), EWOFFExportAborted);
}

TEST(WOFF1, FileTestNeedsAHundredBytesAndASignature)
{
    QTemporaryDir folder;
    // Four signature bytes plus 95 or 96 zeros fall on either side of the 100-byte limit. The last
    // file is long enough but has a wrong signature, so its extension must not count.
    const struct {
        const char *name;
        QByteArray bytes;
        bool woff;
    } cases[] = {
        {"99.woff", "wOFF" + QByteArray(95, '\0'), false}, {"100.woff", "wOFF" + QByteArray(96, '\0'), true},
        {"2.woff2", "wOF2" + QByteArray(200, '\0'), true}, {"ttf.woff", "true" + QByteArray(200, '\0'), false},
    };
    for (const auto &c : cases) {
        QFile file(folder.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing writes out the buffered bytes before the check opens the file by name.
        file.close();
        EXPECT_EQ(TWOFFImporter::IsWOFFFile(file.fileName()), c.woff) << c.name;
    }
    // A file that cannot be opened counts as no WOFF file and raises nothing.
    EXPECT_FALSE(TWOFFImporter::IsWOFFFile(folder.filePath("missing.woff")));
}

} // namespace
} // namespace vt
