// The compile run: status, the closing report, aborts, and the single-lookup
// compile with its kind and name checks.
#include "OtlfdTestSupport.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Drives the compiler in-process and checks its status, its messages and what it delivers against
// each other. A whole compile builds a separate set and hands it over in a unique_ptr, so the
// font's own set stays as it was; a single-lookup compile adds to the set the compiler was
// constructed with and returns a plain pointer into it. That is why the single-lookup tests count
// the set's lookups after each case and restore them before the next.
TEST(CompilerRunTest, SuccessReportsTimeAndStatusAndLeavesTheOwnSetAlone)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOTLFDCompiler compiler(&font.font.GetFeatureSet());
    QStringList lines;
    compiler.Output().SetOnMessage([&](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
        lines << FormatCompilerMessage(aLevel, aText, aLine, aCol);
    });
    EXPECT_EQ(compiler.CompileStatus(), csInit);
    std::unique_ptr<TOpenTypeFeatureSet> set;
    // The feature refers to the lookup and the script to the feature. An unreferenced lookup would
    // add a warning, and the exact count of two lines below would no longer hold.
    compiler.CompileFeatureSet(QStringLiteral("lookup l { sub a -> b; } feature f liga { lookup l; } "
                                              "script latn { feature f; }"),
                               set);
    EXPECT_EQ(compiler.CompileStatus(), csSucceeded);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Font(), font.font.GetFeatureSet().Font());
    EXPECT_TRUE(font.font.GetFeatureSet().Lookups().IsEmpty());
    ASSERT_EQ(lines.size(), 2);
    // Only the hours and minutes are fixed, so the check holds for a run of less than a minute.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Elapsed time: 00:00:")));
    EXPECT_EQ(lines[1], QStringLiteral("Succeeded"));
}

TEST(CompilerRunTest, FailureReportsFailedAndDeliversNothing)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(font.font, QStringLiteral("script"));
    EXPECT_EQ(run.status, csFailed);
    EXPECT_FALSE(run.set);
    // The source is six characters long, so its end is reported at column 7. The list is compared
    // whole: a failed run prints no elapsed time.
    EXPECT_EQ(run.log.lines, (QStringList{QStringLiteral("[Error] (1: 7): Syntax error: Declaration expected but end of file found"),
                                          QStringLiteral("Failed")}));
}

// The host cancels from its abort check; the report tells the status the
// host set, the run ends cancelled without a set.
TEST(CompilerRunTest, AbortEndsCancelled)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    for (bool hostMarks : {true, false}) {
        TOTLFDCompiler compiler(&font.font.GetFeatureSet());
        TMessageLog log;
        log.Connect(compiler.Output());
        int checks = 0;
        compiler.SetOnCheckAbort([&] {
            // The first check passes and the second throws, so the abort meets a compile that is
            // already under way.
            if (++checks < 2)
                return;
            if (hostMarks)
                compiler.SetCompileStatus(csCancelled);
            throw ECompilerAborted(QStringLiteral("stop"));
        });
        std::unique_ptr<TOpenTypeFeatureSet> set;
        compiler.CompileFeatureSet(QStringLiteral("lookup l { sub a -> b; }\nlookup m { sub c -> d; }"), set);
        EXPECT_EQ(compiler.CompileStatus(), csCancelled);
        EXPECT_FALSE(set);
        // The closing line and the final status can differ: when the host throws without marking,
        // the line reads "Failed" although the status ends as csCancelled.
        EXPECT_EQ(log.lines.last(), hostMarks ? QStringLiteral("Cancelled") : QStringLiteral("Failed"));
    }
}

// A lookup compiled by a scripted parser that adds one lookup of aKind.
struct TLookupRun {
    TCompileStatus status = csInit;
    TMessageLog log;
    // Not owned here: it points to a lookup held by the set given to the compiler, and stays null
    // when the compile fails.
    TAbstractFeatureSetLookup *lookup = nullptr;
};

TLookupRun CompileScriptedLookup(TOpenTypeFeatureSet &aSet, int aKind, const QString &aName,
                                 const TAbstractFeatureSetLookup *aOriginal)
{
    TLookupRun run;
    TScriptedCompiler compiler(&aSet);
    // Kind and name come from the arguments, not from the source text. The lambdas capture them by
    // reference, which holds because CompileLookup runs before this function returns.
    compiler.fSetup = [&](TScriptedParser &aParser) {
        aParser.fBuildLookup = [&](TScriptedParser &, TOpenTypeFeatureSet &aTarget) {
            TAbstractFeatureSetLookup *lookup = aTarget.AddLookup(aKind);
            lookup->SetName(aName);
            return lookup;
        };
    };
    run.log.Connect(compiler.Output());
    compiler.CompileLookup(QStringLiteral("x"), run.lookup, aOriginal);
    run.status = compiler.CompileStatus();
    return run;
}

