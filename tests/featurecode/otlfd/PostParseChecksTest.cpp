// The checks after parsing: each message at its position, the feature
// parameters moved into the set and the generated lookup names.
#include "OtlfdTestSupport.h"

#include "layout/GPOSPair.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSingle.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Builds feature sets by hand through a scripted parser, so that the checks after parsing can be
// tested on exactly chosen tokens. The Add helpers create a feature, lookup, parameter or pair and
// tell the parser at which token it is declared and, pairs aside, referenced; a token of -1 leaves
// that side out, which provokes the undeclared and unreferenced messages. RunScripted runs such a
// build function and hands back log, status and finished set. The first test compares filtered log
// lines with a table; the other two look into the finished set for moved parameters and lookup
// names.
constexpr quint32 kLiga = TagSignature('l', 'i', 'g', 'a');

// With a negative aDecl the feature is only referenced, so aRef must then be a real token, because
// it goes straight to At(). With aDecl set, aRef may be -1 for a feature that is declared but not
// referenced.
TOpenTypeFeature *AddFeature(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet, const QString &aName, quint32 aTag,
                             int aDecl, int aRef)
{
    TOpenTypeFeature *feature = aSet.AddFeature(aTag);
    feature->SetName(aName);
    if (aDecl >= 0)
        DeclareAt(aParser, feature, aDecl, aRef);
    else
        aParser.Reference(feature, aParser.At(aRef));
    return feature;
}

// The defaults substitute glyph 1 by glyph 2, so two calls that leave them alone give lookups of
// equal content. A test that wants distinct lookups has to pass other glyphs.
TAbstractFeatureSetLookup *AddSingle(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet, const QString &aName,
                                     int aDecl, int aRef, int aIn = 1, int aOut = 2)
{
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(11);
    lookup->SetName(aName);
    if (aDecl >= 0)
        DeclareAt(aParser, lookup, aDecl, aRef);
    else
        aParser.Reference(lookup, aParser.At(aRef));
    // The cast is unchecked and relies on kind 11 creating single substitution sub tables; the
    // kind above and the type here have to change together.
    auto *item = static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable())->Items().Add(
        std::make_unique<TGSUBSimpleItem>(&aSet));
    item->Input().Add(aSet.GlyphClasses().ForceByGlyphId(aIn));
    item->Output().Add(aSet.GlyphClasses().ForceByGlyphId(aOut));
    return lookup;
}

// The parameter is named "p" whatever the caller passes, and the expected messages quote that
// name. A test with two parameters has to create the second one itself.
TFeatureParam *AddParam(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet, TFeatureParamType aType, int aDecl,
                        int aRef)
{
    TFeatureParam *param = aParser.Params().AddFeatureParam(&aSet, QStringLiteral("p"));
    param->SetFeatureParamType(aType);
    if (aDecl >= 0)
        DeclareAt(aParser, param, aDecl, aRef);
    else
        aParser.Reference(param, aParser.At(aRef));
    return param;
}

// A pair of two glyphs; adjusted moves the first glyph.
TGPOSPair *AddPair(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet, TAbstractFeatureSetLookupSub *aSub,
                   TGlyphClass *aFirst, int aSecond, bool aAdjusted, int aToken)
{
    // The cast holds only for a sub table of a lookup of kind 2, as AddPairLookup makes it.
    auto *pair = static_cast<TGPOSPairLookupSub *>(aSub)->Items().Add(
        std::make_unique<TGPOSPair>(&aSet, aFirst, aSet.GlyphClasses().ForceByGlyphId(aSecond)));
    // Without this value the pair adjusts nothing, which is the state the empty pair check looks
    // for.
    if (aAdjusted)
        pair->LayersFirst().AddMaster(aSet.Font()->Masters()->DefaultMaster())->Value().SetXAdvance(-50);
    // A pair is declared but not referenced; this token is where the messages about it stand.
    aParser.Declare(pair, aParser.At(aToken));
    return pair;
}

