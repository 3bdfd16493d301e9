// The feature-set clean-up sequences: placeholder tags, empty, unreferenced
// and duplicate objects per sequence, the "size" exception, anchor classes
// merged when their positions agree, and the names given after the
// combining marks that use them.
#include "WriterFixtures.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/OpenTypeFeatureSetOptimizer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vt;
using namespace vt::test;

namespace {

// Glyph 40 + k carries the k-th code point a test maps.
class TMarkFont : public TWriterFont {
public:
    QList<quint32> GlyphCodePoints(int g) const override
    {
        // The check comes first because reading a missing key of a const QMap gives 0, which would
        // pass for a code point; a glyph that Map did not hand out keeps what TWriterFont says.
        return fCodePoints.contains(g) ? QList<quint32>{fCodePoints[g]} : TWriterFont::GlyphCodePoints(g);
    }
    int Map(quint32 aCodePoint)
    {
        // The size is read before the insertion, so the first call gives 40 and the second 41. A
        // repeated code point gets another glyph. A test that sets anchors on glyph 40 by hand
        // must not call Map as well.
        const int glyph = 40 + fCodePoints.size();
        fCodePoints[glyph] = aCodePoint;
        return glyph;
    }
    QMap<int, quint32> fCodePoints;
};

// A fresh font and feature set for one run, with short readers for what a sequence leaves behind.
// The tests build a new one for each case, since the sequences change the set in place.
struct Optimize {
    // Declared before the set, which is given its address: members are built in this order and
    // destroyed in reverse, so the font outlives the set.
    TMarkFont font;
    TOpenTypeFeatureSet set{&font};

    // Tags come in list order, so a comparison checks the order of the surviving features as well
    // as which ones survive.
    QStringList FeatureTags() const
    {
        QStringList tags;
        for (const auto &f : set.Features())
            tags << TagSignatureToString(f->Tag());
        return tags;
    }
    QStringList LanguageTags(const char *aScript)
    {
        QStringList tags;
        const TOpenTypeFeatureScript *script = set.Scripts().FindByTag(Tag(aScript));
        // A script that is gone reads "none", which keeps it apart from a script that is still
        // there with no language left, whose list is empty.
        if (!script)
            return {"none"};
        for (const auto *language : script->AllLanguages())
            tags << (language->IsDefault() ? QStringLiteral("dflt") : TagSignatureToString(language->Tag()));
        return tags;
    }
    // The true makes it the mark's side of the attachment and BaseAnchor's false the base's side.
    // Both leave the master null; the test with a bold master passes that one itself.
    void MarkAnchor(int aGlyph, TAnchorClass *aClass) { set.Anchors().ForceAnchor(aGlyph, aClass, true, 0, nullptr); }
    void BaseAnchor(int aGlyph, TAnchorClass *aClass, qint16 aX)
    {
        set.Anchors().ForceAnchor(aGlyph, aClass, false, 0, nullptr)->SetXCoord(aX);
    }
};

using TSequence = void (TOpenTypeFeatureSet::*)();

} // namespace

TEST(FeatureSetOptimizer, PlaceholderTags)
{
    // The accepted forms are a small z with three digits and two small z with two digits. A letter
    // among the digits, a third z, a capital or another first letter makes it an ordinary tag.
    const QList<QPair<const char *, bool>> cases = {
        {"z001", true},  {"zz12", true},  {"z123", true},  {"zz07", true},  {"z999", true},
        {"z1a2", false}, {"z12a", false}, {"za12", false}, {"zzz1", false}, {"Z123", false},
        {"y123", false}, {"liga", false},
    };
    for (const auto &[tag, placeholder] : cases)
        EXPECT_EQ(TOpenTypeFeatureSetOptimizer::IsPlaceholderTag(Tag(tag)), placeholder) << tag;
}

