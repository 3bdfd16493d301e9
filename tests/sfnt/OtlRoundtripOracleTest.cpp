// "vtfont otl-roundtrip" and "vtfont kern-convert" on real fonts, checked by
// tools/oracle/otl_roundtrip.py against OTS, fontTools and HarfBuzz.
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

using test::runOracle;
using test::runProgram;
using test::systemFont;
using test::vtfontPath;

// Every lookup kind comes back: DejaVu Sans has mark-to-ligature attachment,
// Amiri cursive attachment and chaining rules.
std::vector<const char *> RoundtripFonts()
{
    return test::sweepFonts<const char *>(
        {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf"},
        {"truetype/dejavu/DejaVuSerif.ttf", "truetype/liberation2/LiberationSans-Regular.ttf",
         "truetype/ezra/SILEOT.ttf", "opentype/cantarell/Cantarell-Regular.otf"});
}

// IN goes through otl-roundtrip twice (into folder/out.ttf and out2.ttf); the
// oracle then checks OUT against IN and the second trip against the first.
void ExpectCleanRoundtrip(const QString &aIn, const QTemporaryDir &aFolder)
{
    const QString out = aFolder.filePath("out.ttf");
    const QString out2 = aFolder.filePath("out2.ttf");
    const test::ProgramRun first = runProgram(vtfontPath(), {"otl-roundtrip", aIn, out});
    ASSERT_EQ(first.exitCode, 0) << first.standardError.constData();
    const test::ProgramRun second = runProgram(vtfontPath(), {"otl-roundtrip", out, out2});
    ASSERT_EQ(second.exitCode, 0) << second.standardError.constData();
    const QByteArray report = runOracle("otl_roundtrip.py", {"roundtrip", aIn, out, out2});
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

TEST(OtlRoundtripOracleTest, TablesPassSanitizerShapeAlikeAndComeBackTheSame)
{
    for (const char *font : RoundtripFonts()) {
        SCOPED_TRACE(font);
        QTemporaryDir folder;
        ExpectCleanRoundtrip(systemFont(QString::fromLatin1(font)), folder);
    }
}

// A variable font's kerning and mark positions vary through GDEF's store;
// shaped at the weight's limits they stay the source's.
TEST(OtlRoundtripOracleTest, AVariableFontKeepsItsPositionVariations)
{
    QTemporaryDir folder;
    ExpectCleanRoundtrip(systemFont("truetype/inter-vf/Inter-roman.var.ttf"), folder);
}

// A stacking script's layout: 1 164 GSUB lookups, and a mark-to-base lookup
// of 1 246 bases by 7 anchor classes with a few hundred distinct anchors,
// which as copies lie beyond the reach of the base array's offsets. The
// font could not be written at all; it comes back doing what it did.
TEST(OtlRoundtripOracleTest, ALayoutThatFitsOnlyWithSharedTablesComesBack)
{
    QTemporaryDir folder;
    const QString in = systemFont("truetype/noto/NotoSerifTibetan-Regular.ttf");
    ExpectCleanRoundtrip(in, folder);
    const QByteArray report = runOracle("otl_roundtrip.py", {"layout", in, folder.filePath("out.ttf")});
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

// Cursive lookups that give one glyph other entry and exit anchors (six in
// Newa, two in Siyaq numbers) each keep their own: every two letters of the
// script's block, and every two joined by its virama, shape as before.
TEST(OtlRoundtripOracleTest, CursiveLookupsThatDisagreeKeepTheirAnchors)
{
    const struct {
        const char *font;
        const char *first, *last;
    } cases[] = {
        {"truetype/noto/NotoSansNewa-Regular.ttf", "11400", "1147F"},
        {"truetype/noto/NotoSansIndicSiyaqNumbers-Regular.ttf", "1EC70", "1ECBF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font);
        QTemporaryDir folder;
        const QString in = systemFont(QString::fromLatin1(c.font));
        ExpectCleanRoundtrip(in, folder);
        const QByteArray report = runOracle("otl_roundtrip.py", {"block", in, folder.filePath("out.ttf"), c.first, c.last});
        EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
    }
}

// Plain context lookups (GSUB 5, GPOS 7, formats 1-3) come back as chaining
// ones and reverse chaining substitutions keep their mappings.
TEST(OtlRoundtripOracleTest, ContextKindsComeBackAsChainingLookups)
{
    QTemporaryDir folder;
    const QString in = folder.filePath("context.ttf");
    ASSERT_EQ(runOracle("otl_chaining_oracle.py",
                        {"context-sample", systemFont("truetype/dejavu/DejaVuSerif.ttf"), in}),
              QByteArray());
    ExpectCleanRoundtrip(in, folder);
}

// The kern table of a font without GPOS becomes one GPOS pair lookup that
// places the glyphs where the kern table did.
TEST(OtlRoundtripOracleTest, KernTableBecomesGPOSKerning)
{
    const struct {
        const char *font;
        const char *pairs;
    } cases[] = {
        {"truetype/dejavu/DejaVuSans.ttf", "pairs 2727\n"},
        {"truetype/dejavu/DejaVuSerif.ttf", "pairs 1367\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font);
        QTemporaryDir folder;
        const QString kernOnly = folder.filePath("kernonly.ttf");
        const QString out = folder.filePath("out.ttf");
        runOracle("otl_roundtrip.py", {"strip", "GPOS", systemFont(QString::fromLatin1(c.font)), kernOnly});
        const test::ProgramRun run = runProgram(vtfontPath(), {"kern-convert", kernOnly, out, "--to-gpos"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();
        const QByteArray report = runOracle("otl_roundtrip.py", {"to-gpos", kernOnly, out});
        EXPECT_TRUE(report.startsWith(c.pairs)) << report.constData();
    }
}

// GPOS pair kerning becomes a kern table of encoded glyphs; a class-kerned
// font's distinct pairs fill the table's 65535 (the rest reported) and are
// spread over several subtables.
TEST(OtlRoundtripOracleTest, GPOSKerningBecomesAKernTable)
{
    const struct {
        const char *font;
        const char *summary;
    } cases[] = {
        {"truetype/dejavu/DejaVuSerif.ttf", "pairs 1367 subtables 1\n"},
        {"truetype/inter-vf/Inter-roman.var.ttf", "pairs 65535 subtables 7\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font);
        QTemporaryDir folder;
        const QString in = systemFont(QString::fromLatin1(c.font));
        const QString out = folder.filePath("out.ttf");
        const test::ProgramRun run = runProgram(vtfontPath(), {"kern-convert", in, out, "--to-kern"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();
        EXPECT_EQ(runOracle("otl_roundtrip.py", {"to-kern", in, out}), QByteArray(c.summary));
    }
}

// Auto-class on Liberation Sans's glyph kerning: every kerned pair of
// encoded glyphs shapes as with the source font, after a plain round trip
// and after auto-class, and the pair entries shrink.
TEST(OtlRoundtripOracleTest, AutoClassKeepsTheKerning)
{
    QTemporaryDir folder;
    const QString in = systemFont("truetype/liberation2/LiberationSans-Regular.ttf");
    const QString plain = folder.filePath("plain.ttf");
    const QString out = folder.filePath("out.ttf");
    const test::ProgramRun first = runProgram(vtfontPath(), {"otl-roundtrip", in, plain});
    ASSERT_EQ(first.exitCode, 0) << first.standardError.constData();
    const test::ProgramRun run = runProgram(vtfontPath(), {"otl-roundtrip", in, out, "--autoclass"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();
    const QByteArray report = runOracle("otl_roundtrip.py", {"autoclass", in, plain, out});
    ASSERT_TRUE(report.startsWith("entries ")) << report.constData();
    // "entries IN PLAIN OUT": glyph pair records plus class pair records.
    const QList<QByteArray> entries = report.split('\n').first().split(' ');
    ASSERT_EQ(entries.size(), 4) << report.constData();
    EXPECT_LT(entries[3].toInt(), entries[2].toInt()) << report.constData();
}

TEST(OtlRoundtripOracleTest, KernConvertWantsOneDirection)
{
    QTemporaryDir folder;
    const QString in = systemFont("truetype/dejavu/DejaVuSerif.ttf");
    for (const QStringList &flags : {QStringList{}, QStringList{"--to-kern", "--to-gpos"}}) {
        const test::ProgramRun run =
            runProgram(vtfontPath(), QStringList{"kern-convert", in, folder.filePath("out.ttf")} + flags);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains("give one of --to-kern and --to-gpos"));
    }
    const test::ProgramRun help = runProgram(vtfontPath(), {"help"});
    EXPECT_TRUE(help.standardOutput.contains("kern-convert IN OUT --to-kern|--to-gpos"));
    EXPECT_TRUE(help.standardOutput.contains("otl-roundtrip IN OUT"));
}

} // namespace
} // namespace vt
