// vtfont cmd: controller commands by method name. Every command that records
// its own undo step is undone and redone against the FONT block on a hinted
// TrueType font and on a large OpenType font; the arguments, --answer and
// the listing are checked on the way.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const QString out = dir.filePath(QStringLiteral("out.qzp"));
    const std::vector<StepCase> cases = {
        {"sort", {"SortGlyphs", "gsbName"}, "Sort Glyphs"},
        {"sort by file", {"PerformSortGlyphsFromFile", order}, "Sort Glyphs"},
        {"sort by chosen file", {"SortGlyphsFromFile", order}, "Sort Glyphs"},
        {"rename", {"ChangeGlyphNames", "false", "a=renamed", "#3=other"}, "Change Glyph Names"},
        {"clear names", {"ClearGlyphNames"}, "Clear Glyph Names"},
        {"generate names", {"GenerateGlyphNames"}, "Generate Glyph Names"},
        {"remove code points", {"DeleteCodepoints", "97,98,1114111"}, "Remove Codepoints"},
        {"remove selected characters", {"DeleteSelectedCharacters", "1575,99"}, "Remove Codepoints"},
        {"export options", {"ActionGlyphExportChange", "3", "--select", "a,b"}, "Include in Exports"},
        {"replace contours", {"ReplaceContoursInGlyph", "a", "b", "Replace Contours"}, "- Replace Contours"},
        {"layer state", {"LayerState", "a", "false"}, "- Layer State Change"},
    };
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf"}) {
        const QString path = test::systemFont(QLatin1String(font));
        for (const StepCase &c : cases) {
            SCOPED_TRACE(std::string(font) + ": " + c.label);
            const test::ProgramRun run = cmd(QStringList{path, out} + c.arguments + QStringList{"--undo-check"});
            ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
            const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
            const QJsonArray steps = report["steps"].toArray();
            ASSERT_EQ(steps.size(), 1);
            EXPECT_TRUE(steps[0].toString().endsWith(QLatin1String(c.step)))
                << steps[0].toString().toStdString();
            EXPECT_TRUE(report["undoIdentical"].toBool());
            EXPECT_TRUE(report["redoIdentical"].toBool());
        }
    }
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
