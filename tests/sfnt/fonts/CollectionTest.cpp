// The quick font reader, collection listing and extraction, and "vtfont ttc"
// on a fontTools-made collection checked by fontTools.
#include "sfnt/io/ImporterTestSupport.h"
#include "support/TestPaths.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/TableName.h"
#include "sfnt/fonts/OpenTypeLight.h"
#include "sfnt/fonts/TrueTypeCollection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Checks the quick font reader and the collection reader on small fonts built in memory, then
// "vtfont ttc" on collections made by fontTools. NameTable supplies the names for Font, Collection
// joins such fonts into one file image, and WriteFile puts bytes on disk for calls that take a
// path. Extraction builds on listing: ExtractFontInfoFromStream fills TheGeneralFontInfoList, a
// test sets Selected on its items, and SaveExtractedTrueTypeFontsToFileFromStream is then given
// the collection bytes again.
QByteArray NameTable(const QString &aFullName)
{
    TTableName name;
    // Platform 3, encoding 1 and language 0x409 are the Windows Unicode US English names. The same
    // text goes in as family name (1) and full name (4), so a test can expect one string whichever
    // of the two is read.
    name.SetNameString(3, 1, aFullName, 1, 0x409);
    name.SetNameString(3, 1, aFullName, 4, 0x409);
    return name.SaveToBytes();
}

QByteArray Font(const QString &aFullName, const QList<TRecord> &aExtra = {})
{
    TTinyFont tiny;
    tiny.extra << TRecord{"name", NameTable(aFullName)} << aExtra;
    return tiny.Bytes();
}

// The fonts one after another behind a version aVersion header, each
// font's record offsets moved by where the font starts.
QByteArray Collection(const QList<QByteArray> &aFonts, quint32 aVersion = 0x00010000)
{
    TByteWriter header;
    header.WriteUInt32(0x74746366);
    header.WriteUInt32(aVersion);
    header.WriteUInt32(quint32(aFonts.size()));
    // The first font starts behind the 12 fixed header bytes and one 4-byte offset per font: at 20
    // for two fonts, at 24 for three. For an empty list the result is the bare 12-byte header with
    // a count of 0.
    qint64 start = 12 + 4 * aFonts.size();
    QByteArray body;
    for (const QByteArray &font : aFonts) {
        const qint64 fontStart = start + body.size();
        header.WriteUInt32(quint32(fontStart));
        QByteArray moved = font;
        const int numTables = (quint8(font[4]) << 8) | quint8(font[5]);
        for (int k = 0; k < numTables; ++k) {
            // Table records start at byte 12, take 16 bytes each and hold their offset at byte 8,
            // so the first two offsets are at 20 and 36.
            const int at = 12 + 16 * k + 8;
            TByteReader record(font);
            record.Seek(at);
            // Offsets in a collection count from the start of the file, not of the font. They are
            // read from the untouched font and written to the copy, high byte first.
            const quint32 offset = record.ReadUInt32() + quint32(fontStart);
            for (int b = 0; b < 4; ++b)
                moved[at + b] = char(offset >> (24 - 8 * b));
        }
        body += moved;
    }
    return header.Data() + body;
}

// Returns the path so that a call can stand directly as an argument. The file is closed when the
// local QFile goes out of scope, so the bytes are on disk before the caller opens the path.
QString WriteFile(const QTemporaryDir &aFolder, const QString &aName, const QByteArray &aBytes)
{
    const QString path = aFolder.filePath(aName);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(aBytes);
    return path;
}

// The first two files hold identical bytes with the header version 0x00020000, so only the
// extension can explain the different answers. The third shows that a .ttf name does not save a
// font cut to its first 150 bytes.
TEST(OpenTypeLight, FileNameDecidesHowStrictTheQuickTestIs)
{
    QTemporaryDir folder;
    TTinyFont tiny;
    const QByteArray bytes = tiny.Bytes(0x00020000);
    EXPECT_FALSE(TOpenTypeLight::IsValidOpenTypeFont(WriteFile(folder, "font.dat", bytes)));
    EXPECT_TRUE(TOpenTypeLight::IsValidOpenTypeFont(WriteFile(folder, "font.ttf", bytes)));
    EXPECT_FALSE(TOpenTypeLight::IsValidOpenTypeFont(WriteFile(folder, "short.ttf", bytes.left(150))));
}

TEST(OpenTypeLight, KindFollowsOutlinesVariationsAndLayout)
{
    // Each case adds at most one table to the same font. The added tables are zero-filled, so it
    // is their presence that changes the expected kind; the registry name keeps its "(TrueType)"
    // ending in all three.
    const struct {
        const char *name;
        QList<TRecord> extra;
        TFontDataType kind;
    } cases[] = {
        {"plain", {}, fdtTrueType},
        {"GSUB", {{"GSUB", QByteArray(10, '\0')}}, fdtOpenTypeTT},
        {"fvar", {{"fvar", QByteArray(16, '\0')}}, fdtOpenTypeTTVar},
    };
    for (const auto &c : cases) {
        TOpenTypeLight light;
        light.ExtractFontInfoFromStream(Font("A Regular", c.extra));
        EXPECT_EQ(light.GeneralFontInfoItem().FVFontType, c.kind) << c.name;
        EXPECT_EQ(light.GeneralFontInfoItem().FontNameForRegistry(), "A Regular (TrueType)") << c.name;
    }
    TOpenTypeLight light;
    QByteArray broken = Font("A Regular");
    // The table directory at the front stays whole, but the data it describes now runs past the
    // end of the bytes, which has to throw rather than give a partial result.
    broken.truncate(broken.size() - 40);
    EXPECT_THROW(light.ExtractFontInfoFromStream(broken), FontException);
}

