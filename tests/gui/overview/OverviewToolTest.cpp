// The developer tool's "categories", "rows" and "search" against fontTools'
// reading of the same fonts.
#include "support/TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt::test;

namespace {

QString dejaVu()
{
    return systemFont("truetype/dejavu/DejaVuSans.ttf");
}

QJsonDocument runTool(const QStringList &aArguments)
{
    const ProgramRun run = runProgram(vtfontPath(), aArguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput);
}

// The nodes by path.
QHash<QString, QJsonObject> categories(const QString &aFont)
{
    QHash<QString, QJsonObject> result;
    for (const QJsonValue &node : runTool({"categories", aFont}).array())
        result.insert(node["path"].toString(), node.toObject());
    return result;
}

} // namespace

TEST(OverviewTool, CountsAndBlockProgressAgreeWithFontTools)
{
    const QJsonObject expected =
        QJsonDocument::fromJson(runOracle("overview_counts.py", {dejaVu(), sourcePath("data/Unicode/UnicodeData.txt"),
                                                                 sourcePath("data/Unicode/Blocks.txt")}))
            .object();
    ASSERT_FALSE(expected.isEmpty());
    const auto nodes = categories(dejaVu());
    const QHash<QString, QString> paths{
        {"Glyphs", "Glyphs"},       {"Unmapped", "Glyphs/Unmapped"}, {"Multi Mapped", "Glyphs/Multi Mapped"},
        {"Characters", "Characters"}, {"Empty", "Glyphs/Empty"},     {"Simple", "Glyphs/Simple"},
        {"Composite", "Glyphs/Composite"}, {"Member", "Glyphs/Composite/Member"},
    };
    for (const QString &key : expected.keys()) {
        if (key == "blocks")
            continue;
        const QString path = paths.value(key, "Characters/" + key);
        ASSERT_TRUE(nodes.contains(path)) << path.toStdString();
        EXPECT_EQ(nodes[path]["count"].toInt(), expected[key].toInt()) << path.toStdString();
    }
    EXPECT_TRUE(nodes["Glyphs/Composite/Member"]["visible"].toBool());
    EXPECT_EQ(nodes["Glyphs/Composite/Member"]["depth"].toInt(), 2);
    QStringList shownBlocks;
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it.key().startsWith("Unicode/") && it.key() != "Unicode/Undefined Characters" && it.value()["visible"].toBool())
            shownBlocks << it.key().mid(8);
    shownBlocks.sort();
    QStringList expectedBlocks = expected["blocks"].toObject().keys();
    expectedBlocks.sort();
    EXPECT_EQ(shownBlocks, expectedBlocks);
    for (const QString &block : expectedBlocks)
        EXPECT_EQ(nodes["Unicode/" + block]["progress"].toString(), expected["blocks"][block].toString())
            << block.toStdString();
    EXPECT_TRUE(nodes["Characters"]["visible"].toBool());
    EXPECT_FALSE(nodes["All Symbols"]["visible"].toBool());
    EXPECT_FALSE(nodes["Glyphs/Masters and Layers"]["visible"].toBool()) << "no masters for a static font";
}

TEST(OverviewTool, ASymbolFontShowsAllSymbolsInstead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("symbol.ttf");
    runOraclePython(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(['.notdef', 'a', 'b'])
fb.setupCharacterMap({0x61: 'a'})
subtable = cmap_format_4(4)
subtable.platformID, subtable.platEncID, subtable.language = 3, 0, 0
subtable.cmap = {0xF041: 'a', 0xF042: 'b'}
pen = TTGlyphPen(None)
fb.setupGlyf({n: pen.glyph() for n in ['.notdef', 'a', 'b']})
fb.font['cmap'].tables = [subtable]
fb.setupHorizontalMetrics({n: (500, 0) for n in ['.notdef', 'a', 'b']})
fb.setupHorizontalHeader()
fb.setupNameTable({'familyName': 'Sym', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)",
                    {path});
    const auto nodes = categories(path);
    ASSERT_TRUE(nodes.contains("All Symbols"));
    EXPECT_TRUE(nodes["All Symbols"]["visible"].toBool());
    EXPECT_EQ(nodes["All Symbols"]["count"].toInt(), 2);
    for (const char *hidden : {"Characters", "Scripts", "Unicode"})
        EXPECT_FALSE(nodes[hidden]["visible"].toBool()) << hidden;
}

TEST(OverviewTool, MastersShowForAVariableFontOnly)
{
    const QString inter = systemFont("truetype/inter-vf/Inter.var.ttf");
    if (!QFile::exists(inter))
        GTEST_SKIP() << "fonts-inter-variable is not installed";
    const auto nodes = categories(inter);
    EXPECT_TRUE(nodes["Glyphs/Masters and Layers"]["visible"].toBool());
    int shown = 0;
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it.key().startsWith("Glyphs/Masters and Layers/") && it.value()["visible"].toBool()) {
            ++shown;
            EXPECT_GT(it.value()["count"].toInt(), 0) << it.key().toStdString();
            EXPECT_LE(it.value()["count"].toInt(), nodes["Glyphs"]["count"].toInt()) << it.key().toStdString();
        }
    EXPECT_GT(shown, 1);
}

