// The reader end to end through the developer tool: the fixture UFOs
// against ufoLib2's reading, and a GLIF file imported into a glyph.
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(UFOTool, SourceDumpMatchesUfoLib2)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList fonts{test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO2).ufo")),
                            test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO3).ufo")),
                            test::sourcePath(QStringLiteral("tests/formats/ufo/data/DemoFont.ufo"))};
    const QByteArray out =
        test::runOracle(QStringLiteral("ufo_check.py"), QStringList{test::vtfontPath(), folder.path()} + fonts);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(result.value(QStringLiteral("fonts")).toInt(), fonts.size()) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 20) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

// A UFO read and written back is the same UFO to ufoLib2: font info, groups,
// kerning, the lib keys the reader takes and the glyphs, whatever the
// format version the source was written in. What the reader means to take
// otherwise: a class the feature file defines without using it is kept as a
// group (the written feature file leaves unused classes out), name records
// become the names they stand for, text values lose their outer blanks, and
// a glyph's anchors of one name are one anchor, the last (DemoFont's A
// repeats "top" and "bottom").
TEST(UFOTool, AUfoWrittenBackIsTheSameToUfoLib2)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList ufos{test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO1).ufo")),
                           test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO2).ufo")),
                           test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO3).ufo")),
                           test::sourcePath(QStringLiteral("tests/formats/ufo/data/DemoFont.ufo"))};
    // The font-info keys the reader leaves aside: PostScript hinting and
    // naming the binary font makes itself, Macintosh FOND data, the year and
    // font-wide guidelines.
    const QString unread = QStringLiteral(
        "guidelines,macintoshFONDFamilyID,macintoshFONDName,postscriptBlueFuzz,postscriptBlueScale,"
        "postscriptBlueShift,postscriptBlueValues,postscriptDefaultCharacter,postscriptDefaultWidthX,"
        "postscriptFamilyBlues,postscriptFamilyOtherBlues,postscriptForceBold,postscriptFullName,"
        "postscriptIsFixedPitch,postscriptNominalWidthX,postscriptOtherBlues,postscriptSlantAngle,"
        "postscriptStemSnapH,postscriptStemSnapV,postscriptUniqueID,postscriptWeightName,"
        "postscriptWindowsCharacterSet,year");
    const QByteArray out = test::runOracle(QStringLiteral("ufo_roundtrip_check.py"),
                                           QStringList{test::vtfontPath(), folder.path(), unread} + ufos);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(result.value(QStringLiteral("ufos")).toInt(), ufos.size()) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 20) << out.toStdString();
    const QSet<QString> meant{QStringLiteral("TestFont1 (UFO2).ufo groups myClass"),
                              QStringLiteral("TestFont1 (UFO3).ufo groups myClass"),
                              QStringLiteral("TestFont1 (UFO3).ufo info openTypeNameRecords"),
                              QStringLiteral("TestFont1 (UFO3).ufo info openTypeNameManufacturer"),
                              QStringLiteral("DemoFont.ufo info copyright"),
                              QStringLiteral("DemoFont.ufo glyphs A")};
    for (const QJsonValue &mismatch : result.value(QStringLiteral("mismatches")).toArray()) {
        const QJsonObject m = mismatch.toObject();
        const QString what = m.value(QStringLiteral("ufo")).toString() + u' ' + m.value(QStringLiteral("what")).toString()
                             + u' ' + m.value(QStringLiteral("key")).toString();
        EXPECT_TRUE(meant.contains(what)) << QJsonDocument(m).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST(UFOTool, UfoLib2SourcesOfSystemFontsReadAlike)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dejaVu = folder.filePath(QStringLiteral("DejaVuSans.ufo"));
    const QString nimbus = folder.filePath(QStringLiteral("NimbusSans.ufo"));
    test::runOracle(QStringLiteral("ufo_from_font.py"),
                    {test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), dejaVu, QStringLiteral("400")});
    test::runOracle(QStringLiteral("ufo_from_font.py"),
                    {test::systemFont(QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf")), nimbus,
                     QStringLiteral("400")});
    const QByteArray out =
        test::runOracle(QStringLiteral("ufo_check.py"), {test::vtfontPath(), folder.path(), dejaVu, nimbus});
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(result.value(QStringLiteral("fonts")).toInt(), 2) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 800) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
    // DejaVu's combining marks carry "_top": mark and mark-to-mark lookups.
    const QJsonArray lookups = result.value(QStringLiteral("lookups")).toArray().first().toArray();
    EXPECT_TRUE(lookups.contains(QStringLiteral("latn_mark_top"))) << out.toStdString();
    EXPECT_TRUE(lookups.contains(QStringLiteral("Kerning"))) << out.toStdString();
}

