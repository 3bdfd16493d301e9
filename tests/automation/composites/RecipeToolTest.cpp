// The developer tool's "recipes" subcommand over a recipe file: load, write
// back and load again; and glyphs of a real font built as composites.
#include "support/PrecomposedLetters.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// Latin-1 bytes with one name as a character reference, ids by name.
const QByteArray kRecipeFile =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Data><Composites>\n"
    "<Composite><GlyphName>\xE9.ss01</GlyphName><AdvanceWidth>600</AdvanceWidth>"
    "<Member id='1'><GlyphName>\xE9</GlyphName><XScale>0.8</XScale></Member>"
    "<Member id='2'><GlyphName>&#337;</GlyphName><GlyphMapping>779</GlyphMapping><Base>1</Base><YPos>-20</YPos></Member>"
    "<AlignVertical><Source><Member>2</Member><Position>Bottom</Position><Offset>50%</Offset></Source>"
    "<Dest><Member>1</Member><Position>0</Position><Offset>2em</Offset></Dest></AlignVertical>"
    "</Composite>\n"
    "<Composite><GlyphMapping>336</GlyphMapping><Member id='1'><GlyphMapping>79</GlyphMapping></Member>"
    "<Member id='2'><GlyphMapping>779</GlyphMapping><Pos>Auto</Pos></Member></Composite>\n";

// A file that can't be opened reads as empty, just like an empty file. Before two files are
// compared, their content is therefore checked in some other way, such as by a recipe count.
QByteArray readAll(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only when every byte was written. The file is closed when the function returns, so the
// tool started next sees all of it.
bool writeAll(const QString &aPath, const QByteArray &aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// Loads a recipe file, saves it and loads the saved copy. Equal JSON from both loads shows that
// saving lost nothing the tool reports.
TEST(RecipeToolTest, LoadSaveAndLoadAgainKeepEveryName)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.xml")), saved = dir.filePath(QStringLiteral("saved.xml"));
    // The constant leaves its Composites and Data elements open, so each test can add recipes of
    // its own before closing them.
    ASSERT_TRUE(writeAll(in, kRecipeFile + "</Composites></Data>"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("load"), in,
                                                    dir.filePath(QStringLiteral("first.json")), QStringLiteral("--save"),
                                                    saved}),
              0);
    const QByteArray written = readAll(saved);
    // The writer keeps the Latin-1 declaration and ends lines with a carriage return and line
    // feed, although the input used plain line feeds.
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(written));
    const QJsonObject first = QJsonDocument::fromJson(readAll(dir.filePath(QStringLiteral("first.json")))).object();
    EXPECT_EQ(first.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_TRUE(first.value(QStringLiteral("error")).isNull());
    const QJsonObject recipe = first.value(QStringLiteral("recipes")).toArray().at(0).toObject();
    // The single byte E9 has to be decoded by the encoding the file declares; read as UTF-8 it
    // would not be a valid character.
    EXPECT_EQ(recipe.value(QStringLiteral("glyphName")).toString(), QStringLiteral("\u00E9.ss01"));
    // Reference 337 is U+0151, which Latin-1 can't hold. The saved file therefore needs a
    // character reference as well, or the second load would give another name.
    EXPECT_EQ(recipe.value(QStringLiteral("members")).toArray().at(1).toObject().value(QStringLiteral("glyphNames")),
              QJsonArray{QStringLiteral("\u0151")});

    // The saved file is loaded without the save option, as only its JSON is needed for the
    // comparison.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("load"), saved,
                                                    dir.filePath(QStringLiteral("second.json"))}),
              0);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("second.json"))), readAll(dir.filePath(QStringLiteral("first.json"))));
}

