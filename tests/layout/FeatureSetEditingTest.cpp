// Editing operations of the feature set: adding a lookup to a feature across
// scripts and language systems, the small add/find/delete/replace
// operations, splitting overlapping feature variations and the suggested
// glyph-name suffix.
#include "layout/ContextLookup.h"
#include "layout/GSUBSingle.h"
#include "layout/GSUBLigature.h"
#include "layout/GlyphNameSuggestions.h"
#include "layout/LayoutFakes.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace vt;
using vt::test::Tag;

namespace {

struct Editing : ::testing::Test {
    test::TFakeFont font;
    TOpenTypeFeatureSet set{&font};

    TOpenTypeFeatureLanguage *Default(const char *aScript) { return set.Scripts().FindByTag(Tag(aScript))->DefaultLanguage(); }
};

TEST_F(Editing, LatinSharesItsNewFeatureWithDefaultScriptWhenThereIsOne)
{
    TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
    set.AddLookupToFeature(Tag("latn"), Tag("liga"), false, lookup);
    ASSERT_EQ(set.Scripts().Count(), 1);
    TOpenTypeFeature *latin = Default("latn")->Features().FindByTag(Tag("liga"));
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->Lookups().Count(), 1);
    EXPECT_FALSE(latin->Name().isEmpty());

    // With 'DFLT' present and without a feature of the tag there, its
    // default language system and its named ones refer to Latin's feature;
    // a named language system with its own feature gets the lookup in it.
    TOpenTypeFeatureSet withDefault{&font};
    TOpenTypeFeatureScript *dflt = withDefault.AddScript(Tag("DFLT"));
    dflt->ForceLanguage(Tag("TRK "));
    TOpenTypeFeature *own = withDefault.AddFeature(Tag("liga"));
    withDefault.Scripts().ForceByEnum(Tag("latn"))->ForceLanguage(Tag("ROM "))->Features().Add(own);
    TAbstractFeatureSetLookup *second = withDefault.AddLookup(11);
    withDefault.AddLookupToFeature(Tag("latn"), Tag("liga"), false, second);
    withDefault.AddLookupToFeature(Tag("latn"), Tag("liga"), false, second); // added once
    TOpenTypeFeatureScript *latn = withDefault.Scripts().FindByTag(Tag("latn"));
    TOpenTypeFeature *shared = latn->DefaultLanguage()->Features().FindByTag(Tag("liga"));
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, own);
    EXPECT_EQ(dflt->DefaultLanguage()->Features().FindByTag(Tag("liga")), shared);
    EXPECT_EQ(dflt->Languages().FindByTag(Tag("TRK "))->Features().FindByTag(Tag("liga")), shared);
    EXPECT_EQ(shared->Lookups().Count(), 1);
    EXPECT_EQ(own->Lookups().Count(), 1);
    EXPECT_EQ(withDefault.Features().Count(), 2);

    // Clear first leaves exactly the lookup.
    TAbstractFeatureSetLookup *third = withDefault.AddLookup(11);
    withDefault.AddLookupToFeature(Tag("latn"), Tag("liga"), true, third);
    EXPECT_EQ(shared->Lookups().Count(), 1);
    EXPECT_EQ(shared->Lookups()[0], third);
}

