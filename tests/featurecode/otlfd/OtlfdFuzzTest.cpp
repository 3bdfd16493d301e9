// Mutated sources never crash the compiler: every run ends succeeded or
// failed, with the status line last.
#include "OtlfdTestSupport.h"

#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Feeds randomly altered source text to the compiler in two loops of 400 rounds. The first
// compiles whole sources through CompileOtlfd and checks that the status, the last log line and
// the returned set agree. The second compiles single lookups into one set that lives through all
// rounds, so each round must hand it on as it found it. Both generators start from fixed seeds,
// and the status assertions print the source that broke them.
TEST(OtlfdFuzzTest, MutatedSourcesEndInAStatus)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const QByteArray sample =
        "# sample\nlookup l1 { lookupflags RightToLeft IgnoreMarks; sub f i -> f_i; }\n"
        "lookup l3 { sub a -> [a.alt1 a.alt2]; }\n"
        "lookup l2 { subtable s { sub a -> b c; } subtable { sub d -> \"<delete>\"; } }\n"
        "feature liga_1 liga { lookup l1; lookup l2; lookup l3; }\n"
        "script latn { feature liga_1; language TRK { feature liga_1; } }\n";
    std::mt19937 rng(82);
    int succeeded = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray source = MutateSample(rng, sample);
        TOTLFCompilerOptions options = DefaultCompilerOptions();
        // Odd rounds add this option to the defaults; even rounds run on the defaults alone.
        if (round % 2)
            options.Include(loMissingGlyphIsWarning);
        const TOtlfdCompileRun run = CompileOtlfd(font.font, QString::fromUtf8(source), options);
        ASSERT_TRUE(run.status == csSucceeded || run.status == csFailed) << source.toStdString();
        ASSERT_FALSE(run.log.lines.isEmpty());
        EXPECT_EQ(run.log.lines.last(), run.status == csSucceeded ? QStringLiteral("Succeeded") : QStringLiteral("Failed"));
        EXPECT_EQ(bool(run.set), run.status == csSucceeded);
        succeeded += run.status == csSucceeded;
    }
    // Guards against a loop that passes because every mutated source was rejected.
    EXPECT_GT(succeeded, 0);
}

// A failed single-lookup compile leaves the set as it was.
TEST(OtlfdFuzzTest, MutatedSingleLookupsLeaveTheSetAlone)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    TAbstractFeatureSetLookup *edited = set.AddLookup(14);
    edited->SetName(QStringLiteral("l1"));
    const QByteArray sample = "lookup l1 { lookupflags IgnoreMarks; sub f i -> f_i; subtable { sub a -> b c; } }";
    std::mt19937 rng(8282);
    for (int round = 0; round < 400; ++round) {
        const QByteArray source = MutateSample(rng, sample);
        TOTLFDCompiler compiler(&set);
        TAbstractFeatureSetLookup *lookup = nullptr;
        compiler.CompileLookup(QString::fromUtf8(source), lookup, edited);
        ASSERT_EQ(bool(lookup), compiler.CompileStatus() == csSucceeded) << source.toStdString();
        // The edited lookup stays in the set after a success, so the new one makes two.
        ASSERT_EQ(set.Lookups().Count(), lookup ? 2 : 1) << source.toStdString();
        if (lookup)
            set.DeleteLookup(lookup);
    }
}

} // namespace
} // namespace vt::test