// The file holds four recipes and the third has an unknown element. Loading stops there, so the
// count is 2: the faulty recipe isn't counted and the valid one after it isn't reached.
TEST(RecipeToolTest, UnknownElementStopsTheLoadAndFails)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.xml"));
    ASSERT_TRUE(writeAll(in, kRecipeFile + "<Composite><GlyphMapping>337</GlyphMapping><Foo/></Composite>"
                                           "<Composite><GlyphMapping>338</GlyphMapping></Composite></Composites></Data>"));
    const QString out = dir.filePath(QStringLiteral("out.json"));
    // A failure is expected here, so the run is captured with its exit code and error text instead
    // of being checked for success.
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("load"), in, out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("vtfont: recipes: Unknown attribute <Foo> at <Composite>"))
        << run.standardError.constData();
    // The JSON is written even though the tool exits with 1. It holds the recipes read so far and
    // the same message that went to standard error.
    const QJsonObject json = QJsonDocument::fromJson(readAll(out)).object();
    EXPECT_EQ(json.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_EQ(json.value(QStringLiteral("error")).toString(), QStringLiteral("Unknown attribute <Foo> at <Composite>"));
}

// Composes by name only and builds nothing. Both fonts must give the same text, so the expected
// names are those the two fonts share.
TEST(RecipeToolTest, ComposesFromTheGlyphsOfRealFonts)
{
    // Code points are printed in decimal: 470 is U+01D6, 237 is U+00ED and 271 is U+010F. The
    // first glyph uses the ready-made udieresis as its base, so it has two components and not
    // three.
    const char *expected = "[{\"components\":[\"udieresis\",\"uni0304\"],\"glyph\":\"uni01D6\",\"masterCodePoint\":470,"
                           "\"smallCap\":false,\"valid\":true},{\"components\":[\"dotlessi\",\"acutecomb\"],\"glyph\":"
                           "\"iacute\",\"masterCodePoint\":237,\"smallCap\":false,\"valid\":true},{\"components\":[\"d\","
                           "\"uni0315\"],\"glyph\":\"dcaron\",\"masterCodePoint\":271,\"smallCap\":false,\"valid\":true}]\n";
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf"}) {
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("compose"),
                                 test::systemFont(QString::fromLatin1(font)), QStringLiteral("uni01D6"),
                                 QStringLiteral("iacute"), QStringLiteral("dcaron")});
        EXPECT_EQ(run.exitCode, 0) << font << run.standardError.constData();
        EXPECT_EQ(run.standardOutput.toStdString(), expected) << font;
    }
}

// Runs the build with several argument lists, then looks inside a saved project to see that the
// composite is really there.
TEST(RecipeToolTest, BuildSavesTheCompositesAsAProject)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString project = dir.filePath(QStringLiteral("built.qzp"));
    const struct {
        // The first entry is the comma-separated list of glyphs, and options follow it. All of it
        // is appended after the font and project paths.
        QStringList extra;
        int exitCode;
        const char *output;
    } cases[] = {
        {{QStringLiteral("Aacute,dcaron")}, 0, "{\"processed\":[\"Aacute\",\"dcaron\"]}\n"},
        {{QStringLiteral("Aacute"), QStringLiteral("--keep-anchors")}, 0, "{\"processed\":[\"Aacute\"]}\n"},
        {{QStringLiteral("Aacute,Nope")}, 1, "vtfont: recipes: no glyph Nope\n"},
    };
    for (const auto &c : cases) {
        // The cases share one project path, so the file of the previous case is removed first.
        // Otherwise the check for its existence could pass on an old file.
        QFile::remove(project);
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(), QStringList{QStringLiteral("recipes"), QStringLiteral("build"), font, project} + c.extra);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.constData();
        // The result is expected on standard output and the message on standard error, so the exit
        // code decides which of them is compared.
        EXPECT_EQ((c.exitCode == 0 ? run.standardOutput : run.standardError).toStdString(), c.output);
        // One unknown name stops the whole build: "Aacute,Nope" leaves no project behind although
        // Aacute exists.
        EXPECT_EQ(QFile::exists(project), c.exitCode == 0) << c.output;
    }
    // The saved project holds the composite: the letter, then the mark.
    const QString dump = dir.filePath(QStringLiteral("dump.json"));
    // Built again because the last case of the loop removed the project and failed without writing
    // a new one.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("build"), font, project,
                                                    QStringLiteral("Aacute")}),
              0);
    ASSERT_EQ(test::runChecked(test::vtfontPath(),
                               {QStringLiteral("project"), QStringLiteral("dump"), project, dump, QStringLiteral("--glyphs")}),
              0);
    // The dump needs the glyphs option above for this array, which serves both to find Aacute and
    // to look up its components.
    const QJsonArray glyphs =
        QJsonDocument::fromJson(readAll(dump)).object()[QStringLiteral("font")].toObject()[QStringLiteral("glyphs")].toArray();
    QStringList components;
    // A component is stored as an index into the same array, so its name is found by looking
    // there. If Aacute is missing, or its first layer has no components, the list stays empty and
    // the comparison fails.
    for (const QJsonValue &glyph : glyphs)
        if (glyph[QStringLiteral("name")] == QStringLiteral("Aacute"))
            for (const QJsonValue &c : glyph[QStringLiteral("layers")][0][QStringLiteral("components")].toArray())
                components << glyphs[c[QStringLiteral("index")].toInt()][QStringLiteral("name")].toString();
    EXPECT_EQ(components, (QStringList{QStringLiteral("A"), QStringLiteral("acutecomb")}));
}

