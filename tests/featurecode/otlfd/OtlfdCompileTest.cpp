// OTLFD sources compiled into feature sets: scripts, languages, features,
// lookups with flags, subtables and substitution rules, and the types the
// placeholder lookups resolve to.
#include "OtlfdTestSupport.h"
#include "../LookupSummary.h"

#include "layout/GSUBSimple.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

#include <functional>

namespace vt::test {
namespace {

// Compiles short OTLFD sources against a font of named Latin glyphs and inspects the delivered set
// or the messages. A source goes through CompileOtlfd, whose result carries status, log and set;
// the set is null after a failure, so the tests settle the status before they read it. Lookup
// contents are mostly compared as a summary of name, kind and rule counts, with the objects
// themselves looked at where identity, order or glyph indexes matter.
TEST(OtlfdCompileTest, SubstitutionLookupsResolveToTheirKind)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    struct TCase {
        const char *source;
        const char *lookups;
        const char *message;
    };
    // The summary reads name:kind:rules, with a plus between subtables. The kind is settled over
    // the whole lookup: one rule with two outputs makes it 12, and the plain rule beside it is
    // counted there too. Multiple or alternate rules together with a ligature rule fit no kind,
    // even when they stand in different subtables, and the error points to the lookup's name at
    // column 8.
    const TCase cases[] = {
        {"lookup l { sub a -> b; sub c -> d; }", "l:11:2", nullptr},
        {"lookup l { sub a -> b; sub c -> d e; }", "l:12:2", nullptr},
        {"lookup l { sub a -> [a.alt1 a.alt2]; sub c -> d; }", "l:13:2", nullptr},
        {"lookup l { sub f i -> f_i; sub c -> d; }", "l:14:2", nullptr},
        {"lookup l { sub a -> b; subtable { sub c -> d; } }", "l:11:1+1", nullptr},
        {"lookup l { sub a -> b c; sub f i -> f_i; }", nullptr, "[Error] (1: 8): Syntax error: Unknown GSUB lookuptype"},
        {"lookup a { sub x -> y z; sub p q -> r; }", nullptr, "[Error] (1: 8): Syntax error: Unknown GSUB lookuptype"},
        {"lookup l { sub a -> [b c]; subtable { sub f i -> f_i; } }", nullptr,
         "[Error] (1: 8): Syntax error: Unknown GSUB lookuptype"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        const TOtlfdCompileRun run = CompileOtlfd(font.font, QString::fromLatin1(c.source));
        if (c.message) {
            EXPECT_EQ(run.status, csFailed);
            EXPECT_FALSE(run.set);
            EXPECT_TRUE(run.log.Contains(QString::fromLatin1(c.message))) << run.log.Text();
            continue;
        }
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        EXPECT_EQ(LookupSummary(*run.set).toStdString(), c.lookups);
    }
}

TEST(OtlfdCompileTest, StatementsInEitherOrderBuildTheSameSet)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // The second source is the first turned round: script, then feature, then lookup. Each
    // reference there comes before its declaration, so names can be resolved only once the
    // declarations have been read.
    const char *const sources[] = {
        "lookup l1 { sub f i -> f_i; } feature liga_1 liga { lookup l1; } "
        "script latn { feature liga_1; language TRK { feature liga_1; } }",
        "script latn { feature liga_1; language TRK { feature liga_1; } } feature liga_1 liga { lookup l1; } "
        "lookup l1 { sub f i -> f_i; }"};
    for (const char *source : sources) {
        SCOPED_TRACE(source);
        const TOtlfdCompileRun run = CompileOtlfd(font.font, QString::fromLatin1(source));
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        TOpenTypeFeatureSet &set = *run.set;
        EXPECT_EQ(LookupSummary(set), QStringLiteral("l1:14:1"));
        ASSERT_EQ(set.Scripts().Count(), 1);
        TOpenTypeFeatureScript *script = set.Scripts()[0];
        EXPECT_EQ(script->Tag(), TagSignature('l', 'a', 't', 'n'));
        // The feature named directly in the script belongs to the default language. That language
        // is not counted by Languages(), which holds TRK alone.
        ASSERT_TRUE(script->DefaultLanguage());
        ASSERT_EQ(script->Languages().Count(), 1);
        // A tag has four characters, so the three-letter TRK is filled up with a space.
        EXPECT_EQ(script->Languages()[0]->Tag(), TagSignature('T', 'R', 'K', ' '));
        ASSERT_EQ(set.Features().Count(), 1);
        TOpenTypeFeature *feature = set.Features()[0];
        EXPECT_EQ(feature->Tag(), TagSignature('l', 'i', 'g', 'a'));
        EXPECT_EQ(feature->Lookups().Count(), 1);
        // This compares pointers: the feature refers to the set's own lookup object, not to a
        // copy.
        EXPECT_EQ(feature->Lookups()[0], set.Lookups()[0]);
        // Index 0 says that the default language and TRK both hold this same feature object as
        // their first.
        for (TOpenTypeFeatureLanguage *language : script->AllLanguages())
            EXPECT_EQ(language->Features().IndexOf(feature), 0);
        EXPECT_TRUE(run.log.lines.endsWith(QStringLiteral("Succeeded")));
    }
}

// A feature may name a lookup defined later; the set lists lookups as
// their definitions stand in the source.
TEST(OtlfdCompileTest, LookupsStandInDefinitionOrder)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // The feature asks for z before y, while the definitions run x, y, z. The set keeps the order
    // of the definitions and the feature keeps the order of its references, so the two lists are
    // checked apart.
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("feature f liga { lookup z; lookup y; } script latn { feature f; }"
                                  "lookup x { sub a -> b; } lookup y { sub c -> d e; } lookup z { sub f i -> f_i; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(LookupSummary(*run.set), QStringLiteral("x:11:1 y:12:1 z:14:1"));
    // The two literals join without a space: the first part is 65 characters long, "lookup" starts
    // at column 66 and the name x stands at 73.
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 73): Unreferenced lookup \"x\""))) << run.log.Text();
    const TOpenTypeFeature *feature = run.set->Features()[0];
    EXPECT_EQ(feature->Lookups()[0]->Name(), QStringLiteral("z"));
    EXPECT_EQ(feature->Lookups()[1]->Name(), QStringLiteral("y"));
}

