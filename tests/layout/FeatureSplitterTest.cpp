// The GSUB/GPOS split: which part gets which scripts, languages, features
// and variations, shared lookups and glyph classes, and the "size" rule.
#include "WriterFixtures.h"

#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeatureSplitter.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Each test builds a whole set through this fixture, hands its address to a splitter, calls
// Split() and only then reads the GSUB and GPOS parts. The set is built on the font's address, so
// font has to stay declared before set: members are constructed in that order and destroyed in
// reverse. Lookups are numbered in the order Gsub() and Gpos() are called, and the expected
// strings depend on those numbers.
struct Split {
    TWriterFont font;
    TOpenTypeFeatureSet set{&font};
    TAbstractFeatureSetLookup *Gsub(int aGlyph) { return AddSingleSubst(set, {{aGlyph, aGlyph + 1}}); }
    TAbstractFeatureSetLookup *Gpos() { return set.AddLookup(1); }
};

// "tag:lookup ids of the whole set" per feature of a language.
QStringList Features(const TOpenTypeFeatureLanguage *aLanguage, const TOpenTypeFeatureSet &aWhole)
{
    QStringList result;
    // A missing language gives "none", while a language that exists without features gives an
    // empty list, so the tests can tell the two apart.
    if (!aLanguage)
        return {"none"};
    for (const auto &feature : aLanguage->Features()) {
        QStringList lookups;
        // Numbering against the whole set rather than the part shows which original lookups
        // survived: a part holding the whole set's lookups 1 and 3 prints "1,3", not "0,1".
        for (const auto &lookup : feature->Lookups())
            lookups << QString::number(aWhole.Lookups().IndexOf(lookup.get()));
        result << QStringLiteral("%1:%2").arg(TagSignatureToString(feature->Tag()), lookups.join(','));
    }
    return result;
}

} // namespace

TEST(FeatureSplitter, FeaturesGoWhereTheirLookupsGo)
{
    Split s;
    // Substitution and positioning lookups alternate on purpose, giving single 0, kern 1, liga 2
    // and mark 3, so each part has to pick lookups that are not neighbours.
    TAbstractFeatureSetLookup *single = s.Gsub(1);
    TAbstractFeatureSetLookup *kern = s.Gpos();
    TAbstractFeatureSetLookup *liga = s.Gsub(3);
    TAbstractFeatureSetLookup *mark = s.Gpos();
    AddFeature(s.set, "ccmp", {single, liga});
    TOpenTypeFeature *mixed = AddFeature(s.set, "mixd", {single, kern, liga, mark}, {"latn"});
    // The same feature object is listed under a second language, so both languages have to show
    // the split result.
    s.set.Scripts().FindByTag(Tag("latn"))->AddLanguage(Tag("TRK "))->Features().Add(mixed);

    TOpenTypeFeatureSplitter splitter(&s.set);
    splitter.Split();
    TVirtualOpenTypeFeatureSet &gsub = splitter.GSUBSet();
    TVirtualOpenTypeFeatureSet &gpos = splitter.GPOSSet();
    ASSERT_EQ(gsub.Lookups().Count(), 2); // the whole set's order
    EXPECT_EQ(gsub.Lookups()[0], single);
    EXPECT_EQ(gsub.Lookups()[1], liga);
    ASSERT_EQ(gpos.Lookups().Count(), 2);
    EXPECT_EQ(gpos.Lookups()[0], kern);

    EXPECT_EQ(gsub.Scripts().Count(), 2);
    EXPECT_EQ(Features(gsub.Scripts().FindByTag(Tag("DFLT"))->DefaultLanguage(), s.set), QStringList({"ccmp:0,2"}));
    const TOpenTypeFeatureScript *latn = gsub.Scripts().FindByTag(Tag("latn"));
    EXPECT_EQ(Features(latn->DefaultLanguage(), s.set), QStringList({"mixd:0,2"}));
    EXPECT_EQ(Features(latn->Languages().FindByTag(Tag("TRK ")), s.set), QStringList({"mixd:0,2"}));
    // ccmp holds no positioning lookup, yet GPOS keeps DFLT, empty, so that
    // text of scripts it does not list finds no features there either.
    ASSERT_EQ(gpos.Scripts().Count(), 2);
    const TOpenTypeFeatureScript *gposDefault = gpos.Scripts().FindByTag(Tag("DFLT"));
    ASSERT_NE(gposDefault, nullptr);
    EXPECT_EQ(Features(gposDefault->DefaultLanguage(), s.set), QStringList());
    EXPECT_TRUE(gposDefault->Languages().IsEmpty());
    // Of mixd's lookups 0, 1, 2 and 3, the GPOS copy keeps 1 and 3, and the GSUB copy above keeps
    // 0 and 2.
    EXPECT_EQ(Features(gpos.Scripts().FindByTag(Tag("latn"))->DefaultLanguage(), s.set), QStringList({"mixd:1,3"}));
    // Features are copied because each part needs its own shorter lookup list; the lookups
    // themselves are the same objects as in the whole set.
    EXPECT_NE(gpos.Features()[0], mixed); // a copy per part
    EXPECT_EQ(gpos.Features()[0]->FeatureSet(), &gpos);

    // Only the classes of a part's own lookups, the whole set's objects.
    ASSERT_EQ(gsub.GlyphClasses().Count(), 4);
    // The four classes fit the two substitutions, 1 to 2 and 3 to 4, which have no glyph in
    // common.
    for (const auto &c : gsub.GlyphClasses())
        EXPECT_EQ(c->FeatureSet(), &s.set);
    // The positioning lookups were created without subtables, so they refer to no glyph class.
    EXPECT_EQ(gpos.GlyphClasses().Count(), 0);
}

