// The OTLFD and VOLT writers behind the decompiler facade: the text of each
// construct, what either language cannot say, and texts that compile back
// to the same set.
#include "../LookupSummary.h"
#include "../fea/FeaTestSupport.h"
#include "../volt/VoltTestSupport.h"
#include "featurecode/decompiler.h"
#include "featurecode/otlfd/otlfd.decompiler.h"
#include "layout/FeatureParams.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSimple.h"
#include "layout/ContextRule.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// A test font together with the feature set it owns. Compile fills that set from OTLFD source, a
// test may then change the model through Set(), and Text or Lines writes whatever the set holds at
// that moment. The two glyphs added to the Latin list matter to single tests: "lookup" collides
// with a keyword, and "A" is the last glyph, so its index is Count() - 1.
struct TWriterFont {
    TNamedGlyphFont font{LatinTestGlyphs() << QStringLiteral("lookup") << QStringLiteral("A")};

    TOpenTypeFeatureSet &Set() { return font.font.GetFeatureSet(); }
    void Compile(const QString &aOtlfd)
    {
        // A fatal assertion leaves just this function, not the test that called it: after a failed
        // compile the set stays as it was, and the checks of the test run against the old content.
        TOtlfdCompileRun run = CompileOtlfd(font.font, aOtlfd);
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        Set().AssignVX14(*run.set);
    }
    QString Text(TOpenTypeCompilerType aType)
    {
        return TOpenTypeDecompiler::DecompileFeatureSet(aType, &Set(), QString(), QString());
    }
    // Splitting at CR LF lets a test compare whole lines: contains() on the list needs an equal
    // line, leading blanks included, while contains() on the text accepts a part of one.
    QStringList Lines(TOpenTypeCompilerType aType) { return Text(aType).split(QStringLiteral("\r\n")); }
};

// Start of a source whose feature liga names the lookup l, so the text appended to it has to
// define l. The blank at the end keeps the two parts separate.
const QString kLigaScript = QStringLiteral("script latn { feature f; } feature f liga { lookup l; } ");

TEST(OtlfdWriterTest, EmptySetWritesNothingAndTextsEndWithoutLineBreak)
{
    TWriterFont w;
    EXPECT_EQ(w.Text(dcOTLFD), QString());
    w.Compile(kLigaScript + QStringLiteral("lookup l { sub f i -> f_i; }"));
    const QString text = w.Text(dcOTLFD);
    EXPECT_FALSE(text.endsWith(u'\n'));
    // Finds a line feed with another character than a carriage return before it, so a bare line
    // feed inside the text fails the test.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    EXPECT_TRUE(text.contains(QStringLiteral("lookup l {\r\n  sub f i -> f_i;\r\n}")));
}