// Declared and referenced at token 0, so the lookup itself is neither undeclared nor unreferenced
// and the later tokens stay free for classes and pairs.
TAbstractFeatureSetLookup *AddPairLookup(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet)
{
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(2);
    lookup->SetName(QStringLiteral("kern"));
    DeclareAt(aParser, lookup, 0, 0);
    return lookup;
}

TGlyphClass *Single(TOpenTypeFeatureSet &aSet, int aGlyph) { return aSet.GlyphClasses().ForceByGlyphId(aGlyph); }

// One row of the table: build fills the set, expected holds the complete filtered log in order,
// and what names the row in a failure.
struct TCheckCase {
    const char *what;
    TScriptedParser::TBuild build;
    QStringList expected;
    // Last member with a default, so that a row names options only when it needs others. The row
    // with empty options gets a hint where the default ones give a warning for the same
    // unreferenced feature.
    TOTLFCompilerOptions options = DefaultCompilerOptions();
};

// Glyph k of the test font is the letter 'a' + k - 1.
TEST(PostParseChecksTest, MessagesStandAtTheirTokens)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TCheckCase cases[] = {
        {"two features of one tag",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             TOpenTypeFeatureScript *script = s.AddScript(TagSignature('l', 'a', 't', 'n'));
             p.Declare(script, p.At(3));
             TOpenTypeFeatureLanguage *language = s.AddLanguage(script, TagSignature('D', 'E', 'U', ' '));
             // The message is expected at this token, column 5, and not at the features in columns
             // 1 and 3: the clash belongs to the language that holds both.
             p.Declare(language, p.At(2));
             language->Features().Add(AddFeature(p, s, QStringLiteral("f1"), kLiga, 0, 0));
             language->Features().Add(AddFeature(p, s, QStringLiteral("f2"), kLiga, 1, 1));
         },
         {QStringLiteral("[Warning] (1: 5): Feature with same feature tag \"liga\" found (f1, f2)")}},
        {"undeclared feature",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddFeature(p, s, QStringLiteral("f"), kLiga, -1, 3); },
         {QStringLiteral("[Error] (1: 7): Syntax error: Undeclared feature \"f\"")}},
        {"unreferenced feature",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddFeature(p, s, QStringLiteral("f"), kLiga, 1, -1); },
         {QStringLiteral("[Warning] (1: 3): Unreferenced feature \"f\"")}},
        {"unreferenced feature as hint",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddFeature(p, s, QStringLiteral("f"), kLiga, 1, -1); },
         {QStringLiteral("[Hint] (1: 3): Unreferenced feature \"f\"")},
         TOTLFCompilerOptions{}},
        {"undeclared parameter",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddParam(p, s, fptsset, -1, 2); },
         {QStringLiteral("[Error] (1: 5): Syntax error: Undeclared FeatureParam \"p\"")}},
        {"unreferenced parameter",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddParam(p, s, fptsset, 2, -1); },
         {QStringLiteral("[Warning] (1: 5): Unreferenced FeatureParam \"p\"")}},
        {"parameter of another type",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             TOpenTypeFeature *feature = AddFeature(p, s, QStringLiteral("f"), TagSignature('s', 's', '0', '3'), 0, 0);
             // The tag ss03 wants a stylistic set but gets a character variant. The parameter is
             // declared at token 1 and referenced at token 4; the error stands at the reference,
             // column 9.
             p.SetFeatureParam(feature, AddParam(p, s, fptcvar, 1, 4));
         },
         {QStringLiteral("[Error] (1: 9): Syntax error: FeatureParam mismatch \"p\" for feature \"f\"")}},
        {"reverse chaining calls a ligature lookup",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             TAbstractFeatureSetLookup *ligature = s.AddLookup(14);
             ligature->SetName(QStringLiteral("lig"));
             DeclareAt(p, ligature, 0, 0);
             TAbstractFeatureSetLookup *reverse = s.AddLookup(17);
             reverse->SetName(QStringLiteral("rev"));
             DeclareAt(p, reverse, 5, 5);
             auto *sub = static_cast<TGSUBRevChainingContextLookupSub *>(reverse->AddSubTable());
             sub->Rule().Input().Add(Single(s, 1));
             // The rule calls a lookup of kind 14, which is not a single substitution. The error
             // stands at the token of the reverse chaining lookup, 5, and names the called lookup.
             sub->Rule().SubstTables().Add(ligature, 0);
         },
         {QStringLiteral("[Error] (1: 11): Syntax error: Reverse Chaining Context may only reference GSUB Single "
                         "Substitution tables, but also refs lig")}},
        {"undeclared lookup",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddSingle(p, s, QStringLiteral("l"), -1, 6); },
         {QStringLiteral("[Error] (1: 13): Syntax error: Undeclared lookup \"l\"")}},
        {"unreferenced lookup with a temporary name",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) { AddSingle(p, s, QStringLiteral("___TMP_PRSR_7"), 6, -1); },
         {QStringLiteral("[Warning] (1: 13): Unreferenced lookup \"7\"")}},
        {"two identical lookups",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             AddSingle(p, s, QStringLiteral("l1"), 0, 0);
             AddSingle(p, s, QStringLiteral("l2"), 1, 1);
             // Same input but glyph 3 as output, so this lookup must stay out of the message about
             // l1 and l2.
             AddSingle(p, s, QStringLiteral("l3"), 2, 2, 1, 3);
         },
         {QStringLiteral("[Hint] (1: 3): Identical lookups found \"l1\" and \"l2\"")}},
        {"three identical lookups",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             AddSingle(p, s, QStringLiteral("l1"), 0, 0);
             AddSingle(p, s, QStringLiteral("l2"), 1, 1);
             // Three equal lookups give one message that lists them all, placed at the second of
             // them, token 1, and not one message for each pair.
             AddSingle(p, s, QStringLiteral("l3"), 2, 2);
         },
         {QStringLiteral("[Hint] (1: 3): Identical lookups found \"l1\", \"l2\" and \"l3\"")}},
        {"unreferenced class",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             for (const char *name : {"c1", "c2"}) {
                 TGlyphClass *glyphClass = s.GlyphClasses().Add(s.GlyphClasses().AddGlyphClass(gcsFont, QString::fromLatin1(name)));
                 glyphClass->AddGlyphByID(1);
                 // Only c1 lacks a reference; c2 has one at token 9 and must not be reported,
                 // although both classes hold the same glyph.
                 DeclareAt(p, glyphClass, name[1] == '1' ? 7 : 8, name[1] == '1' ? -1 : 9);
             }
         },
         {QStringLiteral("[Warning] (1: 15): Unreferenced class \"c1\"")}},
        {"empty pair",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             TAbstractFeatureSetLookup *lookup = AddPairLookup(p, s);
             TAbstractFeatureSetLookupSub *first = lookup->AddSubTable();
             // This pair is empty too but draws no message: a later sub table adjusts the same two
             // glyphs, so the empty pair has an effect by coming first.
             AddPair(p, s, first, Single(s, 1), 2, false, 3);
             // No other pair has these glyphs, so this one is reported, at token 4. Glyphs 3 and 4
             // appear in the message as "c" and "d".
             AddPair(p, s, first, Single(s, 3), 4, false, 4);
             AddPair(p, s, lookup->AddSubTable(), Single(s, 1), 2, true, 5);
         },
         {QStringLiteral("[Warning] (1: 9): Empty pair \"c\", \"d\"")}},
        {"unreachable pair",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             TAbstractFeatureSetLookup *lookup = AddPairLookup(p, s);
             TGlyphClass *ab = s.GlyphClasses().Add(s.GlyphClasses().AddGlyphClass(gcsFont, QStringLiteral("ab")));
             ab->AddGlyphByIDs({1, 2});
             DeclareAt(p, ab, 1, 1);
             // The class covers a and b as first glyphs, here followed by c.
             AddPair(p, s, lookup->AddSubTable(), ab, 3, true, 2);
             TAbstractFeatureSetLookupSub *second = lookup->AddSubTable();
             // Glyph b is already a first glyph in the sub table before, so this pair counts as
             // unreachable even though its second glyph is d and not c.
             AddPair(p, s, second, Single(s, 2), 4, true, 6);
             // Glyph e is not a first glyph in the earlier sub table, so this pair is reachable
             // and must stay silent.
             AddPair(p, s, second, Single(s, 5), 4, true, 7);
         },
         {QStringLiteral("[Warning] (1: 13): One or more glyphs unreachable in pair \"b\", \"d\"")}},
    };
    // Parts of the messages under test, matched with case. Log lines without any of them are
    // ignored; a line with one of them that the row does not expect makes the row fail.
    const QStringList checked{QStringLiteral("same feature tag"), QStringLiteral("Undeclared"),
                              QStringLiteral("Unreferenced"),     QStringLiteral("mismatch"),
                              QStringLiteral("Reverse Chaining"), QStringLiteral("Identical"),
                              QStringLiteral("pair")};
    for (const TCheckCase &c : cases) {
        SCOPED_TRACE(c.what);
        const TScriptedRun run = RunScripted(font.font, c.build, c.options);
        QStringList found;
        // A line that matches two words, or is logged twice, is taken once, so the comparison does
        // not count repetitions.
        for (const QString &line : run.log.lines)
            for (const QString &word : checked)
                if (line.contains(word) && !found.contains(line))
                    found << line;
        // Lookups that nothing references are reported in every case but the one about them.
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const QString &aLine) {
                                       return aLine.contains(QStringLiteral("Unreferenced lookup")) &&
                                              !c.expected.join(u'\n').contains(QStringLiteral("Unreferenced lookup"));
                                   }),
                    found.end());
        EXPECT_EQ(found, c.expected) << run.log.Text();
    }
}

