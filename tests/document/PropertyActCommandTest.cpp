// vtfont act with the font and variation property actions on a variable
// font: every action type's step undone and redone against the FONT block,
// its items chosen with --items, its values and name lists given as text.
#include "support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

// Runs the vtfont program once per table row and judges it by its exit code and the JSON report on
// its standard output. Every run starts again from the installed font and writes to the same
// output path in a temporary folder, so no row depends on the edits of another. The second loop
// passes faulty arguments and expects the program to refuse them.
TEST(PropertyActCommand, EveryPropertyActionUndoesOnAVariableFont)
{
    const QString font = test::systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf"));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.qzp"));
    const struct {
        const char *action;
        // Passed on unchanged after the action name. An --items value is a list kind, a colon and
        // indexes from zero, so values:0,2 picks the first and third axis values.
        QStringList arguments;
        // Null where the exact caption is not compared; the row then only has to report one that
        // starts with "Set ".
        const char *caption;
    } cases[] = {
        {"atFontPropertyChange", {"property=ufpFontUnitsPerEm", "value=10"}, "Set Font Units per Em"},
        {"atFontAxesPropertyChange", {"property=ufpAxisTag", "value=wg", "--items", "axes:0"}, nullptr},
        {"atFontAxisValuesPropertyChange", {"property=ufpAxisValueLinked", "value=650.5", "--items", "values:0,2"},
         nullptr},
        {"atFontMastersPropertyChange", {"property=ufpMasterCaretSlope", "value=10", "--items", "masters:0,1"},
         nullptr},
        {"atFontMastersPropertyChange", {"property=ufpMasterIncludeMetrics", "value=false", "--items", "masters:1"},
         nullptr},
        {"atFontInstancesPropertyChange",
         {"property=ufpInstancePanoseField", "index=3", "value=7", "--items", "instances:0,2"},
         nullptr},
        {"atFontInstancesPropertyChange", {"property=ufpInstanceWeightClass", "value=333", "--items", "instances:1"},
         nullptr},
        {"atFontSetSingleName", {"property=ufpFontCopyright", "names=1033:Copy;1031:Kopie"}, "Set Font Copyright"},
        {"atFontAxesSetSingleName", {"property=ufpAxisName", "names=1033:W", "--items", "axes:0"}, nullptr},
        {"atFontAxisValuesSetSingleName", {"property=ufpAxisValueName", "names=1033:Thinnest", "--items", "values:0"},
         nullptr},
        {"atFontMastersSetSingleName", {"property=ufpMasterName", "names=1033:M", "--items", "masters:0"}, nullptr},
        {"atFontInstancesSetSingleName",
         {"property=ufpInstanceName", "names=1033:Book;1036:Livre", "--items", "instances:1"},
         nullptr},
    };
    for (const auto &c : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.action + (u' ' + c.arguments.join(u' ')).toStdString());
        // The first row becomes: act, the font, the output path, atFontPropertyChange,
        // property=ufpFontUnitsPerEm, value=10, --undo-check. The last option is added here for
        // every row because the report fields checked below depend on it.
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(), QStringList{QStringLiteral("act"), font, out, QLatin1String(c.action)} + c.arguments +
                                    QStringList{QStringLiteral("--undo-check")});
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // Output that is not JSON gives an empty object, whose missing fields read as false and as
        // empty text, so the checks below fail instead of passing by accident.
        const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
        EXPECT_TRUE(report["undoIdentical"].toBool());
        EXPECT_TRUE(report["redoIdentical"].toBool());
        EXPECT_TRUE(report["caption"].toString().startsWith(u"Set "));
        // Without this guard a null caption would be compared as an empty string and could never
        // match.
        if (c.caption)
            EXPECT_EQ(report["caption"].toString(), QLatin1String(c.caption));
    }

    // An item that does not exist or a list kind the tool does not know is an
    // error, as is a name list entry without its language.
    for (const QStringList &bad : {QStringList{"atFontMastersPropertyChange", "property=ufpMasterName", "value=X",
                                               "--items", "masters:99"},
                                   QStringList{"atFontMastersPropertyChange", "--items", "layers:0"},
                                   QStringList{"atFontSetSingleName", "property=ufpFontName", "names=Bold"}}) {
        SCOPED_TRACE(bad.join(u' ').toStdString());
        // Each bad list already begins with its action name, so it follows the output path
        // directly.
        const test::ProgramRun run =
            test::runProgram(test::vtfontPath(), QStringList{QStringLiteral("act"), font, out} + bad);
        // Exactly 1 is expected, so a run ending with some other failure code does not count as a
        // refusal.
        EXPECT_EQ(run.exitCode, 1);
    }
}