TEST(TrueTypeCollection, ListsEveryFontUnderOneRegistryName)
{
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromStream(Collection({Font("A Regular"), Font("A Bold")}));
    ASSERT_EQ(collection.TheGeneralFontInfoList.Count(), 2);
    // Both items carry the joined registry name and the collection kind, while FullFontName stays
    // the face's own, as the check on item 1 shows.
    for (int i = 0; i < 2; ++i) {
        const TGeneralFontInfoItem &item = *collection.TheGeneralFontInfoList.GetGeneralFontInfo(i);
        EXPECT_EQ(item.FontNameForRegistry(), "A Regular & A Bold (TrueType)");
        EXPECT_EQ(item.FVFontType, fdtTrueTypeCollectionTT);
    }
    EXPECT_EQ(collection.TheGeneralFontInfoList.GetGeneralFontInfo(1)->FullFontName(), "A Bold");

    // The same object is used again on purpose: a header version of 0x00030000 gives an empty list
    // without an exception, and the two fonts listed before must not remain.
    collection.ExtractFontInfoFromStream(Collection({Font("A Regular")}, 0x00030000));
    EXPECT_EQ(collection.TheGeneralFontInfoList.Count(), 0);
}

TEST(TrueTypeCollection, ExtractedFontHasItsOwnOffsetsAndChecksum)
{
    QTemporaryDir folder;
    const QByteArray bytes = Collection({Font("A Regular"), Font("A Bold"), Font("A Italic")});
    int numFonts = 0;
    EXPECT_TRUE(TTrueTypeCollection::IsValidTrueTypeCollection(WriteFile(folder, "c.ttc", bytes), numFonts));
    EXPECT_EQ(numFonts, 3);
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromStream(bytes);
    // Only the third font is selected. The number in the file name is the index in the collection,
    // not a count of files written, so the result is f2.ttf and no f0.ttf appears.
    collection.TheGeneralFontInfoList.GetGeneralFontInfo(2)->Selected = true;
    collection.SaveExtractedTrueTypeFontsToFileFromStream(bytes, folder.path(), "f");
    EXPECT_FALSE(QFile::exists(folder.filePath("f0.ttf")));
    QFile file(folder.filePath("f2.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    TByteReader reader(font);
    reader.Skip(4);
    const int numTables = reader.ReadUInt16();
    // The minimum search starts at the largest value, and the sum is meant to wrap at 32 bits, as
    // sfnt checksums do.
    quint32 first = 0xFFFFFFFF, sum = 0;
    for (int k = 0; k < numTables; ++k) {
        reader.Seek(12 + 16 * k + 8);
        first = qMin(first, reader.ReadUInt32());
    }
    // The nearest table must follow the directory directly, at 12 + 16 * numTables: 172 for ten
    // tables. Offsets still counted from the start of the collection would be larger.
    EXPECT_EQ(first, quint32(12 + 16 * numTables));
    TByteReader words(font);
    while (words.CanRead(4))
        sum += words.ReadUInt32();
    // A whole font adds up to this constant when the adjustment in its "head" table is right.
    // Moving the tables changes the record offsets and so the sum, so the adjustment has to be
    // worked out for the extracted file.
    EXPECT_EQ(sum, 0xB1B0AFBAu);
    TOpenTypeLight light;
    light.ExtractFontInfoFromStream(font);
    EXPECT_EQ(light.GeneralFontInfoItem().FullFontName(), "A Italic");
}

// A font that lists a tag twice (here the GDEF bytes under a second "cmap"
// record) and a collection of no fonts are refused, when listed and when
// extracted, with a message; nothing is written.
TEST(TrueTypeCollection, DuplicateTagsAndEmptyCollectionsAreRefused)
{
    QTemporaryDir folder;
    // The length is given because the bytes begin with a zero, where a plain C string would end.
    const QByteArray gdef("\0\1\0\0\0\0\0\0\0\0\0\0", 12);
    // The faulty font comes second, behind a sound one, so checking the first font alone would not
    // be enough to refuse the collection.
    const QByteArray twice = Collection({Font("A Regular"), Font("A Bold", {{"cmap", gdef}})});
    const QByteArray empty = Collection({});
    const struct {
        const char *name;
        QByteArray collection;
        const char *message;
    } cases[] = {
        {"a tag twice", twice, "This is not a valid font file: the table \"cmap\" is listed twice."},
        {"no fonts", empty, "The font collection holds no fonts."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTrueTypeCollection collection;
        try {
            collection.ExtractFontInfoFromStream(c.collection);
            ADD_FAILURE() << "listed";
        } catch (const FontException &error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.message));
        }
        // Extracting with a list made from another collection refuses too.
        collection.ExtractFontInfoFromStream(Collection({Font("A Regular"), Font("A Bold")}));
        // Both fonts are selected, so the refusal cannot come from having nothing to write.
        for (int i = 0; i < 2; ++i)
            collection.TheGeneralFontInfoList.GetGeneralFontInfo(i)->Selected = true;
        try {
            collection.SaveExtractedTrueTypeFontsToFileFromStream(c.collection, folder.path(), "f");
            ADD_FAILURE() << "extracted";
        } catch (const FontException &error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.message));
        }
        EXPECT_FALSE(QFile::exists(folder.filePath("f1.ttf")));
    }
}