// A kerning lookup that replaces Latin's: the kerning of other scripts that
// shared Latin's or the default script's feature stays, and a language
// system that only substitution names gets no positioning feature of its
// own (it goes on taking the default language system's).
TEST_F(Editing, ReplacingLatinsLookupsLeavesOtherScriptsAndTablesTheirs)
{
    TAbstractFeatureSetLookup *greekKern = set.AddLookup(2);
    TAbstractFeatureSetLookup *defaultKern = set.AddLookup(2);
    TAbstractFeatureSetLookup *marks = set.AddLookup(2);
    TAbstractFeatureSetLookup *locl = set.AddLookup(11);
    TOpenTypeFeature *kern = set.AddFeature(Tag("kern"));
    kern->Lookups().Add(greekKern);
    TOpenTypeFeature *fallbackKern = set.AddFeature(Tag("kern"));
    fallbackKern->Lookups().Add(defaultKern);
    TOpenTypeFeature *mark = set.AddFeature(Tag("mark"));
    mark->Lookups().Add(marks);
    TOpenTypeFeature *local = set.AddFeature(Tag("locl"));
    local->Lookups().Add(locl);
    TOpenTypeFeatureScript *latn = set.AddScript(Tag("latn"));
    latn->ForceLanguage(0)->Features().Add(mark);
    latn->ForceLanguage(0)->Features().Add(kern);
    latn->ForceLanguage(Tag("TRK "))->Features().Add(kern);
    latn->ForceLanguage(Tag("CAT "))->Features().Add(local);
    set.AddScript(Tag("grek"))->ForceLanguage(0)->Features().Add(kern);
    set.AddScript(Tag("DFLT"))->ForceLanguage(0)->Features().Add(fallbackKern);

    TAbstractFeatureSetLookup *fresh = set.AddLookup(2);
    set.AddLookupToFeature(Tag("latn"), Tag("kern"), true, fresh);
    TOpenTypeFeature *latinKern = Default("latn")->Features().FindByTag(Tag("kern"));
    EXPECT_NE(latinKern, kern);
    EXPECT_EQ(latinKern->Lookups().Count(), 1);
    EXPECT_TRUE(latinKern->Lookups().Contains(fresh));
    EXPECT_EQ(latn->Languages().FindByTag(Tag("TRK "))->Features().FindByTag(Tag("kern")), latinKern);
    EXPECT_EQ(Default("latn")->Features()[0], mark); // in its place
    EXPECT_EQ(Default("grek")->Features().FindByTag(Tag("kern")), kern);
    EXPECT_EQ(kern->Lookups().Count(), 1);
    EXPECT_TRUE(kern->Lookups().Contains(greekKern));
    EXPECT_EQ(Default("DFLT")->Features().FindByTag(Tag("kern")), fallbackKern);
    EXPECT_EQ(fallbackKern->Lookups().Count(), 2);
    EXPECT_TRUE(fallbackKern->Lookups().Contains(defaultKern));
    EXPECT_EQ(latn->Languages().FindByTag(Tag("CAT "))->Features().Count(), 1);
}