TEST(OtlfdCompileTest, GrammarMessages)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    struct TCase {
        const char *source;
        const char *message;
        bool fails;
    };
    // Columns count from 1 and mark the token at fault: in "lookup l1 { }" the closing brace is at
    // 13, and in "sub a b;" the semicolon at 20, since b still reads as input. For a class the
    // column is that of the name after the @ sign. Warnings and hints leave the compile
    // successful, which the last field records. Where no special message is due, "Succeeded"
    // matches the closing line of the report.
    const TCase cases[] = {
        {"lookup l1 { }", "[Error] (1: 13): Syntax error: Cannot declare empty lookup tables", true},
        {"lookup l1 { lookupflags IgnoreMarks; }", "[Error] (1: 38): Syntax error: Cannot declare empty lookup tables",
         true},
        {"lookup l1 { lookupflags IgnoreMarks IgnoreMarks; sub a -> b; }",
         "[Error] (1: 37): Syntax error: Lookup flag \"IgnoreMarks\" already used", true},
        {"lookup l1 { lookupflags Ignored; sub a -> b; }", "[Error] (1: 25): Syntax error: \"Ignored\" is not a known lookup flag",
         true},
        {"lookup l1 { subtable { sub a -> b; } sub c -> d; }",
         "[Error] (1: 38): Syntax error: Declaration not allowed outside subtable section", true},
        {"lookup l1 { sub a -> b; lookupflags IgnoreMarks; }",
         "[Error] (1: 25): Syntax error: Lookup flag declarations must be the first entry in a lookup table", true},
        {"lookup l1 { subtable { subtable { } } }", "[Error] (1: 24): Syntax error: Subtables cannot be nested", true},
        {"lookup l1 { sub a -> b; } lookup l1 { sub c -> d; }",
         "[Error] (1: 34): Syntax error: Duplicate declaration of lookup \"l1\"", true},
        {"lookup l,1 { sub a -> b; }", "[Error] (1: 8): Syntax error: \"l,1\" is not a valid lookup name", true},
        {"lookup l1 { sub a b; }", "[Error] (1: 20): Syntax error: \"->\" expected but \";\" found", true},
        {"lookup l1 { sub a -> [b c; }", "[Error] (1: 26): Syntax error: \"]\" expected but \";\" found", true},
        {"lookup l1 { sub a -> b; ", "[Error] (1: 25): Syntax error: Declaration expected but end of file found", true},
        {"lookup l1 { sub a -> nothing; }", "[Error] (1: 22): Syntax error: Glyph \"nothing\" not found", true},
        {"lookup l1 { sub uni0100 -> b; }", "[Error] (1: 17): Syntax error: Codepoint \"uni0100\" not found", true},
        {"lookup l1 { sub 999 -> b; }", "[Error] (1: 17): Syntax error: Glyph index \"999\" not found", true},
        {"lookup l1 { sub @k -> b; }", "[Error] (1: 18): Syntax error: Class \"k\" not found", true},
        {"lookup l1 { sub @class0 -> b; }", "[Error] (1: 18): Syntax error: Class0 reference not allowed here", true},
        {"lookup l1 { sub a -> b; sub a -> c; }",
         "[Warning] (1: 25): Unreachable entry due to duplicate input: a", false},
        {"lookup l1 { sub a -> a; sub b -> c; }",
         "[Warning] (1: 13): Possible useless entry as input and output are the same: a", false},
        {"lookup l1 { sub -> a; sub b -> c; }", "[Warning] (1: 13): Skipping entry, as input is empty", false},
        {"lookup l1 { sub a -> \"<delete>\"; }", "[Hint] (1: 13): Glyph deletion is not recommended", false},
        {"lookup l1 { sub a -> b; } feature f liga { lookup l1; lookup l1; } script latn { feature f; }",
         "[Warning] (1: 62): Skip duplicate reference to lookup \"l1\"", false},
        {"feature f liga { lookup l9; } script latn { feature f; }",
         "[Error] (1: 18): Syntax error: Undeclared lookup \"l9\"", true},
        {"script latn { feature f; }", "[Error] (1: 15): Syntax error: Undeclared feature \"f\"", true},
        {"script latn { language DEU { } }", "[Hint] (1: 15): Empty language declared", false},
        {"script latn { language DEU { feature f; } feature f; } feature f liga { }",
         "[Error] (1: 43): Syntax error: Default language feature references not allowed after languages", true},
        {"script latn { } script latn { }", "[Error] (1: 24): Syntax error: Duplicate declaration of script \"latn\"",
         true},
        {"script lat { }", "[Warning] (1: 8): \"lat\" is not a known script tag", false},
        {"script abcde { }", "[Error] (1: 8): Syntax error: \"abcde\" is not a valid <script tag> identifier", true},
        {"feature f liga { } feature f liga { }", "[Error] (1: 28): Syntax error: Feature \"f\" already declared at: 1:9",
         true},
        {"feature kern kern { } script latn { feature kern; }", "[Warning] (1: 9): Empty feature declared", false},
        {"script latn { feature f; } feature f xxxx { }", "[Warning] (1: 38): \"xxxx\" is not a known feature tag",
         false},
        {"script latn { feature f; } feature \"f\" mark { lookup l; } lookup l { sub a -> b; }", "Succeeded", false},
        {"lookup l1 { sub a -> b; } anchor top;", "[Error] (1: 27): Syntax error: Unexpected keyword \"anchor\"", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        const TOtlfdCompileRun run = CompileOtlfd(font.font, QString::fromLatin1(c.source));
        EXPECT_EQ(run.status, c.fails ? csFailed : csSucceeded) << run.log.Text();
        // Only the presence of the message is checked, because a source may draw others as well: a
        // lookup that no feature names also gets the unreferenced warning.
        EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.message))) << run.log.Text();
    }
}