TEST(UFOTool, AnExportedUfoReadsBackAlikeAndValidates)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("DejaVuSans.ufo"));
    const QString exported = folder.filePath(QStringLiteral("exported.ufo"));
    test::runOracle(QStringLiteral("ufo_from_font.py"),
                    {test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), source, QStringLiteral("300")});
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("ufo-export"), source, exported}), 0);
    const auto dump = [&](const QString &aUfo, const QString &aJson) {
        EXPECT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("source-dump"), aUfo, aJson}), 0);
        QFile file(aJson);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    const QJsonObject before = dump(source, folder.filePath(QStringLiteral("a.json")));
    const QJsonObject after = dump(exported, folder.filePath(QStringLiteral("b.json")));
    EXPECT_EQ(before.value(QStringLiteral("font")).toObject().value(QStringLiteral("glyphs")),
              after.value(QStringLiteral("font")).toObject().value(QStringLiteral("glyphs")));
    // The kerning comes back through the feature file, whose compile names
    // lookups and subtables its own way: pairs compare by sides and values.
    const auto pairs = [](const QJsonObject &aDump) {
        QJsonArray sides;
        for (const QJsonValue &pair : aDump.value(QStringLiteral("pairs")).toArray()) {
            QJsonObject side = pair.toObject();
            side.remove(QStringLiteral("lookup"));
            side.remove(QStringLiteral("subtable"));
            sides.append(side);
        }
        return sides;
    };
    EXPECT_EQ(pairs(before), pairs(after));
    EXPECT_FALSE(pairs(before).isEmpty());
    // Every class comes back; mark classes of the feature file add their own.
    const QJsonObject classesAfter = after.value(QStringLiteral("classes")).toObject();
    const QJsonObject classesBefore = before.value(QStringLiteral("classes")).toObject();
    for (auto it = classesBefore.begin(); it != classesBefore.end(); ++it)
        EXPECT_EQ(classesAfter.value(it.key()), it.value()) << it.key().toStdString();
    // ufoLib2 opens the written folder with validation.
    const QByteArray out = test::runOraclePython(
        "import sys, ufoLib2\nf = ufoLib2.Font.open(sys.argv[1], validate=True)\nprint(len(f), len(f.kerning))\n",
        {exported});
    EXPECT_TRUE(out.startsWith(QByteArray::number(before.value(QStringLiteral("font")).toObject()
                                                      .value(QStringLiteral("glyphs")).toArray().size())))
        << out.toStdString();
}

