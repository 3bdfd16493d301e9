// vtfont cmd with the font property commands on DejaVu Sans (no axes, one
// master) and Inter (one 'wght' axis, three masters, nine instances): every
// command's one step undone and redone against the FONT block; a value the
// font already has records no step; malformed arguments are refused.
#include "CmdUndoCheck.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace vt;

namespace {

// Both paths are relative; test::systemFont turns them into the paths handed to the program.
const QString kDejaVu = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");
const QString kInter = QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf");

// Runs the vtfont program as a process of its own with "cmd" put before the arguments, so a test
// sees only its exit code and what it printed.
test::ProgramRun cmd(const QStringList &aArguments)
{
    return test::runProgram(test::vtfontPath(), QStringList{QStringLiteral("cmd")} + aArguments);
}


} // namespace

TEST(FontPropertyCmdCommand, EveryCommandIsUndoneAndRedoneExactly)
{
    const QString dejavu = test::systemFont(kDejaVu);
    const QString inter = test::systemFont(kInter);
    // The label names the run in a failure message, the arguments follow the font path on the
    // command line, and step is the caption expected for the one recorded step.
    struct Case {
        const char *label;
        QStringList arguments;
        const char *step;
    };
    // These commands name no axis location and no item index, so they suit a font without axes as
    // well as a variable one.
    const std::vector<Case> onBoth = {
        {"new master", {"ActionFontMastersAdd"}, "Add Master"},
        {"instance at the shown master", {"ActionFontInstancesAdd"}, "Add Instance"},
        {"copyright", {"ActionFontPropertyChange", "ufpFontCopyright", "Free"}, "Set Font Copyright"},
        {"names", {"ActionFontSetSingleName", "ufpFontDescription", "1033=Text", "1031=Schrift"},
         "Set Font Description"},
        {"optical metrics", {"ActionFontOpticalMetrics", "0x41=10,20", "U+0061=5,5"}, "Optical Metrics"},
    };
    // These need what Inter has: an axis for the locations 650 and 450, a master with index 2 for
    // "masters:0,2", and an instance with index 1. The DejaVu path is copied into a QString within
    // this declaration, while the temporary Latin-1 array still exists.
    const std::vector<Case> onInter = {
        {"master at a location", {"ActionFontMastersAdd", "650"}, "Add Master"},
        {"master from a font", {"ActionFontMastersAdd", dejavu.toLatin1().constData()}, "Add Master"},
        {"instance at a location", {"ActionFontInstancesAdd", "450"}, "Add Instance"},
        {"masters' ascender", {"ActionFontPropertyChange", "ufpMasterTypoAscender", "1000", "--items", "masters:0,2"},
         "Set Master Typo Ascender"},
        {"instance location", {"ActionFontPropertyChange", "ufpInstanceLocation", "450", "0", "--items", "instances:1"},
         "Set Instance Location"},
        {"instance names", {"ActionFontSetSingleName", "ufpInstanceName", "1033=Book", "--items", "instances:1"},
         "Set Instance Style Name"},
        {"auto metrics", {"ActionFontAutoMetrics", "false", "stActiveLayer", "amoFixedBearings", "10,20,0,0,0",
                          "--select", "uni0041,uni00C4"},
         "Auto Metrics"},
    };
    std::vector<test::CmdUndoRun> runs;
    // The file name goes into the label because both fonts share the cases: "DejaVuSans.ttf: new
    // master" is told from the same case on Inter. With the seven cases for Inter alone this makes
    // 17 runs.
    for (const QString &font : {dejavu, inter})
        for (const Case &c : onBoth)
            runs.push_back({(QFileInfo(font).fileName() + QStringLiteral(": ") + QLatin1String(c.label)).toStdString(),
                            QStringList{font} + c.arguments, QLatin1String(c.step)});
    for (const Case &c : onInter)
        runs.push_back({std::string("Inter: ") + c.label, QStringList{inter} + c.arguments, QLatin1String(c.step)});

    test::ExpectCmdStepsUndoExactly(runs);
}

TEST(FontPropertyCmdCommand, TheCurrentValueRecordsNothingAndBadArgumentsAreRefused)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(kDejaVu);
    const QString out = dir.filePath(QStringLiteral("out.qzp"));

    // "DejaVu Sans" is the name the font already has, so the command succeeds but has nothing to
    // change.
    const test::ProgramRun same = cmd({font, out, "ActionFontPropertyChange", "ufpFontName", "DejaVu Sans"});
    ASSERT_EQ(same.exitCode, 0) << same.standardError.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(same.standardOutput).object()["steps"].toArray().isEmpty());

    // Each row spoils one thing: an unknown property, a missing value, a name without its "1033="
    // language part, two coordinates for a font without axes, a master name the font lacks, a
    // location that is no number, one optical value in place of two, and two metrics values where
    // the accepted run above passes five.
    for (const QStringList &bad : {
             QStringList{"ActionFontPropertyChange", "ufpNoSuchProperty", "1"},
             QStringList{"ActionFontPropertyChange", "ufpFontName"},
             QStringList{"ActionFontSetSingleName", "ufpFontName", "Bold"},
             QStringList{"ActionFontMastersAdd", "400,100"},
             QStringList{"ActionFontMastersAdd", font, "No Such Master"},
             QStringList{"ActionFontInstancesAdd", "x"},
             QStringList{"ActionFontOpticalMetrics", "0x41=10"},
             QStringList{"ActionFontAutoMetrics", "false", "stActiveLayer", "amoFixedBearings", "10,20"},
         }) {
        // All rows share one check, so the joined arguments tell which of them failed.
        SCOPED_TRACE(bad.join(u' ').toStdString());
        // Font and output path are the same as in the accepted call above, which leaves the
        // arguments of the row as the reason for the exit code 1.
        EXPECT_EQ(cmd(QStringList{font, out} + bad).exitCode, 1);
    }
}
