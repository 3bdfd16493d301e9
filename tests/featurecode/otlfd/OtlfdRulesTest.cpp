// OTLFD sources with feature parameters, classes, adjustments, mark groups,
// cursive runs and contextual rules, compiled into feature sets.
#include "OtlfdTestSupport.h"

#include "layout/AnchorClasses.h"
#include "layout/ContextLookup.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphAnchors.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Compiles short OTLFD sources against fonts built from lists of glyph names, then checks the
// resulting feature set or the exact text of the logged messages. Message checks run as tables of
// TMessageCase rows through ExpectMessages, each row compiled by itself. Tests that inspect a set
// first assert that the compile succeeded, because they go on to cast subtables to the type the
// source should have produced. Most tests compile whole sources into a set held by the run; two
// also use CompileLookup, which adds one lookup to a set that already exists.
struct TMessageCase {
    const char *source;
    const char *message;
    bool fails;
};

// Both checks are non-fatal, so a wrong row does not hide the rows after it, and the trace names
// the source that failed. The message has to be in the log but need not be alone there. A row with
// fails set to false still expects its message, which is then a warning or a hint.
void ExpectMessages(TFontContainer &aFont, std::initializer_list<TMessageCase> aCases,
                    TOTLFCompilerOptions aOptions = DefaultCompilerOptions())
{
    for (const TMessageCase &c : aCases) {
        SCOPED_TRACE(c.source);
        const TOtlfdCompileRun run = CompileOtlfd(aFont, QString::fromUtf8(c.source), aOptions);
        EXPECT_EQ(run.status, c.fails ? csFailed : csSucceeded) << run.log.Text();
        EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.message))) << run.log.Text();
    }
}

// Keeps the order and the repeats of the class, so a comparison with the result checks more than
// membership.
QStringList GlyphNames(const TFontContainer &aFont, const TGlyphClass &aClass)
{
    QStringList names;
    for (int glyph : aClass.Glyphs())
        names << aFont.GlyphName(glyph);
    return names;
}

QList<int> Glyphs(TFontContainer &aFont, const QStringList &aNames)
{
    QList<int> glyphs;
    for (const QString &name : aNames)
        glyphs << aFont.GlyphIndexByName(name);
    return glyphs;
}

// Positions in the messages are line and column, both counted from one: in "lookup l1 { }" the
// closing brace is character 13, hence (1: 13). An empty lookup is an error, but an empty subtable
// is only a warning, and a rule may still follow it outside a subtable section. After a subtable
// with rules in it, such a rule is an error. Duplicate items and zero values also only warn, so
// those rows expect success.
TEST(OtlfdRulesTest, LookupDeclarationMessages)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    ExpectMessages(
        font.font,
        {
            {"lookup l1 { }", "[Error] (1: 13): Syntax error: Cannot declare empty lookup tables", true},
            {"lookup l1 { lookupflags IgnoreMarks; }", "[Error] (1: 38): Syntax error: Cannot declare empty lookup tables",
             true},
            {"lookup l1 { lookupflags IgnoreMarks IgnoreMarks; sub a -> b; }",
             "[Error] (1: 37): Syntax error: Lookup flag \"IgnoreMarks\" already used", true},
            {"lookup l1 { lookupflags Bogus; sub a -> b; }",
             "[Error] (1: 25): Syntax error: \"Bogus\" is not a known lookup flag", true},
            {"lookup l1 { subtable { sub a -> b; } sub c -> d; }",
             "[Error] (1: 38): Syntax error: Declaration not allowed outside subtable section", true},
            {"lookup l1 { subtable { subtable { sub a -> b; } } }",
             "[Error] (1: 24): Syntax error: Subtables cannot be nested", true},
            {"lookup l1 { subtable \"a b\" { sub a -> b; } subtable x-y { sub c -> d; } }",
             "[Error] (1: 54): Syntax error: \"{\" expected but \"-\" found", true},
            {"lookup l1 { subtable { } sub a -> b; }", "[Warning] (1: 24): Empty subtable", false},
            {"lookup l1 { sub a -> b; lookupflags IgnoreMarks; }",
             "[Error] (1: 25): Syntax error: Lookup flag declarations must be the first entry in a lookup table", true},
            {"lookup l1 { subtable { pos a <1>; } subtable { pos a b <1>; } }",
             "[Error] (1: 52): Syntax error: Cannot mix different lookup types", true},
            {"lookup l1 { option Bogus; pos a b <1>; }", "[Error] (1: 20): Syntax error: \"Bogus\" is not a known option",
             true},
            {"lookup l1 { option; pos a b <1>; }", "[Error] (1: 13): Syntax error: \"option\" is not a known option", true},
            {"lookup l1 { pos a <1 2 3>; }", "[Error] (1: 25): Syntax error: Expecting 1, 2 or 4 values", true},
            {"lookup l1 { pos a <1 2 3 4 5>; }", "[Error] (1: 28): Syntax error: \">\" expected but \"5\" found", true},
            {"lookup l1 { pos a <40000>; }", "[Error] (1: 20): Syntax error: Value out of bounds (-32768..32767)", true},
            {"lookup l1 { pos a <0>; }", "[Warning] (1: 13): Single value is zero \"a\"", false},
            {"lookup l1 { pos a <1>; pos a <2>; }", "[Warning] (1: 24): Duplicate single items detected \"a\"", false},
            {"lookup l1 { pos a b <1>; pos a b <2>; }", "[Warning] (1: 26): Duplicate pair items detected \"a\", \"b\"",
             false},
        });
}