TEST(OtlfdCompileTest, MissingGlyphsAreWarningsWhenAllowed)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // The option is added to the defaults, so the other default options stay in force.
    TOTLFCompilerOptions options = DefaultCompilerOptions();
    options.Include(loMissingGlyphIsWarning);
    // The three rules lose the glyph in different places. The first is left without output and the
    // second without input, so both are skipped. The third would be a ligature of two glyphs, but
    // with one input left it is one-to-one, so the lookup resolves to kind 11 and not 14, with a
    // single rule.
    const TOtlfdCompileRun run =
        CompileOtlfd(font.font, QStringLiteral("lookup l1 { sub a -> nothing; sub nothing -> b; sub c nothing -> d; }"),
                     options);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 22): Glyph \"nothing\" not found"))) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 13): Skipping entry, as output is not complete")));
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 31): Skipping entry, as input is empty")));
    // The rule goes on without the missing glyph: c -> d.
    EXPECT_EQ(LookupSummary(*run.set), QStringLiteral("l1:11:1"));
}

TEST(OtlfdCompileTest, LanguagesOfOneTagStaySeparate)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // A repeated language is accepted and not merged, unlike a repeated script, which is an error.
    // The two DEU blocks name different features so that the second can be told from the first.
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("lookup l { sub a -> b; } feature f liga { lookup l; } feature g smcp { lookup l; }"
                                  "script latn { feature f; language DEU { feature f; } language DEU { feature g; } }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TOpenTypeFeatureScript *script = run.set->Scripts()[0];
    ASSERT_EQ(script->Languages().Count(), 2);
    EXPECT_EQ(script->Languages()[0]->Tag(), script->Languages()[1]->Tag());
    // Were the blocks merged or swapped, f would stand here.
    EXPECT_EQ(script->Languages()[1]->Features()[0]->Name(), QStringLiteral("g"));
}

