// The developer tool reads its inputs as the program opens them: info, act,
// cmd and clip take fonts, collection members, WOFF 1.0 and 2.0 files and
// projects, told apart by the program's rule (a project by its extension, so
// a damaged one gives the project reader's message); retable refuses what is
// not a single sfnt font without writing anything; open fails with the
// load's own message; export and project save name the glyphs of a font
// without PostScript names as the program names them when it opens the font.
#include "LoadingFixtures.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

const QString kToolSans = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");
const QString kNotAProject = QStringLiteral("File is not a Veltrane Project File");

test::ProgramRun vtfont(const QStringList &aArguments)
{
    return test::runProgram(test::vtfontPath(), aArguments);
}

QJsonObject info(const QString &aInput)
{
    const test::ProgramRun run = vtfont({QStringLiteral("info"), aInput});
    EXPECT_EQ(run.exitCode, 0) << aInput.toStdString() << ": " << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

// Beside the loading fixtures: DejaVu Sans as a font, as WOFF 1.0 and 2.0
// files, as a project (also under an extension in capitals) and as a project
// whose signature is damaged.
class ToolInput : public test::LoadingFixtures {
protected:
    static void SetUpTestSuite()
    {
        LoadingFixtures::SetUpTestSuite();
        ASSERT_TRUE(QFile::copy(test::systemFont(kToolSans), fixture("Sans.ttf")));
        ASSERT_EQ(test::runProgram(QStringLiteral("woff2_compress"), {fixture("Sans.ttf")}).exitCode, 0);
        test::runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                              "font = TTFont(sys.argv[1])\nfont.flavor = 'woff'\nfont.save(sys.argv[2])\n",
                              {fixture("Sans.ttf"), fixture("Sans.woff")});
        ASSERT_EQ(test::runChecked(test::vtfontPath(), {"project", "save", fixture("Sans.ttf"), fixture("Sans.qzp")}),
                  0);
        ASSERT_TRUE(QFile::copy(fixture("Sans.qzp"), fixture("Upper.QZP")));
        QFile project(fixture("Sans.qzp"));
        ASSERT_TRUE(project.open(QIODevice::ReadOnly));
        QFile damaged(fixture("Damaged.qzp"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("\x89QZX") + project.readAll().mid(4));
    }
};

TEST_F(ToolInput, InfoReadsEveryKindOfInputAsTheSameFont)
{
    const QJsonObject font = info(fixture("Sans.ttf"));
    ASSERT_GT(font["numGlyphs"].toInt(), 1000);
    const struct {
        const char *input;
        const char *kind;
    } cases[] = {
        {"Sans.woff", "TrueType"}, {"Sans.woff2", "TrueType"}, {"Sans.qzp", "Project"},
        {"Upper.QZP", "Project"},  {"sans-serif.ttc#0", "TrueType"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const QJsonObject read = info(fixture(c.input));
        EXPECT_EQ(read["kind"].toString(), c.kind);
        EXPECT_EQ(read["numGlyphs"].toInt(), font["numGlyphs"].toInt());
        EXPECT_EQ(read["glyphNames"].toArray(), font["glyphNames"].toArray());
        EXPECT_EQ(read["featureTags"].toArray(), font["featureTags"].toArray());
    }
}

TEST_F(ToolInput, EditingSubcommandsTakeProjectsAndWebFonts)
{
    const int glyphs = info(fixture("Sans.ttf"))["numGlyphs"].toInt();
    for (const char *input : {"Sans.qzp", "Sans.woff", "Sans.woff2"}) {
        SCOPED_TRACE(input);
        QTemporaryDir out;
        const QString acted = out.filePath(QStringLiteral("acted.qzp"));
        const test::ProgramRun act = vtfont({"act", fixture(input), acted, "atGlyphTypeChange",
                                             "fOpenTypeType=gotMark", "--select", "a", "--undo-check"});
        ASSERT_EQ(act.exitCode, 0) << act.standardError.toStdString();
        EXPECT_TRUE(QJsonDocument::fromJson(act.standardOutput).object()["result"].toBool());
        EXPECT_EQ(info(acted)["numGlyphs"].toInt(), glyphs);

        const QString sorted = out.filePath(QStringLiteral("sorted.qzp"));
        const test::ProgramRun cmd = vtfont({"cmd", fixture(input), sorted, "SortGlyphs", "gsbName"});
        ASSERT_EQ(cmd.exitCode, 0) << cmd.standardError.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(cmd.standardOutput).object()["steps"].toArray().size(), 1);

        const test::ProgramRun clip =
            vtfont({"clip", "copy", fixture(input), out.filePath(QStringLiteral("clip")), "--select", "a"});
        ASSERT_EQ(clip.exitCode, 0) << clip.standardError.toStdString();
        EXPECT_FALSE(QDir(out.filePath(QStringLiteral("clip"))).isEmpty());
    }
}

TEST_F(ToolInput, ADamagedProjectGivesTheProjectReadersMessage)
{
    QTemporaryDir out;
    const QString damaged = fixture("Damaged.qzp");
    const QStringList commands[] = {
        {"info", damaged},
        {"act", damaged, out.filePath("a.qzp"), "atGlyphTypeChange", "fOpenTypeType=gotMark", "--select", "a"},
        {"cmd", damaged, out.filePath("c.qzp"), "SortGlyphs", "gsbName"},
        {"clip", "copy", damaged, out.filePath("clip"), "--select", "a"},
        {"open", damaged},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.first().toStdString());
        const test::ProgramRun run = vtfont(command);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(kNotAProject.toUtf8())) << run.standardError.toStdString();
    }
}