// MarkAttachmentType alone is turned into a mark filtering set: l1 ends up with class m as its
// filter. Where a lookup also names UseMarkFilteringSet, that class wins, so l2 filters by n and
// the other flag is dropped with a warning. The warning points at the dropped flag, column 48 of
// the fourth source line.
TEST(OtlfdRulesTest, MarkAttachmentTypeFiltersWhenNoSetIsNamed)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("class @m [x y];\nclass @n [z];\n"
                                  "lookup l1 { lookupflags MarkAttachmentType @m; sub a -> b; }\n"
                                  "lookup l2 { lookupflags UseMarkFilteringSet @n MarkAttachmentType @m; sub c -> d; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(
        QStringLiteral("[Warning] (4: 48): MarkAttachmentType is not supported and was ignored")))
        << run.log.Text();
    const TFeatureSetLookupList &lookups = run.set->Lookups();
    // Compares the whole flag value, so any further flag left on the lookup would fail here.
    EXPECT_EQ(lookups[0]->Flags(), kLookupFlagUseMarkFilteringSet);
    ASSERT_TRUE(lookups[0]->FilterClass());
    EXPECT_EQ(lookups[0]->FilterClass()->Name(), QStringLiteral("m"));
    ASSERT_TRUE(lookups[1]->FilterClass());
    EXPECT_EQ(lookups[1]->FilterClass()->Name(), QStringLiteral("n"));
}