// A source opens for "recipes build" as for "source-dump"; the saved
// project's dump shows the expressions the composer gave each glyph.
TEST(RecipeToolTest, BuildOpensSourcesAndTheDumpShowsTheGlyphsExpressions)
{
    QTemporaryDir dir;
    const QString ufo = dir.filePath(QStringLiteral("Recipe.ufo"));
    // Makes a source with a letter, a mark of zero width centred on its origin, and an Aacute of
    // width 500 without an outline. The path to save to reaches the script as its first argument.
    test::runOraclePython("import sys, ufoLib2\n"
                          "font = ufoLib2.Font()\n"
                          "font.info.familyName, font.info.styleName, font.info.unitsPerEm = 'Recipe', 'Regular', 1000\n"
                          "for name, code, box in (('A', 0x41, (0, 0, 500, 700)), ('acutecomb', 0x301, (-100, 750, 100, 900)),\n"
                          "                        ('Aacute', 0xC1, None)):\n"
                          "    glyph = font.newGlyph(name)\n"
                          "    glyph.unicodes, glyph.width = [code], 0 if name == 'acutecomb' else 500\n"
                          "    if box:\n"
                          "        pen = glyph.getPen()\n"
                          "        pen.moveTo(box[:2]); pen.lineTo((box[2], box[1])); pen.lineTo(box[2:])\n"
                          "        pen.lineTo((box[0], box[3])); pen.closePath()\n"
                          "font.save(sys.argv[1])\n",
                          {ufo});
    const QString dump = dir.filePath(QStringLiteral("dump.json"));
    // Dumping the source first shows that it opens at all, which separates a reading problem from
    // a build problem. The same dump file is written again from the project later on.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("source-dump"), ufo, dump}), 0);
    const QString project = dir.filePath(QStringLiteral("built.qzp"));
    const test::ProgramRun run = test::runProgram(
        test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("build"), ufo, project, QStringLiteral("Aacute")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();
    EXPECT_EQ(run.standardOutput.toStdString(), "{\"processed\":[\"Aacute\"]}\n");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("source-dump"), project, dump}), 0);
    // Stays empty when Aacute isn't found. The checks for "lsb" and "aw" then fail, which matters
    // because an absent "rsb" reads as an empty string, just like an rsb without an expression.
    QJsonObject expressions;
    const QJsonObject font = QJsonDocument::fromJson(readAll(dump)).object()[QStringLiteral("font")].toObject();
    for (const QJsonValue &glyph : font[QStringLiteral("glyphs")].toArray())
        if (glyph[QStringLiteral("name")] == QStringLiteral("Aacute"))
            expressions = glyph[QStringLiteral("expressions")].toObject();
    EXPECT_EQ(expressions[QStringLiteral("lsb")].toString(), QStringLiteral("base()"));
    EXPECT_EQ(expressions[QStringLiteral("aw")].toString(), QStringLiteral("base()"));
    EXPECT_EQ(expressions[QStringLiteral("rsb")].toString(), QString());
}