TEST(FeatureSetOptimizer, PlaceholderLanguagesAndFeaturesGoAfterLoadingAndCompiling)
{
    // Both entry points of the set must run the placeholder pass, so the same set goes through
    // each of them.
    const QList<QPair<const char *, TSequence>> sequences = {
        {"after load", &TOpenTypeFeatureSet::PrepareAfterLoad},
        {"after compile", &TOpenTypeFeatureSet::PrepareAfterCompile},
    };
    for (const auto &[name, sequence] : sequences) {
        SCOPED_TRACE(name);
        Optimize o;
        TOpenTypeFeature *liga = AddFeature(o.set, "liga", {AddSingleSubst(o.set, {{1, 2}})}, {"latn"});
        AddFeature(o.set, "zz12", {AddSingleSubst(o.set, {{3, 4}})}, {"latn"});
        AddFeature(o.set, "z1a2", {AddSingleSubst(o.set, {{5, 6}})}, {"latn"});
        TOpenTypeFeatureScript *latn = o.set.Scripts().FindByTag(Tag("latn"));
        // The placeholder language lists a feature that must survive: dropping z001 may not take
        // liga with it, as the default language and TRK list it too.
        latn->AddLanguage(Tag("z001"))->Features().Add(liga);
        latn->AddLanguage(Tag("TRK "))->Features().Add(liga);

        (o.set.*sequence)();
        EXPECT_EQ(o.FeatureTags(), QStringList({"liga", "z1a2"}));
        EXPECT_EQ(o.LanguageTags("latn"), QStringList({"dflt", "TRK "}));
        // The default language listed three features; the reference to zz12 has to go together
        // with the feature, leaving liga and z1a2.
        EXPECT_EQ(latn->DefaultLanguage()->Features().Count(), 2);
        // The lookup only zz12 used is not the placeholder pass's to remove.
        EXPECT_EQ(o.set.Lookups().Count(), 3);
    }
}