// fontmake builds the exported sources of a TrueType and a CFF font back to
// the same glyph order, cmap, advances, outlines, plain GSUB/GPOS lookups and
// GDEF; what the feature-file writer changes is listed apart.
TEST(UFOTool, FontmakeBuildsExportedFontsAlike)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray out = test::runOracle(
        QStringLiteral("ufo_fontmake_check.py"),
        {test::vtfontPath(), folder.path(), test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")),
         test::systemFont(QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf"))},
        900000);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    if (result.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << result.value(QStringLiteral("skipped")).toString().toStdString();
    EXPECT_EQ(result.value(QStringLiteral("fonts")).toInt(), 2) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 6000) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

// The fonts of the bootstrap's font packages exported as UFO and built as a
// designer builds them (fontmake's default feature writers, TrueType output):
// cmap, advances, outlines and shaping come back. A test run takes a CFF and
// a TrueType font; VT_UFO_EXPORT_ORACLE_ALL=1 or VT_FULL_SWEEPS=1 takes every
// font of the three packages.
TEST(UFOTool, ExportedFontsBuildAndShapeAsTheSource)
{
    QStringList fonts{test::systemFont(QStringLiteral("opentype/urw-base35/D050000L.otf")),
                      test::systemFont(QStringLiteral("truetype/liberation2/LiberationMono-Regular.ttf"))};
    if (qEnvironmentVariableIntValue("VT_UFO_EXPORT_ORACLE_ALL") == 1 || test::fullSweeps()) {
        fonts.clear();
        for (const char *folder : {"truetype/dejavu", "truetype/liberation2", "opentype/urw-base35"}) {
            QDirIterator it(test::systemFont(QString::fromLatin1(folder)), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                            QDir::Files);
            while (it.hasNext())
                fonts << it.next();
        }
        fonts.sort();
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray out = test::runOracle(QStringLiteral("ufo_export_sweep.py"),
                                           QStringList{test::vtfontPath(), folder.path()} + fonts, 7200000);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    if (result.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << result.value(QStringLiteral("skipped")).toString().toStdString();
    EXPECT_EQ(result.value(QStringLiteral("built")).toInt(), fonts.size()) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("strings")).toInt(), 10 * fonts.size()) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

TEST(UFOTool, ImportImageAddsAGlifFilesContoursToTheGlyph)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString glif = folder.filePath(QStringLiteral("G.glif"));
    QFile file(glif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><glyph name=\"G\" format=\"2\"><outline>"
               "<contour><point x=\"10\" y=\"0\" type=\"line\"/><point x=\"90.5\" y=\"0\" type=\"line\"/>"
               "<point x=\"50\" y=\"70\" type=\"line\"/></contour>"
               "<contour><point x=\"0\" y=\"0\" type=\"curve\"/><point x=\"0\" y=\"50\"/><point x=\"40\" y=\"50\"/>"
               "<point x=\"40\" y=\"0\" type=\"curve\"/></contour></outline></glyph>");
    file.close();
    const QString font = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString project = folder.filePath(QStringLiteral("out.qzp"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("cmd"), font, project, QStringLiteral("ImportImage"),
                                                    glif, QStringLiteral("--select"), QStringLiteral("#0")}),
              0);
    const auto contours = [](const QString &aFile) {
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), {QStringLiteral("outlines"), aFile,
                                                                           QStringLiteral("--json"), QStringLiteral("--glyphs"),
                                                                           QStringLiteral("0")});
        return QJsonDocument::fromJson(run.standardOutput)
            .object()
            .value(QStringLiteral("glyphs"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("contours"))
            .toArray();
    };
    const QJsonArray before = contours(font);
    const QJsonArray after = contours(project);
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after.at(before.size()).toArray(), (QJsonArray{QJsonArray{10, 0, 1}, QJsonArray{90, 0, 1},
                                                             QJsonArray{50, 70, 1}}));
    EXPECT_EQ(after.at(before.size() + 1).toArray().size(), 4);
}

TEST(UFOTool, SourceDumpOfAFailedLoadSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ufo = folder.filePath(QStringLiteral("broken.ufo"));
    ASSERT_TRUE(QDir().mkpath(ufo + QStringLiteral("/glyphs")));
    const auto write = [&](const QString &aName, const QByteArray &aDict) {
        QFile file(ufo + u'/' + aName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + aDict + "</plist>");
    };
    write(QStringLiteral("metainfo.plist"), "<dict><key>formatVersion</key><integer>2</integer></dict>");
    write(QStringLiteral("fontinfo.plist"), "<dict><key>familyName</key></dict>");
    const test::ProgramRun run = test::runProgram(
        test::vtfontPath(), {QStringLiteral("source-dump"), ufo, folder.filePath(QStringLiteral("out.json"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("Not an even number of nodes in dict")) << run.standardError.toStdString();
}

} // namespace
} // namespace vt