TEST(OtlfdCompileTest, FlagsAndFilterClass)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("lookup l1 { lookupflags RightToLeft IgnoreMarks IgnoreLigatures; sub a -> b; }\n"
                                  "lookup l2 { lookupflags; sub c -> d; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // The flags add up as the OpenType lookup flag bits: RightToLeft 1, IgnoreLigatures 4 and
    // IgnoreMarks 8 give 13, which is 0x000D. The order in which the source names them has no
    // effect on the sum.
    EXPECT_EQ(run.set->Lookups()[0]->Flags(), 0x000D);
    // A flag statement without any flag is valid and leaves the value at 0.
    EXPECT_EQ(run.set->Lookups()[1]->Flags(), 0);
}

TEST(OtlfdCompileTest, GlyphReferenceForms)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // Three ways to name a glyph: uni0061 goes by code point and finds the glyph for "a", a bare
    // number is a glyph index, and a quoted word is a glyph name.
    const TOtlfdCompileRun run = CompileOtlfd(font.font, QStringLiteral("lookup l1 { sub uni0061 -> 2; sub \"mark\" -> c; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // The cast is unchecked. It holds because one-to-one rules give a simple substitution lookup;
    // a source that resolves to another class of lookup must not be read this way. The status is
    // asserted first because the set would be null after a failure.
    const auto &items = static_cast<const TAbstractGSUBSimpleLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]).Items();
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0]->Input()[0]->Glyphs(), QList<int>{1});
    EXPECT_EQ(items[0]->Output()[0]->Glyphs(), QList<int>{2});
    EXPECT_EQ(items[1]->Input()[0]->Glyphs(), QList<int>{font.font.GlyphIndexByName(QStringLiteral("mark"))});
}