TEST(FeatureSplitter, WithoutPositioningLookupsTheGPOSPartIsEmpty)
{
    Split s;
    AddFeature(s.set, "liga", {s.Gsub(1)}, {"DFLT", "latn"});
    TOpenTypeFeatureSplitter splitter(&s.set);
    splitter.Split();
    EXPECT_EQ(splitter.GSUBSet().Scripts().Count(), 2);
    // Not even an empty DFLT appears here: that script is added only to a part that has some other
    // reason to hold scripts.
    EXPECT_TRUE(splitter.GPOSSet().Scripts().IsEmpty());
    EXPECT_TRUE(splitter.GPOSSet().Features().IsEmpty());
}

// DFLT reaches every part that has scripts, empty where none of the part's
// features is listed there; a set without DFLT gives its parts none.
TEST(FeatureSplitter, TheDefaultScriptReachesEveryPartWithScripts)
{
    Split withDefault;
    // kern takes lookup 0 and liga takes 1, since the two calls are separate statements; the
    // expected strings below rely on it.
    AddFeature(withDefault.set, "kern", {withDefault.Gpos()}, {"DFLT", "latn"});
    AddFeature(withDefault.set, "liga", {withDefault.Gsub(1)}, {"latn"});
    TOpenTypeFeatureSplitter splitter(&withDefault.set);
    splitter.Split();
    const TOpenTypeFeatureScript *gsubDefault = splitter.GSUBSet().Scripts().FindByTag(Tag("DFLT"));
    ASSERT_NE(gsubDefault, nullptr);
    EXPECT_EQ(Features(gsubDefault->DefaultLanguage(), withDefault.set), QStringList());
    EXPECT_EQ(Features(splitter.GSUBSet().Scripts().FindByTag(Tag("latn"))->DefaultLanguage(), withDefault.set),
              QStringList({"liga:1"}));
    EXPECT_EQ(Features(splitter.GPOSSet().Scripts().FindByTag(Tag("DFLT"))->DefaultLanguage(), withDefault.set),
              QStringList({"kern:0"}));

    // The same two features, now listed under latn only, so there is no DFLT to carry over.
    Split without;
    AddFeature(without.set, "kern", {without.Gpos()}, {"latn"});
    AddFeature(without.set, "liga", {without.Gsub(1)}, {"latn"});
    TOpenTypeFeatureSplitter plain(&without.set);
    plain.Split();
    for (TVirtualOpenTypeFeatureSet *part : {&plain.GSUBSet(), &plain.GPOSSet()}) {
        ASSERT_EQ(part->Scripts().Count(), 1);
        EXPECT_EQ(part->Scripts()[0]->Tag(), Tag("latn"));
    }
}

