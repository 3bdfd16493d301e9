// "vtfont fc-drive" and "vtfont fea-write": exit codes, the messages and the
// status line, and the written feature file read back by the oracle.
#include "../FeatureToolFixture.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Runs the command line tool and checks what a caller sees of it: the exit code, the messages on
// standard output, the status line at the end of standard error and the files left behind. The
// compile tests pass a source text and extra options through Drive. The writing tests call the
// tool directly with a font and read the written file back, and the last one has fontTools build
// that file into the font.
struct TDriveFixture : TFeatureToolFixture {
    ProgramRun Drive(const QByteArray &aSource, const QStringList &aMore = {})
    {
        return Run(QStringLiteral("fc-drive"), QStringLiteral("source.fea"), aSource, aMore);
    }
};

// Trimming comes first, since a final line break would otherwise make the last piece an empty
// string. Empty output gives an empty string.
QString lastLine(const QByteArray &aText) { return QString::fromUtf8(aText).trimmed().split(u'\n').last(); }

TEST(FeatureDriveToolTest, OutcomesStatusLinesAndExitCodes)
{
    TDriveFixture tool;
    const QByteArray liga = "languagesystem DFLT dflt;\nfeature liga {\n    sub f i by fi;\n} liga;\n";
    ProgramRun run = tool.Drive(liga);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = QString::fromUtf8(run.standardOutput).trimmed().split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("Compile script"));
    EXPECT_TRUE(lines[lines.size() - 2].contains(QRegularExpression(QStringLiteral("^Elapsed time: \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))));
    EXPECT_EQ(lines.last(), QStringLiteral("Succeeded"));
    EXPECT_EQ(lastLine(run.standardError), QStringLiteral("status csSucceeded result arSucceeded"));
    EXPECT_TRUE(QFile::exists(tool.Out()));

    run = tool.Drive(liga, {QStringLiteral("--cancel")});
    // Each outcome has its own exit code: 0 for success, 1 for a failed compile, 2 for a bad
    // argument and 4 for a cancelled run, so a script need not read the messages.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(lastLine(run.standardOutput), QStringLiteral("Cancelled"));
    EXPECT_EQ(lastLine(run.standardError), QStringLiteral("status csCancelled result arCancelled"));
    EXPECT_FALSE(QFile::exists(tool.Out()));

    run = tool.Drive(liga, {QStringLiteral("--syntax-check")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.startsWith("Syntax check script\n"));
    EXPECT_FALSE(QFile::exists(tool.Out()));

    const QByteArray unknown = "languagesystem DFLT dflt;\nfeature liga {\n    sub f nothere by fi;\n} liga;\n";
    run = tool.Drive(unknown);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.contains("[Error] (3: 11): Syntax error: Glyph \"nothere\" not found"))
        << run.standardOutput.toStdString();
    // The status and the result are separate values: here the compile failed while the result
    // still reads as succeeded, so the second must not be taken for the outcome.
    EXPECT_EQ(lastLine(run.standardError), QStringLiteral("status csFailed result arSucceeded"));
    // The option turns the same finding, at the same position, from an error into a warning, and
    // the run succeeds.
    run = tool.Drive(unknown, {QStringLiteral("--ignore-unknown-glyphs")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.contains("[Warning] (3: 11): Glyph \"nothere\" not found"));

    run = tool.Drive(liga, {QStringLiteral("--lang"), QStringLiteral("klingon")});
    EXPECT_EQ(run.exitCode, 2);
}

TEST(FeatureDriveToolTest, RecompiledLookupsFollowTheRules)
{
    TDriveFixture tool;
    const QStringList pairLookup{QStringLiteral("--lang"), QStringLiteral("otlfd"), QStringLiteral("--lookup"),
                                 QStringLiteral("54")};
    // A value after a single glyph makes this a single adjustment, but the lookup being replaced
    // holds pairs, and its type must stay.
    ProgramRun run = tool.Drive("lookup PairAdjustment1 { pos A <-50>; }", pairLookup);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.contains(
        "[Error] : Cannot change lookuptype from \"PairAdjustment\" to \"SingleAdjustment\""))
        << run.standardOutput.toStdString();
    run = tool.Drive("lookup pairadjustment2 { pos A V <-50>; }", pairLookup);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.contains("[Error] : Lookup name \"pairadjustment2\" is not unique"));
    // With the pair type and the lookup's own name kept, the source is accepted; the lookup does
    // not clash with itself.
    run = tool.Drive("lookup PairAdjustment1 { pos A V <-50>; }", pairLookup);
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
}

TEST(FeatureDriveToolTest, FeaWriteOfOneLookupAndItsFailures)
{
    QTemporaryDir folder;
    const QString fea = folder.filePath(QStringLiteral("one.fea"));
    ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fea-write"), dejaVu(), fea, QStringLiteral("--lookup"),
                                               QStringLiteral("54")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QFile file(fea);
    // The file is opened without text mode so that the CR LF line ends arrive unchanged for the
    // comparison below.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("lookup PairAdjustment1 { # GPOS lookup type PairAdjustment\r\n")) << text.left(80).toStdString();
    EXPECT_TRUE(text.endsWith("} PairAdjustment1;")) << "no line break after the last line of one lookup";
    // A lookup index the font does not have and a font file that does not exist both end in exit
    // code 1.
    run = runProgram(vtfontPath(), {QStringLiteral("fea-write"), dejaVu(), fea, QStringLiteral("--lookup"),
                                    QStringLiteral("999")});
    EXPECT_EQ(run.exitCode, 1);
    run = runProgram(vtfontPath(), {QStringLiteral("fea-write"), folder.filePath(QStringLiteral("missing.ttf")), fea});
    EXPECT_EQ(run.exitCode, 1);
}

TEST(FeatureDriveToolTest, FeatureFileOfAFontCompilesWithTheOracle)
{
    QTemporaryDir folder;
    const QString font = systemFont(QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf"));
    const QString fea = folder.filePath(QStringLiteral("amiri.fea"));
    const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fea-write"), font, fea});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The language systems are the font's own, and feaLib builds the text
    // into the font without its layout tables.
    const QByteArray answer = runOraclePython(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
        "font = TTFont(sys.argv[1])\n"
        "systems = set()\n"
        "for table in ('GSUB', 'GPOS'):\n"
        "    if table in font:\n"
        "        for record in font[table].table.ScriptList.ScriptRecord:\n"
        "            if record.Script.DefaultLangSys: systems.add((record.ScriptTag, 'dflt'))\n"
        "            for lang in record.Script.LangSysRecord: systems.add((record.ScriptTag, lang.LangSysTag.strip()))\n"
        "written = set()\n"
        "for line in open(sys.argv[2], encoding='utf-8'):\n"
        "    if line.startswith('languagesystem '):\n"
        "        parts = line.split(';')[0].split()\n"
        "        written.add((parts[1], parts[2]))\n"
        "for table in ('GSUB', 'GPOS', 'GDEF'):\n"
        "    if table in font: del font[table]\n"
        "addOpenTypeFeatures(font, sys.argv[2])\n"
        "print('same' if systems == written else 'differ %s %s' % (sorted(systems - written), sorted(written - systems)))\n",
        {font, fea});
    EXPECT_EQ(QString::fromUtf8(answer).trimmed(), QStringLiteral("same"));
}

} // namespace
} // namespace vt::test
