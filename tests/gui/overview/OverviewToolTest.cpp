// The developer tool's "categories", "rows", "search" and "overview" against
// fontTools' reading of the same fonts.
#include "support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt::test;

namespace {

// Tool and fontTools are given this same path, so counts and names are compared on one installed
// file.
QString dejaVu()
{
    return systemFont("truetype/dejavu/DejaVuSans.ttf");
}

QJsonDocument runTool(const QStringList &aArguments)
{
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // run the test goes on, and output that is not JSON gives a null document whose array and
    // object are empty.
    const ProgramRun run = runProgram(vtfontPath(), aArguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput);
}

// The nodes by path.
QHash<QString, QJsonObject> categories(const QString &aFont)
{
    // Keys are full paths such as "Glyphs/Composite/Member". The hash keeps no order, so callers
    // look nodes up or sort what they collect.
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
    // Translates the oracle's short names into tree paths. A name that is not listed is looked for
    // under Characters.
    const QHash<QString, QString> paths{
        {"Glyphs", "Glyphs"},       {"Unmapped", "Glyphs/Unmapped"}, {"Multi Mapped", "Glyphs/Multi Mapped"},
        {"Characters", "Characters"}, {"Empty", "Glyphs/Empty"},     {"Simple", "Glyphs/Simple"},
        {"Composite", "Glyphs/Composite"}, {"Member", "Glyphs/Composite/Member"},
    };
    for (const QString &key : expected.keys()) {
        if (key == "blocks")
            continue;
        const QString path = paths.value(key, "Characters/" + key);
        // Looking up a missing path in the const hash gives an empty object with count 0, which
        // would agree with an expected 0, so presence is tested first.
        ASSERT_TRUE(nodes.contains(path)) << path.toStdString();
        EXPECT_EQ(nodes[path]["count"].toInt(), expected[key].toInt()) << path.toStdString();
    }
    EXPECT_TRUE(nodes["Glyphs/Composite/Member"]["visible"].toBool());
    // Depth counts from 0 at the top: Glyphs is 0, Composite 1 and Member 2.
    EXPECT_EQ(nodes["Glyphs/Composite/Member"]["depth"].toInt(), 2);
    // The prefix "Unicode/" is 8 characters long, so mid(8) turns "Unicode/Basic Latin" into
    // "Basic Latin". Undefined Characters is skipped because it is no block of the Unicode list.
    QStringList shownBlocks;
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it.key().startsWith("Unicode/") && it.key() != "Unicode/Undefined Characters" && it.value()["visible"].toBool())
            shownBlocks << it.key().mid(8);
    // Both lists are sorted because the hash yields its nodes in no fixed order.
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
    // The assignment to the cmap's tables replaces the map set up before it, so the saved font has
    // just the symbol subtable (platform 3, encoding 0). Its two entries, 0xF041 and 0xF042, are
    // the 2 symbols counted below.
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
    // Each visible master must hold at least one glyph and no more than the font has. The final
    // check asks for two masters or more.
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
    // The oracle gives glyph index and advance width for each mapped code point up to 0x7F. JSON
    // keys are text, so 0x41 is found under "65".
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
    // Starts below zero so that a first band beginning at 0 still counts as rising.
    int previousLow = -1;
    for (const QJsonValue &group : result["groups"].toArray()) {
        const QStringList words = group["caption"].toString().split(' ');
        ASSERT_EQ(words.size(), 4);
        // The second of the caption's four words is the band's lower bound, and a band spans ten
        // units: a lower bound of 600 takes widths from 600 to 609.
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
    // The loop checks the rows that are there; the total shows whether a character was left out.
    EXPECT_EQ(rows, byCodePoint.size());
    const QJsonObject none = runTool({"rows", dejaVu(), "Glyphs/Color"}).object();
    EXPECT_TRUE(none["groups"].toArray().isEmpty()) << "an empty set has no buckets";
    // An unknown path is an error, unlike the known but empty category above, so the program is
    // run directly instead of through runTool, which expects exit code 0.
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
    // Each search is paired with the Python test that picks the same names. The whole-name search
    // ignores case, so "Eng" and "ENG" would both match, and the star stands for whatever precedes
    // ".sc".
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
        // The case's expression is spliced in as the body of the lambda. Expected rows are the
        // unmapped glyphs in index order, then one row per code point in ascending order, so a
        // glyph with two code points appears twice. Unmapped rows carry no codePoint at all.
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
        // The arrays are compared whole, so the order of the rows and the set of fields in each
        // must agree too.
        EXPECT_EQ(result["rows"].toArray(), expected) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result["count"].toInt(), expected.size());
        EXPECT_TRUE(result["caption"].toString().startsWith("Search \"" + c.arguments[0] + "\""));
    }
}