TEST(CompilerRunTest, SingleLookupKindChanges)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    struct TCase {
        int from;
        int to;
        const char *message;
        bool succeeds;
    };
    // Being of the same family is not enough: 3 to 4 only warns, while 3 to 6 is refused. A null
    // message marks the case where the kind stays the same.
    const TCase cases[] = {
        {3, 4, "[Warning] : Lookuptype has changed from \"MarkToBase\" to \"MarkToMark\"", true},
        {11, 14, "[Warning] : Lookuptype has changed from \"SingleSubstitution\" to \"Ligature\"", true},
        {11, 2, "[Error] : Cannot change lookuptype from \"SingleSubstitution\" to \"PairAdjustment\"", false},
        {3, 6, "[Error] : Cannot change lookuptype from \"MarkToBase\" to \"MarkToLigature\"", false},
        {2, 2, nullptr, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.to);
        TAbstractFeatureSetLookup *original = set.AddLookup(c.from);
        // The new lookup gets this same name, so success also shows that the edited lookup does
        // not count as a clash with its own replacement.
        original->SetName(QStringLiteral("edited"));
        const TLookupRun run = CompileScriptedLookup(set, c.to, QStringLiteral("edited"), original);
        EXPECT_EQ(run.status, c.succeeds ? csSucceeded : csFailed) << run.log.Text();
        if (c.message) {
            EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.message))) << run.log.Text();
        }
        EXPECT_EQ(run.log.lines.last(), c.succeeds ? QStringLiteral("Succeeded") : QStringLiteral("Failed"));
        // The compile does not take the original out: on success the new lookup stands beside it,
        // 1 + 1 = 2, and on failure only the original is left.
        EXPECT_EQ(set.Lookups().Count(), c.succeeds ? 2 : 1);
        EXPECT_EQ(run.lookup != nullptr, c.succeeds);
        EXPECT_EQ(set.Lookups()[0], original);
        // The next case expects its own original at index 0 and counts from an empty set.
        set.Lookups().Clear();
    }
}

TEST(CompilerRunTest, SingleLookupNamesMustStayUnique)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    TAbstractFeatureSetLookup *edited = set.AddLookup(11);
    edited->SetName(QStringLiteral("edited"));
    set.AddLookup(11)->SetName(QStringLiteral("other"));
    struct TCase {
        const char *source;
        const char *message;
    };
    // Names clash without regard to case, so "OTHER" meets "other". The edited lookup's name may
    // be kept as spelled, but "Edited" is refused. In the two-lookup source the error stands at
    // column 26, where the second "lookup" keyword begins.
    const TCase cases[] = {
        {"lookup edited { sub a -> b; }", nullptr},
        {"lookup renamed { sub f i -> f_i; }", nullptr},
        {"lookup OTHER { sub a -> b; }", "[Error] : Lookup name \"OTHER\" is not unique"},
        {"lookup Edited { sub a -> b; }", "[Error] : Lookup name \"Edited\" is not unique"},
        {"lookup x { sub a -> b; } lookup y { sub a -> b; }", "[Error] (1: 26): Syntax error: Only 1 lookup may be defined"},
        {"lookup x { sub a -> b; sub a b -> c d; }", "[Error] (1: 8): Syntax error: Unknown GSUB lookuptype"},
        {"lookup x { lookupflags RightToLeft; subtable { } }", "[Error] (1: 50): Syntax error: Failed to recompile the lookup"},
        {"feature f liga { }", "[Error] (1: 1): Syntax error: \"lookup\" expected but keyword \"feature\" found"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        TOTLFDCompiler compiler(&set);
        TMessageLog log;
        log.Connect(compiler.Output());
        TAbstractFeatureSetLookup *lookup = nullptr;
        compiler.CompileLookup(QString::fromLatin1(c.source), lookup, edited);
        if (!c.message) {
            EXPECT_EQ(compiler.CompileStatus(), csSucceeded) << log.Text();
            ASSERT_TRUE(lookup);
            // The two lookups added above hold indexes 0 and 1, so a new one is appended at 2.
            EXPECT_EQ(set.Lookups().IndexOf(lookup), 2);
            // Puts the set back to two lookups, which the cases after this one count on.
            set.DeleteLookup(lookup);
            continue;
        }
        EXPECT_EQ(compiler.CompileStatus(), csFailed);
        EXPECT_FALSE(lookup);
        EXPECT_TRUE(log.Contains(QString::fromUtf8(c.message))) << log.Text();
        // The half-built lookup goes with the failure.
        EXPECT_EQ(set.Lookups().Count(), 2);
    }
}

} // namespace
} // namespace vt::test
