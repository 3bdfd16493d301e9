// The designspace and Glyphs exports end to end through the developer tool,
// checked by the outside readers: designspaceLib, ufoLib2, fontmake and
// glyphsLib.
#include "support/SmallFileSystem.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

const QString kFamily = QStringLiteral("tests/formats/ufo/data/TestFamily.designspace");

TEST(SourceExportTool, DesignspaceReadsBackAndBuilds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString document = folder.filePath(QStringLiteral("out/Test.designspace"));
    QDir().mkpath(folder.filePath(QStringLiteral("out")));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("designspace-export"), test::sourcePath(kFamily), document}), 0);
    const QByteArray out = test::runOraclePython(
        "import sys, subprocess, glob, ufoLib2\n"
        "from fontTools.designspaceLib import DesignSpaceDocument\n"
        "from fontTools.ttLib import TTFont\n"
        "d = DesignSpaceDocument.fromfile(sys.argv[1])\n"
        "print(d.formatVersion, [a.tag for a in d.axes], [s.filename for s in d.sources])\n"
        "print([len(ufoLib2.Font.open(s.path, validate=True)) for s in d.sources])\n"
        "print([(sorted(r.conditionSets[0][0].items()), r.subs) for r in d.rules])\n"
        "out = sys.argv[1] + '.vf'\n"
        "subprocess.run(['fontmake', '-m', sys.argv[1], '-o', 'variable', '--output-dir', out], check=True,\n"
        "               capture_output=True)\n"
        "f = TTFont(glob.glob(out + '/*.ttf')[0])\n"
        "print([(a.axisTag, a.minValue, a.defaultValue, a.maxValue) for a in f['fvar'].axes],\n"
        "      len(f['fvar'].instances), f['GSUB'].table.FeatureVariations.FeatureVariationCount)\n",
        {document});
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines[0], "5.0 ['wght', 'ital'] ['masters/Regular.ufo', 'masters/Black.ufo']");
    EXPECT_EQ(lines[1], "[14, 14]");
    EXPECT_EQ(lines[2], "[([('maximum', None), ('minimum', 150.0), ('name', 'Weight')], [('a', 'b')])]") << out.toStdString();
    EXPECT_EQ(lines[3], "[('wght', 100.0, 400.0, 900.0)] 2 1") << out.toStdString();
}

TEST(SourceExportTool, GlyphsFileConvertsWithGlyphsLib)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        QString source;
        const char *expected;
    } cases[] = {
        {test::sourcePath(kFamily), "2 14 a 388 388 3"},
        {test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), "1 6253 a 1255 - 11"},
    };
    for (const auto &c : cases) {
        const QString file = folder.filePath(QStringLiteral("out.glyphs"));
        ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("glyphs-export"), c.source, file}), 0);
        const QByteArray out = test::runOraclePython(
            "import sys, glyphsLib\n"
            "f = glyphsLib.GSFont(sys.argv[1])\n"
            "g = f.glyphs['a']\n"
            "widths = [str(l.width) for l in g.layers] + ['-'] * (2 - len(g.layers))\n"
            "ufos = glyphsLib.to_ufos(f)\n"
            "print(len(f.masters), len(ufos[0]), g.name, *widths[:2], len(g.layers[0].paths[0].nodes) if g.layers[0].paths else 0)\n",
            {file});
        EXPECT_EQ(out.trimmed(), QByteArray(c.expected)) << c.source.toStdString();
    }
}

// A font whose vendor ID is padded with NULs, whose copyright holds a
// control character and which has a zero-width mark: both source exports are
// read by the outside readers, with the vendor ID "JB", the text without the
// control character and the mark still 0 units wide (the Glyphs readers take a
// layer without a width as 600 units wide).
TEST(SourceExportTool, ControlCharactersAndZeroWidthsSurviveTheSourceExports)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString font = folder.filePath(QStringLiteral("in.ttf"));
    test::runOraclePython(
        "import sys\n"
        "from fontTools.fontBuilder import FontBuilder\n"
        "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
        "def box(w):\n"
        "    pen = TTGlyphPen(None)\n"
        "    pen.moveTo((0, 0)); pen.lineTo((0, 100)); pen.lineTo((w, 100)); pen.lineTo((w, 0)); pen.closePath()\n"
        "    return pen.glyph()\n"
        "fb = FontBuilder(1000, isTTF=True)\n"
        "fb.setupGlyphOrder(['.notdef', 'a', 'acutecomb'])\n"
        "fb.setupCharacterMap({0x61: 'a', 0x301: 'acutecomb'})\n"
        "fb.setupGlyf({'.notdef': box(500), 'a': box(400), 'acutecomb': box(80)})\n"
        "fb.setupHorizontalMetrics({'.notdef': (500, 0), 'a': (500, 0), 'acutecomb': (0, 0)})\n"
        "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
        "fb.setupNameTable({'familyName': 'Nul Test', 'styleName': 'Regular', 'copyright': 'A\\x01B'})\n"
        "fb.setupOS2(achVendID='JB\\x00\\x00')\n"
        "fb.setupPost()\n"
        "fb.save(sys.argv[1])\n",
        {font});
    const QString ufo = folder.filePath(QStringLiteral("out.ufo"));
    const QString glyphs = folder.filePath(QStringLiteral("out.glyphs"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("ufo-export"), font, ufo}), 0);
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("glyphs-export"), font, glyphs}), 0);
    const QByteArray out = test::runOraclePython(
        "import sys, ufoLib2, glyphsLib\n"
        "u = ufoLib2.Font.open(sys.argv[1], validate=True)\n"
        "print(repr(u.info.openTypeOS2VendorID), repr(u.info.copyright), u['acutecomb'].width)\n"
        "g = glyphsLib.GSFont(sys.argv[2])\n"
        "vendor = [p.value for p in g.properties if p.key == 'vendorID']\n"
        "print(vendor, g.glyphs['acutecomb'].layers[0].width, g.glyphs['a'].layers[0].width)\n"
        "print(glyphsLib.to_ufos(g)[0]['acutecomb'].width)\n",
        {ufo, glyphs});
    EXPECT_EQ(out, QByteArray("'JB' 'AB' 0\n['JB'] 0 500\n0\n"));
}

