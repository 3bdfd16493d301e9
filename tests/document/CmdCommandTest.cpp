// vtfont cmd: controller commands by method name. Every command that records
// its own undo step is undone and redone against the FONT block on a hinted
// TrueType font and on a large OpenType font; the arguments, --answer and
// the listing are checked on the way.
#include "CmdUndoCheck.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace vt;

namespace {

test::ProgramRun cmd(const QStringList &aArguments)
{
    return test::runProgram(test::vtfontPath(), QStringList{QStringLiteral("cmd")} + aArguments);
}

struct StepCase {
    const char *label;
    QStringList arguments; // the method, its arguments and options
    const char *step;      // how the caption of the one step it records ends
};

} // namespace

TEST(CmdCommand, EveryDirectStepIsUndoneAndRedoneExactly)
{
    QTemporaryDir dir;
    const QString order = dir.filePath(QStringLiteral("order.txt"));
    {
        QFile file(order);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("b\n  a \nno-such-glyph\n");
    }
    // One case per replay on both fonts; the commands that reach the same
    // replay another way run on the smaller font only.
    const std::vector<StepCase> everyReplay = {
        {"sort", {"SortGlyphs", "gsbName"}, "Sort Glyphs"},
        {"rename", {"ChangeGlyphNames", "false", "a=renamed", "#3=other"}, "Change Glyph Names"},
        {"generate names", {"GenerateGlyphNames"}, "Generate Glyph Names"},
        {"remove code points", {"DeleteCodepoints", "97,98,1575,1114111"}, "Remove Codepoints"},
        {"export options", {"ActionGlyphExportChange", "3", "--select", "a,b"}, "Include in Exports"},
        {"replace contours", {"ReplaceContoursInGlyph", "a", "b", "Replace Contours"}, "- Replace Contours"},
        {"layer state", {"LayerState", "a", "false"}, "- Layer State Change"},
        {"glyph transformer", {"Transform", "1.2,0,0.25,0.9,30,-20", "true", "--select", "a,b,#3"},
         "Glyph Transformer"},
    };
    const std::vector<StepCase> otherWays = {
        {"sort by file", {"PerformSortGlyphsFromFile", order}, "Sort Glyphs"},
        {"sort by chosen file", {"SortGlyphsFromFile", order}, "Sort Glyphs"},
        {"clear names", {"ClearGlyphNames"}, "Clear Glyph Names"},
        {"remove selected characters", {"DeleteSelectedCharacters", "99,100"}, "Remove Codepoints"},
    };
    std::vector<test::CmdUndoRun> runs;
    const QString dejavu = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString amiri = test::systemFont(QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf"));
    for (const QString &font : {dejavu, amiri})
        for (const StepCase &c : everyReplay)
            runs.push_back({font.toStdString() + ": " + c.label, QStringList{font} + c.arguments, QLatin1String(c.step)});
    for (const StepCase &c : otherWays)
        runs.push_back({dejavu.toStdString() + ": " + c.label, QStringList{dejavu} + c.arguments, QLatin1String(c.step)});

    test::ExpectCmdStepsUndoExactly(runs);
}

TEST(CmdCommand, ReportsMessagesRefusalsAndBadArguments)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString out = dir.filePath(QStringLiteral("out.qzp"));

    // A refused or no-op command records no step and still saves.
    const test::ProgramRun same = cmd({font, out, "ActionGlyphPropertyChange", "gpName", "a", "--select", "a"});
    ASSERT_EQ(same.exitCode, 0) << same.standardError.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(same.standardOutput).object();
    EXPECT_TRUE(report["steps"].toArray().isEmpty());
    EXPECT_TRUE(report["undoIdentical"].isNull());
    EXPECT_TRUE(QFile::exists(out));

    EXPECT_EQ(cmd({font, out, "NoSuchCommand"}).exitCode, 1);
    EXPECT_EQ(cmd({font, out, "SortGlyphs", "gsbNoSuchOrder"}).exitCode, 1);
    EXPECT_EQ(cmd({font, out, "SortGlyphs"}).exitCode, 1);
    EXPECT_EQ(cmd({font, out, "SortGlyphs", "gsbName", "--answer", "maybe"}).exitCode, 1);
    EXPECT_EQ(cmd({font, out, "ReplaceContoursInGlyph", "a", "no-such-glyph", "x"}).exitCode, 1);

    const test::ProgramRun list = cmd({"--list"});
    ASSERT_EQ(list.exitCode, 0);
    for (const char *method : {"SortGlyphs", "ActionOutlineAddToMask", "DeleteSelectedGlyphs", "LayerState"})
        EXPECT_TRUE(list.standardOutput.contains(QByteArray(method) + ' ') ||
                    list.standardOutput.contains(QByteArray(method) + '\n'))
            << method;
}
