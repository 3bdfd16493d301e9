// Feature files too large or too repetitive for checks made per pair: many
// identical lookups, a class defined again and again, a huge source that
// fails at its start. Growth is compared between two sizes of the same
// generated source, never against a clock.
#include "FeaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include <time.h>

namespace vt::test {
namespace {

const QString kIdentical = QStringLiteral("Identical lookups found ");

// n named lookups alike, all used by one feature.
QString NamedIdenticalLookups(int aCount)
{
    QString source = QStringLiteral("languagesystem DFLT dflt;\n");
    for (int i = 0; i < aCount; ++i)
        source += QStringLiteral("lookup L%1 { pos a b -50; } L%1;\n").arg(i);
    source += QStringLiteral("feature kern {\n");
    for (int i = 0; i < aCount; ++i)
        source += QStringLiteral("  lookup L%1;\n").arg(i);
    return source + QStringLiteral("} kern;\n");
}

// A feature whose flags change back and forth n times: 2n inline lookups,
// one group per flag value.
QString ChangingLookupFlags(int aCount)
{
    QString source = QStringLiteral("languagesystem DFLT dflt;\nfeature kern {\n");
    for (int i = 0; i < aCount; ++i)
        source += QStringLiteral("  lookupflag IgnoreMarks;\n  pos a b -50;\n  lookupflag 0;\n  pos a b -50;\n");
    return source + QStringLiteral("} kern;\n");
}

QString RedefinedClass(int aCount)
{
    QString source;
    for (int i = 0; i < aCount; ++i)
        source += QStringLiteral("@c = [a b];\n");
    return source + QStringLiteral("feature kern { pos @c b -50; } kern;\n");
}

// The texts of the identical-lookup hints, without their positions.
QStringList IdenticalHints(const TOtlfdCompileRun &aRun)
{
    QStringList hints;
    for (const QString &line : aRun.log.lines)
        if (const qsizetype at = line.indexOf(kIdentical); at >= 0)
            hints << line.mid(at + kIdentical.size());
    return hints;
}

// The processor time this thread has used. The compiler runs on the calling
// thread, and time the machine gives to other processes (a test run keeps
// every core busy) does not count here, where wall-clock time would.
qint64 ThreadProcessorNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The best of five compiles of each source, in nanoseconds of processor
// time. The two take turns, so that what is left of the machine's noise
// (caches shared with other cores) slows both rather than one.
std::pair<qint64, qint64> CompileTimes(TFontContainer &aFont, const QString &aSmall, const QString &aLarge)
{
    qint64 best[2] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    for (int round = 0; round < 5; ++round)
        for (int which : {0, 1}) {
            const qint64 start = ThreadProcessorNanoseconds();
            const TOtlfdCompileRun run = CompileFea(aFont, which == 0 ? aSmall : aLarge);
            best[which] = std::min(best[which], ThreadProcessorNanoseconds() - start);
            EXPECT_EQ(run.status, csSucceeded) << run.log.Text();
        }
    return {std::max<qint64>(best[0], 1), std::max<qint64>(best[1], 1)};
}

TEST(FeaLargeInputTest, IdenticalLookupsGetOneHintNamingTheGroup)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    struct TCase {
        int count;
        const char *hint;
    };
    const TCase cases[] = {
        {2, "\"L0\" and \"L1\""},
        {3, "\"L0\", \"L1\" and \"L2\""},
        {9, "\"L0\", \"L1\", \"L2\", \"L3\", \"L4\", \"L5\", \"L6\", \"L7\" and \"L8\""},
        {12, "\"L0\", \"L1\", \"L2\", \"L3\", \"L4\", \"L5\", \"L6\", \"L7\", … and \"L11\" (12 lookups)"},
    };
    for (const TCase &c : cases) {
        const TOtlfdCompileRun run = CompileFea(font.font, NamedIdenticalLookups(c.count));
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        EXPECT_EQ(IdenticalHints(run), QStringList{QString::fromUtf8(c.hint)}) << c.count << "\n" << run.log.Text();
    }
}

void ExpectLinearIdenticalLookups(const char *aName, const std::function<QString(int)> &aSource, int aGroups)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    for (int count : {100, 1600}) {
        const TOtlfdCompileRun run = CompileFea(font.font, aSource(count));
        EXPECT_EQ(IdenticalHints(run).size(), aGroups) << aName << " " << count;
    }
    // Sixteen times the lookups: linear is sixteen times the time, quadratic
    // 256; the limit lies between the two, at their geometric mean.
    const auto [small, large] = CompileTimes(font.font, aSource(100), aSource(1600));
    EXPECT_LE(large, 64 * small) << aName << ": 100 lookups " << small << " ns, 1600 lookups " << large << " ns";
}

TEST(FeaLargeInputTest, InlineLookupsOfChangingFlagsCostLinearTimeAndOneHintPerGroup)
{
    ExpectLinearIdenticalLookups("inline lookups of changing flags",
                                 [](int aCount) { return ChangingLookupFlags(aCount / 2); }, 2);
}

TEST(FeaLargeInputTest, NamedIdenticalLookupsCostLinearTimeAndOneHint)
{
    ExpectLinearIdenticalLookups("named lookups", NamedIdenticalLookups, 1);
}

TEST(FeaLargeInputTest, RedefiningAClassCostsLinearTime)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileFea(font.font, RedefinedClass(3));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (3: 2): Glyph class c redefined"))) << run.log.Text();
    EXPECT_TRUE(run.set->GlyphClasses().GetClassByName(QStringLiteral("c_2")));

    // Eight times the definitions: linear is eight times the time, quadratic
    // 64; the limit lies at their geometric mean.
    const auto [small, large] = CompileTimes(font.font, RedefinedClass(1000), RedefinedClass(8000));
    EXPECT_LE(large, 23 * small) << "1000 definitions " << small << " ns, 8000 definitions " << large << " ns";
}

// The parse ends at the error on the first line, and so does the
// tokenizer: the millions of brackets after it never become tokens.
TEST(FeaLargeInputTest, AHugeSourceFailingAtItsStartIsNotTokenizedToItsEnd)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    struct TCase {
        const char *head;
        const char *error;
    };
    const TCase cases[] = {
        {"", "[Error] (1: 1): Syntax error: Unexpected \"[\""},
        {"languagesystem DFLT dflt; feature kern { pos a b -50 } kern;\n",
         "[Error] (1: 54): Syntax error: \";\" expected but \"}\" found"},
    };
    for (const TCase &c : cases) {
        const QString source = QString::fromLatin1(c.head) + QString(8 << 20, u'[');
        TFEACompiler compiler(&font.font.GetFeatureSet());
        compiler.SetFontContainer(&font.font);
        TMessageLog log;
        log.Connect(compiler.Output());
        std::unique_ptr<TOpenTypeFeatureSet> set;
        compiler.CompileFeatureSet(source, set);
        EXPECT_EQ(compiler.CompileStatus(), csFailed);
        EXPECT_TRUE(log.Contains(QString::fromLatin1(c.error))) << log.Text();
        EXPECT_LT(compiler.Tokens().Count(), 100);
    }
}

} // namespace
} // namespace vt::test
