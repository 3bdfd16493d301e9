// "vtfont build-features" against its oracles: the lookups the generator
// names, a second run, fontTools' feaLib on the written feature file,
// hb-shape, and the set written as OTLFD and VOLT and compiled back; and
// "vtfont fea-write --lang otlfd" on real fonts.
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt::test {
namespace {

TEST(FeatureBuildToolTest, GeneratedFeaturesAgreeWithTheOracles)
{
    // The strings looked for are fragments of report lines. Some stop at a colon, so what the
    // script prints after it, such as a count, is not checked here.
    const QByteArray report = runOracle(QStringLiteral("feature_builder_check.py"), {QStringLiteral("check"), vtfontPath()});
    for (const char *line : {"lookups: as named", "second run: the same", "GSUB against feaLib: the same",
                             "GPOS against feaLib: the same", "1/2 under frac: one.numr fraction two.dnom",
                             "otlfd: built.ttf:", "volt: built.ttf:", "12/31/2020 under extended frac: unchanged"})
        EXPECT_TRUE(report.contains(line)) << line << "\n" << report.toStdString();
    // The fragments alone could also stand in a report that fails further on, so its last word
    // must be "ok" as well. Trimming takes off the final line break.
    EXPECT_TRUE(report.trimmed().endsWith("ok")) << report.toStdString();
}

TEST(FeatureBuildToolTest, OtlfdTextOfRealFontsCompilesBack)
{
    const QByteArray report = runOracle(
        QStringLiteral("writer_roundtrip_check.py"),
        {QStringLiteral("check"), vtfontPath(), QStringLiteral("otlfd"),
         systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")),
         systemFont(QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf"))});
    // The counts belong to the installed font files: a release of either font with more or fewer
    // lookups needs new numbers here.
    EXPECT_TRUE(report.contains("DejaVuSans.ttf: 56 lookups agree")) << report.toStdString();
    EXPECT_TRUE(report.contains("Amiri-Regular.ttf: 295 lookups agree")) << report.toStdString();
}

TEST(FeatureBuildToolTest, RefusesUnknownOperations)
{
    QTemporaryDir folder;
    const QString font = systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const struct {
        // In the first case a known operation precedes the unknown one, so the whole list must be
        // refused and not just cut short. The second names a known operation but gives a kind
        // without a percentage.
        const char *ops;
        const char *message;
    } cases[] = {{"liga,kern", "unknown operation \"kern\""},
                 {"cpsp:0", "\"cpsp:0\": capital spacing is cpsp:KIND:PERCENT"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ops);
        const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("build-features"), font,
                                                         folder.filePath(QStringLiteral("out.ttf")),
                                                         QLatin1String(c.ops)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.isEmpty());
        // A refused run must leave no font behind, not even one with the operations before the bad
        // one applied.
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.ttf"))));
    }
}

TEST(FeatureBuildToolTest, FeaWriteTakesTheLanguage)
{
    QTemporaryDir folder;
    const QString font = systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString out = folder.filePath(QStringLiteral("lookup.txt"));
    const struct {
        const char *lang;
        int exitCode;
        // How the written text must start, which tells the VOLT form from the other two. Null
        // marks a language that has to be refused.
        const char *begins;
    } cases[] = {{"otlfd", 0, "lookup "}, {"volt", 0, "DEF_LOOKUP "}, {"fea", 0, "lookup "},
                 {"klingon", 1, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        // The cases share one output path. Without this a file from the case before could pass for
        // the result of this one, and the refused language would seem to have written something.
        QFile::remove(out);
        const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fea-write"), font, out, QStringLiteral("--lookup"),
                                                         QStringLiteral("0"), QStringLiteral("--lang"),
                                                         QLatin1String(c.lang)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
        if (!c.begins) {
            EXPECT_TRUE(run.standardError.contains("unknown language \"klingon\"")) << run.standardError.toStdString();
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        QFile file(out);
        // Reading makes no sense without the file, so a failure here ends the test and skips the
        // remaining languages.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.begins));
    }
}

} // namespace
} // namespace vt::test