TEST(FeatureSplitter, SizeParametersAloneReachGPOSUnderEveryLanguageListingThem)
{
    Split s;
    // The feature has no lookup that could decide its part, so its parameters alone must bring it
    // into GPOS.
    TOpenTypeFeature *size = AddFeature(s.set, "size", {}, {"DFLT", "latn"});
    size->FeatureParams() = QByteArray::fromHex("000a0000000000000000");
    s.set.Scripts().FindByTag(Tag("latn"))->AddLanguage(Tag("DEU "))->Features().Add(size);
    // This gives GSUB content of its own, so the missing size feature at the end is not just the
    // result of an empty part.
    AddFeature(s.set, "liga", {s.Gsub(1)});
    TOpenTypeFeatureSplitter splitter(&s.set);
    splitter.Split();
    TVirtualOpenTypeFeatureSet &gpos = splitter.GPOSSet();
    ASSERT_EQ(gpos.Scripts().Count(), 2);
    // Nothing follows the colon because the feature lists no lookups.
    EXPECT_EQ(Features(gpos.Scripts().FindByTag(Tag("DFLT"))->DefaultLanguage(), s.set), QStringList({"size:"}));
    EXPECT_EQ(Features(gpos.Scripts().FindByTag(Tag("latn"))->Languages().FindByTag(Tag("DEU ")), s.set),
              QStringList({"size:"}));
    EXPECT_EQ(gpos.Features()[0]->FeatureParams(), size->FeatureParams());
    EXPECT_EQ(splitter.GSUBSet().Features().FindByTag(Tag("size")), nullptr);
}

TEST(FeatureSplitter, VariationsAreCopiedIntoThePartsTheirFeaturesReach)
{
    Split s;
    TAbstractFeatureSetLookup *regular = s.Gsub(1);
    TOpenTypeFeature *rvrn = AddFeature(s.set, "rvrn", {regular}, {"DFLT", "latn"});
    // The replacement is kept among the variation features, apart from the ordinary ones, though
    // it shares the tag rvrn.
    TOpenTypeFeature *heavy = s.set.AddVarFeature(Tag("rvrn"));
    TAbstractFeatureSetLookup *heavyGsub = s.Gsub(5);
    TAbstractFeatureSetLookup *heavyGpos = s.Gpos();
    // One lookup of each kind makes the replacement, and with it the variation, reach both parts.
    heavy->Lookups().Add(heavyGsub);
    heavy->Lookups().Add(heavyGpos);
    TOpenTypeFeatureVariation *variation = s.set.Variations().AddVariation();
    variation->AddCondition(s.font.Axes()->Items(0), 1.0, 0.5);
    variation->Substitutions().AddSubstitution(rvrn, heavy);

    TOpenTypeFeatureSplitter splitter(&s.set);
    splitter.Split();
    for (TVirtualOpenTypeFeatureSet *part : {&splitter.GSUBSet(), &splitter.GPOSSet()}) {
        const bool gsub = part == &splitter.GSUBSet();
        SCOPED_TRACE(gsub ? "GSUB" : "GPOS");
        // This stops the test before the indexing below could run past an empty list.
        ASSERT_EQ(part->Variations().Count(), 1);
        const TOpenTypeFeatureVariation &copy = *part->Variations()[0];
        EXPECT_EQ(copy.Conditions().Count(), 1);
        ASSERT_EQ(copy.Substitutions().Count(), 1);
        const TVarFeatureSubstitution &sub = *copy.Substitutions()[0];
        // The replaced feature's copy is the one the part's scripts list.
        EXPECT_EQ(sub.FeatureFrom(), part->Features().FindByTag(Tag("rvrn")));
        EXPECT_TRUE(part->Scripts().FindByTag(Tag("latn"))->DefaultLanguage()->Features().Contains(sub.FeatureFrom()));
        // The replacement must be the part's own copy too, registered in the part's list of
        // variation features.
        EXPECT_TRUE(part->VarFeatures().Contains(sub.FeatureTo()));
        ASSERT_EQ(sub.FeatureTo()->Lookups().Count(), 1);
        // Each part's replacement keeps just the lookup of its own kind.
        EXPECT_EQ(sub.FeatureTo()->Lookups()[0], gsub ? heavyGsub : heavyGpos);
        // rvrn holds only a substitution lookup, so its GPOS copy is empty. It still has to exist
        // there, because the substitution needs a feature to replace.
        EXPECT_EQ(sub.FeatureFrom()->Lookups().Count(), gsub ? 1 : 0);
    }
}
