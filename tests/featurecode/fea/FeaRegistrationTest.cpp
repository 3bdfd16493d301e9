// Which language systems receive the lookups of a feature block: default
// lookups, script statements, languages with and without their defaults.
#include "FeaTestSupport.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Compiles feature blocks with script and language statements and reads back, for one script,
// language and feature tag at a time, which substitutions apply. FeatureMappings gives them as
// text such as "a>b | c>d", so one comparison covers both the set of lookups and their order. Each
// test asserts a successful compile before it reads the feature set.
TEST(FeaRegistrationTest, LanguagesReceiveTheirLookups)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileFea(font.font, QStringLiteral(R"(
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem latn DEU;
languagesystem latn TRK;
feature liga {
    sub a by b;
    script latn;
    sub c by d;
    language DEU;
    sub e by f;
    language TRK exclude_dflt;
    sub g by h;
    language ROM;
    sub i by j;
} liga;
)"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    struct TCase {
        const char *script;
        const char *language;
        const char *mappings;
    };
    // Each rule has glyphs of its own, so a mapping names the statement it came from. DEU collects
    // the default rule, the one under script latn and its own; TRK, with exclude_dflt, keeps only
    // g>h.
    const TCase cases[] = {
        {"DFLT", "dflt", "a>b"},
        {"latn", "dflt", "a>b | c>d"},
        {"latn", "DEU", "a>b | c>d | e>f"},
        {"latn", "TRK", "g>h"},
        // Named by a language statement only: the script's dflt lookups, not the default ones.
        {"latn", "ROM", "c>d | i>j"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FeatureMappings(*run.set, font.font, c.script, c.language, "liga"), QString::fromLatin1(c.mappings))
            << c.script << "/" << c.language;
}

TEST(FeaRegistrationTest, RepeatedStatementsWarnAndExtend)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // Neither repetition replaces what came before. The second "script latn" adds c>d, and the
    // second liga block, without a script statement, adds e>f through the languagesystem line.
    const TOtlfdCompileRun run = CompileFea(font.font, QStringLiteral("languagesystem latn dflt;\n"
                                                                      "feature liga { script latn; sub a by b; "
                                                                      "script latn; sub c by d; } liga;\n"
                                                                      "feature liga { sub e by f; } liga;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (2: 41): script \"latn\" behavior already specified")))
        << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (3: 9): Feature with same feature tag \"liga\" found")))
        << run.log.Text();
    EXPECT_EQ(FeatureMappings(*run.set, font.font, "latn", "dflt", "liga"), QStringLiteral("a>b | c>d | e>f"));
}

TEST(FeaRegistrationTest, ScriptsWithoutLanguageSystemAreMade)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // The source has no languagesystem line at all, so the script statement alone must bring arab
    // and its dflt language into being.
    const TOtlfdCompileRun run =
        CompileFea(font.font, QStringLiteral("feature liga { script arab; sub a by b; } liga;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(FeatureMappings(*run.set, font.font, "arab", "dflt", "liga"), QStringLiteral("a>b"));
}

} // namespace
} // namespace vt::test