TEST_F(ToolInput, RetableRefusesWebFontsAndCollectionsAndWritesNothing)
{
    QTemporaryDir out;
    const struct {
        const char *input;
        const char *message;
    } cases[] = {
        {"Sans.woff", "WOFF files are not read"},
        {"Sans.woff2", "WOFF files are not read"},
        {"sans-serif.ttc", "font collections are not read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const QString written = out.filePath(QStringLiteral("out.ttf"));
        const test::ProgramRun run = vtfont({"retable", fixture(c.input), written});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_FALSE(QFile::exists(written));
    }
}

TEST_F(ToolInput, OpenFailsWithTheLoadsOwnMessage)
{
    const QString missing = fixture("nothing.ttf");
    const test::ProgramRun run = vtfont({"open", missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.standardError), "vtfont: File not found: " + missing + "\n");
}

// The program names the glyphs of a font without PostScript names when it
// opens it; its project keeps those names, so exporting the project and
// exporting the font must agree.
TEST_F(ToolInput, ExportNamesTheGlyphsAsTheProgramDoes)
{
    QTemporaryDir out;
    const test::ProgramRun roundtrip = vtfont({"roundtrip", fixture("post3.ttf"), out.path()});
    ASSERT_EQ(roundtrip.exitCode, 0) << roundtrip.standardError.toStdString();
    const QString project = QString::fromUtf8(roundtrip.standardOutput).split('\n').first();
    ASSERT_TRUE(project.endsWith(".qzp")) << roundtrip.standardOutput.toStdString();

    QStringList names[2];
    const QString sources[2] = {project, fixture("post3.ttf")};
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir folder;
        const test::ProgramRun run = vtfont({"export", "--cff", sources[i], folder.path()});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString written = QString::fromUtf8(run.standardOutput).trimmed();
        names[i] = QString::fromUtf8(test::runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                                                           "print('\\n'.join(TTFont(sys.argv[1]).getGlyphOrder()))\n",
                                                           {written}))
                       .split('\n', Qt::SkipEmptyParts);
    }
    ASSERT_GT(names[0].size(), 1000);
    EXPECT_EQ(names[1], names[0]);
}

// A project saved from such a font has the names the program gives its
// glyphs, not nameless glyphs.
TEST_F(ToolInput, ProjectSaveNamesTheGlyphsAsTheProgramDoes)
{
    QTemporaryDir out;
    const QString project = out.filePath("post3.qzp"), dump = out.filePath("post3.json");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"project", "save", fixture("post3.ttf"), project}), 0);
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"project", "dump", project, dump, "--glyphs"}), 0);
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray glyphs = QJsonDocument::fromJson(file.readAll()).object()["font"].toObject()["glyphs"].toArray();
    ASSERT_GT(glyphs.size(), 1000);
    int unnamed = 0;
    for (const QJsonValue &glyph : glyphs)
        unnamed += glyph.toObject()["name"].toString().isEmpty();
    EXPECT_EQ(unnamed, 0);
    EXPECT_EQ(glyphs[0].toObject()["name"].toString(), ".notdef");
}

} // namespace
} // namespace vt