// Glyphs sources with bracket layers, as designspace and masters, built by
// fontmake into variable fonts: hb-shape shows each bracket glyph inside its
// rule's region and the plain glyph outside it. One source has a rule with
// an open end, one a rule over three axes, one of which spans the whole axis,
// and one names its rules in the layer names of version 2.
TEST(SourceExportTool, BracketGlyphsShowAtTheirRulesLocations)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList sources{test::sourcePath(QStringLiteral("tests/formats/glyphs/data/Alternate-g3-axis1.glyphs")),
                              test::sourcePath(QStringLiteral("tests/formats/glyphs/data/SpecialLayerWidth.glyphs")),
                              test::sourcePath(QStringLiteral("tests/formats/glyphs/data/Playfair-v.glyphs")),
                              test::sourcePath(QStringLiteral("tests/formats/glyphs/data/BracketTestFont.glyphs"))};
    const QByteArray out = test::runOracle(QStringLiteral("bracket_variable_check.py"),
                                           QStringList{test::vtfontPath(), folder.path()} + sources, 900000);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    if (result.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << result.value(QStringLiteral("skipped")).toString().toStdString();
    EXPECT_EQ(result.value(QStringLiteral("sources")).toInt(), sources.size()) << out.toStdString();
    EXPECT_GE(result.value(QStringLiteral("checked")).toInt(), sources.size()) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

// A variable font whose rvrn rule applies from normalized weight 0.5, which
// its avar map puts at user 600 and design 650: the document says 650, and
// fontmake's build of it applies the rule where the font did, also when the
// font's layout was read while its variation tables were.
TEST(SourceExportTool, ARulesRegionGoesThroughTheAxisMap)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray out =
        test::runOracle(QStringLiteral("designspace_rule_check.py"), {test::vtfontPath(), folder.path()});
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    if (result.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << result.value(QStringLiteral("skipped")).toString().toStdString();
    EXPECT_EQ(result.value(QStringLiteral("condition")).toObject().value(QStringLiteral("minimum")).toDouble(), 650)
        << out.toStdString();
    const auto regions = [&](const char *aFont) {
        return QJsonDocument(result.value(QLatin1String(aFont)).toArray()).toJson(QJsonDocument::Compact).toStdString();
    };
    EXPECT_EQ(regions("source"), "[[0.5,1]]") << out.toStdString();
    EXPECT_EQ(regions("built"), regions("source"));
}

// Every file and folder below aFolder but the filler, each file with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &aFolder)
{
    QMap<QString, QByteArray> files;
    QDirIterator entries(aFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString name = QDir(aFolder).relativeFilePath(path);
        if (name == QLatin1String("filler"))
            continue;
        QFile file(path);
        files.insert(name, QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly) ? QByteArray("<folder>")
                                                                                     : file.readAll());
    }
    return files;
}

// A source written over another where the disk fills up part-way, or where
// nothing can be written: the export fails and says why, naming the file
// or folder, and the former source is there byte for byte, with nothing
// left beside it.
TEST(SourceExportTool, ASourceReplacedOnAFullDiskStaysAsItWas)
{
    const struct {
        const char *command;
        const char *target;
        bool readOnly;
        const char *cause;
    } cases[] = {
        {"ufo-export", "Test.ufo", false, "No space left on device"},
        {"designspace-export", "Test.designspace", false, "No space left on device"},
        {"glyphs-export", "Test.glyphs", false, "No space left on device"},
        {"ufo-export", "Test.ufo", true, "Read-only file system"},
    };
    const QString large = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.cause);
        test::TSmallFileSystem disk(1024);
        if (!disk.Mounted())
            GTEST_SKIP() << "mounting a small file system needs the right to mount";
        const QString target = disk.FilePath(QString::fromLatin1(c.target));
        const QString command = QString::fromLatin1(c.command);
        ASSERT_EQ(test::runChecked(test::vtfontPath(), {command, test::sourcePath(kFamily), target}), 0);
        if (c.readOnly)
            ASSERT_TRUE(disk.MakeReadOnly());
        else
            disk.Fill(64 * 1024);
        const QMap<QString, QByteArray> before = filesBelow(disk.Path());
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), {command, large, target});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.standardError.contains(c.cause)) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains(disk.Path().toUtf8())) << run.standardError.toStdString();
        EXPECT_EQ(filesBelow(disk.Path()), before);
    }
}

} // namespace
} // namespace vt
