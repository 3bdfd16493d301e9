// "vtfont retable" on fonts with name, cmap, COLR, CPAL and SVG tables, and
// "--rebuild-cmap", checked against fontTools' reading of the input and by
// ots-sanitize.
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

const char *const kScript = "names_cmap_colour.py";

struct TRun {
    int exitCode = -1;
    QByteArray standardError;
};

TRun RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError()};
}

TRun Retable(const QStringList &arguments)
{
    return RunProgram(test::binaryPath("tools/vtfont/vtfont"), QStringList{"retable"} + arguments);
}

TEST(NamesCmapColourOracleTest, RetableKeepsNamesMappingsAndColours)
{
    QTemporaryDir folder;
    const char *const fonts[] = {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                                 "opentype/fonts-hosny-amiri/AmiriQuranColored.ttf"};
    for (const char *font : fonts) {
        SCOPED_TRACE(font);
        const QString in = test::systemFont(QString::fromLatin1(font));
        const QString out = folder.filePath(QFileInfo(in).fileName());
        const TRun run = Retable({in, out});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_EQ(test::runOracle(kScript, {"compare", in, out}), QByteArray("OK\n"));
        const TRun ots = RunProgram("ots-sanitize", {out});
        EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
    }
}

TEST(NamesCmapColourOracleTest, SvgDocumentsAreCompressedAndInflateToTheSource)
{
    QTemporaryDir folder;
    const QString in = folder.filePath("svg.ttf");
    const QString out = folder.filePath("out.ttf");
    test::runOracle(kScript, {"svg-font", in});
    const TRun run = Retable({in, out});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(test::runOracle(kScript, {"compare", in, out}), QByteArray("OK\n"));
}

TEST(NamesCmapColourOracleTest, RebuiltCmapHasTheExportersRecords)
{
    QTemporaryDir folder;
    const QString dejaVu = test::systemFont("truetype/dejavu/DejaVuSans.ttf");
    const QString out = folder.filePath("dejavu.ttf");
    TRun run = Retable({dejaVu, out, "--rebuild-cmap"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(test::runOracle(kScript, {"rebuilt", dejaVu, out}), QByteArray("OK\n"));
    EXPECT_EQ(RunProgram("ots-sanitize", {out}).exitCode, 0);

    // 40,000 scattered BMP mappings do not fit format 4: format 12 keeps them.
    const QString scattered = folder.filePath("scattered.ttf");
    const QString scatteredOut = folder.filePath("scattered-out.ttf");
    test::runOracle(kScript, {"scattered-font", scattered});
    run = Retable({scattered, scatteredOut, "--rebuild-cmap", "--no-legacy"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains("[fixed] cmap format 4:")) << run.standardError.toStdString();
    EXPECT_EQ(test::runOracle(kScript, {"rebuilt", scattered, scatteredOut, "--no-legacy"}), QByteArray("OK\n"));
}

} // namespace
} // namespace vt
