// Mutated projects never crash the compiler: every run ends succeeded or
// failed, with the status line last.
#include "VoltTestSupport.h"

#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

TEST(VoltFuzzTest, MutatedProjectsEndInAStatus)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const QByteArray sample =
        "DEF_GLYPH \"a\" ID 1 UNICODE 97 TYPE BASE END_GLYPH DEF_GLYPH \"f_i\" ID 27 TYPE LIGATURE COMPONENTS 2 "
        "END_GLYPH\nDEF_SCRIPT NAME \"Latin\" TAG \"latn\" DEF_LANGSYS NAME \"Default\" TAG \"dflt\" DEF_FEATURE "
        "NAME \"Ligatures\" TAG \"liga\" LOOKUP \"l\" LOOKUP \"m\" END_FEATURE END_LANGSYS END_SCRIPT\n"
        "DEF_GROUP \"g\" ENUM GLYPH \"a\" ENUM GLYPH \"b\" END_ENUM RANGE \"a\" TO \"f_i\" GROUP \"h\" END_ENUM "
        "END_GROUP DEF_GROUP \"h\" ENUM GROUP \"g\" GLYPH \"c\" END_ENUM END_GROUP\n"
        "DEF_LOOKUP \"l\" SKIP_BASE PROCESS_MARKS \"*h\" DIRECTION RTL IN_CONTEXT END_CONTEXT AS_SUBSTITUTION "
        "SUB GLYPH \"f\" GLYPH \"i\" WITH GLYPH \"f_i\" END_SUB END_SUBSTITUTION\n"
        "DEF_LOOKUP \"m\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR AS_SUBSTITUTION SUB ENUM GLYPH \"x\" "
        "GLYPH \"y\" END_ENUM WITH GROUP \"g\" END_SUB END_SUBSTITUTION\n"
        "DEF_ANCHOR \"MARK_top\" ON 1 GLYPH a COMPONENT 1 AT POS DX 1 ADJUST_BY 2 AT 12 DY 2 END_POS END_ANCHOR\n"
        "GRID_PPEM 20 END\n";
    std::mt19937 rng(86);
    int succeeded = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray source = MutateSample(rng, sample);
        TOTLFCompilerOptions options = DefaultCompilerOptions();
        if (round % 2)
            options.Include(loMissingGlyphIsWarning);
        TVOLTParserOptions voltOptions;
        if (round % 3 == 0)
            voltOptions.Include(vpoUseGlyphIds);
        if (round % 5 == 0)
            voltOptions.Include(vpoCaseSensitive);
        const TVoltCompileRun run = CompileVolt(font.font, QString::fromUtf8(source), options, voltOptions);
        ASSERT_TRUE(run.status == csSucceeded || run.status == csFailed) << source.toStdString();
        ASSERT_FALSE(run.log.lines.isEmpty());
        EXPECT_EQ(run.log.lines.last(), run.status == csSucceeded ? QStringLiteral("Succeeded") : QStringLiteral("Failed"));
        EXPECT_EQ(bool(run.set), run.status == csSucceeded);
        succeeded += run.status == csSucceeded;
    }
    EXPECT_GT(succeeded, 0);
}

} // namespace
} // namespace vt::test