TEST(OtlfdRulesTest, ClassesAndRanges)
{
    QStringList names = LatinTestGlyphs();
    // Ranges need names that belong together: "one - three" compiles, while "a - one" is refused
    // below although "one" comes later in this list than "a".
    names << QStringLiteral("one") << QStringLiteral("two") << QStringLiteral("three") << QStringLiteral("a.sc")
          << QStringLiteral("b.sc") << QStringLiteral("c.sc") << QStringLiteral("uni0100") << QStringLiteral("uni0101");
    TNamedGlyphFont font(names);
    struct TCase {
        const char *list;
        const char *glyphs;
    };
    // Each row gives a class list and the glyphs expected from it, in order. A nested class is
    // replaced by its members, so "[@k z]" gives x y z. The last row writes glyphs in four ways: a
    // quoted name, the number 2, which comes out as b, a uni name built from the code point, and a
    // plain name. Here uni0063 and c are the same glyph, and both entries stay in the class.
    const TCase cases[] = {
        {"[a - e]", "a b c d e"},
        {"[a-c x]", "a b c x"},
        {"[one - three]", "one two three"},
        {"[a.sc - c.sc]", "a.sc b.sc c.sc"},
        {"[uni0061 - uni0063]", "a b c"},
        {"[uni0100 - uni0101]", "uni0100 uni0101"},
        {"[@k z]", "x y z"},
        {"[\"a\" 2 uni0063 c]", "a b c c"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.list);
        // @k stands before @c because a class has to be declared ahead of its use; a row further
        // down shows the "not found" error for the opposite order.
        const TOtlfdCompileRun run = CompileOtlfd(
            font.font, QStringLiteral("class @k [x y];\nclass @c %1;\nlookup l { sub @c -> q; }").arg(QLatin1String(c.list)));
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        TGlyphClass *glyphClass = run.set->GlyphClasses().GetClassByName(QStringLiteral("c"));
        // The class is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(glyphClass);
        EXPECT_EQ(GlyphNames(font.font, *glyphClass).join(u' ').toStdString(), c.glyphs);
    }
    // Range errors point at the first glyph of the range: in "class @c [e - a];" that is column
    // 11. For class references the column is that of the name after the @ sign. A repeated glyph
    // and the old "group" keyword still compile, with a warning and a hint.
    ExpectMessages(
        font.font,
        {
            {"class @c [e - a];", "[Error] (1: 11): Syntax error: Invalid glyph range \"e\" - \"a\"", true},
            {"class @c [a - one];", "[Error] (1: 11): Syntax error: Invalid glyph range \"a\" - \"one\"", true},
            {"class @Class0 [a];", "[Error] (1: 8): Syntax error: Class 0 is a system class and cannot be user-defined",
             true},
            {"class @c [a]; class @c [b];", "[Error] (1: 22): Syntax error: Duplicate declaration of class c", true},
            {"class @c [nothing];", "[Error] (1: 11): Syntax error: Glyph \"nothing\" not found", true},
            {"class @c [a b a]; lookup l { sub @c -> q; }",
             "[Warning] (1: 8): Class does not contain unique glyphs: a", false},
            {"group @c [a]; lookup l { sub @c -> q; }",
             "[Hint] (1: 1): Use of keyword \"group\" is deprecated. Use \"class\" instead.", false},
            {"lookup l { sub @c -> q; } class @c [a];", "[Error] (1: 17): Syntax error: Class \"c\" not found", true},
        });
    TOTLFCompilerOptions options = DefaultCompilerOptions();
    // With this option an unknown class inside a list is left out with a warning, and the compile
    // goes on. The list "[a @missing b]" then yields a and b, in that order.
    options.Include(loMissingGlyphIsWarning);
    const TOtlfdCompileRun run =
        CompileOtlfd(font.font, QStringLiteral("class @c [a @missing b]; lookup l { sub @c -> q; }"), options);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 14): Class \"missing\" not found"))) << run.log.Text();
    EXPECT_EQ(GlyphNames(font.font, *run.set->GlyphClasses().GetClassByName(QStringLiteral("c"))),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// A bare number in a rule is a glyph index. The glyph names run from g0 to g129, so no glyph is
// called "123", and the number has to arrive in the rule's input unchanged.
TEST(OtlfdRulesTest, GlyphIndexResolves)
{
    QStringList names;
    for (int i = 0; i < 130; ++i)
        names << QStringLiteral("g%1").arg(i);
    TNamedGlyphFont font(names);
    const TOtlfdCompileRun run = CompileOtlfd(font.font, QStringLiteral("lookup l { sub 123 -> 5; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // The cast is unchecked; it holds as long as a plain one-to-one sub rule compiles to this
    // subtable type.
    const auto &items = static_cast<const TAbstractGSUBSimpleLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]).Items();
    EXPECT_EQ(items[0]->Input()[0]->Glyphs(), QList<int>{123});
}

// Features name their params blocks before those blocks are declared, so such references are
// resolved later than class references, which must look back. The source has one block for a
// character variant feature and one for the size feature, and each result is read back from the
// set's FeatureParams.
TEST(OtlfdRulesTest, FeatureParameters)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font,
        QStringLiteral("lookup l { sub a -> b; }\n"
                       "feature cv cv01 { lookup l; params p; }\n"
                       "feature sz size { lookup l; params s; }\n"
                       "script latn { feature cv; feature sz; }\n"
                       "params p cvarparams { label { name 1033 \"Alternate a\"; } variant { name 1033 first; }\n"
                       "  variant { name 1033 second; name 1033 ignored; } characters [ 97 $62 ]; }\n"
                       "params s sizeparams { designsize 100; subfamily 2; range 80 120; name 1033 \"Text\"; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TCharacterVariant &variant = run.set->FeatureParams().CharacterVariants.Items[0];
    // Names are found by language and a number for their role: the label is under 1, and the
    // variant blocks count up from 100 in source order, giving 100 for "first" and 101 for
    // "second".
    ASSERT_TRUE(variant.Names.FindByLangName(1033, 100));
    EXPECT_EQ(variant.Names.FindByLangName(1033, 1)->NameString, QStringLiteral("Alternate a"));
    EXPECT_EQ(variant.Names.FindByLangName(1033, 100)->NameString, QStringLiteral("first"));
    ASSERT_TRUE(variant.Names.FindByLangName(1033, 101));
    // The second variant block names language 1033 twice. The earlier name stays, and "ignored" is
    // dropped without failing the compile.
    EXPECT_EQ(variant.Names.FindByLangName(1033, 101)->NameString, QStringLiteral("second"));
    // A $ marks a hexadecimal number, so the source's 97 and $62 become 97 and 98.
    EXPECT_EQ(variant.Characters, (QList<quint32>{97, 0x62}));
    const TFeatureParamOpticalSize &size = run.set->FeatureParams().OpticalSize;
    EXPECT_EQ(size.DesignSize, 100);
    EXPECT_EQ(size.SubfamilyValue, 2);
    EXPECT_EQ(size.RangeStartAfter, 80);
    EXPECT_EQ(size.RangeEndAt, 120);
    // The bounds rows use values beyond the limits in the messages: 1114112 is one more than the
    // last Unicode code point. A second block called p is reported at its own name, column 32, and
    // the message also gives the place of the first, 1:8. A keyword in the place of the block
    // type, here "mark", gets the same error as an unknown word.
    ExpectMessages(
        font.font,
        {
            {"lookup l { sub a -> b; } feature f ss01 { lookup l; params p; params q; } script latn { feature f; }\n"
             "params p ssetparams { name 1033 x; } params q ssetparams { name 1033 y; }",
             "[Error] (1: 63): Syntax error: Duplicate feature parameters for feature \"f\"", true},
            {"params p bogus { }", "[Error] (1: 10): Syntax error: \"bogus\" is not a valid <FeatureParams> identifier",
             true},
            {"params p mark { }", "[Error] (1: 10): Syntax error: \"mark\" is not a valid <FeatureParams> identifier",
             true},
            {"params p sizeparams { designsize 70000; }",
             "[Error] (1: 34): Syntax error: Value out of bounds (0..65535)", true},
            {"params p cvarparams { characters [ 1114112 ]; }",
             "[Error] (1: 36): Syntax error: Value out of bounds (0..1114111)", true},
            {"params p sizeparams { } params p sizeparams { }",
             "[Error] (1: 32): Syntax error: FeatureParam \"p\" already declared at: 1:8", true},
        });
}

// The number of values in the brackets decides what they mean. A single value is the x advance,
// the second of two is the y advance, and a list of four starts with x placement, y placement and
// x advance. So <-50> moves only the advance, while the 1 in <1 2 3 4> is a placement.
TEST(OtlfdRulesTest, AdjustmentRules)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("class @A [a b]; class @B [c d];\n"
                                  "lookup s { pos a <-50>; pos b <1 2>; pos c <1 2 3 4>; }\n"
                                  "lookup p { pos a b <-80>; pos a b <-90>; subtable { option PairPosFormat1; pos @A @B <10> <20>; }"
                                  " subtable { pos c d <5>; } }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // Safe to index only after the count below is confirmed; the three pos statements give one
    // item each, in source order.
    const auto &singles = static_cast<const TGPOSSingleLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]).Items();
    ASSERT_EQ(singles.Count(), 3);
    EXPECT_EQ(singles[0]->ValueNoMoreUse().XAdvance(), -50);
    EXPECT_EQ(singles[1]->ValueNoMoreUse().YAdvance(), 2);
    EXPECT_EQ(singles[2]->ValueNoMoreUse().XPlacement(), 1);
    EXPECT_EQ(singles[2]->ValueNoMoreUse().YPlacement(), 2);
    EXPECT_EQ(singles[2]->ValueNoMoreUse().XAdvance(), 3);
    const TFeatureSetLookupSubList &pairSubs = run.set->Lookups()[1]->SubTables();
    // The pair rules ahead of the first subtable section form a subtable of their own, which comes
    // before the two written out.
    ASSERT_EQ(pairSubs.Count(), 3);
    const auto &classPairs = static_cast<const TGPOSPairLookupSub &>(*pairSubs[1]);
    EXPECT_FALSE(static_cast<const TGPOSPairLookupSub &>(*pairSubs[0]).PairPosFormat1());
    EXPECT_TRUE(classPairs.PairPosFormat1());
    // The option holds for the subtable it is written in and does not carry over to the next one.
    EXPECT_FALSE(static_cast<const TGPOSPairLookupSub &>(*pairSubs[2]).PairPosFormat1());
    // The second "pos a b" of the first subtable is a duplicate and goes.
    EXPECT_EQ(static_cast<const TGPOSPairLookupSub &>(*pairSubs[0]).Items().Count(), 1);
    EXPECT_EQ(static_cast<const TGPOSPairLookupSub &>(*pairSubs[0]).Items()[0]->LayersFirst().First()->Value().XAdvance(), -80);
    const TGPOSPair *pair = classPairs.Items()[0];
    // A pair written with classes keeps a reference to the named class, so it can be checked by
    // name instead of by its glyphs.
    EXPECT_EQ(pair->ClassFirst()->Name(), QStringLiteral("A"));
    EXPECT_EQ(pair->LayersFirst().First()->Value().XAdvance(), 10);
    // With two bracketed values the first adjusts the first glyph and the second adjusts the
    // second, so 10 and 20 must not end up on the same side.
    EXPECT_EQ(pair->LayersSecond().First()->Value().XAdvance(), 20);
}

