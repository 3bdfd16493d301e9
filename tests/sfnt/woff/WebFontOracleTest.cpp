// The web font subcommands on real fonts, checked by fontTools, ots-sanitize
// and the woff2 tools: WOFF 1.0 keeps every table byte for byte, WOFF 2.0
// keeps every glyph and every other table but head, and web fonts written by
// woff2_compress and fontTools read back to their sources.
#include "sfnt/io/ExportedFiles.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::ExpectOtsAccepts;

// Two TrueType fonts and one OpenType font with the .otf suffix, so the byte for byte test covers
// both kinds of file.
const QString kDejaVu = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");
const QString kLiberation = QStringLiteral("truetype/liberation2/LiberationSans-Regular.ttf");
const QString kNimbus = QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf");

// A failed run ends only this helper. The calling test goes on, and its next checks then work on a
// missing or incomplete file.
void Vtfont(const QStringList &aArguments)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), aArguments);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
}

// The script answers with a bare OK line when the fonts agree; any other output fails the
// comparison. The tags in aSkip follow the two files as further arguments.
void ExpectSame(const QString &aMode, const QString &aSource, const QString &aOther, const QStringList &aSkip = {})
{
    EXPECT_EQ(test::runOracle("woff_check.py", QStringList{aMode, aSource, aOther} + aSkip), QByteArray("OK\n"))
        << aOther.toStdString();
}

// woff2_decompress writes NAME.ttf beside NAME.woff2.
QString Woff2Decompress(const QString &aWoff2)
{
    const test::ProgramRun run = test::runProgram("woff2_decompress", {aWoff2});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QFileInfo info(aWoff2);
    // completeBaseName drops only the last suffix, so dots inside the font's name survive. The
    // path is returned even when the tool failed.
    return info.dir().filePath(info.completeBaseName() + ".ttf");
}

TEST(WebFontOracle, WoffKeepsEveryTableByteForByte)
{
    QTemporaryDir folder;
    for (const QString &font : {kDejaVu, kNimbus}) {
        const QString source = test::systemFont(font);
        const QString woff = folder.filePath(QFileInfo(source).completeBaseName() + ".woff");
        Vtfont({"woff", source, woff});
        ExpectSame("tables", source, woff);
        ExpectOtsAccepts(woff);
    }
}

// The hinted Liberation Sans by default; VT_WEBFONT_ORACLE_ALL=1 adds DejaVu
// Sans, whose size makes the check slow under the sanitizers.
QStringList Woff2OracleFonts()
{
    QStringList fonts = {kLiberation};
    // Being set is what counts, so any value adds the font, even 0.
    if (qEnvironmentVariableIsSet("VT_WEBFONT_ORACLE_ALL"))
        fonts << kDejaVu;
    return fonts;
}

TEST(WebFontOracle, Woff2KeepsGlyphsAndTablesAndStaysAsSmallAsWoff2Compress)
{
    QTemporaryDir folder;
    for (const QString &font : Woff2OracleFonts()) {
        SCOPED_TRACE(font.toStdString());
        const QString source = test::systemFont(font);
        const QString name = QFileInfo(source).completeBaseName();
        const QString ours = folder.filePath(name + ".woff2");
        Vtfont({"woff2", source, ours});
        ExpectOtsAccepts(ours);
        ExpectSame("glyphs", source, Woff2Decompress(ours));

        // The reference gets a folder of its own because woff2_compress writes NAME.woff2 beside
        // its input and would overwrite our file. The copy would also meet the NAME.ttf just
        // written by woff2_decompress, and QFile::copy refuses an existing target.
        const QString reference = folder.filePath("reference/" + name + ".ttf");
        QDir().mkpath(QFileInfo(reference).path());
        ASSERT_TRUE(QFile::copy(source, reference));
        ASSERT_EQ(test::runProgram("woff2_compress", {reference}).exitCode, 0);
        const QString referenceWoff2 = folder.filePath("reference/" + name + ".woff2");
        // Our file may be half a percent larger: a reference of 200000 bytes allows 201000.
        // Multiplying before dividing keeps the integer arithmetic from losing that margin.
        EXPECT_LE(QFileInfo(ours).size(), QFileInfo(referenceWoff2).size() * 1005 / 1000);

        // The reverse direction: our reader unpacks a file from the reference encoder, under a
        // name that does not clash with the decompressed font.
        const QString unwoffed = folder.filePath(name + ".unwoff2.ttf");
        Vtfont({"unwoff", referenceWoff2, unwoffed});
        ExpectSame("glyphs", source, unwoffed, {"DSIG"}); // woff2_compress drops DSIG
    }
}

TEST(WebFontOracle, UnwoffReadsWhatFontToolsWrites)
{
    QTemporaryDir folder;
    const QString source = test::systemFont(kLiberation);
    const QString base = folder.filePath("ft");
    // Saves the source once per flavor, as ft.woff and ft.woff2.
    test::runOraclePython("import sys\n"
                          "from fontTools.ttLib import TTFont\n"
                          "for flavor in ('woff', 'woff2'):\n"
                          "    font = TTFont(sys.argv[1])\n"
                          "    font.flavor = flavor\n"
                          "    font.save(sys.argv[2] + '.' + flavor)\n",
                          {source, base});
    for (const QString &flavor : {QStringLiteral("woff"), QStringLiteral("woff2")}) {
        // The flavor stays in the name, so the two unpacked fonts do not overwrite each other.
        const QString unwoffed = base + "." + flavor + ".ttf";
        Vtfont({"unwoff", base + "." + flavor, unwoffed});
        ExpectSame("glyphs", source, unwoffed);
    }
}

} // namespace
} // namespace vt