TEST(OverviewTool, RowsOfABlockAndTheirWidthBands)
{
    const QJsonObject result = runTool({"rows", dejaVu(), "Unicode/Basic Latin", "--group", "width"}).object();
    EXPECT_EQ(result["caption"].toString(), "Basic Latin");
    const QByteArray expected = runOraclePython(R"(
import sys, json
sys.path.insert(0, sys.argv[2])
from fontTools.ttLib import TTFont
from importer_cmap import importer_cmap
font = TTFont(sys.argv[1])
cmap, _ = importer_cmap(font)
print(json.dumps({str(cp): [font.getGlyphID(cmap[cp]), font['hmtx'][cmap[cp]][0]] for cp in cmap if cp <= 0x7F}))
)",
                                                {dejaVu(), sourcePath("tools/oracle")});
    const QJsonObject byCodePoint = QJsonDocument::fromJson(expected).object();
    int rows = 0;
    int previousLow = -1;
    for (const QJsonValue &group : result["groups"].toArray()) {
        const QStringList words = group["caption"].toString().split(' ');
        ASSERT_EQ(words.size(), 4);
        const int low = words[1].toInt();
        EXPECT_GT(low, previousLow);
        previousLow = low;
        for (const QJsonValue &row : group["rows"].toArray()) {
            ++rows;
            const QJsonArray truth = byCodePoint[QString::number(row["codePoint"].toInt())].toArray();
            EXPECT_EQ(row["kind"].toString(), "character");
            EXPECT_EQ(row["glyph"].toInt(), truth[0].toInt());
            EXPECT_EQ(row["width"].toInt(), truth[1].toInt());
            EXPECT_GE(row["width"].toInt(), low);
            EXPECT_LE(row["width"].toInt(), low + 9);
        }
    }
    EXPECT_EQ(rows, byCodePoint.size());
    const QJsonObject none = runTool({"rows", dejaVu(), "Glyphs/Color"}).object();
    EXPECT_TRUE(none["groups"].toArray().isEmpty()) << "an empty set has no buckets";
    const ProgramRun missing = runProgram(vtfontPath(), {"rows", dejaVu(), "Nowhere"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardOutput.isEmpty());
}

TEST(OverviewTool, SearchListsUnmappedGlyphsThenCharacters)
{
    struct Case {
        QStringList arguments;
        const char *python; // the test on a glyph name n
    };
    const Case cases[] = {
        {{"a"}, "n.startswith('a')"},
        {{"uni", "--fields", "name", "--flags", "case"}, "'uni' in n"},
        {{"Eng", "--fields", "name", "--flags", "whole"}, "n.upper() == 'ENG'"},
        {{"*.sc", "--fields", "name", "--flags", "case"}, "n.endswith('.sc')"},
    };
    for (const Case &c : cases) {
        QStringList arguments{"search", dejaVu()};
        arguments << c.arguments;
        const QJsonObject result = runTool(arguments).object();
        const QByteArray code = QByteArray(R"(
import sys, json
sys.path.insert(0, sys.argv[2])
from fontTools.ttLib import TTFont
from importer_cmap import importer_cmap
font = TTFont(sys.argv[1])
cmap, _ = importer_cmap(font)
mapped = set(cmap.values())
test = lambda n: )") + c.python + R"(
rows = [{'kind': 'glyph', 'glyph': i} for i, n in enumerate(font.getGlyphOrder()) if n not in mapped and test(n)]
rows += [{'kind': 'character', 'glyph': font.getGlyphID(cmap[cp]), 'codePoint': cp} for cp in sorted(cmap) if test(cmap[cp])]
print(json.dumps(rows))
)";
        const QJsonArray expected = QJsonDocument::fromJson(runOraclePython(code, {dejaVu(), sourcePath("tools/oracle")})).array();
        EXPECT_EQ(result["rows"].toArray(), expected) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result["count"].toInt(), expected.size());
        EXPECT_TRUE(result["caption"].toString().startsWith("Search \"" + c.arguments[0] + "\""));
    }
}