// The font's name index outlives a compile: glyphs renamed, inserted, moved
// or deleted before the next compile are found where they are now, the
// first glyph of a name first.
TEST(OtlfdCompileTest, GlyphsChangedBetweenCompilesAreFoundWhereTheyAreNow)
{
    const auto rename = [](TFontContainer &aFont, int aGlyph, const char *aName) {
        aFont.Items(aGlyph)->SetName(QString::fromLatin1(aName));
    };
    // Deleting takes two steps: the glyph is marked, then the font removes what is marked and the
    // glyphs after it move down by one.
    const auto remove = [](TFontContainer &aFont, int aGlyph) {
        aFont.Items(aGlyph)->ChangeStates({gsDeletePending}, {});
        aFont.DeleteMarkedGlyphs();
    };
    struct TCase {
        const char *change;
        std::function<void(TFontContainer &)> apply;
        // The name the second compile looks up, which need not be the name of the glyph that was
        // changed.
        const char *name;
        int glyph;  // -1: not found
    };
    // In the fresh font a is glyph 1 and b is glyph 2. Inserting at 1 pushes b to 3, and deleting
    // glyph 1 pulls it down to 1. With glyph 3 also named b, index 2 wins as the lower one; once
    // glyph 2 is renamed as well, the name has to lead to 3.
    const TCase cases[] = {
        {"renamed", [&](TFontContainer &f) { rename(f, 2, "beta"); }, "beta", 2},
        {"renamed away", [&](TFontContainer &f) { rename(f, 2, "beta"); }, "b", -1},
        {"inserted before", [](TFontContainer &f) { f.InsertGlyph(1)->SetName(QStringLiteral("new")); }, "b", 3},
        {"moved", [](TFontContainer &f) { f.MoveGlyph(2, 10); }, "b", 10},
        {"deleted before", [&](TFontContainer &f) { remove(f, 1); }, "b", 1},
        {"deleted", [&](TFontContainer &f) { remove(f, 2); }, "b", -1},
        {"named twice", [&](TFontContainer &f) { rename(f, 3, "b"); }, "b", 2},
        {"first of two renamed", [&](TFontContainer &f) { rename(f, 3, "b"); rename(f, 2, "x"); }, "b", 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.change);
        // Each case needs an untouched font, as the expected indexes are worked out from the
        // original glyph order.
        TNamedGlyphFont font(LatinTestGlyphs());
        // This compile makes the font look up names before anything changes. Without it the second
        // compile would be the first to ask, and a stale index could not show.
        ASSERT_EQ(CompileOtlfd(font.font, QStringLiteral("lookup l1 { sub b -> z; }")).status, csSucceeded);
        font.font.BeginUpdate();
        c.apply(font.font);
        // The update has to be closed before the next compile, which is to see the finished
        // change.
        font.font.EndUpdate();
        const QString name = QString::fromLatin1(c.name);
        // The output glyph z keeps its name in each of the cases, so the outcome depends on the
        // input name alone.
        const TOtlfdCompileRun run = CompileOtlfd(font.font, QStringLiteral("lookup l1 { sub %1 -> z; }").arg(name));
        if (c.glyph < 0) {
            // Column 17 is where the input glyph stands, after "lookup l1 { sub ".
            const QString message = QStringLiteral("[Error] (1: 17): Syntax error: Glyph \"%1\" not found").arg(name);
            EXPECT_TRUE(run.log.Contains(message)) << run.log.Text();
            continue;
        }
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        const auto &sub = static_cast<const TAbstractGSUBSimpleLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]);
        // The expected number is the glyph's index after the change, so an index remembered from
        // the first compile would fail here wherever the glyph has moved.
        EXPECT_EQ(sub.Items()[0]->Input()[0]->Glyphs(), QList<int>{c.glyph});
    }
}

} // namespace
} // namespace vt::test
