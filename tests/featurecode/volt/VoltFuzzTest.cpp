// Mutated projects never crash the compiler: every run ends succeeded or
// failed, with the status line last.
#include "VoltTestSupport.h"

#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Every run of mutations of aSample ends in a status, some succeed.
void FuzzProject(const QByteArray &aSample, unsigned aSeed)
{
    // One font serves all the rounds, while CompileVolt builds a new compiler for each, so no
    // compiler state passes from one mutation to the next.
    TNamedGlyphFont font(LatinTestGlyphs());
    // The seed fixes the engine's number sequence, and the engine lives outside the loop so that
    // each round continues that sequence instead of restarting it.
    std::mt19937 rng(aSeed);
    int succeeded = 0;
    for (int round = 0; round < 400; ++round) {
        // Each round mutates the intact sample, not the previous round's result, so damage does
        // not pile up over the 400 rounds.
        const QByteArray source = MutateSample(rng, aSample);
        TOTLFCompilerOptions options = DefaultCompilerOptions();
        // The three flags hang on the divisors 2, 3 and 5, so their combinations repeat every 30
        // rounds and all eight occur: round 15 sets all three, round 2 none, round 0 only the two
        // VOLT options.
        if (round % 2)
            options.Include(loMissingGlyphIsWarning);
        TVOLTParserOptions voltOptions;
        if (round % 3 == 0)
            voltOptions.Include(vpoUseGlyphIds);
        if (round % 5 == 0)
            voltOptions.Include(vpoCaseSensitive);
        const TVoltCompileRun run = CompileVolt(font.font, QString::fromUtf8(source), options, voltOptions);
        // A status still at csInit, the value a run starts with, fails here too. The assertion
        // leaves the function at the first bad round and prints the mutated source, which is
        // needed to reproduce it.
        ASSERT_TRUE(run.status == csSucceeded || run.status == csFailed) << source.toStdString();
        // Has to come before the next check, since last() must not be called on an empty list.
        ASSERT_FALSE(run.log.lines.isEmpty());
        EXPECT_EQ(run.log.lines.last(), run.status == csSucceeded ? QStringLiteral("Succeeded") : QStringLiteral("Failed"));
        // A set is handed over exactly when the compile succeeded; a failed run must leave the
        // pointer null.
        EXPECT_EQ(bool(run.set), run.status == csSucceeded);
        succeeded += run.status == csSucceeded;
    }
    // Guards the test itself: if every mutation were rejected, the checks above would still pass
    // without one successful compile.
    EXPECT_GT(succeeded, 0);
}

// The groups "g" and "h" name each other, so the sample starts with a reference cycle before any
// mutation. It also holds a glyph range, an empty context and a ligature substitution.
TEST(VoltFuzzTest, MutatedProjectsEndInAStatus)
{
    FuzzProject(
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
        "GRID_PPEM 20 END\n",
        86);
}

// Covers what the first sample lacks: exceptions next to contexts, a reversal, an EMPTY pair
// position, the split names "s\1" and "s\2", and cursive, mark and caret attachments.
TEST(VoltFuzzTest, MutatedContextsAndPositioningEndInAStatus)
{
    FuzzProject(
        "DEF_GLYPH \"mark\" ID 30 TYPE MARK END_GLYPH DEF_GLYPH \"f_i\" ID 27 TYPE LIGATURE COMPONENTS 2 END_GLYPH\n"
        "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" DEF_LANGSYS NAME \"Default\" TAG \"dflt\" DEF_FEATURE NAME \"K\" "
        "TAG \"kern\" LOOKUP \"p\" LOOKUP \"s\\1\" LOOKUP \"k_PPF1\" END_FEATURE DEF_FEATURE NAME \"L\" TAG "
        "\"liga\" LOOKUP \"c\" LOOKUP \"r\" END_FEATURE END_LANGSYS END_SCRIPT\n"
        "DEF_GROUP \"g\" ENUM GLYPH \"a\" GLYPH \"b\" END_ENUM END_GROUP\n"
        "DEF_LOOKUP \"c\" PROCESS_BASE PROCESS_MARKS \"g\" DIRECTION LTR EXCEPT_CONTEXT LEFT GLYPH \"x\" "
        "END_CONTEXT IN_CONTEXT LEFT GROUP \"g\" RIGHT GLYPH \"c\" END_CONTEXT AS_SUBSTITUTION SUB GLYPH \"a\" "
        "WITH GLYPH \"d\" END_SUB SUB GLYPH \"a\" WITH GLYPH \"e\" END_SUB END_SUBSTITUTION\n"
        "DEF_LOOKUP \"r\" PROCESS_BASE SKIP_MARKS DIRECTION RTL REVERSAL IN_CONTEXT RIGHT GLYPH \"b\" END_CONTEXT "
        "AS_SUBSTITUTION SUB GLYPH \"a\" WITH GLYPH \"b\" END_SUB END_SUBSTITUTION\n"
        "DEF_LOOKUP \"p\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR IN_CONTEXT LEFT GLYPH \"z\" END_CONTEXT "
        "AS_POSITION ADJUST_PAIR FIRST GLYPH \"a\" FIRST EMPTY SECOND GROUP \"g\" 1 1 BY POS ADV 10 END_POS POS "
        "DX 2 END_POS END_ADJUST END_POSITION\n"
        "DEF_LOOKUP \"s\\1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR AS_POSITION ADJUST_SINGLE GLYPH \"a\" "
        "BY POS DY 5 END_POS END_ADJUST END_POSITION\n"
        "DEF_LOOKUP \"s\\2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR AS_POSITION ATTACH_CURSIVE EXIT GLYPH "
        "\"a\" ENTER GLYPH \"b\" END_ATTACH END_POSITION\n"
        "DEF_LOOKUP \"k_PPF1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR AS_POSITION ATTACH GLYPH \"f_i\" "
        "GLYPH \"a\" TO GLYPH \"mark\" AT ANCHOR \"top\" END_ATTACH END_POSITION\n"
        "DEF_LOOKUP \"t\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR AS_POSITION ATTACH_CARET_ON GLYPH \"f_i\" "
        "END_ATTACH END_POSITION\n"
        "END\n",
        87);
}

} // namespace
} // namespace vt::test