// The form of the pos statement selects the lookup kind: "pos a mark" gives 3, "pos f_i index 1
// mark" gives 6 and "pos mark acute mark" gives 4. Within a lookup, marks are collected into
// groups. Each group becomes one pair of mark class and anchor class, and the groups share the
// base glyphs of the first.
TEST(OtlfdRulesTest, MarkGroups)
{
    QStringList names = LatinTestGlyphs();
    names << QStringLiteral("acute") << QStringLiteral("grave") << QStringLiteral("dot");
    TNamedGlyphFont font(names);
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("lookup base { anchor top; mark acute 0 500; mark grave 10 510; pos a mark 250 500;"
                                  " pos b mark NULL; anchor bottom; mark dot 0 -10; pos a mark 250 0; }\n"
                                  "lookup lig { mark acute 0 500; pos f_i index 1 mark 100 700; pos f_i index 2 mark 400 700; }\n"
                                  "lookup mm { mark dot 0 0; pos mark acute mark 0 600; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TFeatureSetLookupList &lookups = run.set->Lookups();
    EXPECT_EQ(lookups[0]->LookupKind(), 3);
    EXPECT_EQ(lookups[1]->LookupKind(), 6);
    EXPECT_TRUE(dynamic_cast<const TGPOSMarkToLigatureLookup *>(lookups[1]));
    EXPECT_EQ(lookups[2]->LookupKind(), 4);
    const auto &sub = static_cast<const TGPOSMarkToXXXLookupSub &>(*lookups[0]->SubTables()[0]);
    // Both groups use one base class. It holds b as well, although b has a NULL anchor in the
    // first group and is not listed in the second.
    ASSERT_EQ(sub.Base().Count(), 1);
    EXPECT_EQ(GlyphNames(font.font, *sub.Base()[0]), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Names of generated classes are checked by prefix only, so the test does not depend on what
    // follows it.
    EXPECT_TRUE(sub.Base()[0]->Name().startsWith(QLatin1String("M2B_B_"))) << sub.Base()[0]->Name().toStdString();
    ASSERT_EQ(sub.Pairs().Count(), 2);
    EXPECT_TRUE(sub.Pairs()[0]->MarkClass()->Name().startsWith(QLatin1String("M2B_M_")));
    // "anchor top;" names the anchor class of the group that follows it, so the first pair must
    // carry that name.
    EXPECT_EQ(sub.Pairs()[0]->AnchorClass()->Name(), QStringLiteral("top"));
    EXPECT_EQ(GlyphNames(font.font, *sub.Pairs()[1]->MarkClass()), QStringList{QStringLiteral("dot")});
    const int ligature = font.font.GlyphIndexByName(QStringLiteral("f_i"));
    TAnchorClass *anchorClass =
        static_cast<const TGPOSMarkToXXXLookupSub &>(*lookups[1]->SubTables()[0]).Pairs()[0]->AnchorClass();
    // Ligature components count from 1 in the source but from 0 in FindAnchor, so "index 2" is
    // looked up as 1. Its x of 400, against 100 for the first component, shows that the two were
    // not mixed up.
    const TOTGPOSAnchor *second = run.set->Anchors().FindAnchor(ligature, anchorClass, false, 1, nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->XCoord(), 400);
    // A later mark group has to name the bases of the first group in the same order. After a first
    // group with only a, naming b at once gives "expecting a", and naming b after a gives
    // "Unexpected". Stopping early is allowed, as the "bottom" group above does. Repeating a base
    // within a group only warns. Once a lookup has used "index", or plain bases, its later pos
    // statements must keep to that form.
    ExpectMessages(font.font,
                   {
                       {"lookup l { mark acute 0 500; pos a mark 1 2; mark grave 0 0; pos b mark 1 2; }",
                        "[Error] (1: 66): Syntax error: Unexpected glyph \"b\", expecting \"a\"", true},
                       {"lookup l { mark acute 0 500; pos a mark 1 2; mark grave 0 0; pos a mark 1 2; pos b mark 1 2; }",
                        "[Error] (1: 82): Syntax error: Unexpected \"b\"", true},
                       {"lookup l { mark acute 0 500; pos a mark NULL; }",
                        "[Warning] (1: 41): No anchor defined for glyph \"a\"", false},
                       {"lookup l { mark acute 0 500; pos a mark 1 2; pos a mark 1 2; }",
                        "[Warning] (1: 50): Duplicate glyph entry - Ignored", false},
                       {"lookup l { mark acute 0 500; pos f_i index 0 mark 1 2; }",
                        "[Error] (1: 44): Syntax error: Value out of bounds (1..255)", true},
                       {"lookup l { mark acute 0 500; pos f_i index 1 mark 1 2; pos a mark 1 2; }",
                        "[Error] (1: 62): Syntax error: \"index\" expected but keyword \"mark\" found", true},
                       {"lookup l { mark acute 0 500; pos a mark 1 2; pos mark b mark 1 2; }",
                        "[Error] (1: 50): Syntax error: Unexpected keyword \"mark\"", true},
                   });
}

// A glyph's entry and exit may come from separate statements, which are joined by glyph. The two
// for a are therefore not duplicates, and b may have an entry without an exit.
TEST(OtlfdRulesTest, CursiveRuns)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("lookup c { cursive a entry 0 0; cursive a exit 500 0; cursive b entry 10 20; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const auto &sub = static_cast<const TGPOSCursiveLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]);
    // Base holds the glyphs with an exit and Mark those with an entry, so a is in both and b only
    // in Mark.
    EXPECT_EQ(GlyphNames(font.font, *sub.Base()[0]), QStringList{QStringLiteral("a")});
    EXPECT_EQ(GlyphNames(font.font, *sub.Mark()[0]), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const int a = font.font.GlyphIndexByName(QStringLiteral("a"));
    TAnchorClass *entryExit = run.set->AnchorClasses().EntryExitClass();
    // Glyph a has an entry at x 0 and an exit at x 500 in the same anchor class. Passing false
    // here selects the exit, which the value 500 confirms.
    const TOTGPOSAnchor *exit = run.set->Anchors().FindAnchor(a, entryExit, false, 0, nullptr);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->XCoord(), 500);
    // Two entries for one glyph are a duplicate: the later is ignored and the compile succeeds.
    // Leaving out entry or exit is an error, whose wording depends on whether a number or another
    // keyword stands in its place.
    ExpectMessages(font.font, {
                                  {"lookup c { cursive a entry 0 0; cursive a entry 1 1; }",
                                   "[Warning] (1: 41): Duplicate glyph entry - Ignored", false},
                                  {"lookup c { cursive a 0 0; }",
                                   "[Error] (1: 22): Syntax error: \"keyword\" expected but \"0\" found", true},
                                  {"lookup c { cursive a mark 0 0; }", "[Error] (1: 22): Syntax error: Unexpected keyword \"mark\"",
                                   true},
                              });
}

// A cursive lookup that gives a glyph other anchors than an earlier one
// keeps its own in a further cursive class; one that agrees shares the
// earlier class. A lookup compiled alone into the set is filed alike.
TEST(OtlfdRulesTest, CursiveRunsThatDisagreeJoinByClassesOfTheirOwn)
{
    // c1 puts the exit of a at 500 and c2 puts it at 480, so c2 needs a class of its own. c3
    // repeats the entry that c1 gives a and adds one for b, which c1 does not mention; nothing
    // clashes, so it joins the class of c1.
    TNamedGlyphFont font(LatinTestGlyphs());
    TOtlfdCompileRun run = CompileOtlfd(font.font, QStringLiteral("lookup c1 { cursive a entry 0 0; cursive a exit 500 0; }\n"
                                                                  "lookup c2 { cursive a exit 480 0; cursive b entry 10 20; }\n"
                                                                  "lookup c3 { cursive a entry 0 0; cursive b entry 10 20; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    TOpenTypeFeatureSet &set = *run.set;
    // Finds the anchor class through the lookup's first subtable, so it may be used only on
    // cursive lookups that have one.
    const auto joining = [&](const TAbstractFeatureSetLookup *aLookup) {
        return static_cast<const TGPOSCursiveLookupSub &>(*aLookup->SubTables()[0]).AnchorClass();
    };
    EXPECT_EQ(joining(set.Lookups()[0])->Name(), "Cursive");
    EXPECT_EQ(joining(set.Lookups()[1])->Name(), "Cursive_2");
    EXPECT_EQ(joining(set.Lookups()[2])->Name(), "Cursive");
    const int a = font.font.GlyphIndexByName(QStringLiteral("a"));
    // Returns -1 for a missing exit. No expected value is -1, so a lost anchor shows as a failed
    // comparison and not as a null dereference.
    const auto exitX = [&](const TAnchorClass *aClass) {
        const TOTGPOSAnchor *exit = set.Anchors().FindAnchor(a, aClass, false, 0, nullptr);
        return exit ? exit->XCoord() : -1;
    };
    EXPECT_EQ(exitX(joining(set.Lookups()[0])), 500);
    // The same glyph keeps two exits in one set, told apart only by the class they are filed
    // under.
    EXPECT_EQ(exitX(joining(set.Lookups()[1])), 480);

    TOTLFDCompiler compiler(&set);
    TMessageLog log;
    // Connected before CompileLookup runs, so that the messages are there to print if the status
    // check fails.
    log.Connect(compiler.Output());
    TAbstractFeatureSetLookup *lookup = nullptr;
    // The exit at 470 agrees with neither 500 nor 480, so none of the classes in use can be shared
    // and a third name is needed. The lookup passed last is the one being edited; the result comes
    // back through the second argument.
    compiler.CompileLookup(QStringLiteral("lookup c3 { cursive a exit 470 0; }"), lookup, set.Lookups()[2]);
    ASSERT_EQ(compiler.CompileStatus(), csSucceeded) << log.Text();
    ASSERT_TRUE(lookup);
    EXPECT_EQ(joining(lookup)->Name(), "Cursive_3");
    EXPECT_EQ(exitX(joining(lookup)), 470);
    // Three names are in use by now, Cursive, Cursive_2 and Cursive_3. The expected count of 2
    // fits the further classes without the plain one.
    EXPECT_EQ(set.AnchorClasses().CursiveClassCount(), 2);
}

// Glyphs in parentheses before the input are the backtrack and those after it the lookahead, so
// "(a) b (c)" matches b between a and c. The number in "sub 0 l2" is a position in the input,
// counted from 0.
TEST(OtlfdRulesTest, ContextRules)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("lookup l2 { sub b -> c; }\n"
                                  "lookup ctx { include input x; ignore context (y) b; context (a) b (c); sub 0 l2; }\n"
                                  "feature f liga { lookup ctx; } script latn { feature f; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TAbstractFeatureSetLookup *lookup = run.set->Lookups()[1];
    EXPECT_EQ(lookup->LookupKind(), 15);
    const auto &sub = static_cast<const TAbstractContextBaseLookupSub &>(*lookup->SubTables()[0]);
    ASSERT_EQ(sub.Rules().Count(), 2);
    EXPECT_EQ(sub.InputExcl().Description(), QStringLiteral("x"));
    // An ignore rule is kept as a rule that applies no lookup. It has to stay ahead of the rule
    // written after it, since matching it is what stops the later one.
    EXPECT_EQ(sub.Rules()[0]->SubstTables().Count(), 0);
    const TContextRule &rule = *sub.Rules()[1];
    EXPECT_EQ(rule.BackTrack().Description(), QStringLiteral("a"));
    EXPECT_EQ(rule.Input().Description(), QStringLiteral("b"));
    EXPECT_EQ(rule.LookAhead().Description(), QStringLiteral("c"));
    ASSERT_EQ(rule.SubstTables().Count(), 1);
    EXPECT_EQ(rule.SubstTables()[0]->Sequence(), 0);
    // The rule points at the lookup object in the set, so identity is compared and not the name.
    EXPECT_EQ(rule.SubstTables()[0]->Table(), run.set->Lookups()[0]);
    // Reverse and plain context rules may not be mixed, whether in one subtable or across
    // subtables. A sequence index past the input only warns: "context a b" has positions 0 and 1,
    // and "sub 5" still compiles. A context rule without ignore needs a sub statement. An
    // undeclared lookup is reported at the start of the rule, column 12, not at its name.
    ExpectMessages(
        font.font,
        {
            {"lookup l3 { sub a -> b; } lookup r { reverse context (a) (b); sub l3; context (a) b; sub 0 l3; }",
             "[Error] (1: 71): Syntax error: Reverse expected", true},
            {"lookup l3 { sub a -> b; } lookup r { subtable { context a; sub 0 l3; } subtable { reverse context (a) (b); sub l3; } }",
             "[Error] (1: 83): Syntax error: Reverse not expected", true},
            {"lookup l3 { sub a -> b; } lookup r { context a b; sub 5 l3; }",
             "[Warning] (1: 55): Possible sequence index out of bounds", false},
            {"lookup l3 { sub a -> b; } lookup r { context a b; sub x l3; }",
             "[Error] (1: 55): Syntax error: Not a valid sequence index", true},
            {"lookup r { context a b; sub 0 nowhere; }", "[Error] (1: 12): Syntax error: Undeclared lookup \"nowhere\"",
             true},
            {"lookup l3 { sub a -> b; } lookup r { context a b; }",
             "[Error] (1: 51): Syntax error: \"sub\" expected but \"}\" found", true},
            {"lookup l3 { sub a -> b; } lookup r { context ; sub 0 l3; }",
             "[Error] (1: 46): Syntax error: \"Class reference\" expected but \";\" found", true},
            {"lookup l3 { sub a -> b; } lookup r { include sub a; context a; sub 0 l3; }",
             "[Error] (1: 46): Syntax error: Unexpected keyword \"sub\"", true},
        });
    // A rule with an element that does not resolve goes as a whole.
    TOTLFCompilerOptions options = DefaultCompilerOptions();
    options.Include(loMissingGlyphIsWarning);
    // The first rule has the unknown glyph as its second input element, at column 48; the second
    // rule is complete and has to survive.
    const TOtlfdCompileRun missing = CompileOtlfd(
        font.font, QStringLiteral("lookup l3 { sub a -> b; } lookup r { context a nothing; sub 0 l3; context b; sub 0 l3; }"),
        options);
    ASSERT_EQ(missing.status, csSucceeded) << missing.log.Text();
    EXPECT_TRUE(missing.log.Contains(QStringLiteral("[Warning] (1: 48): Glyph \"nothing\" not found")));
    const auto &rules = static_cast<const TAbstractContextBaseLookupSub &>(*missing.set->Lookups()[1]->SubTables()[0]).Rules();
    // Dropping just the unknown element would leave a rule that matches every a, far more than the
    // source asked for.
    ASSERT_EQ(rules.Count(), 1);
    EXPECT_EQ(rules[0]->Input().Description(), QStringLiteral("b"));
}

} // namespace
} // namespace vt::test

namespace vt::test {
namespace {

// Every rule kind recompiled as one lookup of the font's set, replacing a
// lookup of the same kind.
// A rule whose lookup gives back what it finds still matches and stops the
// rules after it: its lookup keeps the entry, with the warning.
TEST(OtlfdRulesTest, RuleWhoseLookupChangesNothingIsKept)
{
    // The first rule matches a followed by c, and the second matches a followed by c or d. Were
    // the first rule or its lookup dropped as useless, the pair a c would fall through to the
    // second rule and its lookup alt.
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileOtlfd(
        font.font, QStringLiteral("class @cd [c d]; lookup noop { sub x -> x; } lookup alt { sub c -> e; sub d -> f; }\n"
                                  "lookup ctx { context a c; sub 0 noop; context a @cd; sub 0 alt; }\n"
                                  "feature f calt { lookup ctx; } script latn { feature f; }"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 32): Possible useless entry as input and output are the same: x")))
        << run.log.Text();
    const TAbstractFeatureSetLookup *noop = run.set->Lookups().FindByName(QStringLiteral("noop"));
    ASSERT_TRUE(noop);
    // The warning must not remove the entry: x -> x is still counted.
    EXPECT_EQ(noop->GetItemCount(), 1);
    const TAbstractFeatureSetLookup *context = run.set->Lookups().FindByName(QStringLiteral("ctx"));
    ASSERT_TRUE(context);
    const auto &sub = static_cast<const TAbstractContextBaseLookupSub &>(*context->SubTables()[0]);
    ASSERT_EQ(sub.Rules().Count(), 2);
    ASSERT_EQ(sub.Rules()[0]->SubstTables().Count(), 1);
    EXPECT_EQ(sub.Rules()[0]->SubstTables()[0]->Table(), noop);
}

// Compiles one lookup at a time into the font's own set, next to an existing lookup that it is
// meant to replace. Context rules take their kind from the lookup they call: calling "single"
// gives 15, calling "move" gives 5, and a reverse rule that calls "single" gives 17.
TEST(OtlfdRulesTest, SingleLookupsOfEveryKind)
{
    QStringList names = LatinTestGlyphs();
    names << QStringLiteral("acute");
    TNamedGlyphFont font(names);
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    // These two stay in the set for the whole test, because the context rows refer to them by
    // name.
    set.AddLookup(11)->SetName(QStringLiteral("single"));
    set.AddLookup(1)->SetName(QStringLiteral("move"));
    // A null message marks a row that must succeed with the given kind. The failing row has a
    // message and kind 0.
    struct TCase {
        const char *source;
        int kind;
        const char *message;
    };
    const TCase cases[] = {
        {"lookup x { pos a <10>; }", 1, nullptr},
        {"lookup x { pos a b <10>; }", 2, nullptr},
        {"lookup x { mark acute 0 500; pos a mark 250 500; }", 3, nullptr},
        {"lookup x { mark acute 0 500; pos mark acute mark 0 600; }", 4, nullptr},
        {"lookup x { mark acute 0 500; pos f_i index 1 mark 100 500; pos f_i index 2 mark 300 500; }", 6, nullptr},
        {"lookup x { cursive a entry 0 0; cursive b exit 500 0; }", 7, nullptr},
        {"lookup x { context a b; sub 1 single; }", 15, nullptr},
        {"lookup x { context a b; sub 0 move; }", 5, nullptr},
        {"lookup x { reverse context (a) (b); sub single; }", 17, nullptr},
        {"lookup x { context a b; sub 0 nowhere; }", 0, "[Error] (1: 31): Syntax error: Undeclared lookup \"nowhere\""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        // Kind 0 is no kind to create a lookup with, so the failing row edits a lookup of kind 15,
        // the kind a substituting context rule has.
        TAbstractFeatureSetLookup *original = c.kind ? set.AddLookup(c.kind) : set.AddLookup(15);
        original->SetName(QStringLiteral("edited"));
        TOTLFDCompiler compiler(&set);
        TMessageLog log;
        log.Connect(compiler.Output());
        TAbstractFeatureSetLookup *lookup = nullptr;
        compiler.CompileLookup(QString::fromLatin1(c.source), lookup, original);
        // Here the undeclared lookup is reported at its name, column 31, while a whole-source
        // compile points at the start of the rule.
        if (c.message) {
            EXPECT_EQ(compiler.CompileStatus(), csFailed);
            EXPECT_TRUE(log.Contains(QString::fromUtf8(c.message))) << log.Text();
            // The two helper lookups and the edited one: a failed compile adds nothing.
            EXPECT_EQ(set.Lookups().Count(), 3);
        } else {
            EXPECT_EQ(compiler.CompileStatus(), csSucceeded) << log.Text();
            ASSERT_TRUE(lookup);
            EXPECT_EQ(lookup->LookupKind(), c.kind);
            // The compiler adds the new lookup and leaves the edited one in place, so there are
            // four until the caller deletes one.
            EXPECT_EQ(set.Lookups().Count(), 4);
            set.DeleteLookup(lookup);
        }
        // Runs after success and failure alike, so the next row again starts with just the two
        // helpers and its count holds.
        set.DeleteLookup(original);
    }
}

} // namespace
} // namespace vt::test
