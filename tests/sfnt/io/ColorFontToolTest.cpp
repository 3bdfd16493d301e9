// Colour fonts built by fontTools (tools/oracle/colour_fixtures.py) through
// the developer tool: "color" reports each colour glyph's mode, layers, SVG
// size and colour metrics issue; "open" reports the colour layers left out
// and the COLR version 1 table not read; a layer order changed in the
// project reaches the exported COLR table.
#include "support/TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt::test;

namespace {

struct ColourFixtures {
    QTemporaryDir folder;
    ColourFixtures() { runOracle(QStringLiteral("colour_fixtures.py"), {folder.path()}); }
    QString path(const char *aName) const { return folder.filePath(QString::fromLatin1(aName)); }
};

ProgramRun vtfont(const QStringList &aArguments)
{
    return runProgram(vtfontPath(), aArguments, 120000);
}

QJsonObject runJson(const QStringList &aArguments)
{
    const ProgramRun run = vtfont(aArguments);
    EXPECT_EQ(run.exitCode, 0) << aArguments.join(u' ').toStdString() << '\n' << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

} // namespace

TEST(ColorFontTool, ColorReportsModesLayersAndIssuesInGlyphOrder)
{
    ColourFixtures f;
    const ProgramRun run = vtfont({QStringLiteral("color"), f.path("colour.ttf")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // A: two layers; B: the SVG rectangle (its table id taken out); C: its
    // layer in entry 5 left out, its other layer advancing 700 under 1000.
    EXPECT_EQ(run.standardOutput.trimmed().toStdString(),
              "{\"glyphs\":["
              "{\"index\":1,\"name\":\"A\",\"mode\":\"colr\",\"layers\":[[2,0],[3,1]],\"svgBytes\":0,"
              "\"colorMetricsIssues\":false},"
              "{\"index\":4,\"name\":\"B\",\"mode\":\"svg\",\"layers\":[],\"svgBytes\":110,"
              "\"colorMetricsIssues\":false},"
              "{\"index\":5,\"name\":\"C\",\"mode\":\"colr\",\"layers\":[[6,0]],\"svgBytes\":0,"
              "\"colorMetricsIssues\":true}]}");

    const ProgramRun missing = vtfont({QStringLiteral("color"), f.path("none.ttf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardOutput.isEmpty());
    EXPECT_TRUE(missing.standardError.contains("none.ttf")) << missing.standardError.toStdString();
}

TEST(ColorFontTool, OpeningSaysWhatColourWasNotRead)
{
    struct Case {
        const char *font;
        const char *warning;
    };
    const Case cases[] = {
        {"colour.ttf", "COLR: colour layers left out (missing glyph or palette entry): 1"},
        {"colr1.ttf", "COLR version 1 colour glyphs are not imported; exporting the font drops them."},
    };
    ColourFixtures f;
    for (const Case &c : cases) {
        const QJsonObject report = runJson({QStringLiteral("open"), f.path(c.font)});
        EXPECT_EQ(report[QStringLiteral("status")].toString(), QStringLiteral("arSucceeded")) << c.font;
        const QString messages = report[QStringLiteral("messages")].toArray().first().toString();
        EXPECT_TRUE(messages.contains(QStringLiteral("not all of it could be read"))) << c.font;
        EXPECT_TRUE(messages.contains(QString::fromLatin1(c.warning))) << messages.toStdString();
    }
    // A version 1 table leaves the glyphs without colour.
    const ProgramRun run = vtfont({QStringLiteral("color"), f.path("colr1.ttf")});
    EXPECT_EQ(run.standardOutput.trimmed().toStdString(), "{\"glyphs\":[]}");
}

TEST(ColorFontTool, ALayerSentToBackStaysThereInTheExportedFont)
{
    ColourFixtures f;
    const QString first = f.folder.filePath(QStringLiteral("first"));
    const QString second = f.folder.filePath(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    // The font becomes a project as the program saves it, export settings
    // included; then A.l1 (layer 1) goes to the back, one undoable step.
    runJson({QStringLiteral("roundtrip"), f.path("colour.ttf"), first});
    const QString project = first + QStringLiteral("/ColourFixture-Regular.qzp");
    const QString reordered = f.folder.filePath(QStringLiteral("reordered.qzp"));
    const QJsonObject step = runJson({QStringLiteral("cmd"), project, reordered, QStringLiteral("ColorGlyphOrder"),
                                      QStringLiteral("A"), QStringLiteral("oaSendToBack"), QStringLiteral("1"),
                                      QStringLiteral("--undo-check")});
    EXPECT_EQ(step[QStringLiteral("steps")].toArray(), QJsonArray{QStringLiteral("Glyph 1 - Send To Back")});
    EXPECT_TRUE(step[QStringLiteral("undoIdentical")].toBool());
    EXPECT_TRUE(step[QStringLiteral("redoIdentical")].toBool());
    const QJsonObject color = QJsonDocument::fromJson(vtfont({QStringLiteral("color"), reordered}).standardOutput).object();
    EXPECT_EQ(color[QStringLiteral("glyphs")][0][QStringLiteral("layers")].toArray(),
              (QJsonArray{QJsonArray{3, 1}, QJsonArray{2, 0}}));

    runJson({QStringLiteral("roundtrip"), reordered, second});
    const QByteArray layers = runOraclePython(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "font = TTFont(sys.argv[1])\n"
        "a = font.getBestCmap()[0x41]\n"
        "print(','.join('%s/%d' % (l.name, l.colorID) for l in font['COLR'].ColorLayers[a]))\n",
        {second + QStringLiteral("/ColourFixture-Regular.ttf")});
    // The export gives the glyphs production names: A keeps its own, as the
    // glyph list has it.
    EXPECT_EQ(layers.trimmed().toStdString(), "A.l1/1,A.l0/0");
}