// The registry name joins every face's name: "vtfont ttc" prints it once,
// not once a face, so a collection of many faces gives a listing that grows
// with the faces.
TEST(TrueTypeCollection, TtcPrintsTheRegistryNameOnce)
{
    QTemporaryDir folder;
    constexpr int kFaces = 2000;
    const QByteArray font = Font("Many Faces Regular");
    TByteWriter header;
    header.WriteUInt32(0x74746366);
    header.WriteUInt32(0x00010000);
    header.WriteUInt32(kFaces);
    // Every face is the one font behind the header.
    const quint32 start = 12 + 4 * kFaces;
    for (int i = 0; i < kFaces; ++i)
        header.WriteUInt32(start);
    // One moved copy is enough, since every entry of the offset list points to the same start, 12
    // + 4 * 2000 = 8012.
    QByteArray moved = font;
    const int numTables = (quint8(font[4]) << 8) | quint8(font[5]);
    for (int k = 0; k < numTables; ++k) {
        TByteReader record(font);
        record.Seek(12 + 16 * k + 8);
        const quint32 offset = record.ReadUInt32() + start;
        for (int b = 0; b < 4; ++b)
            moved[12 + 16 * k + 8 + b] = char(offset >> (24 - 8 * b));
    }
    const QString path = WriteFile(folder, "many.ttc", header.Data() + moved);
    const ProgramRun run = runProgram(vtfontPath(), {"ttc", path, folder.filePath("out"), "--select", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The joined name takes about 21 characters a face, some 42,000 in all. Printed once it fits
    // well under the limit of 400,000; printed for each face it would come to about 84 million.
    EXPECT_LT(run.standardOutput.size(), 200 * kFaces);
    const QJsonObject listing = QJsonDocument::fromJson(run.standardOutput).object();
    EXPECT_EQ(listing.value("faces").toArray().size(), kFaces);
    EXPECT_TRUE(listing.value("registryName").toString().startsWith("Many Faces Regular & Many Faces Regular & "));
    // Each face's name is expected twice: once inside the joined registry name and once in the
    // face's own entry, 4000 in all.
    EXPECT_EQ(run.standardOutput.count("Many Faces Regular"), 2 * kFaces);
}

TEST(TrueTypeCollectionOracleTest, TtcSplitsAFontToolsCollection)
{
    QTemporaryDir folder;
    const QString collection = folder.filePath("dejavu.ttc");
    runOracle("collection_check.py", {"make", collection, systemFont("truetype/dejavu/DejaVuSans.ttf"),
                                      systemFont("truetype/dejavu/DejaVuSerif.ttf")});
    const ProgramRun run = runProgram(vtfontPath(), {"ttc", collection, folder.filePath("out"), "--prefix", "face"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The check script takes file paths, so the program's output is saved first and then compared
    // with the collection it describes.
    const QString listing = WriteFile(folder, "listing.json", run.standardOutput);
    EXPECT_EQ(runOracle("collection_check.py", {"check", collection, listing}), QByteArray("OK\n"));
    EXPECT_TRUE(run.standardOutput.contains(folder.filePath("out/face1.ttf").toUtf8()));
}

TEST(TrueTypeCollectionOracleTest, CFFFacesAreExtractedAsOpenTypeFiles)
{
    QTemporaryDir folder;
    const QString collection = folder.filePath("mixed.otc");
    runOracle("collection_check.py", {"make", collection, systemFont("truetype/dejavu/DejaVuSans.ttf"),
                                      systemFont("opentype/cantarell/Cantarell-Regular.otf")});
    const ProgramRun run = runProgram(vtfontPath(), {"ttc", collection, folder.filePath("out"), "--prefix", "x_"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The outlines decide the extension, while the numbering runs on across both kinds: the
    // TrueType face 0 becomes x_0.ttf and the CFF face 1 becomes x_1.otf.
    EXPECT_TRUE(QFile::exists(folder.filePath("out/x_0.ttf")));
    EXPECT_TRUE(QFile::exists(folder.filePath("out/x_1.otf")));
    EXPECT_FALSE(QFile::exists(folder.filePath("out/x_1.ttf")));
    const QString listing = WriteFile(folder, "listing.json", run.standardOutput);
    EXPECT_EQ(runOracle("collection_check.py", {"check", collection, listing}), QByteArray("OK\n"));
}

} // namespace
} // namespace vt::test