// One synthetic set through every sequence: what each removes.
TEST(FeatureSetOptimizer, EachSequenceRunsItsPasses)
{
    // What one sequence must leave: the letters of the lookups, the feature tags and latn's
    // languages, each joined in list order, then the number of single-glyph classes and whether
    // the unused class of glyphs 60 and 61 survives.
    struct Case {
        const char *name;
        void (TOpenTypeFeatureSetOptimizer::*sequence)();
        const char *lookups, *features, *languages;
        // Seven such classes exist before the run: glyphs 1 to 6 from the substitutions a, u and
        // s, and glyph 50. Six means only 50 went, two means that u and s took theirs along, and
        // seven means that nothing was cleaned.
        int singleClasses;
        bool namedClassKept;
    };
    // a: used by liga; e: empty, only in calt; u: used by no feature; s: only
    // in smcp, which no language lists; p: positioning with one empty
    // subtable, used by kern. calt alone makes TRK.
    const QList<Case> cases = {
        {"after load", &TOpenTypeFeatureSetOptimizer::OptimizeAfterFontLoad, "a,u,s,p", "liga,kern,smcp", "dflt", 6,
         true},
        {"after compile", &TOpenTypeFeatureSetOptimizer::OptimizeAfterFontCompile, "a,u,s,p", "liga,kern,smcp",
         "dflt,TRK ", 6, true},
        {"before split", &TOpenTypeFeatureSetOptimizer::OptimizeBeforeSplit, "a", "liga", "dflt", 2, false},
        {"for save", &TOpenTypeFeatureSetOptimizer::OptimizeForSave, "a,e,u,s,p", "liga,kern,calt", "dflt,TRK ",
         7, true},
        {"generic", &TOpenTypeFeatureSetOptimizer::OptimizeGeneric, "a", "liga", "dflt", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Optimize o;
        TAbstractFeatureSetLookup *a = AddSingleSubst(o.set, {{1, 2}});
        TAbstractFeatureSetLookup *e = o.set.AddLookup(11);
        TAbstractFeatureSetLookup *u = AddSingleSubst(o.set, {{3, 4}});
        TAbstractFeatureSetLookup *s = AddSingleSubst(o.set, {{5, 6}});
        TAbstractFeatureSetLookup *p = o.set.AddLookup(1);
        // The subtable sets p apart from e, which has none: the passes after loading and compiling
        // drop e but keep p, while those before a split and the generic one drop both, and kern
        // with p.
        p->AddSubTable();
        // The letters are tied to addresses before the run. Afterwards only lookups still in the
        // list are asked for, so a deleted one is never touched.
        const QMap<const TAbstractFeatureSetLookup *, QString> names = {
            {a, "a"}, {e, "e"}, {u, "u"}, {s, "s"}, {p, "p"}};
        AddFeature(o.set, "liga", {a}, {"latn"});
        AddFeature(o.set, "kern", {p}, {"latn"});
        TOpenTypeFeature *calt = AddFeature(o.set, "calt", {e}, {});
        // TRK lists nothing but calt, whose only lookup is empty. Once e and then calt are gone
        // TRK is empty too; the sequence after loading removes it, the one after compiling leaves
        // it.
        o.set.Scripts().FindByTag(Tag("latn"))->AddLanguage(Tag("TRK "))->Features().Add(calt);
        AddFeature(o.set, "smcp", {s}, {});
        o.set.GlyphClasses().ForceByGlyphId(50); // a single-glyph class no lookup uses
        TGlyphClass *named = o.set.GlyphClasses().ForceByGlyphIds({60, 61});

        (TOpenTypeFeatureSetOptimizer(&o.set).*c.sequence)();
        QStringList lookups;
        for (const auto &l : o.set.Lookups())
            lookups << names.value(l.get());
        EXPECT_EQ(lookups.join(','), c.lookups);
        EXPECT_EQ(o.FeatureTags().join(','), c.features);
        EXPECT_EQ(o.LanguageTags("latn").join(','), c.languages);
        int singles = 0;
        // IsSingleClass gives a bool, which adds 1 for each single-glyph class and 0 for the named
        // one of two glyphs.
        for (const auto &k : o.set.GlyphClasses())
            singles += k->IsSingleClass();
        EXPECT_EQ(singles, c.singleClasses);
        EXPECT_EQ(o.set.GlyphClasses().Contains(named), c.namedClassKept);
    }
}

// The size feature has no lookups by nature, so the pass for empty features has to look for its
// parameters, either in the set's FeatureParams or in the bytes the feature itself holds.
TEST(FeatureSetOptimizer, EmptySizeFeatureStaysOnlyWithADesignSize)
{
    struct Case {
        const char *name;
        quint16 designSize;
        QByteArray bytes;
        bool kept;
    };
    const QList<Case> cases = {
        {"design size", 100, {}, true},
        {"none", 0, {}, false},
        // A GSUB/GPOS part has the parameters in the feature's bytes only.
        {"parameter bytes", 0, QByteArray::fromHex("000a0000000000000000"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Optimize o;
        AddFeature(o.set, "size", {}, {"latn"})->FeatureParams() = c.bytes;
        // An empty feature without the exception: it must go in all three cases, which shows that
        // the pass ran even where size stays.
        AddFeature(o.set, "kern", {}, {"latn"});
        o.set.FeatureParams().OpticalSize.DesignSize = c.designSize;
        TOpenTypeFeatureSetOptimizer(&o.set).OptimizeForSave();
        EXPECT_EQ(o.FeatureTags(), c.kept ? QStringList({"size"}) : QStringList());
    }
}

TEST(FeatureSetOptimizer, DuplicateFeaturesBecomeTheEarlierOne)
{
    Optimize o;
    TAbstractFeatureSetLookup *one = AddSingleSubst(o.set, {{1, 2}});
    TAbstractFeatureSetLookup *two = AddSingleSubst(o.set, {{3, 4}});
    TOpenTypeFeature *first = AddFeature(o.set, "liga", {one, two}, {"DFLT"});
    // The same two lookups in the other order still make a duplicate, and so does being listed by
    // another script.
    AddFeature(o.set, "liga", {two, one}, {"latn"});
    TOpenTypeFeature *other = AddFeature(o.set, "liga", {one}, {"latn"});

    TOpenTypeFeatureSetOptimizer(&o.set).OptimizeForSave();
    ASSERT_EQ(o.set.Features().Count(), 2);
    EXPECT_EQ(o.set.Features()[0], first);
    EXPECT_EQ(o.set.Features()[1], other); // other lookups: no duplicate
    const TOpenTypeFeatureLanguage *latn = o.set.Scripts().FindByTag(Tag("latn"))->DefaultLanguage();
    ASSERT_EQ(latn->Features().Count(), 2);
    // The reference in latn is redirected, not dropped: without that, latn would lose liga's
    // second lookup when the duplicate goes.
    EXPECT_EQ(latn->Features()[0], first); // in the duplicate's place
    EXPECT_EQ(latn->Features()[1], other);
}

// A lookup listed twice is no stand-in for another lookup: the lists are
// compared as multisets, both ways, so neither feature goes.
TEST(FeatureSetOptimizer, FeaturesListingALookupTwiceMatchOnlyTheSameTwice)
{
    Optimize o;
    TAbstractFeatureSetLookup *one = AddSingleSubst(o.set, {{1, 2}});
    TAbstractFeatureSetLookup *two = AddSingleSubst(o.set, {{3, 4}});
    TOpenTypeFeature *twice = AddFeature(o.set, "locl", {one, one}, {"DFLT"});
    TOpenTypeFeature *both = AddFeature(o.set, "locl", {one, two}, {"arab"});
    TOpenTypeFeature *again = AddFeature(o.set, "locl", {one, one}, {"latn"});
    // Every lookup that twice lists is also in both, and the counts are equal, so a test of
    // membership in one direction would call them equal. The other direction fails on two.
    EXPECT_FALSE(twice->Matches(*both));
    EXPECT_FALSE(both->Matches(*twice));
    EXPECT_TRUE(twice->Matches(*again));

    TOpenTypeFeatureSetOptimizer(&o.set).OptimizeForSave();
    // Only again goes, as it lists one twice just as twice does; arab keeps its own feature and
    // with it the lookup two.
    ASSERT_EQ(o.set.Features().Count(), 2);
    EXPECT_EQ(o.set.Features()[0], twice);
    EXPECT_EQ(o.set.Features()[1], both);
    EXPECT_EQ(o.set.Scripts().FindByTag(Tag("arab"))->DefaultLanguage()->Features()[0], both);
}

// Feature variations hold on to what they use: an empty feature they
// substitute stays, duplicates they substitute differently stay apart, and
// a variation that only swaps empty features goes.
TEST(FeatureSetOptimizer, FeatureVariationsGuardTheirFeatures)
{
    Optimize o;
    o.font.fHasStore = true;
    TAbstractFeatureSetLookup *one = AddSingleSubst(o.set, {{1, 2}});
    // With no lookups of its own this feature would go as empty; the substitution by heavy below
    // is what keeps it.
    TOpenTypeFeature *rvrn = AddFeature(o.set, "rvrn", {}, {"DFLT"});
    TOpenTypeFeature *first = AddFeature(o.set, "liga", {one}, {"DFLT"});
    TOpenTypeFeature *second = AddFeature(o.set, "liga", {one}, {"latn"});
    TOpenTypeFeature *heavy = o.set.AddVarFeature(Tag("rvrn"));
    heavy->Lookups().Add(AddSingleSubst(o.set, {{3, 4}}));
    TOpenTypeFeature *bold = o.set.AddVarFeature(Tag("liga"));
    bold->Lookups().Add(AddSingleSubst(o.set, {{5, 6}}));
    TOpenTypeFeatureVariation *variation = o.set.Variations().AddVariation();
    // The larger bound is passed first, so the condition covers 0.5 to 1.
    variation->AddCondition(o.font.Axes()->Items(0), 1.0, 0.5);
    variation->Substitutions().AddSubstitution(rvrn, heavy);
    variation->Substitutions().AddSubstitution(first, bold);
    // The two liga features have the same tag and lookup, but first becomes bold and second
    // becomes heavy. Merging them would change what one of the scripts shows inside the condition.
    variation->Substitutions().AddSubstitution(second, heavy);

    TOpenTypeFeatureSetOptimizer(&o.set).OptimizeForSave();
    // The substitutes heavy and bold come from AddVarFeature and do not appear in the feature
    // list, hence three tags and not five.
    EXPECT_EQ(o.FeatureTags(), QStringList({"rvrn", "liga", "liga"}));

    TOpenTypeFeatureVariation *useless = o.set.Variations().AddVariation();
    useless->AddCondition(o.font.Axes()->Items(0), 0.5, 0.2);
    useless->Substitutions().AddSubstitution(rvrn, o.set.AddVarFeature(Tag("rvrn")));
    // Without substitutions this variation does nothing and goes too. That frees rvrn, now merely
    // empty, and the second liga, now a plain duplicate, so the variations must be cleaned before
    // the features for one run to reach this end.
    variation->Substitutions().Clear();
    o.set.PrepareBeforeSplit();
    EXPECT_EQ(o.set.Variations().Count(), 0);
    EXPECT_EQ(o.FeatureTags(), QStringList({"liga"})); // the duplicate went once nothing told them apart
}

// The writer's preparation runs the save clean-up: a feature no language
// lists and a duplicate never reach the FeatureList.
TEST(FeatureSetOptimizer, WrittenTableHoldsNoUnreferencedOrDuplicateFeature)
{
    Optimize o;
    TAbstractFeatureSetLookup *lookup = AddSingleSubst(o.set, {{1, 2}});
    AddFeature(o.set, "liga", {lookup}, {"DFLT"});
    AddFeature(o.set, "liga", {lookup}, {"latn"});
    AddFeature(o.set, "smcp", {lookup}, {});
    const QByteArray table = WriteTable(o.set);
    // A FeatureList begins with its 16-bit feature count. Of the three features added, latn's liga
    // is merged into the first and smcp is listed nowhere, so one is written.
    EXPECT_EQ(U16(table, TTableHeader(table).featureList), 1);
}

TEST(FeatureSetOptimizer, AnchorClassesMergeWhenEnoughPositionsAgree)
{
    // Agreeing glyphs carry both classes at one position and newerOnly glyphs just the newer
    // class. A single disagreement forbids the merge; otherwise the agreeing glyphs must be at
    // least a tenth of the users, so 1 of 10 merges and 1 of 11 does not.
    struct Case {
        const char *name;
        int agreeing, newerOnly;
        bool mismatch, merged;
    };
    const QList<Case> cases = {
        {"every shared glyph agrees", 2, 0, false, true},
        {"one glyph differs", 2, 0, true, false},
        {"one agreement in ten users", 1, 9, false, true},
        // Not 0 of 0 mark users either: a role nobody uses does not count.
        {"one agreement in eleven users", 1, 10, false, false},
        {"no glyph has both", 0, 3, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Optimize o;
        TAnchorClass *older = o.set.AnchorClasses().CreateClass("Anchor_1");
        TAnchorClass *newer = o.set.AnchorClasses().CreateClass("Anchor_2");
        // The number runs on through the three blocks, so no glyph plays two parts: with two
        // agreeing glyphs, 1 and 2, the mismatch falls on glyph 3.
        int glyph = 1;
        for (int k = 0; k < c.agreeing; ++k, ++glyph) {
            o.BaseAnchor(glyph, older, 100 + k);
            o.BaseAnchor(glyph, newer, 100 + k);
        }
        for (int k = 0; k < c.newerOnly; ++k, ++glyph)
            o.BaseAnchor(glyph, newer, 300);
        if (c.mismatch) {
            o.BaseAnchor(glyph, older, 10);
            o.BaseAnchor(glyph, newer, 20);
        }
        o.set.PrepareAfterLoad();
        ASSERT_EQ(o.set.AnchorClasses().Count(), c.merged ? 1 : 2);
        // The newer class is the one that survives a merge, so it moves up to index 0; unmerged it
        // stays behind the older one.
        EXPECT_EQ(o.set.AnchorClasses()[c.merged ? 0 : 1], newer);
        if (c.merged)
            EXPECT_EQ(o.set.Anchors().FindAnchorSetBase(1, newer)->AnchorClass(), newer);
    }
}

// In a variable font the classes' anchors must agree in every master: one
// class's variation would otherwise move the other's marks.
TEST(FeatureSetOptimizer, AnchorClassesThatDifferInAMasterStayApart)
{
    const struct {
        const char *what;
        // Position in the bold master; nullopt sets no anchor there, so the class does not vary.
        std::optional<qint16> olderBold, newerBold;
        bool merged;
    } cases[] = {
        {"neither varies", std::nullopt, std::nullopt, true},
        {"both vary alike", 820, 820, true},
        {"only the newer varies", std::nullopt, 820, false},
        {"both vary otherwise", 800, 820, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Optimize o;
        TAnchorClass *older = o.set.AnchorClasses().CreateClass("Anchor_1");
        TAnchorClass *newer = o.set.AnchorClasses().CreateClass("Anchor_2");
        const struct {
            TAnchorClass *anchorClass;
            std::optional<qint16> bold;
        } sides[] = {{older, c.olderBold}, {newer, c.newerBold}};
        for (const auto &side : sides) {
            // Both classes sit at 300 in the default master in every case, so whatever keeps them
            // apart can only come from the bold one.
            o.BaseAnchor(1, side.anchorClass, 300);
            if (side.bold)
                o.set.Anchors().ForceAnchor(1, side.anchorClass, false, 0, o.font.fBold)->SetXCoord(*side.bold);
        }
        o.set.PrepareAfterLoad();
        EXPECT_EQ(o.set.AnchorClasses().Count(), c.merged ? 1 : 2);
    }
}

// Two mark classes of a subtable share an anchor class only when every base
// of the subtable gives both the same anchor or neither: otherwise a base's
// anchor of one class would serve the other's marks too. Base 40 carries
// both classes alike; base 41 varies. Mark 30 attaches through the older
// class, mark 31 through the newer.
TEST(FeatureSetOptimizer, AnchorClassesStayApartWhereASubtableWouldAttachOtherwise)
{
    // The first two flags say which classes base 41 has an anchor of, the third splits the two
    // mark classes over two subtables, and the fourth adds glyph 32 to the older class's marks.
    struct Case {
        const char *what;
        bool olderOn41, newerOn41;
        bool subtablePerClass;
        bool markOfOlderWithNewerOnly;
        bool merged;
    };
    const Case cases[] = {
        {"every base gives both the same anchor", true, true, false, false, true},
        {"a base has an anchor of the newer class only", false, true, false, false, false},
        {"a base has an anchor of the older class only", true, false, false, false, false},
        {"a base has an anchor of neither class", false, false, false, false, true},
        {"a subtable per class, a base of both alike", true, true, true, false, true},
        {"a subtable per class, a base of the older one has the newer class only", false, true, true, false, false},
        {"a mark of the older class has a mark anchor of the newer class only", true, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Optimize o;
        TAnchorClass *older = o.set.AnchorClasses().CreateClass("Anchor_1");
        TAnchorClass *newer = o.set.AnchorClasses().CreateClass("Anchor_2");
        TGlyphClassList &glyphClasses = o.set.GlyphClasses();
        TAbstractFeatureSetLookup *lookup = o.set.AddLookup(3);
        auto *first = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
        // With one subtable both names point to the same object, so the loop below visits it
        // twice; AddUnique keeps its bases from being entered twice.
        auto *second = c.subtablePerClass ? static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable()) : first;
        for (auto *sub : {first, second}) {
            sub->Base().AddUnique(glyphClasses.ForceByGlyphId(40));
            sub->Base().AddUnique(glyphClasses.ForceByGlyphId(41));
        }
        TGlyphClass *olderMarks = glyphClasses.ForceByName("older");
        // Glyph 32 is listed under the older class but has a mark anchor of the newer one only, so
        // it does not attach here. After a merge that anchor would count for this pair and the
        // glyph would start to attach.
        olderMarks->AddGlyphByIDs(c.markOfOlderWithNewerOnly ? QList<int>{30, 32} : QList<int>{30});
        first->AddMark(olderMarks, older);
        second->AddMark(glyphClasses.ForceByGlyphId(31), newer);
        o.MarkAnchor(30, older);
        o.MarkAnchor(31, newer);
        if (c.markOfOlderWithNewerOnly)
            o.MarkAnchor(32, newer);
        // The agreement on base 40 is enough by itself to propose the merge, also at one glyph in
        // two, so the cases are decided by the subtable's check alone.
        o.BaseAnchor(40, older, 100);
        o.BaseAnchor(40, newer, 100);
        if (c.olderOn41)
            o.BaseAnchor(41, older, 200);
        if (c.newerOn41)
            o.BaseAnchor(41, newer, 200);
        o.set.PrepareAfterLoad();
        EXPECT_EQ(o.set.AnchorClasses().Count(), c.merged ? 1 : 2);
        // In a shared subtable the newer class's pair comes second; in a subtable of its own it is
        // the first. The pairs must refer to the merged class too, or marks 30 and 31 would not
        // end with the same one.
        EXPECT_EQ(first->Pairs()[0]->AnchorClass() == second->Pairs()[c.subtablePerClass ? 0 : 1]->AnchorClass(),
                  c.merged);
    }
}

// The nearest older class that no shared glyph contradicts is the one merged;
// the merged class is then tested again against the classes still older.
TEST(FeatureSetOptimizer, NewerClassMergesIntoTheNearestAgreeingOlderClass)
{
    // Going back from the newest class: third differs on glyph 1, 100 against 150, and is passed
    // over; second agrees on glyphs 1 and 2 and is merged; first then fails on glyph 2, 250
    // against 200. Hence first, third and newer remain.
    Optimize o;
    TAnchorClass *first = o.set.AnchorClasses().CreateClass("Anchor_1");
    TAnchorClass *second = o.set.AnchorClasses().CreateClass("Anchor_2");
    TAnchorClass *third = o.set.AnchorClasses().CreateClass("Anchor_3");
    TAnchorClass *newer = o.set.AnchorClasses().CreateClass("Anchor_4");
    o.BaseAnchor(1, newer, 100);
    o.BaseAnchor(1, first, 100);
    o.BaseAnchor(1, second, 100);
    o.BaseAnchor(1, third, 150); // the nearest older class disagrees
    o.BaseAnchor(2, newer, 200);
    o.BaseAnchor(2, second, 200);
    o.BaseAnchor(2, first, 250); // agrees on glyph 1 only
    o.BaseAnchor(3, first, 300);
    o.set.PrepareAfterLoad();
    const TAnchorClassList &classes = o.set.AnchorClasses();
    ASSERT_EQ(classes.Count(), 3);
    EXPECT_EQ(classes[0], first);
    EXPECT_EQ(classes[1], third);
    EXPECT_EQ(classes[2], newer);
    EXPECT_EQ(o.set.Anchors().FindBaseAnchors(2, newer, nullptr)->Items(0)->XCoord(), 200);
    // The two sets of the merged class on glyph 2 became one.
    EXPECT_EQ(o.set.Anchors().ByGlyph(2)->VarAnchorSetList().Count(), 2);
}

TEST(FeatureSetOptimizer, OlderClassAnchorsMoveToTheMergedClassNamedAfterTheMark)
{
    Optimize o;
    TAnchorClass *older = o.set.AnchorClasses().CreateClass("Anchor_1");
    TAnchorClass *newer = o.set.AnchorClasses().CreateClass("Anchor_2");
    o.BaseAnchor(1, older, 100);
    o.BaseAnchor(1, newer, 100);
    o.BaseAnchor(2, older, 200); // only the older class: moves over
    // The mark belongs to the older class only. The surviving class can take its name from it only
    // if the anchors are moved before the names are given.
    o.MarkAnchor(o.font.Map(0x0301), older);
    o.set.PrepareAfterLoad();
    ASSERT_EQ(o.set.AnchorClasses().Count(), 1);
    EXPECT_EQ(newer->Name(), "top");
    ASSERT_NE(o.set.Anchors().FindBaseAnchors(2, newer, nullptr), nullptr);
    EXPECT_EQ(o.set.Anchors().FindBaseAnchors(2, newer, nullptr)->Items(0)->XCoord(), 200);
}

TEST(FeatureSetOptimizer, AnchorClassesAreNamedAfterTheirCombiningMarks)
{
    // Each entry gives the code points of a class's marks and the name expected. Marks of other
    // scripts get a suffix for the script, so Arabic and Hebrew marks above the base do not
    // compete for the plain "top".
    const QList<QPair<QList<quint32>, const char *>> cases = {
        {{0x0301}, "top"},
        {{0x030F}, "top"},
        {{0x0312}, "top"},
        {{0x0323}, "bottom"},
        {{0x0301, 0x0323}, "bottom"}, // the later rule wins
        {{0x0326}, "bottom"},
        {{0x031B}, "horn"},
        {{0x0327}, "cedilla"},
        {{0x0328}, "ogonek"},
        {{0x0315}, "caronslovak"},
        {{0x0309}, "hook"},
        {{0x0338}, "center"},
        {{0x0335}, "stroke"},
        {{0x0654}, "top-arab"},
        {{0x0650}, "bottom-arab"},
        {{0x05BF}, "top-hebr"},
        {{0x05C2}, "topleft-hebr"},
        {{0x05C1}, "topright-hebr"},
        {{0x05BC}, "center-hebr"},
        {{0x05C7}, "bottom-hebr"},
        {{0x05AD}, "bottomleft-hebr"},
        {{0x0BCD}, "top-tml2"},
        {{0x10EAB}, "top-yezi"},
        {{0x0327, 0x0315}, "caronslovak"},
        {{0x0300}, "Anchor_1"}, // no rule for it
    };
    for (const auto &[codePoints, name] : cases) {
        // Each case starts from a new set with a single class, so nothing can merge and the marks
        // are numbered from glyph 40 again.
        SCOPED_TRACE(name);
        Optimize o;
        TAnchorClass *anchorClass = o.set.AnchorClasses().CreateClass("Anchor_1");
        for (quint32 codePoint : codePoints)
            o.MarkAnchor(o.font.Map(codePoint), anchorClass);
        o.set.PrepareAfterLoad();
        EXPECT_EQ(anchorClass->Name(), name);
    }
}

TEST(FeatureSetOptimizer, AnchorClassKeepsItsNameWhenAnotherHasTheConventionalOne)
{
    Optimize o;
    TAnchorClass *top = o.set.AnchorClasses().CreateClass("top");
    TAnchorClass *acute = o.set.AnchorClasses().CreateClass("Anchor_1");
    o.BaseAnchor(1, top, 100); // different positions: no merge
    o.BaseAnchor(1, acute, 500);
    // By its mark this class would become "top" as well. Names must stay distinct, so the class
    // that already has the name keeps it and this one is left as created.
    o.MarkAnchor(o.font.Map(0x0301), acute);
    o.set.PrepareAfterLoad();
    EXPECT_EQ(top->Name(), "top");
    EXPECT_EQ(acute->Name(), "Anchor_1");
}