TEST(PostParseChecksTest, ParametersMoveIntoTheSet)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TScriptedRun run = RunScripted(font.font, [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
        TOpenTypeFeature *ss03 = AddFeature(p, s, QStringLiteral("ss"), TagSignature('s', 's', '0', '3'), 0, 0);
        // The tag gives the slot in the set: ss03 must fill stylistic set 3 and leave its
        // neighbour 2 empty.
        TFeatureParam *set = AddParam(p, s, fptsset, 1, 1);
        set->StylisticSet()->AddName(0x409, 0, QStringLiteral("Round"));
        p.SetFeatureParam(ss03, set);
        TOpenTypeFeature *cv99 = AddFeature(p, s, QStringLiteral("cv"), TagSignature('c', 'v', '9', '9'), 2, 2);
        // Not made with AddParam, which would name this one "p" as well.
        TFeatureParam *variant = p.Params().AddFeatureParam(&s, QStringLiteral("v"));
        variant->SetFeatureParamType(fptcvar);
        DeclareAt(p, variant, 3, 3);
        variant->CharacterVariant()->Characters << 0x61;
        p.SetFeatureParam(cv99, variant);
    });
    // An assertion and not an expectation, since the lines below read the finished set.
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    TFeatureParams &params = run.set->FeatureParams();
    EXPECT_TRUE(params.StylisticSets.IncludesStylisticSet(3));
    EXPECT_FALSE(params.StylisticSets.IncludesStylisticSet(2));
    // The items count from zero, so cv99 lands at index 98.
    EXPECT_EQ(params.CharacterVariants.Items[98].Characters, QList<quint32>{0x61});
}

TEST(PostParseChecksTest, TemporaryNamesBecomeGeneratedNames)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TScriptedRun run = RunScripted(font.font, [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
        AddSingle(p, s, QStringLiteral("___TMP_PRSR_1"), 0, 0);
        // Other glyphs than the first lookup, so the two are not identical. Its own name has to
        // survive while the temporary one is replaced.
        AddSingle(p, s, QStringLiteral("named"), 1, 1, 3, 4);
    });
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const QString generated = run.set->Lookups()[0]->Name();
    EXPECT_FALSE(generated.isEmpty());
    EXPECT_FALSE(generated.contains(QStringLiteral("TMP_PRSR")));
    EXPECT_EQ(run.set->Lookups()[1]->Name(), QStringLiteral("named"));
    // The temporary name must not reach the user through the messages either.
    EXPECT_FALSE(run.log.Text().find("TMP_PRSR") != std::string::npos);
}

} // namespace
} // namespace vt::test
