// "vtfont retable" on fonts with name, cmap, COLR, CPAL and SVG tables, and
// "--rebuild-cmap", checked against fontTools' reading of the input and by
// ots-sanitize.
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// One script serves all the tests here. Its first argument selects the job: it either builds a
// sample font or compares an output with its input.
const char *const kScript = "names_cmap_colour.py";

// Puts the subcommand in front of the arguments. The whole run is returned so that callers can
// check both the exit code and the messages.
test::ProgramRun Retable(const QStringList &arguments)
{
    return test::runProgram(test::vtfontPath(), QStringList{"retable"} + arguments);
}

TEST(NamesCmapColourOracleTest, RetableKeepsNamesMappingsAndColours)
{
    QTemporaryDir folder;
    const char *const fonts[] = {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                                 "opentype/fonts-hosny-amiri/AmiriQuranColored.ttf"};
    for (const char *font : fonts) {
        SCOPED_TRACE(font);
        const QString in = test::systemFont(QString::fromLatin1(font));
        // The output keeps the input's file name, so the three results do not overwrite each other
        // in the shared folder.
        const QString out = folder.filePath(QFileInfo(in).fileName());
        const test::ProgramRun run = Retable({in, out});
        // ASSERT ends the test here, because the checks below need the output file.
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_EQ(test::runOracle(kScript, {"compare", in, out}), QByteArray("OK\n"));
        const test::ProgramRun ots = test::runProgram("ots-sanitize", {out});
        EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
    }
}

TEST(NamesCmapColourOracleTest, SvgDocumentsAreCompressedAndInflateToTheSource)
{
    QTemporaryDir folder;
    const QString in = folder.filePath("svg.ttf");
    const QString out = folder.filePath("out.ttf");
    // The script writes the source font, so it has to run before retable reads it.
    test::runOracle(kScript, {"svg-font", in});
    const test::ProgramRun run = Retable({in, out});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(test::runOracle(kScript, {"compare", in, out}), QByteArray("OK\n"));
}

TEST(NamesCmapColourOracleTest, RebuiltCmapHasTheExportersRecords)
{
    QTemporaryDir folder;
    const QString dejaVu = test::systemFont("truetype/dejavu/DejaVuSans.ttf");
    const QString out = folder.filePath("dejavu.ttf");
    test::ProgramRun run = Retable({dejaVu, out, "--rebuild-cmap"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(test::runOracle(kScript, {"rebuilt", dejaVu, out}), QByteArray("OK\n"));
    // The oracle compares mappings with the source font, while ots-sanitize judges the file on its
    // own.
    EXPECT_EQ(test::runProgram("ots-sanitize", {out}).exitCode, 0);

    // 40,000 scattered BMP mappings do not fit format 4: format 12 keeps them.
    const QString scattered = folder.filePath("scattered.ttf");
    const QString scatteredOut = folder.filePath("scattered-out.ttf");
    test::runOracle(kScript, {"scattered-font", scattered});
    // The --no-legacy flag goes to the oracle as well, so that both sides agree on which records
    // to expect.
    run = Retable({scattered, scatteredOut, "--rebuild-cmap", "--no-legacy"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // A format 4 subtable has a 16-bit length. Leaving it out is reported as a fix on standard
    // error, and the run still exits with 0.
    EXPECT_TRUE(run.standardError.contains("[fixed] cmap format 4:")) << run.standardError.toStdString();
    EXPECT_EQ(test::runOracle(kScript, {"rebuilt", scattered, scatteredOut, "--no-legacy"}), QByteArray("OK\n"));
}

} // namespace
} // namespace vt
