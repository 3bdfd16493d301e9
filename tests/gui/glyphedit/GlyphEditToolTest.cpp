// The developer tool's "snap", "smarttext" and "freedraw" against the same
// rules computed apart on fontTools' outlines (tools/oracle/glyphedit_oracle.py).
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vt::test;

namespace {

// Runs the vtfont program as a separate process and lets a Python oracle judge its output. In the
// comparing tests the input, written by the oracle or by the test, goes into a temporary folder,
// the tool reads it, its standard output is saved as a file, and the oracle compares that file
// with its own results. The last test feeds the tool bad input and checks how it fails, without
// the oracle.
QString dejaVu()
{
    return systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
}

// A failed run is recorded but the output is still returned: the function has a result, so the
// fatal ASSERT macros cannot be used here.
QByteArray runTool(const QStringList &aArguments)
{
    const ProgramRun run = runProgram(vtfontPath(), aArguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return run.standardOutput;
}

// Opening with WriteOnly empties an existing file, so loops can reuse one name. The file is closed
// when the function returns, before another program reads it. The ASSERT leaves only this
// function, not the calling test.
void writeFile(const QString &aFileName, const QByteArray &aBytes)
{
    QFile file(aFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

// The oracle's last line, "<n> cases, <m> differ", with what came before it.
void expectNoDifference(const QByteArray &aReport)
{
    // The blank before the 0 matters: without it a report ending in "10 differ" would pass as
    // well.
    EXPECT_TRUE(aReport.trimmed().endsWith(" 0 differ")) << aReport.toStdString();
}

TEST(GlyphEditTool, SnapAgreesWithTheRulesOnDejaVuSans)
{
    QTemporaryDir folder;
    const QString cases = folder.filePath(QStringLiteral("cases.json"));
    const QString result = folder.filePath(QStringLiteral("result.json"));
    // Each seed makes its own 300 cases and overwrites the files of the one before.
    for (const char *seed : {"1", "7"}) {
        runOracle(QStringLiteral("glyphedit_oracle.py"),
                  {QStringLiteral("snap-cases"), dejaVu(), cases, QStringLiteral("--count"), QStringLiteral("300"),
                   QStringLiteral("--seed"), QString::fromLatin1(seed)});
        writeFile(result, runTool({QStringLiteral("snap"), dejaVu(), cases}));
        expectNoDifference(
            runOracle(QStringLiteral("glyphedit_oracle.py"), {QStringLiteral("snap"), dejaVu(), cases, result}));
    }
}

TEST(GlyphEditTool, SmartTextAgreesWithTheSyntaxAndReadsBackItsOwnText)
{
    QTemporaryDir folder;
    const QString cases = folder.filePath(QStringLiteral("cases.json"));
    runOracle(QStringLiteral("glyphedit_oracle.py"),
              {QStringLiteral("smarttext-cases"), cases, QStringLiteral("--count"), QStringLiteral("30")});
    QFile file(cases);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonArray results;
    const QString items = folder.filePath(QStringLiteral("items.json"));
    // The tool runs once per case, and the results are gathered in the order of the cases into one
    // array for a single comparison.
    for (const QJsonValue &c : QJsonDocument::fromJson(file.readAll()).array()) {
        QStringList arguments{QStringLiteral("smarttext")};
        // A case with "text" is passed on the command line for parsing. The others carry items,
        // which go through a file rewritten for each case.
        if (c.toObject().contains(QStringLiteral("text"))) {
            arguments << QStringLiteral("--text") << c[QStringLiteral("text")].toString();
        } else {
            writeFile(items, QJsonDocument(c[QStringLiteral("items")].toArray()).toJson());
            arguments << QStringLiteral("--items") << items;
        }
        results.append(QJsonDocument::fromJson(runTool(arguments)).object());
    }
    const QString result = folder.filePath(QStringLiteral("result.json"));
    writeFile(result, QJsonDocument(results).toJson());
    expectNoDifference(runOracle(QStringLiteral("glyphedit_oracle.py"), {QStringLiteral("smarttext"), cases, result}));
}

TEST(GlyphEditTool, FreeDrawBitmapAgreesWithTheStrokes)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("script.json"));
    // Mixes strokes with undo, inc and dec, and includes points at negative coordinates and a move
    // of only 0.0005 units.
    writeFile(script, R"([["start",64,true,0,0],["move",false,300,100],["move",true,305,101],["move",true,600,180],
        ["start",30,false,150,50],["move",false,400,120],["start",10,true,-100,-100],["undo"],["move",false,5,5],
        ["inc"],["inc"],["dec"],["start",200,true,900,900],["start",1,true,10,10],["dec"],["move",true,10.0005,10],
        ["move",true,10.0005,60]])");
    for (const char *unitsPerEm : {"1000", "2048", "256"}) {
        const QString pgm = folder.filePath(QStringLiteral("out.pgm"));
        const QString result = folder.filePath(QStringLiteral("result.json"));
        // The tool writes the bitmap to the pgm file itself and its report to standard output; the
        // oracle gets both.
        writeFile(result, runTool({QStringLiteral("freedraw"), QString::fromLatin1(unitsPerEm), script, pgm}));
        expectNoDifference(runOracle(QStringLiteral("glyphedit_oracle.py"),
                                     {QStringLiteral("freedraw"), QString::fromLatin1(unitsPerEm), script, pgm, result}));
    }
}

TEST(GlyphEditTool, BadInputFailsWithAMessage)
{
    QTemporaryDir folder;
    const QString cases = folder.filePath(QStringLiteral("cases.json"));
    writeFile(cases, R"([{"glyph":"no-such-glyph","zoom":1,"start":[0,0],"to":[1,1],"mode":"point"}])");
    // The first run gets readable JSON naming a glyph the font lacks, the second neither of its
    // two inputs. The third passes the snap cases as its script, but has to be refused for its 0
    // units per em.
    const struct {
        QStringList arguments;
        const char *message;
    } runs[] = {
        {{QStringLiteral("snap"), dejaVu(), cases}, "no glyph no-such-glyph"},
        {{QStringLiteral("smarttext")}, "smarttext needs --text TEXT or --items FILE.json"},
        {{QStringLiteral("freedraw"), QStringLiteral("0"), cases, folder.filePath(QStringLiteral("x.pgm"))},
         "units per em must be 16 to 16384"},
    };
    for (const auto &r : runs) {
        const ProgramRun run = runProgram(vtfontPath(), r.arguments);
        EXPECT_EQ(run.exitCode, 1) << r.message;
        EXPECT_TRUE(run.standardError.contains(r.message)) << run.standardError.toStdString();
        // The message belongs on standard error alone, so a caller reading standard output gets
        // nothing to mistake for a result.
        EXPECT_TRUE(run.standardOutput.isEmpty());
    }
}

} // namespace