TEST(OtlfdWriterTest, SubtableBlocks)
{
    // A subtable block appears when the subtable has a name of its own or when the option asks for
    // it. "Subtable 1" counts as a default name: without the option it is left out, with the
    // option it is written.
    const struct {
        const char *name;
        bool option;
        bool block;
    } cases[] = {{"Subtable 1", false, false}, {"first", false, true}, {"Subtable 1", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TWriterFont w;
        w.Compile(kLigaScript + QStringLiteral("lookup l { sub a -> b; }"));
        // The source has no subtable statement; the name is set on the model, so the three cases
        // differ in nothing but name and option.
        w.Set().Lookups()[0]->SubTables()[0]->SetName(QLatin1String(c.name));
        TOTLFDDecompiler writer(&w.Set(), QString(), QString());
        if (c.option)
            writer.Options().Include(doIncludeSubtableSyntax);
        const QString text = writer.DecompileAll();
        // The search is case-sensitive: the keyword "subtable " matches, the name "Subtable 1"
        // does not.
        EXPECT_EQ(text.contains(QStringLiteral("subtable ")), c.block) << text.toStdString();
    }
}

TEST(OtlfdWriterTest, NamesQuotedByTheCharacterAndKeywordTests)
{
    TWriterFont w;
    w.Compile(kLigaScript + QStringLiteral("class @c [a \"lookup\"]; lookup l { sub \"lookup\" -> b; sub @c -> z; }"));
    // Renamed in the model after compiling. The rule refers to the class itself, so it is written
    // with the new name too: a"b becomes @"a""b" both in the definition and in the rule.
    w.Set().GlyphClasses().GetClassByName(QStringLiteral("c"))->SetName(QStringLiteral("a\"b"));
    const QString text = w.Text(dcOTLFD);
    // A glyph named like a keyword is quoted in rules too, or it would read
    // back as the keyword; inner quotes are doubled.
    EXPECT_TRUE(text.contains(QStringLiteral("class @\"a\"\"b\" [a \"lookup\"];"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sub \"lookup\" -> b;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sub @\"a\"\"b\" -> z;"))) << text.toStdString();
    // The quoted text has to read back, and the class must be found under its plain name, with one
    // inner quote and no outer ones.
    TOtlfdCompileRun run = CompileOtlfd(w.font.font, text);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text() << "\n" << text.toStdString();
    EXPECT_TRUE(run.set->GlyphClasses().GetClassByName(QStringLiteral("a\"b")));
}

TEST(OtlfdWriterTest, DeletionsAndPairFormats)
{
    TWriterFont w;
    w.Compile(kLigaScript + QStringLiteral("lookup l { sub a -> b c; } lookup k { pos a b <-10> <0>; } "
                                           "lookup p { pos a b <1 2 3 4> <0 0 5 0>; }"));
    // The cast relies on l being the first lookup of the set and on its rule being a plain
    // substitution; another order in the source would make it invalid.
    auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(w.Set().Lookups()[0]->SubTables()[0]);
    // Emptying the output turns "a -> b c" into a substitution by nothing, which the writer spells
    // with the quoted word "<delete>".
    sub->Items()[0]->Output().Clear();
    const QString text = w.Text(dcOTLFD);
    EXPECT_TRUE(text.contains(QStringLiteral("sub a -> \"<delete>\";"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pos a b <-10> <0>;"))) << text.toStdString();
    // Each side in its own value format: placement writes all four values.
    EXPECT_TRUE(text.contains(QStringLiteral("pos a b <1 2 3 4> <5>;"))) << text.toStdString();
}

TEST(OtlfdWriterTest, CharacterVariantLabelsKeepTheirPositions)
{
    TWriterFont w;
    w.Compile(QStringLiteral("script latn { feature v; } feature v cv01 { lookup l; } lookup l { sub a -> b; }"));
    TCharacterVariant &variant = w.Set().FeatureParams().CharacterVariants.Items[0];
    // The names are added in reverse, 102 before 101, and nothing is added for the first position.
    // The text must go by the number: an empty variant first, then Second, then Third. Without the
    // empty block both labels would move up one place when read back.
    variant.Names.AddName(1033, 102, QStringLiteral("Third"));
    variant.Names.AddName(1033, 101, QStringLiteral("Second"));
    // The lines without their language comments.
    QStringList lines;
    // Keeps the part before the first " # ", so the comparison below does not depend on the
    // comments; the untouched lines are checked for "# 1" further down.
    for (const QString &line : w.Lines(dcOTLFD))
        lines << line.section(QStringLiteral(" # "), 0, 0);
    const int start = int(lines.indexOf(QStringLiteral("params FeatureParams_cv01 cvarparams {")));
    ASSERT_GE(start, 0) << w.Text(dcOTLFD).toStdString();
    // Seven lines follow the opening one: one for the empty variant and three for each of the two
    // named ones.
    EXPECT_EQ(lines.mid(start + 1, 7),
              (QStringList{QStringLiteral("  variant {}"), QStringLiteral("  variant {"),
                           QStringLiteral("    name 1033 Second;"), QStringLiteral("  }"), QStringLiteral("  variant {"),
                           QStringLiteral("    name 1033 Third;"), QStringLiteral("  }")}));
    EXPECT_TRUE(w.Lines(dcOTLFD).contains(QStringLiteral("  variant {} # 1")));
    EXPECT_TRUE(w.Text(dcOTLFD).contains(QStringLiteral("params FeatureParams_cv01;")));
}

// Written, compiled and written again: the same lookups and the same text.
TEST(OtlfdWriterTest, TextCompilesBackToTheSameSet)
{
    TWriterFont w;
    // One lookup for each kind of rule: single, multiple, alternate, ligature, contextual with an
    // ignore rule, pair positioning in two named subtables, and single positioning. A flag, a
    // range class and a second language are in it as well.
    w.Compile(QStringLiteral(
        "script latn { feature f; language TRK { feature f; feature k; } } "
        "feature f liga { lookup s; lookup m; lookup al; lookup lg; lookup cx; } feature k kern { lookup pr; lookup sp; } "
        "class @vowels [a e i o u]; class @first [a-e]; "
        "lookup s { lookupflags IgnoreMarks; sub a -> b; sub c -> d; } lookup m { sub f -> f i; } "
        "lookup al { sub a -> [a.alt1 a.alt2]; } lookup lg { sub f i -> f_i; } "
        "lookup cx { context (x) @vowels (y z); sub 0 s; ignore context q @vowels; } "
        "lookup pr { subtable one { pos a b <-10> <0>; } subtable two { pos @first c <-20> <0>; } } "
        "lookup sp { pos a <5>; }"));
    const QString first = w.Text(dcOTLFD);
    const QString lookups = LookupSummary(w.Set());
    TOtlfdCompileRun run = CompileOtlfd(w.font.font, first);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text() << "\n" << first.toStdString();
    EXPECT_EQ(LookupSummary(*run.set), lookups);
    // The second text is compared with the first one, not with the source above, whose layout the
    // writer need not keep. Equal texts show that another round trip changes nothing more.
    w.Set().AssignVX14(*run.set);
    EXPECT_EQ(w.Text(dcOTLFD), first);
}

TEST(VoltWriterTest, EmptySetEndsWithTheCompilerLines)
{
    TWriterFont w;
    // Unlike the OTLFD text, which is empty for an empty set, the VOLT text still lists the glyphs
    // of the font and closes with the compiler lines and END.
    const QString text = w.Text(dcVOLT);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nCOMPILER_USEEXTENSIONLOOKUPS\r\nEND"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("DEF_GLYPH \".notdef\" ID 0 END_GLYPH\r\n")));
}

TEST(VoltWriterTest, SubtablesBecomeLookupsNamedByNumberAndFormat)
{
    TWriterFont w;
    w.Compile(QStringLiteral("script latn { feature k; } feature k kern { lookup kern; } class @cl [a b]; "
                             "lookup kern { subtable s1 { pos a b <-10> <0>; } subtable s2 { pos @cl c <-20> <0>; } }"));
    TAbstractFeatureSetLookup *kern = w.Set().Lookups()[0];
    // The number in the VOLT name comes from the subtable name: "Subtable 1" of kern gives kern\1.
    // The ending tells the pair format, PPF1 for the glyph pair a b and PPF2 for the pair that
    // starts with the class @cl.
    kern->SubTables()[0]->SetName(QStringLiteral("Subtable 1"));
    kern->SubTables()[1]->SetName(QStringLiteral("Subtable 2"));
    const QStringList lines = w.Lines(dcVOLT);
    EXPECT_TRUE(lines.contains(QStringLiteral("DEF_LOOKUP \"kern\\1_PPF1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DEF_LOOKUP \"kern\\2_PPF2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" LOOKUP \"kern\\1_PPF1\" LOOKUP \"kern\\2_PPF2\"")));
    // The advance of -10 belongs to the first glyph; the second value is zero and is written as an
    // empty POS END_POS.
    EXPECT_TRUE(lines.contains(QStringLiteral(" 1 1 BY POS ADV -10 END_POS POS END_POS")));
    TVoltCompileRun run = CompileVolt(w.font.font, w.Text(dcVOLT));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // Reading back joins the two VOLT lookups into one lookup named kern again, with a subtable
    // from each.
    EXPECT_EQ(LookupSummary(*run.set), QStringLiteral("kern:2:1+1"));
}

// Several code points are listed as VOLT lists them ("U+" and hexadecimal),
// so that the text reads back.
TEST(VoltWriterTest, GlyphsWithSeveralCodePoints)
{
    TWriterFont w;
    // Gives the last glyph, "A", the code point U+0061 besides its own U+0041.
    w.font.font.AddCharacter(0x61, w.font.font.Count() - 1);
    const QStringList lines = w.Lines(dcVOLT);
    EXPECT_TRUE(lines.contains(QStringLiteral("DEF_GLYPH \"A\" ID %1 UNICODEVALUES \"U+0041,U+0061\" END_GLYPH")
                                   .arg(w.font.font.Count() - 1)))
        << w.Text(dcVOLT).toStdString();
    TVoltCompileRun run = CompileVolt(w.font.font, w.Text(dcVOLT));
    EXPECT_EQ(run.status, csSucceeded) << run.log.Text();
}

TEST(VoltWriterTest, YAdvanceIsDroppedAndRefusedOnALineOfItsOwn)
{
    TWriterFont w;
    // The second number of <0 5> is the advance in Y. With an X advance of zero nothing is left to
    // write, so the POS of the glyph is empty and the refusal follows on the next line.
    w.Compile(QStringLiteral("script latn { feature k; } feature k kern { lookup s; } lookup s { pos a <0 5>; }"));
    const QStringList lines = w.Lines(dcVOLT);
    const int at = int(lines.indexOf(QStringLiteral(" GLYPH \"a\" BY POS END_POS")));
    ASSERT_GE(at, 0) << w.Text(dcVOLT).toStdString();
    EXPECT_EQ(lines[at + 1], QStringLiteral("Bummer; no support for YAdvance"));
}

TEST(VoltWriterTest, ClassNamesAreUniqueWhileWrittenAndRestoredAfter)
{
    TWriterFont w;
    w.Compile(kLigaScript + QStringLiteral("class @Caps [a b]; class @caps [c d]; lookup l { sub @Caps -> @caps; }"));
    const QString text = w.Text(dcVOLT);
    const QStringList groups = text.split(QStringLiteral("\r\n")).filter(QStringLiteral("DEF_GROUP "));
    ASSERT_EQ(groups.size(), 2) << text.toStdString();
    // Caps and caps differ in case alone, so the group names are compared in lower case: they must
    // stay different even for a reader that ignores case.
    EXPECT_NE(groups[0].toLower(), groups[1].toLower());
    // The writer may rename classes of the set while it works; finding both under their old names
    // shows that the set is left as it was.
    EXPECT_TRUE(w.Set().GlyphClasses().GetClassByName(QStringLiteral("Caps")));
    EXPECT_TRUE(w.Set().GlyphClasses().GetClassByName(QStringLiteral("caps")));
}

TEST(VoltWriterTest, ContextualLookupCarriesItsSubstitutionInline)
{
    TWriterFont w;
    // No feature lists s; it is reached through c alone, whose rule has a as its input. Of the two
    // substitutions in s, just a -> b can take effect there.
    w.Compile(QStringLiteral("script latn { feature f; } feature f calt { lookup c; } lookup s { sub a -> b; sub e -> f; } "
                             "lookup c { context (x) a; sub 0 s; }"));
    const QString text = w.Text(dcVOLT);
    EXPECT_TRUE(text.contains(QStringLiteral("DEF_LOOKUP \"c\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r\n"
                                             "IN_CONTEXT\r\nLEFT GLYPH \"x\"\r\nEND_CONTEXT\r\n"
                                             "AS_SUBSTITUTION\r\nSUB GLYPH \"a\"\r\nWITH GLYPH \"b\"\r\nEND_SUB\r\n"
                                             "END_SUBSTITUTION")))
        << text.toStdString();
    // Applied only in context: not written on its own; e, which the rule
    // does not reach, is not written inline.
    EXPECT_FALSE(text.contains(QStringLiteral("DEF_LOOKUP \"s\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("SUB GLYPH \"e\"")));
    TVoltCompileRun run = CompileVolt(w.font.font, text);
    EXPECT_EQ(run.status, csSucceeded) << run.log.Text();
}

TEST(VoltWriterTest, ReverseChainingOverALigatureIsRefusedAndClosed)
{
    TWriterFont w;
    w.Compile(QStringLiteral("script latn { feature f; } feature f rclt { lookup r; } lookup s { sub a -> b; } "
                             "lookup r { reverse context (x); sub s; }"));
    // Kind 14 is a ligature lookup. It is put into the rule through the model after compiling a
    // valid source, to give the writer a reference that VOLT cannot express.
    TAbstractFeatureSetLookup *ligature = w.Set().AddLookup(14);
    ligature->SetName(QStringLiteral("lig"));
    TAbstractFeatureSetLookup *reverse = w.Set().Lookups().FindByName(QStringLiteral("r"));
    ASSERT_TRUE(reverse);
    auto *rule = &static_cast<TGSUBRevChainingContextLookupSub *>(reverse->SubTables()[0])->Rule();
    rule->SubstTables()[0]->SetTable(ligature);
    const QStringList lines = w.Lines(dcVOLT);
    const int at = int(lines.indexOf(QStringLiteral("Reverse chaining context substitution requires a single "
                                                    "substitution lookup")));
    ASSERT_GE(at, 0) << w.Text(dcVOLT).toStdString();
    // The refusal takes the place of the substitution, but the block it stands in is still closed
    // by the next line.
    EXPECT_EQ(lines[at + 1], QStringLiteral("END_SUBSTITUTION"));
}

// A font's feature may list a lookup twice (ccmp = 0, 1, 2, 1, 2): VOLT
// takes each lookup once, at its first place.
TEST(VoltWriterTest, LookupListedTwiceByAFeatureIsReferencedOnce)
{
    TWriterFont w;
    w.Compile(QStringLiteral("script latn { feature f; } feature f ccmp { lookup a; lookup b; lookup c; } "
                             "lookup a { sub a -> b; } lookup b { sub c -> d; } lookup c { sub e -> f; }"));
    TFeatureSetLookupReferenceList &lookups = w.Set().Features()[0]->Lookups();
    // The feature starts with a, b, c; the two additions make it a, b, c, b, c. The text must name
    // three lookups, and three must come back.
    lookups.Add(w.Set().Lookups().FindByName(QStringLiteral("b")));
    lookups.Add(w.Set().Lookups().FindByName(QStringLiteral("c")));
    ASSERT_EQ(lookups.Count(), 5);
    const QStringList lines = w.Lines(dcVOLT);
    EXPECT_TRUE(lines.contains(QStringLiteral(" LOOKUP \"a\" LOOKUP \"b\" LOOKUP \"c\""))) << w.Text(dcVOLT).toStdString();
    TVoltCompileRun run = CompileVolt(w.font.font, w.Text(dcVOLT));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(run.set->Features()[0]->Lookups().Count(), 3);
}

TEST(VoltWriterTest, NameWithADoubleQuoteIsRefused)
{
    // A small font of its own with a quote in a glyph name. That glyph gets a message in place of
    // its DEF_GLYPH line, while the glyph "a" before it is written as usual.
    TNamedGlyphFont font({QStringLiteral(".notdef"), QStringLiteral("a"), QStringLiteral("q\"x")});
    const QString text =
        TOpenTypeDecompiler::DecompileFeatureSet(dcVOLT, &font.font.GetFeatureSet(), QString(), QString());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Bummer; VOLT does not support the name q\"x"))) << text.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("DEF_GLYPH \"q")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("DEF_GLYPH \"a\" ID 1 UNICODE 97 END_GLYPH")));
}

} // namespace
} // namespace vt::test
