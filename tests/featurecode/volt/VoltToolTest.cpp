// "vtfont fc-tokens volt" and "vtfont fea-compile --lang volt" on a real
// project: its token dump, and its substitutions against feaLib's build of
// the project's feature-file conversion.
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

QString fixture(const QString &aName) { return sourcePath(QStringLiteral("tests/featurecode/volt/fixtures/") + aName); }

TEST(VoltToolTest, TokenDumpOfAProjectWithCarriageReturns)
{
    const ProgramRun run =
        runProgram(vtfontPath(), {QStringLiteral("fc-tokens"), QStringLiteral("volt"), fixture(QStringLiteral("Nutso.vtp"))});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The dump ends its lines with CR LF, and splitting at the line feed leaves the carriage
    // return on the entries; the expected strings below therefore end in \r.
    const QList<QByteArray> lines = run.standardOutput.split('\n');
    // The project starts with a line break; each CR counts one line.
    EXPECT_EQ(lines.value(0), QByteArray("[2:1] [Keyword] [DEF_GLYPH]\r"));
    // Columns count from 1: DEF_GLYPH takes 1 to 9 and a blank takes 10, so the name starts at 11.
    // value() answers an empty array past the end, so a dump that is too short fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(lines.value(1), QByteArray("[2:11] [QuotedText] [glyph0]\r"));
    EXPECT_EQ(lines.value(3), QByteArray("[2:23] [Data] [0]\r"));
    // PPOSITIONING_PPEM has 17 characters, so its number stands at 1 + 17 + 1 = 19. The line
    // number 865 also checks the line counting over almost the whole project. A failure prints
    // just the last 400 bytes, near which this token stands.
    EXPECT_TRUE(run.standardOutput.contains("[865:1] [Keyword] [PPOSITIONING_PPEM]\r\n[865:19] [Data] [205]\r\n"))
        << run.standardOutput.right(400).toStdString();
    // Anchor glyph names stand without quotes: data.
    EXPECT_TRUE(run.standardOutput.contains("[858:35] [Keyword] [GLYPH]\r\n[858:41] [Data] [five.numr]\r\n"));
    // endsWith also proves that nothing follows the closing token, which carries a position but an
    // empty text.
    EXPECT_TRUE(run.standardOutput.endsWith("[868:19] [Keyword] [END]\r\n[870:1] [End-Of-Data] []\r\n"));
}

TEST(VoltToolTest, SubstitutionsWithoutContextsMatchFeaLib)
{
    const QByteArray report = runOracle(QStringLiteral("volt_gsub_check.py"),
                                        {QStringLiteral("check"), vtfontPath(), fixture(QStringLiteral("Nutso.vtp")),
                                         fixture(QStringLiteral("Nutso.fea"))});
    // The counts belong to the expected text, so a comparison that found no lookups or classes
    // cannot pass as a match.
    EXPECT_TRUE(report.contains("names: 2 lookups, 37 GDEF classes")) << report.toStdString();
    EXPECT_TRUE(report.contains("glyph ids: the same")) << report.toStdString();
    // Here the expected result is an error text: the report must say that this glyph name was not
    // found.
    EXPECT_TRUE(report.contains("renamed by name: Glyph \"zero.dnom\" not found")) << report.toStdString();
}

TEST(VoltToolTest, WholeProjectMatchesFeaLibAndShapesAlike)
{
    // Same project and feature file as in the test above, but compared by the layout script, which
    // reports on GSUB, GPOS, GDEF and shaping separately.
    const QByteArray report = runOracle(QStringLiteral("volt_layout_check.py"),
                                        {QStringLiteral("check"), vtfontPath(), fixture(QStringLiteral("Nutso.vtp")),
                                         fixture(QStringLiteral("Nutso.fea"))});
    EXPECT_TRUE(report.contains("GSUB: the same (6 lookups)")) << report.toStdString();
    EXPECT_TRUE(report.contains("GPOS: the same (12 lookups)")) << report.toStdString();
    EXPECT_TRUE(report.contains("GDEF classes: the same")) << report.toStdString();
    EXPECT_TRUE(report.contains("shaping: the same")) << report.toStdString();
}

TEST(VoltToolTest, SingleLookupsEndInAnInternalError)
{
    QTemporaryDir folder;
    const ProgramRun run = runProgram(
        vtfontPath(), {QStringLiteral("fea-compile"), fixture(QStringLiteral("Nutso.ttf")),
                       fixture(QStringLiteral("Nutso.vtp")), folder.filePath(QStringLiteral("out.ttf")),
                       QStringLiteral("--lang"), QStringLiteral("volt"), QStringLiteral("--lookup"),
                       QStringLiteral("0")});
    // The exit code, the start of the output and the closing word are checked separately.
    // startsWith leaves no room for other output before the title, and the message is expected on
    // standard output, not on standard error.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.standardOutput.startsWith(
        "Compile lookup\n[Error] : Internal error: Compiling single lookups is not supported for VOLT scripts\n"))
        << run.standardOutput.toStdString();
    EXPECT_TRUE(run.standardOutput.contains("\nFailed\n")) << run.standardOutput.toStdString();
}

// "vtfont info" of a font: its feature tags and glyph names.
QPair<QStringList, QStringList> fontLayout(const QString &aFont)
{
    const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("info"), aFont});
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // with a result. After a failed run, output that is no JSON gives an empty object and so two
    // empty lists, which the callers' comparisons then report.
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(run.standardOutput).object();
    QPair<QStringList, QStringList> result;
    for (const QJsonValue &tag : info.value(QStringLiteral("featureTags")).toArray())
        result.first << tag.toString();
    for (const QJsonValue &name : info.value(QStringLiteral("glyphNames")).toArray())
        result.second << name.toString();
    return result;
}

TEST(VoltToolTest, FontsOpenWithTheirVoltSource)
{
    // The lists are compared as a whole, so order and repetition of the tags count too.
    const QStringList voltFeatures{"afrc", "frac", "kern", "mark", "mkmk"};
    // The font has no layout tables besides its project.
    auto [features, names] = fontLayout(fixture(QStringLiteral("Nutso.ttf")));
    EXPECT_EQ(features, voltFeatures);
    EXPECT_EQ(names.value(16), QStringLiteral("fracinit"));

    // A layout and glyph names of its own give way to a project that compiles...
    QTemporaryDir folder;
    const QString own = folder.filePath(QStringLiteral("own.ttf"));
    runOracle(QStringLiteral("volt_tsiv_fonts.py"), {QStringLiteral("own"), fixture(QStringLiteral("Nutso.vtp")), own});
    // features and names are bound to the pair from the first call; tie assigns the new lists to
    // them, so the checks below see this font and not the previous one.
    std::tie(features, names) = fontLayout(own);
    EXPECT_EQ(features, voltFeatures);
    EXPECT_EQ(names.value(16), QStringLiteral("fracinit"));

    // ...and stay when it does not: neither layout nor names change.
    const QString failing = folder.filePath(QStringLiteral("failing.ttf"));
    runOracle(QStringLiteral("volt_tsiv_fonts.py"),
              {QStringLiteral("own"), fixture(QStringLiteral("Nutso.vtp")), failing, QStringLiteral("--failing")});
    std::tie(features, names) = fontLayout(failing);
    // These values differ from the project's for both the features and glyph 16, so a partial
    // takeover of either would show up here.
    EXPECT_EQ(features, QStringList{"smcp"});
    EXPECT_EQ(names.value(16), QStringLiteral("gid16"));
}

} // namespace
} // namespace vt::test
