// vtfont act with the axis, STAT value, master, layer and named-instance
// actions on Inter (one 'wght' axis, three masters, nine named instances):
// each step undone and redone to the same FONT block; moving the first axis
// up is an index error.
#include "support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

const QString kInter = QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf");

// Runs the program once for each step, and each run starts from the original Inter file, so the
// steps do not build on one another. Item indexes such as axes:0 or masters:1,2 therefore refer to
// the font as installed. The output project has the same path in each run and is not read back
// here; the checks rest on the JSON report that the program prints.
void expectReplays(const QList<QStringList> &aSteps)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(kInter);
    const QString out = dir.filePath(QStringLiteral("out.qzp"));
    for (const QStringList &step : aSteps) {
        SCOPED_TRACE(step.join(' ').toStdString());
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(), QStringList{"act", font, out} + step + QStringList{QStringLiteral("--undo-check")});
        // A fatal failure returns from this helper, not from the test that called it: the
        // remaining steps of the list are skipped, while the code after the call still runs.
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // Output that is not a JSON object parses to an empty one, whose missing fields read as
        // false or an empty string, so a broken report fails the positive checks below.
        const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
        EXPECT_TRUE(report["result"].toBool());
        EXPECT_FALSE(report["caption"].toString().isEmpty());
        EXPECT_TRUE(report["undoIdentical"].toBool());
        EXPECT_TRUE(report["redoIdentical"].toBool());
    }
}

} // namespace

TEST(VariationActCommand, AxisAndStatValueActionsUndoAndRedoToTheSameFont)
{
    expectReplays({
        {"atFontAxesAdd", "fAxisTag=ital"},
        {"atFontAxesAdd", "fAxisTag=wdth", "fIsGlobal=true"},
        {"atFontAxesDelete", "--items", "axes:0"},
        {"atFontAxisValuesAdd", "fFormat=3"},
        {"atFontAxisValuesDelete", "--items", "values:0,2"},
        {"atFontAxisValuesGenerate", "fFromInstances=true"},
        {"atFontAxisValuesMultiAdd", "fStatAxisValueIndex=1", "fAxisIndex=0", "fValue=500"},
        {"atFontAxisValuesMultiChange", "fStatAxisValueIndex=0", "fAxisIndex=0", "fValue=500"},
        {"atFontAxisValuesMultiDelete", "fStatAxisValueIndex=0"},
    });

    const QString font = test::systemFont(kInter);
    QTemporaryDir dir;
    // Run directly and not through expectReplays, because that helper demands exit code 0 and this
    // step has to fail: Inter's one axis has index 0 and no place above it.
    const test::ProgramRun up = test::runProgram(test::vtfontPath(),
                                                 {"act", font, dir.filePath(QStringLiteral("up.qzp")),
                                                  "atFontAxisOrder", "fOrderAction=oaUp", "--items", "axes:0"});
    EXPECT_EQ(up.exitCode, 1);
    EXPECT_TRUE(up.standardError.contains("Argument out of range"));
}

TEST(VariationActCommand, MasterLayerAndInstanceActionsUndoAndRedoToTheSameFont)
{
    // With three masters and nine instances, deleting masters 1 and 2 leaves one master, and
    // instances 0 and 3 both exist. Glyph steps name their glyphs with --select, as there is no
    // selection to take over from a previous run.
    expectReplays({
        {"atFontMastersAdd"},
        {"atFontMastersDelete", "--items", "masters:1,2"},
        {"atFontMastersSetAsDefault", "--items", "masters:1"},
        {"atFontMastersCalc", "fCalcProperty=cpMetricsHorizontal"},
        {"atFontMastersCalc", "fCalcProperty=cpMetricsCapx"},
        {"atFontMastersCalc", "fCalcProperty=cpMetricsAdditional"},
        {"atFontMastersInterpolate", "--target", "stGlyphs", "--select", "uni0041,uni00C4"},
        {"atFontMastersAddLayer", "fFontMaster=1", "--target", "stGlyphs", "--select", "uni0041"},
        {"atFontMastersDeleteLayer", "--target", "stGlyphs", "--select", "uni0041,uni00C4"},
        {"atFontMastersMakeCompatible", "--target", "stGlyphs", "--select", "uni0041,uni00C4"},
        {"atFontInstancesAdd", "fCoordinates=450"},
        {"atFontInstancesDelete", "--items", "instances:0,3"},
        {"atFontInstancesGenerate"},
    });
}

// STAT values generated from Inter's named instances, and named instances
// generated from STAT values, against the name analysis applied to
// fontTools' reading of the font (stat_from_instances.py).
TEST(VariationActCommand, GeneratedValuesAndInstancesFollowTheNameAnalysis)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(kInter);
    const struct {
        const char *action;
        const char *field;
        const char *mode;
    } cases[] = {
        {"atFontAxisValuesGenerate", "fFromInstances=true", "values"},
        {"atFontInstancesGenerate", nullptr, "instances"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // The mode names both files, giving values.qzp and values.json, then instances.qzp and
        // instances.json, so the two cases can share one directory.
        const QString project = dir.filePath(QString::fromLatin1(c.mode) + QStringLiteral(".qzp"));
        const QString dump = dir.filePath(QString::fromLatin1(c.mode) + QStringLiteral(".json"));
        QStringList arguments{"act", font, project, QString::fromLatin1(c.action)};
        // A null field must be skipped, since converting it would pass an empty string as one more
        // argument.
        if (c.field)
            arguments << QString::fromLatin1(c.field);
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), arguments);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // The oracle is given JSON, so a second run turns the saved project into a dump; this also
        // takes the result through a save and a load.
        const test::ProgramRun dumped = test::runProgram(test::vtfontPath(), {"project", "dump", project, dump});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.standardError.toStdString();
        // The oracle gets the untouched font and the dump of the changed project. Its whole output
        // must equal OK and a line feed, so any difference it prints appears in the failure
        // message.
        EXPECT_EQ(test::runOracle("stat_from_instances.py", {QString::fromLatin1(c.mode), font, dump}),
                  QByteArray("OK\n"));
    }
}
