// vtfont act with the metrics, code-point and gasp actions on DejaVu Sans:
// each step undone and redone to the same FONT block, and two exports checked
// against fontTools' reading of the source (metrics_export_check.py).
#include "support/TestPaths.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A path relative to the system's font folder. test::systemFont turns it into the full path when a
// test runs.
const QString kDejaVu = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");

// Returns the JSON report that the program prints. A failed run is noted but does not stop the
// test. Output that is not JSON gives an empty object, whose values read as false or empty, so the
// checks of the caller fail too.
QJsonObject act(const QStringList &aArguments)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), QStringList{QStringLiteral("act")} + aArguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

// The program prints the path of the font it wrote. The line end has to be trimmed before the path
// can be passed on.
QString exportFont(const QString &aProject, const QString &aFolder)
{
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), {QStringLiteral("export"), QStringLiteral("--ttf"), aProject, aFolder});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QString::fromUtf8(run.standardOutput).trimmed();
}

} // namespace

TEST(MetricsActCommand, EveryActionUndoesAndRedoesToTheSameFont)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(kDejaVu);
    const QString out = dir.filePath(QStringLiteral("out.qzp"));
    // Each step starts from the source font and writes to the same output path, so the steps do
    // not build on each other and their order has no effect.
    const QList<QStringList> steps = {
        {"atLayerPropertyChange", "fGlyphProperty=gpLSB", "fValueStr=33", "--select", "all"},
        {"atLayerPropertyChange", "fGlyphProperty=gpRSB", "fValueStr=rsb(\"o\")", "--select", "a,b,d"},
        {"atLayerPropertyChange", "fGlyphProperty=gpAH", "fValueStr=#", "--select", "a"},
        {"atFontAutoMetrics", "fAutoMetricsOption=amoFixedBearings", "fAutoMetricsData=30,40,0,0,0", "--select", "all"},
        {"atFontAutoMetrics", "fAutoMetricsOption=amoFixedHeight", "fAutoMetricsData=0,0,0,800,1000",
         "fWholeFont=true"},
        {"atFontOpticalMetrics"},
        {"atOutlineAutoMetrics", "--select", "all"},
        {"atGlyphCodePointsChange", "fCodePointsAdd=65,0xE000", "fCodePointsDelete=65", "--select", "b"},
        {"atFontGaspRange", "fRangeAction=raAdd", "fRangeMaxPPEM=20", "fRangeGaspBehavior=3"},
        {"atFontGaspRange", "fRangeAction=raChange", "fRangeIndex=0", "fRangeMaxPPEM=12", "fRangeGaspBehavior=1"},
    };
    for (const QStringList &step : steps) {
        SCOPED_TRACE(step.join(' ').toStdString());
        // The last argument makes the program undo and redo the action itself and report whether
        // the font came out the same both times.
        const QJsonObject report = act(QStringList{font, out} + step + QStringList{QStringLiteral("--undo-check")});
        EXPECT_TRUE(report["result"].toBool());
        EXPECT_FALSE(report["caption"].toString().isEmpty());
        EXPECT_TRUE(report["undoIdentical"].toBool());
        EXPECT_TRUE(report["redoIdentical"].toBool());
    }
}

TEST(MetricsActCommand, FixedWidthAndGeneratedGaspExportAsTheOracleExpects)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(kDejaVu);
    const QString fixed = dir.filePath(QStringLiteral("fixed.qzp"));
    // The width is the third of the five numbers. The same 600 is handed to the checking script
    // below.
    act({font, fixed, "atFontAutoMetrics", "fAutoMetricsOption=amoFixedWidth", "fAutoMetricsData=0,0,600,0,0",
         "--select", "all"});
    // The two exports get a folder each, made before the program runs, so neither can overwrite
    // the other.
    QDir(dir.path()).mkdir(QStringLiteral("fixed"));
    const QString fixedFont = exportFont(fixed, dir.filePath(QStringLiteral("fixed")));
    EXPECT_EQ(test::runOracle("metrics_export_check.py", {font, fixedFont, "600"}), QByteArray("OK\n"));

    const QString gasp = dir.filePath(QStringLiteral("gasp.qzp"));
    act({font, gasp, "atFontGaspRange", "fRangeAction=raGenerate"});
    QDir(dir.path()).mkdir(QStringLiteral("gasp"));
    const QString gaspFont = exportFont(gasp, dir.filePath(QStringLiteral("gasp")));
    // The first argument selects the gasp check. The others are pairs of upper size limit and
    // behaviour, in ascending order, and 65535 closes the last range as the gasp table requires.
    EXPECT_EQ(test::runOracle("metrics_export_check.py", {"gasp", gaspFont, "8/10", "17/5", "65535/15"}),
              QByteArray("OK\n"));
}