// The recipe file the program ships is its generator's output, in the form
// the program writes recipe files, and the program reads it whole.
TEST(RecipeToolTest, TheShippedRecipeFileIsItsGeneratorsOutputAndReadsWhole)
{
    QTemporaryDir dir;
    const QString shipped = test::sourcePath(QStringLiteral("data/Composites/CompositeData.xml"));
    const QString generated = dir.filePath(QStringLiteral("generated.xml"));
    ASSERT_EQ(test::runChecked(test::oraclePython(),
                               {test::sourcePath(QStringLiteral("tools/gen_composite_data.py")), generated}),
              0);
    const QByteArray bytes = readAll(shipped);
    // Without this check an unreadable shipped file would count as empty, and the comparisons
    // after it would mean nothing.
    ASSERT_FALSE(bytes.isEmpty());
    // The files are compared inside EXPECT_TRUE so that a failure prints the hint and not the
    // content of both files.
    EXPECT_TRUE(readAll(generated) == bytes) << "run tools/gen_composite_data.py";

    const QString json = dir.filePath(QStringLiteral("recipes.json")), saved = dir.filePath(QStringLiteral("saved.xml"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("recipes"), QStringLiteral("load"), shipped, json,
                                                    QStringLiteral("--save"), saved}),
              0);
    const QJsonObject read = QJsonDocument::fromJson(readAll(json)).object();
    const QJsonArray recipes = read.value(QStringLiteral("recipes")).toArray();
    // Every recipe in the text must have been loaded. The closing bracket in the search text keeps
    // the enclosing Composites element out of the count.
    EXPECT_EQ(recipes.size(), bytes.count("<Composite>"));
    // The recipe lines come back as the program writes them; the comments
    // name each recipe by the reference data the tool has loaded.
    auto dataLines = [](const QByteArray &aText) {
        QList<QByteArray> lines;
        for (const QByteArray &line : aText.split('\n'))
            if (!line.trimmed().startsWith("<!--"))
                lines << line.left(line.indexOf("<!--"));
        return lines;
    };
    // Comment lines are left out on both sides, since their wording depends on the reference data
    // the tool has loaded and not on the recipes.
    EXPECT_TRUE(dataLines(readAll(saved)) == dataLines(bytes));
}

// A font whose precomposed letters are empty gets them from the shipped
// recipes: each a composite of the glyphs its canonical decomposition names,
// in order, every mark centred within its base's box.
TEST(RecipeToolTest, TheShippedRecipesCompleteEmptyPrecomposedLetters)
{
    QTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("empty.ttf")), project = dir.filePath(QStringLiteral("done.qzp"));
    const QString exported = dir.filePath(QStringLiteral("out"));
    // The export target is a directory, and it is created before the tool runs.
    ASSERT_TRUE(QDir().mkpath(exported));
    test::writeFontWithEmptyPrecomposedLetters(font);
    // The completion command runs over all glyphs of the font and saves its result as a project,
    // so the font made for the test is left as it was.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("cmd"), font, project,
                                                    QStringLiteral("CompleteComposites"),
                                                    QStringLiteral("ccCompositeData"), QStringLiteral("--select"),
                                                    QStringLiteral("all")}),
              0);
    // The project is exported to TrueType before anything is checked, so the test covers the
    // outlines and references a finished font carries, not just the state kept in the project.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("export"), project, exported, QStringLiteral("--ttf")}),
              0);
    // The check gets only the export directory, so both tool runs must have succeeded, which the
    // assertions above make sure of.
    test::expectPrecomposedLettersComposed(exported);
}

} // namespace
} // namespace vt
