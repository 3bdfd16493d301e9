// "vtfont fc-tokens volt" and "vtfont fea-compile --lang volt" on a real
// project: its token dump, and its substitutions against feaLib's build of
// the project's feature-file conversion.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

QString fixture(const QString &aName) { return sourcePath(QStringLiteral("tests/featurecode/volt/fixtures/") + aName); }

TEST(VoltToolTest, TokenDumpOfAProjectWithCarriageReturns)
{
    const ProgramRun run =
        runProgram(vtfontPath(), {QStringLiteral("fc-tokens"), QStringLiteral("volt"), fixture(QStringLiteral("Nutso.vtp"))});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = run.standardOutput.split('\n');
    // The project starts with a line break; each CR counts one line.
    EXPECT_EQ(lines.value(0), QByteArray("[2:1] [Keyword] [DEF_GLYPH]\r"));
    EXPECT_EQ(lines.value(1), QByteArray("[2:11] [QuotedText] [glyph0]\r"));
    EXPECT_EQ(lines.value(3), QByteArray("[2:23] [Data] [0]\r"));
    EXPECT_TRUE(run.standardOutput.contains("[865:1] [Keyword] [PPOSITIONING_PPEM]\r\n[865:19] [Data] [205]\r\n"))
        << run.standardOutput.right(400).toStdString();
    // Anchor glyph names stand without quotes: data.
    EXPECT_TRUE(run.standardOutput.contains("[858:35] [Keyword] [GLYPH]\r\n[858:41] [Data] [five.numr]\r\n"));
    EXPECT_TRUE(run.standardOutput.endsWith("[868:19] [Keyword] [END]\r\n[870:1] [End-Of-Data] []\r\n"));
}

TEST(VoltToolTest, SubstitutionsWithoutContextsMatchFeaLib)
{
    const QByteArray report = runOracle(QStringLiteral("volt_gsub_check.py"),
                                        {QStringLiteral("check"), vtfontPath(), fixture(QStringLiteral("Nutso.vtp")),
                                         fixture(QStringLiteral("Nutso.fea"))});
    EXPECT_TRUE(report.contains("names: 2 lookups, 37 GDEF classes")) << report.toStdString();
    EXPECT_TRUE(report.contains("glyph ids: the same")) << report.toStdString();
    EXPECT_TRUE(report.contains("renamed by name: Glyph \"zero.dnom\" not found")) << report.toStdString();
}

} // namespace
} // namespace vt::test
