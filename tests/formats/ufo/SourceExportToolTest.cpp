// The designspace and Glyphs exports end to end through the developer tool,
// checked by the outside readers: designspaceLib, ufoLib2, fontmake and
// glyphsLib.
#include "support/TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

} // namespace
} // namespace vt