// The Kern Wizard's run: the earlier "latn_kern" goes with every reference
// to it, and the new one joins Latin's 'kern' beside the lookups the font
// already kerns with (as it does for 'DFLT'), so Latin text keeps the
// font's own and hand-made pairs; no other script loses a lookup.
TEST_F(Editing, KernWizardLookupJoinsLatinsKernBesideItsLookups)
{
    using TLookups = QList<TAbstractFeatureSetLookup *>;
    const auto kernOf = [this](const char *aScript, quint32 aLanguage) {
        TOpenTypeFeatureScript *script = set.Scripts().FindByTag(Tag(aScript));
        TOpenTypeFeatureLanguage *language =
            aLanguage == 0 ? script->DefaultLanguage() : script->Languages().FindByTag(aLanguage);
        TLookups lookups;
        if (TOpenTypeFeature *kern = language ? language->Features().FindByTag(Tag("kern")) : nullptr)
            for (int i = 0; i < kern->Lookups().Count(); ++i)
                lookups << kern->Lookups()[i];
        return lookups;
    };
    // Every script and language system of the set with its kerning lookups.
    const auto snapshot = [&] {
        QMap<QString, TLookups> all;
        for (const auto &script : set.Scripts()) {
            const QByteArray tag = TagSignatureToString(script->Tag()).toLatin1();
            for (TOpenTypeFeatureLanguage *language : script->AllLanguages())
                all.insert(TagSignatureToString(script->Tag()) + u'/' + TagSignatureToString(language->Tag()),
                           kernOf(tag.constData(), language->Tag()));
        }
        return all;
    };
    const auto runWizard = [this] {
        set.DeleteLookup(QStringLiteral("latn_kern"));
        TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
        lookup->SetName(QStringLiteral("latn_kern"));
        set.AddLookupToFeature(Tag("latn"), Tag("kern"), false, lookup);
        return lookup;
    };

    const struct {
        const char *name;
        QList<const char *> sharing; // scripts whose default kern is the font's "kern"
        bool ownDefault;             // 'DFLT' with a kern feature of its own
    } rows[] = {
        {"latn only", {"latn"}, false},
        {"latn and DFLT share one kern", {"latn", "DFLT"}, false},
        {"latn, cyrl, grek and DFLT", {"latn", "cyrl", "grek"}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        set.Clear(true);
        TAbstractFeatureSetLookup *own = set.AddLookup(2);
        own->SetName(QStringLiteral("kern1"));
        TAbstractFeatureSetLookup *byHand = set.AddLookup(2);
        byHand->SetName(QStringLiteral("kern_hand"));
        TOpenTypeFeature *kern = set.AddFeature(Tag("kern"));
        kern->Lookups().Add(own);
        kern->Lookups().Add(byHand);
        for (const char *script : row.sharing)
            set.Scripts().ForceByEnum(Tag(script))->ForceLanguage(0)->Features().Add(kern);
        set.Scripts().FindByTag(Tag("latn"))->ForceLanguage(Tag("TRK "))->Features().Add(kern);
        TAbstractFeatureSetLookup *fallback = nullptr;
        if (row.ownDefault) {
            fallback = set.AddLookup(2);
            TOpenTypeFeature *defaultKern = set.AddFeature(Tag("kern"));
            defaultKern->Lookups().Add(fallback);
            set.Scripts().ForceByEnum(Tag("DFLT"))->ForceLanguage(0)->Features().Add(defaultKern);
        }
        const QMap<QString, TLookups> before = snapshot();

        runWizard();
        TAbstractFeatureSetLookup *second = runWizard(); // replaces only the first one's lookup
        EXPECT_EQ(set.Lookups().Count(), row.ownDefault ? 4 : 3);
        EXPECT_EQ(kernOf("latn", 0), (TLookups{own, byHand, second}));
        EXPECT_EQ(kernOf("latn", Tag("TRK ")), (TLookups{own, byHand, second}));
        if (row.ownDefault)
            EXPECT_EQ(kernOf("DFLT", 0), (TLookups{fallback, second}));
        const QMap<QString, TLookups> after = snapshot();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            for (TAbstractFeatureSetLookup *lookup : it.value())
                EXPECT_TRUE(after.value(it.key()).contains(lookup)) << qPrintable(it.key());
    }
}

TEST_F(Editing, LookupJoinsTheScriptsOfOneDirectionThroughOneSharedFeature)
{
    set.AddScript(Tag("latn"));
    set.AddScript(Tag("arab"))->ForceLanguage(Tag("URD "));
    set.AddScript(Tag("hebr"));
    TOpenTypeFeature *urdu = set.AddFeature(Tag("kern"));
    set.Scripts().FindByTag(Tag("arab"))->Languages()[0]->Features().Add(urdu);
    TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
    set.AddLookupToFeature(Tag("kern"), lookup, 1);
    EXPECT_EQ(set.Scripts().FindByTag(Tag("latn"))->DefaultLanguage(), nullptr);
    TOpenTypeFeature *shared = Default("arab")->Features().FindByTag(Tag("kern"));
    EXPECT_EQ(Default("hebr")->Features().FindByTag(Tag("kern")), shared);
    EXPECT_NE(shared, urdu);
    EXPECT_TRUE(urdu->Lookups().Contains(lookup));
    EXPECT_TRUE(shared->Lookups().Contains(lookup));
    EXPECT_EQ(set.Features().Count(), 2);
}

TEST_F(Editing, FindDeleteReplaceAndClone)
{
    TOpenTypeFeatureScript *latn = set.AddScript(Tag("latn"));
    EXPECT_EQ(set.FindFeature(Tag("cyrl"), 0, Tag("liga")), nullptr);
    EXPECT_EQ(set.FindFeature(Tag("latn"), Tag("DEU "), Tag("liga")), nullptr);
    EXPECT_TRUE(latn->ContainsLanguage(Tag("DEU "))); // created on the way

    TOpenTypeFeatureLanguage *fallback = latn->ForceLanguage(0);
    set.DeleteLanguage(fallback);
    EXPECT_EQ(latn->DefaultLanguage(), nullptr);

    TAbstractFeatureSetLookup *old = set.AddLookup(11);
    TAbstractFeatureSetLookup *other = set.AddLookup(14);
    TAbstractFeatureSetLookup *replacement = set.AddLookup(11);
    TOpenTypeFeature *both = set.AddFeature(Tag("liga"));
    both->Lookups().Add(old);
    both->Lookups().Add(replacement);
    TOpenTypeFeature *onlyOld = set.AddFeature(Tag("calt"));
    onlyOld->Lookups().Add(other);
    onlyOld->Lookups().Add(old);
    set.ReplaceLookup(old, replacement, true, false);
    EXPECT_EQ(both->Lookups().Count(), 1);
    EXPECT_EQ(both->Lookups()[0], replacement);
    EXPECT_EQ(onlyOld->Lookups()[1], replacement);
    EXPECT_EQ(set.Lookups().IndexOf(replacement), 0);
    EXPECT_EQ(set.Lookups().IndexOf(old), 2);

    old->SetName(QStringLiteral("single"));
    TAbstractFeatureSetLookup *clone = set.CloneLookup(old);
    EXPECT_EQ(set.Lookups().IndexOf(clone), 3);
    EXPECT_EQ(clone->LookupKind(), 11);
    EXPECT_NE(clone->Name(), old->Name());

    set.DeleteLookup(QStringLiteral("single"));
    EXPECT_FALSE(set.Lookups().Contains(old));
    EXPECT_EQ(set.Lookups().Count(), 3);

    // Reverse lookups wait in their own list, then follow the others.
    TAbstractFeatureSetLookup *reverse = set.AddTempRevLookup(11);
    EXPECT_FALSE(set.Lookups().Contains(reverse));
    set.MoveRevToActualLookups();
    EXPECT_EQ(set.Lookups().IndexOf(reverse), 3);
    EXPECT_TRUE(set.TempRevLookups().IsEmpty());
}

// Many lookups replaced at once end as ReplaceLookup and then DeleteLookup
// leave them one by one: each feature's first reference to an old lookup
// becomes its new one unless the feature has it, its other references go,
// the rules call the new lookups and the old ones leave the list.
TEST(EditingReplacements, ReplacingManyLookupsAtOnceEndsAsOneByOne)
{
    struct TSet {
        test::TFakeFont font;
        TOpenTypeFeatureSet set{&font};
        QList<TAbstractFeatureSetLookup *> lookups;
        QList<TOpenTypeFeature *> features;

        TSet()
        {
            for (int kind : {11, 11, 11, 11, 11, 15})
                lookups << set.AddLookup(kind);
            // 0 and 1 are replaced by 3 and 4; 2 stays; 5 calls 0.
            const QList<QList<int>> references = {{0, 2, 0, 1}, {4, 1}, {2}, {1, 0, 3}};
            for (int f = 0; f < references.size(); ++f) {
                features << set.AddFeature(Tag(QByteArray("ft0").append(char('0' + f)).constData()));
                for (int l : references[f])
                    features.last()->Lookups().Add(lookups[l]);
            }
            auto *context = static_cast<TAbstractContextBaseLookupSub *>(lookups[5]->AddSubTable());
            context->AddRule({}, {set.GlyphClasses().ForceByGlyphId(2)}, {})->SubstTables().Add(lookups[0], 0);
        }
        // Each feature's lookups and the lookup the rule calls, by index
        // among the lookups made, then the lookup list.
        QStringList State() const
        {
            QStringList state;
            for (const TOpenTypeFeature *feature : features) {
                QStringList ids;
                for (const auto &l : feature->Lookups())
                    ids << QString::number(lookups.indexOf(l.get()));
                state << ids.join(u' ');
            }
            const auto *context = static_cast<const TAbstractContextBaseLookupSub *>(lookups[5]->SubTables()[0]);
            state << QString::number(lookups.indexOf(context->Rules()[0]->SubstTables()[0]->Table()));
            QStringList list;
            for (const auto &l : set.Lookups())
                list << QString::number(lookups.indexOf(l.get()));
            return state << list.join(u' ');
        }
    };
    TSet oneByOne;
    for (int old : {0, 1}) {
        oneByOne.set.ReplaceLookup(oneByOne.lookups[old], oneByOne.lookups[old + 3], false, true);
        oneByOne.set.DeleteLookup(oneByOne.lookups[old]);
    }
    TSet atOnce;
    atOnce.set.ReplaceAndDeleteLookups({{atOnce.lookups[0], atOnce.lookups[3]}, {atOnce.lookups[1], atOnce.lookups[4]}});
    EXPECT_EQ(atOnce.State(), oneByOne.State());
    EXPECT_EQ(atOnce.State(), (QStringList{"3 2 4", "4", "2", "4 3", "3", "2 3 4 5"}));
}

TEST_F(Editing, FeatureReachesEveryLanguageSystemWithoutOneOfItsTag)
{
    TOpenTypeFeatureScript *arab = set.AddScript(Tag("arab"));
    TOpenTypeFeatureScript *latn = set.AddScript(Tag("latn"));
    latn->ForceLanguage(0);
    arab->ForceLanguage(Tag("URD "))->Features().Add(set.AddFeature(Tag("kern")));
    TOpenTypeFeature *kern = set.AddFeature(Tag("kern"));
    set.AddFeatureToAll(kern);
    EXPECT_TRUE(latn->DefaultLanguage()->Features().Contains(kern));
    EXPECT_FALSE(arab->Languages()[0]->Features().Contains(kern));
    EXPECT_FALSE(set.FeatureInRTL(kern));
    arab->ForceLanguage(0)->Features().Add(kern);
    EXPECT_TRUE(set.FeatureInRTL(kern));
    set.RemoveFeature(kern);
    EXPECT_FALSE(set.FeatureInRTL(kern));
    EXPECT_TRUE(set.Features().Contains(kern));
}

struct SplitVariations : Editing {
    TVariationAxis *wght = font.AddAxis("wght", 0, 0, 1);
    TVariationAxis *wdth = font.AddAxis("wdth", 0, 0, 1);
    TOpenTypeFeature *from = nullptr;

    // A variation of 'rvrn' whose substitute holds one new lookup.
    TOpenTypeFeatureVariation *Add(double aMin, double aMax, TAbstractFeatureSetLookup *&aLookup,
                                   const double *aWidth = nullptr)
    {
        if (!from)
            from = set.AddFeature(Tag("rvrn"));
        aLookup = set.AddLookup(11);
        TOpenTypeFeature *to = set.AddFeature(Tag("rvrn"));
        to->Lookups().Add(aLookup);
        TOpenTypeFeatureVariation *v = set.Variations().AddVariation();
        v->Conditions().AddConditionUser(wght, aMax, aMin);
        if (aWidth)
            v->Conditions().AddConditionUser(wdth, aWidth[1], aWidth[0]);
        v->Substitutions().AddSubstitution(from, to);
        return v;
    }

    // "min-max: lookup numbers" per variation, on the weight axis.
    QStringList Layout(const QList<TAbstractFeatureSetLookup *> &aLookups)
    {
        QStringList result;
        for (const auto &v : set.Variations()) {
            const TVarCondition *c = v->Conditions().FindByAxis(wght);
            QStringList ids;
            for (const auto &l : v->Substitutions()[0]->FeatureTo()->Lookups())
                ids << QString::number(aLookups.indexOf(l.get()) + 1);
            ids.sort();
            result << QStringLiteral("%1-%2: %3").arg(c->MinValue()).arg(c->MaxValue()).arg(ids.join(QLatin1Char(' ')));
        }
        return result;
    }
};

TEST_F(SplitVariations, OverlappingRangesBecomeThreeDisjointVariations)
{
    TAbstractFeatureSetLookup *first = nullptr, *second = nullptr;
    Add(0, 0.5, first);
    Add(0.3, 1, second);
    set.SplitOverlappingVariations();
    EXPECT_EQ(Layout({first, second}), (QStringList{"0-0.3: 1", "0.3-0.5: 1 2", "0.5-1: 2"}));

    // Equal conditions end as one variation with both lookup lists.
    TAbstractFeatureSetLookup *a = nullptr, *b = nullptr;
    set.Variations().Clear();
    Add(0.2, 0.6, a);
    Add(0.2, 0.6, b);
    set.SplitOverlappingVariations();
    EXPECT_EQ(Layout({a, b}), (QStringList{"0.2-0.6: 1 2"}));
}

// Two boxes that overlap in weight but lie apart in width never meet: no
// location has both, so neither may take the other's lookups.
TEST_F(SplitVariations, BoxesApartOnASecondAxisStayUnsplit)
{
    TAbstractFeatureSetLookup *first = nullptr, *second = nullptr;
    const double narrow[] = {0, 0.4}, wide[] = {0.6, 1};
    Add(0, 0.5, first, narrow);
    Add(0.3, 1, second, wide);
    set.SplitOverlappingVariations();
    EXPECT_EQ(Layout({first, second}), (QStringList{"0-0.5: 1", "0.3-1: 2"}));

    // A missing width condition is the whole axis: these boxes meet.
    set.Variations().Clear();
    Add(0, 0.5, first, narrow);
    Add(0.3, 1, second);
    set.SplitOverlappingVariations();
    EXPECT_EQ(Layout({first, second}), (QStringList{"0-0.3: 1", "0.3-0.5: 1 2", "0.5-1: 2"}));
}

TEST(PreferredSuffix, FirstListedWinsElseTheFirst)
{
    const struct {
        const char *a, *b, *expected;
    } cases[] = {
        {"ss02", "smcp", "smcp"}, {"cv01", "ss02", "ss02"}, {"ss00", "ss01", "ss00"}, {"cv99", "cv02", "cv02"},
        {"liga", "locl", "liga"}, {"zzzz", "aalt", "zzzz"}, {"kern", "cv01", "cv01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChoosePreferredSuffix(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  QString::fromLatin1(c.expected))
            << c.a << " " << c.b;
}

// Records what the set reports about one glyph.
class TRecordedName : public TGlyphNameSuggestions {
public:
    explicit TRecordedName(int aGlyph) : fGlyph(aGlyph) {}
    int GlyphId() const override { return fGlyph; }
    void AddFromSingle(int aSource) override { fPending << QString::number(aSource); }
    void AddFromLigature(const QList<int> &aSources) override
    {
        QStringList ids;
        for (int id : aSources)
            ids << QString::number(id);
        fPending << ids.join(QLatin1Char('_'));
    }
    void SetSuffix(const QString &aText) override
    {
        for (const QString &p : std::as_const(fPending))
            fEntries << p + QLatin1Char('.') + aText;
        fPending.clear();
    }
    void SortByPreferredPrefix() override { fSorted = true; }

    int fGlyph;
    QStringList fPending;
    QStringList fEntries;
    bool fSorted = false;
};

TEST_F(Editing, SuggestedSuffixIsThePreferredTagOfTheFeaturesMakingTheGlyph)
{
    auto single = [&](int aFrom, int aTo, std::initializer_list<const char *> aFeatures) {
        TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
        static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable())->AddPair(aFrom, aTo);
        for (const char *tag : aFeatures)
            set.AddFeature(Tag(tag))->Lookups().Add(lookup);
    };
    single(5, 50, {"ss02"});
    single(6, 50, {"smcp"});
    single(7, 60, {"cv01"});
    single(8, 60, {"ss02"});
    TRecordedName smallCap(50);
    EXPECT_TRUE(set.GetSuggestedGlyphNameInfo(smallCap));
    EXPECT_EQ(smallCap.fEntries, (QStringList{"5.ss02", "6.smcp"}));
    EXPECT_TRUE(smallCap.fSorted);
    TRecordedName stylistic(60);
    EXPECT_TRUE(set.GetSuggestedGlyphNameInfo(stylistic));
    EXPECT_EQ(stylistic.fEntries.last(), QStringLiteral("8.ss02"));

    // A ligature names its components; a glyph nothing makes reports false.
    TAbstractFeatureSetLookup *ligatures = set.AddLookup(14);
    auto *sub = static_cast<TGSUBLigatureLookupSub *>(ligatures->AddSubTable());
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().Add(set.GlyphClasses().ForceByGlyphId(20));
    item->Input().Add(set.GlyphClasses().ForceByGlyphId(21));
    item->Output().Add(set.GlyphClasses().ForceByGlyphId(70));
    sub->Items().Add(std::move(item));
    set.AddFeature(Tag("liga"))->Lookups().Add(ligatures);
    TRecordedName ligature(70);
    EXPECT_TRUE(set.GetSuggestedGlyphNameInfo(ligature));
    EXPECT_EQ(ligature.fEntries, QStringList{QStringLiteral("20_21.liga")});
    TRecordedName plain(99);
    EXPECT_FALSE(set.GetSuggestedGlyphNameInfo(plain));
}

// Of a lookup, the first subtable making the glyph gives its sources; a
// later lookup adds its own. The whole set read once for every glyph gives
// each glyph what asking for it alone gives.
TEST_F(Editing, SuggestedSourcesComeFromTheFirstSubtableOfEachLookup)
{
    TAbstractFeatureSetLookup *first = set.AddLookup(11);
    static_cast<TGSUBSingleLookupSub *>(first->AddSubTable())->AddPair(5, 50);
    static_cast<TGSUBSingleLookupSub *>(first->AddSubTable())->AddPair(6, 50);
    static_cast<TGSUBSingleLookupSub *>(first->AddSubTable())->AddPair(7, 51);
    set.AddFeature(Tag("smcp"))->Lookups().Add(first);
    TAbstractFeatureSetLookup *second = set.AddLookup(11);
    static_cast<TGSUBSingleLookupSub *>(second->AddSubTable())->AddPair(8, 50);
    set.AddFeature(Tag("ss01"))->Lookups().Add(second);
    TRecordedName made(50);
    EXPECT_TRUE(set.GetSuggestedGlyphNameInfo(made));
    EXPECT_EQ(made.fEntries, (QStringList{"5.smcp", "8.smcp"}));
    const TGlyphNameSources sources(set);
    for (int glyph : {50, 51, 5, 99}) {
        TRecordedName alone(glyph), fromAll(glyph);
        EXPECT_EQ(set.GetSuggestedGlyphNameInfo(alone), sources.Suggest(fromAll)) << glyph;
        EXPECT_EQ(alone.fEntries, fromAll.fEntries) << glyph;
    }
}

} // namespace