namespace {

// One glyph as fontTools reads it. The box is left, bottom, right and top in font units, and is
// empty for a glyph without an outline box.
struct TOracleGlyph {
    QString name;
    QList<int> codePoints;
    QJsonArray box;
};

// The position in the returned list serves the tests as the glyph index, so the oracle's order
// must be kept. The units per em come back through the second parameter.
QList<TOracleGlyph> oracleGlyphs(const QString &aFont, int &aUnitsPerEm)
{
    const QJsonObject oracle = QJsonDocument::fromJson(runOracle("overview_cells.py", {aFont})).object();
    aUnitsPerEm = oracle["unitsPerEm"].toInt();
    QList<TOracleGlyph> result;
    for (const QJsonValue &glyph : oracle["glyphs"].toArray()) {
        QList<int> codePoints;
        for (const QJsonValue &cp : glyph["codePoints"].toArray())
            codePoints << cp.toInt();
        result.append({glyph["name"].toString(), codePoints, glyph["box"].toArray()});
    }
    return result;
}

QJsonArray allCells(const QJsonObject &aOverview)
{
    // Groups are joined in the order shown, so a test can check the order of the cells over the
    // whole grid.
    QJsonArray cells;
    for (const QJsonValue &group : aOverview["groups"].toArray())
        for (const QJsonValue &cell : group["cells"].toArray())
            cells.append(cell);
    return cells;
}

// The box of the pixels darker than mid-grey inside a rectangle; empty when none.
QRect darkPixels(const QImage &aImage, const QRect &aArea)
{
    // A default QRect is null, and uniting it with the first dark pixel gives that pixel alone.
    // QRect's right and bottom are the last pixels inside, hence the <= in both loops.
    QRect box;
    for (int y = aArea.top(); y <= aArea.bottom(); ++y)
        for (int x = aArea.left(); x <= aArea.right(); ++x)
            if (qGray(aImage.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(OverviewTool, TheGridShowsEveryGlyphInIndexOrderWithItsName)
{
    int unitsPerEm = 0;
    const QList<TOracleGlyph> glyphs = oracleGlyphs(dejaVu(), unitsPerEm);
    QTemporaryDir folder;
    const QJsonObject overview = runTool({"overview", dejaVu(), folder.path(), "--select", "3,5,10-20"}).object();
    const QJsonArray cells = allCells(overview);
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(cells.size(), glyphs.size());
    for (int i = 0; i < cells.size(); ++i) {
        ASSERT_EQ(cells[i]["glyph"].toInt(), i);
        EXPECT_EQ(cells[i]["caption"].toString(), glyphs[i].name) << i;
        // The argument "3,5,10-20" mixes single indexes with a range, and both ends of the range
        // are selected.
        EXPECT_EQ(cells[i]["selected"].toBool(), i == 3 || i == 5 || (i >= 10 && i <= 20)) << i;
    }
    EXPECT_EQ(overview["cellWidth"].toInt(), 84);
    // The caption's height is added before rounding: a caption of 14 would give 108.15 and so a
    // cell of 108.
    EXPECT_EQ(overview["cellHeight"].toInt(), qRound(94.15 + overview["captionHeight"].toInt()));
    EXPECT_TRUE(QImage(folder.filePath("categories.ppm")).size() == QSize(250, 600));
}

TEST(OverviewTool, CodePointOrderPutsUnmappedGlyphsLast)
{
    int unitsPerEm = 0;
    const QList<TOracleGlyph> glyphs = oracleGlyphs(dejaVu(), unitsPerEm);
    QTemporaryDir folder;
    const QJsonArray cells =
        allCells(runTool({"overview", dejaVu(), folder.path(), "--sort", "codepoint", "--caption", "index"}).object());
    ASSERT_EQ(cells.size(), glyphs.size());
    // Holds code point and glyph index of the cell before. The pair -1,-1 is below that of any
    // mapped glyph, so the first cell passes.
    std::pair<int, int> previous{-1, -1};
    bool unmappedSeen = false;
    for (const QJsonValue &cell : cells) {
        const int glyph = cell["glyph"].toInt();
        const int codePoint = cell["codePoint"].toInt();
        EXPECT_EQ(cell["caption"].toString(), "#" + QString::number(glyph));
        if (codePoint < 0) {
            EXPECT_TRUE(glyphs[glyph].codePoints.isEmpty()) << glyph;
            // The first unmapped glyph follows a mapped one whose index may be higher, so index
            // order is tested from the second unmapped glyph on.
            EXPECT_TRUE(!unmappedSeen || glyph > previous.second) << "unmapped glyphs in index order";
            unmappedSeen = true;
        } else {
            EXPECT_TRUE(glyphs[glyph].codePoints.contains(codePoint)) << glyph;
            EXPECT_FALSE(unmappedSeen) << "a mapped glyph after the unmapped ones: " << glyph;
            // Pairs compare by code point first and then by glyph index, and equal pairs fail, so
            // a repeated cell would be noticed.
            EXPECT_TRUE(std::pair(codePoint, glyph) > previous) << glyph;
        }
        previous = {codePoint, glyph};
    }
}

// Each unselected cell on screen holds its glyph's ink where the painter's
// scale and origin put fontTools' box, to within a pixel of antialiasing.
TEST(OverviewTool, GlyphInkSitsWhereTheBoxesSay)
{
    int unitsPerEm = 0;
    const QList<TOracleGlyph> glyphs = oracleGlyphs(dejaVu(), unitsPerEm);
    QTemporaryDir folder;
    const QJsonObject overview = runTool({"overview", dejaVu(), folder.path(), "--category", "Characters",
                                          "--zoom", "60", "--grid", "1.2", "--size", "900x700"})
                                     .object();
    const QImage image(folder.filePath("overview.ppm"));
    ASSERT_EQ(image.size(), QSize(900, 700));
    const int caption = overview["captionHeight"].toInt();
    int checked = 0;
    for (const QJsonValue &cell : allCells(overview)) {
        const QJsonArray r = cell["rect"].toArray();
        const QRect rect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
        const QJsonArray box = glyphs[cell["glyph"].toInt()].box;
        // The tool also lists cells outside the picture. Those cut by its top or bottom edge are
        // passed over, as are glyphs without a box.
        if (rect.top() < 0 || rect.bottom() >= image.height() || box.isEmpty())
            continue;
        // Leaves out the caption and a one-pixel margin, so that dark pixels of the text or the
        // cell's edge are not taken for the glyph's ink.
        const QRect area = rect.adjusted(1, caption + 1, -1, -1);
        const int height = rect.height() - caption;
        // One em takes 0.65 / 1.2 of the height below the caption, where 1.2 is the --grid value
        // given above. A height of 120 gives 65 pixels per em.
        const double scale = height * (0.65 / 1.2) / unitsPerEm;
        // Centres the box, not the advance width. For a box from 100 to 1100 at a scale of 0.03
        // the origin lies 18 pixels left of the cell's middle.
        const double originX = rect.left() + rect.width() / 2 - 0.5 * scale * (box[0].toInt() + box[2].toInt());
        // The baseline lies at 0.7 of that height, rounded to a whole pixel: 84 pixels below the
        // caption for a height of 120.
        const double originY = rect.top() + caption + std::floor(height * 0.7 + 0.5);
        // Font coordinates rise upwards and image rows run downwards, so the box's upper value
        // box[3] gives the top edge and box[1] the bottom.
        const QRectF expected(QPointF(originX + scale * box[0].toInt(), originY - scale * box[3].toInt()),
                              QPointF(originX + scale * box[2].toInt(), originY - scale * box[1].toInt()));
        // Ink that would reach past the measured area cannot be compared, and boxes under 3 pixels
        // are too small for the grey threshold to find their edges reliably.
        if (!QRectF(area).contains(expected) || expected.width() < 3 || expected.height() < 3)
            continue;
        const QRect ink = darkPixels(image, area);
        const QString where = cell["caption"].toString();
        EXPECT_NEAR(ink.left(), expected.left(), 1.5) << where.toStdString();
        // The last dark pixel is one less than the edge that QRectF describes, so 1 is added on
        // the right and at the bottom.
        EXPECT_NEAR(ink.right() + 1, expected.right(), 1.5) << where.toStdString();
        EXPECT_NEAR(ink.top(), expected.top(), 1.5) << where.toStdString();
        EXPECT_NEAR(ink.bottom() + 1, expected.bottom(), 1.5) << where.toStdString();
        ++checked;
    }
    // Many cells are passed over above, so this makes sure that a fair number was really measured.
    EXPECT_GT(checked, 20);
}

TEST(OverviewTool, ThePanelLeavesOutChildrenOfCollapsedNodes)
{
    QTemporaryDir folder;
    // The two collapsed captions are separated by a bar, and the one with a space stands in
    // quotes.
    const QJsonArray tree =
        runTool({"overview", dejaVu(), folder.path(), "--collapsed", "Glyphs|\"OT Class\""}).object()["tree"].toArray();
    QStringList captions;
    for (const QJsonValue &node : tree)
        captions << node["caption"].toString();
    ASSERT_TRUE(captions.contains("Glyphs"));
    EXPECT_FALSE(captions.contains("Simple")) << "a child of the collapsed Glyphs";
    EXPECT_TRUE(captions.contains("Characters"));
    // Characters was not named as collapsed, so its child must still be listed.
    EXPECT_TRUE(captions.contains("Uppercase Letters"));
    for (const QJsonValue &node : tree) {
        if (node["caption"] == "Glyphs") {
            EXPECT_FALSE(node["expanded"].toBool());
            EXPECT_TRUE(node["selected"].toBool()) << "a new document shows Glyphs";
            // This figure is written into the test instead of being read through fontTools, so it
            // depends on the installed DejaVuSans.
            EXPECT_EQ(node["progress"].toString(), "6253");
        }
    }
}
