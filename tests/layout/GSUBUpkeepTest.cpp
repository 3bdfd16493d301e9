// What the substitution and context kinds answer the rest of the model:
// the glyphs they make reachable and the types they give them, the sources
// glyph naming finds, the script of the input glyphs, code points moved to
// substitutes, explorer leaves, and the context subtables' merging, purging
// and record upkeep.
#include "LayoutFakes.h"

#include "layout/ContextLookup.h"
#include "layout/GSUBAlternate.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBMultiple.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphNameSuggestions.h"
#include "layout/LayoutExplorer.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Mapped glyphs are accessible; composite members are in use without
// being accessible.
class TUsageFont : public TFakeFont {
public:
    // Returns true only the first time a glyph gets the GSUB flag. The marking pass counts these
    // answers, so a repeated pass can come to 0 and the repetition can end.
    bool SetGlyphFlag(int g, TLayoutGlyphFlag aFlag) override
    {
        if (aFlag != lgfGSUB || fReached.contains(g))
            return false;
        fReached.insert(g);
        return true;
    }
    // A reached glyph counts as accessible from then on, which lets the output of one lookup serve
    // as the input of another.
    bool GlyphAccessible(int g) const override { return fMapped.contains(g) || fReached.contains(g); }
    bool GlyphInUse(int g) const override { return GlyphAccessible(g) || fMembers.contains(g); }
    // Both type queries read the same map, so a test seeds the input glyphs there and finds the
    // types given to substitutes in the same place.
    TGlyphOpenTypeType OTTypeUsed(int g) const override { return fTypes.value(g, gotUnassigned); }
    TGlyphOpenTypeType OTTypeCalc(int g) const override { return fTypes.value(g, gotUnassigned); }
    // A glyph without a recorded count is taken as one component, never zero.
    int LigaCompCountUsed(int g) const override { return qMax(1, fComponents.value(g)); }
    // Glyphs without an entry get script 4, the same value the script test expects when there is
    // no input at all.
    quint32 GlyphScript(int g) const override { return fScripts.value(g, 4); }
    void MoveGlyphCodePoints(int aFrom, int aTo) override { fMoves << qMakePair(aFrom, aTo); }

    QSet<int> fMapped, fMembers, fReached;
    QMap<int, quint32> fScripts;
    QList<QPair<int, int>> fMoves;
};

// Collects what a subtable offers as name sources for one glyph, keeping single sources and
// ligature component lists apart. The lists only grow, so each query in the tests uses a new
// object.
class TNameSources : public TGlyphNameSuggestions {
public:
    explicit TNameSources(int aGlyph) : fGlyph(aGlyph) {}
    int GlyphId() const override { return fGlyph; }
    void AddFromSingle(int aSource) override { fSingles << aSource; }
    void AddFromLigature(const QList<int> &aComponents) override { fLigatures << aComponents; }
    void SetSuffix(const QString &) override {}
    void SortByPreferredPrefix() override {}
    int fGlyph;
    QList<int> fSingles;
    QList<QList<int>> fLigatures;
};

// The font must stay declared before the set, which is built with its address.
struct Usage {
    TUsageFont font;
    TOpenTypeFeatureSet set{&font};

    // Each call makes a new lookup with one subtable. The cast is unchecked, so the kind must be
    // one of the simple substitutions, 11 to 14 in these tests; context lookups of kind 15 are
    // cast to their own type where they are used.
    TAbstractGSUBSimpleLookupSub *Sub(int aKind)
    {
        return static_cast<TAbstractGSUBSimpleLookupSub *>(set.AddLookup(aKind)->AddSubTable());
    }
    TGlyphClass *Class(const QList<int> &aGlyphs)
    {
        return aGlyphs.size() == 1 ? set.GlyphClasses().ForceByGlyphId(aGlyphs[0])
                                   : set.GlyphClasses().ForceByGlyphIds(aGlyphs);
    }
    // Each inner list becomes one class, that is one position of the sequence: {{5}, {6, 7}} is
    // two positions, the second accepting either glyph. The subtable owns the item, and the
    // pointer returned refers to it there.
    TGSUBSimpleItem *Add(TAbstractGSUBSimpleLookupSub *aSub, const QList<QList<int>> &aInput,
                         const QList<QList<int>> &aOutput)
    {
        auto item = std::make_unique<TGSUBSimpleItem>(&set);
        for (const auto &glyphs : aInput)
            item->Input().Add(Class(glyphs));
        for (const auto &glyphs : aOutput)
            item->Output().Add(Class(glyphs));
        return aSub->Items().Add(std::move(item));
    }
};

// A QSet has no fixed order, so its values are sorted before they are compared with a list.
QList<int> Sorted(const QSet<int> &aSet)
{
    QList<int> list = aSet.values();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST(GSUBUpkeep, UsageMarkingReachesWhatEachKindProduces)
{
    // Glyph 5 is mapped and 7 is only a composite member, while 20 and 21 are unused. For a single
    // substitution the primary input glyph decides: {5, 20, 21} against four outputs marks min(3,
    // 4) = 3 of them although 20 and 21 are unused, and {20, 5} marks none. A ligature needs every
    // component in use and marks just the primary glyph of its output class.
    const struct {
        const char *label;
        int kind;
        QList<QList<int>> input, output;
        QList<int> reached;
    } cases[] = {
        {"single: the substitute of a mapped glyph", 11, {{5}}, {{50}}, {50}},
        {"single: a class item marks as many outputs as pair up", 11, {{5, 20, 21}}, {{60, 61, 62, 63}}, {60, 61, 62}},
        {"single: a single-glyph input marks one output", 11, {{5}}, {{60, 61}}, {60}},
        {"single: only the primary input glyph counts", 11, {{20, 5}}, {{60, 61}}, {}},
        {"multiple: the first glyph of every output class", 12, {{5}}, {{30}, {31, 32}}, {30, 31}},
        {"multiple: a member glyph is in use", 12, {{7}}, {{30}}, {30}},
        {"multiple: an unused input reaches nothing", 12, {{20}}, {{30}}, {}},
        {"alternate: every alternate", 13, {{5}}, {{40, 41}, {42}}, {40, 41, 42}},
        {"ligature: components all in use", 14, {{5}, {7}}, {{70, 71}}, {70}},
        {"ligature: one unused component", 14, {{5}, {20}}, {{70}}, {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        Usage u;
        u.font.fMapped = {5};
        u.font.fMembers = {7};
        auto *sub = u.Sub(test.kind);
        u.Add(sub, test.input, test.output);
        const int marked = sub->MarkGlyphFlags();
        EXPECT_EQ(Sorted(u.font.fReached), test.reached);
        // The returned number must equal the glyphs newly flagged, because a caller that repeats
        // the pass relies on it to know when to stop.
        EXPECT_EQ(marked, test.reached.size());
        EXPECT_EQ(sub->MarkGlyphFlags(), 0) << "a second pass finds nothing new";
    }
}

TEST(GSUBUpkeep, UsageMarkingFollowsChainsOfLookups)
{
    // The set repeats the pass until nothing new is marked, so a glyph
    // reached through a later lookup reaches its own substitute.
    Usage u;
    u.font.fMapped = {5};
    // The lookup added first takes the glyph that the one added after it produces, so the chain 5
    // to 50 to 51 runs against the order of the lookups.
    auto *second = u.Sub(11);
    u.Add(second, {{50}}, {{51}});
    auto *first = u.Sub(11);
    u.Add(first, {{5}}, {{50}});
    EXPECT_EQ(second->MarkGlyphFlags() + first->MarkGlyphFlags(), 1);
    EXPECT_EQ(second->MarkGlyphFlags() + first->MarkGlyphFlags(), 1);
    EXPECT_EQ(Sorted(u.font.fReached), (QList<int>{50, 51}));
}

TEST(GSUBUpkeep, UsageMarkingGivesSubstitutesTheirType)
{
    // Marks do not count towards a ligature: base plus mark stays a base, and marks alone give a
    // mark. Two bases give a ligature of 2 components. A ligature followed by a base also gives 2,
    // one for each input, although glyph 5 is seeded with 3; only the single substitution passes
    // that 3 on.
    const struct {
        const char *label;
        int kind;
        QList<QList<int>> input;
        QMap<int, TGlyphOpenTypeType> types;
        TGlyphOpenTypeType expected;
        int components;
    } cases[] = {
        {"single: a base's substitute is a base", 11, {{5}}, {{5, gotBase}}, gotBase, 0},
        {"single: a ligature's substitute keeps its components", 11, {{5}}, {{5, gotLigature}}, gotLigature, 3},
        {"ligature of one base is a base", 14, {{5}, {6}}, {{5, gotBase}, {6, gotMark}}, gotBase, 0},
        {"ligature of two bases", 14, {{5}, {6}}, {{5, gotBase}, {6, gotBase}}, gotLigature, 2},
        {"ligature starting with a ligature", 14, {{5}, {6}}, {{5, gotLigature}, {6, gotBase}}, gotLigature, 2},
        {"ligature of marks is a mark", 14, {{5}, {6}}, {{5, gotMark}, {6, gotMark}}, gotMark, 0},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        Usage u;
        u.font.fTypes = test.types;
        u.font.fComponents[5] = 3;
        auto *sub = u.Sub(test.kind);
        u.Add(sub, test.input, {{80}});
        // No glyph is mapped in this test, so nothing is reachable, yet glyph 80 still gets its
        // type: typing does not wait for the input to be in use.
        sub->MarkGlyphFlags();
        EXPECT_EQ(u.font.fTypes.value(80, gotUnassigned), test.expected);
        // A component count is stored only for ligatures; for a base or mark the map has no entry
        // and value() gives 0.
        EXPECT_EQ(u.font.fComponents.value(80), test.components);
    }
}

TEST(GSUBUpkeep, NamingSourcesAndCodePointMoves)
{
    Usage u;
    auto *single = u.Sub(11);
    // Three inputs against two outputs: 10 pairs with 60, 11 with 61, and 12 has no partner of its
    // own.
    u.Add(single, {{10, 11, 12}}, {{60, 61}});
    u.Add(single, {{13}}, {{61}});
    TNameSources named61(61);
    EXPECT_TRUE(single->GetSuggestedGlyphNameInfo(named61));
    EXPECT_EQ(named61.fSingles, (QList<int>{11, 13})) << "glyph k of the input pairs with output glyph k";
    TNameSources named62(62);
    // Glyph 62 is the output of no item, and the false result tells the caller that no source was
    // found.
    EXPECT_FALSE(single->GetSuggestedGlyphNameInfo(named62));

    auto *ligature = u.Sub(14);
    u.Add(ligature, {{5}, {6, 7}}, {{70}});
    TNameSources named70(70);
    EXPECT_TRUE(ligature->GetSuggestedGlyphNameInfo(named70));
    // Each component class contributes its primary glyph, so {6, 7} is reported as 6.
    EXPECT_EQ(named70.fLigatures, (QList<QList<int>>{{5, 6}}));

    auto *multiple = u.Sub(12);
    u.Add(multiple, {{5}}, {{70}});
    TNameSources multiplied70(70);
    EXPECT_TRUE(multiple->GetSuggestedGlyphNameInfo(multiplied70));
    EXPECT_EQ(multiplied70.fSingles, (QList<int>{5})) << "a multiple substitution names its output after its input";

    // A shorter output class gives its first glyph to the rest.
    single->MoveCodepoints();
    EXPECT_EQ(u.font.fMoves, (QList<QPair<int, int>>{{10, 60}, {11, 61}, {12, 60}, {13, 61}}));
}

TEST(GSUBUpkeep, BestInputScriptCountsEveryInputGlyph)
{
    constexpr quint32 latn = 1, arab = 2;
    // Glyphs are counted, not items or classes. In the first case one item brings two glyphs of
    // script 1, but three items bring one each of script 2, so 2 wins by 3 to 2. In the last case
    // 90 and 91 have no script entry and outvote glyph 5 by 2 to 1.
    const struct {
        const char *label;
        QList<QList<QList<int>>> inputs;
        quint32 expected;
    } cases[] = {
        {"the most glyphs win", {{{5, 6}}, {{30}}, {{31}}, {{32}}}, arab},
        {"a tie goes to the script counted first", {{{5}}, {{30}}}, latn},
        {"every input position counts", {{{30}, {5}, {6}}}, latn},
        {"no input glyphs: undetermined", {}, 4},
        {"unknown scripts count too", {{{90}, {91}}, {{5}}}, 4},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        Usage u;
        u.font.fScripts = {{5, latn}, {6, latn}, {30, arab}, {31, arab}, {32, arab}};
        auto *sub = u.Sub(14);
        for (const auto &input : test.inputs)
            u.Add(sub, input, {{70}});
        EXPECT_EQ(sub->Items().GetBestInputScript(), test.expected);
    }
}

TEST(GSUBUpkeep, ExplorerLeavesForItemsAndRules)
{
    Usage u;
    // A class made by name is shown as @lc, while one made from a glyph id is shown by its glyph's
    // name. Glyph 5 is in both kinds, so the two items that hold it can be told apart in the
    // texts.
    TGlyphClass *named = u.set.GlyphClasses().ForceByName(QStringLiteral("lc"));
    named->AddGlyphByID(5);
    named->AddGlyphByID(6);
    auto *single = u.Sub(11);
    u.Add(single, {{5}}, {{60}});
    auto item = std::make_unique<TGSUBSimpleItem>(&u.set);
    item->Input().Add(named);
    item->Output().Add(u.Class({61}));
    single->Items().Add(std::move(item));
    u.Add(single, {{7}}, {{62}});

    // The leaves' texts, one per line.
    auto leaves = [](TAbstractFeatureSetLookupSub &aSub, int aGlyph, const TGlyphClass *aClass) {
        // The group is the root that receives the leaves, and every leaf must point back to it as
        // its parent.
        TOTLFExplorerBase group(nullptr);
        aSub.BuildExplorer(group, aGlyph, aClass);
        QStringList texts;
        for (int i = 0; i < group.ChildCount(); ++i) {
            EXPECT_EQ(group.Child(i)->Parent(), &group);
            texts << group.Child(i)->DisplayName();
        }
        return texts.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(leaves(*single, 5, nullptr), "a -> g60\n@lc -> g61");
    // Output classes are searched as well as inputs: 61 occurs only as a substitute.
    EXPECT_EQ(leaves(*single, 61, nullptr), "@lc -> g61");
    // Passing -1 leaves the glyph out, so the item is found through the class alone.
    EXPECT_EQ(leaves(*single, -1, named), "@lc -> g61");
    EXPECT_EQ(leaves(*single, 6, named), "@lc -> g61\n@lc -> g61") << "both ways, two leaves";
    EXPECT_EQ(leaves(*single, 90, nullptr), "");

    auto *context = static_cast<TAbstractContextBaseLookupSub *>(u.set.AddLookup(15)->AddSubTable());
    // The arguments are backtrack, input and lookahead. Backtrack classes are held with the one
    // nearest the input first, so 8, 9 is shown as g9 g8, the order in which the glyphs stand in
    // the text.
    context->AddRule({u.Class({8}), u.Class({9})}, {named, u.set.GlyphClasses().Class0()}, {u.Class({7})})
        ->SetName(QStringLiteral("Rule 1"));
    context->AddRule({}, {u.Class({9})}, {})->SetName(QStringLiteral("Rule 2"));
    const std::string first = "Rule 1 -> Backtrack: g9 g8 Input: @lc @class0 Lookahead: g7";
    EXPECT_EQ(leaves(*context, 5, nullptr), first);
    // Glyph 9 is in the backtrack of the first rule and the input of the second, so both rules are
    // listed; the empty parts of the second keep their labels.
    EXPECT_EQ(leaves(*context, 9, nullptr), first + "\nRule 2 -> Backtrack:  Input: g9 Lookahead: ");
    EXPECT_EQ(leaves(*context, 40, nullptr), "") << "class 0 stands for no glyph here";
    // Glyph 5 belongs to the class that is also passed, so the rule matches twice and gives two
    // leaves, as the single substitution does.
    EXPECT_EQ(leaves(*context, 5, named), first + "\n" + first);
}

TEST(GSUBUpkeep, RemovingAClassDropsTheItemsThatUseIt)
{
    Usage u;
    TGlyphClass *named = u.set.GlyphClasses().ForceByName(QStringLiteral("lc"));
    named->AddGlyphByID(5);
    auto *sub = u.Sub(12);
    u.Add(sub, {{6}}, {{60}});
    auto item = std::make_unique<TGSUBSimpleItem>(&u.set);
    item->Input().Add(u.Class({7}));
    item->Output().Add(u.Class({61}));
    // The class to be removed is only the second output here. The whole item must go, because
    // without that position it would stand for a different substitution.
    item->Output().Add(named);
    sub->Items().Add(std::move(item));
    sub->RemoveClass(named);
    ASSERT_EQ(sub->Items().Count(), 1);
    EXPECT_EQ(sub->Items()[0]->Input()[0]->GetPrimaryGlyphIndex(), 6);
}

TEST(ContextUpkeep, AssignMovesTheRulesAndAppendsTheExclusions)
{
    Usage u;
    auto *lookup = u.set.AddLookup(15);
    auto *target = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable());
    auto *source = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable());
    target->AddRule({}, {u.Class({5})}, {});
    target->InputExcl().Add(u.Class({40}));
    TContextRule *moved = source->AddRule({}, {u.Class({6})}, {});
    source->AddRule({}, {u.Class({7})}, {});
    source->InputExcl().Add(u.Class({41}));
    source->LookAheadExcl().Add(u.Class({42}));
    source->SetName(QStringLiteral("merged"));

    // The source's rules are appended after the target's own: 1 + 2 = 3, with the source's first
    // rule at index 1. The name is taken over from the source too.
    target->Assign(*source);
    EXPECT_EQ(target->Name(), QStringLiteral("merged"));
    ASSERT_EQ(target->Rules().Count(), 3);
    // Pointers to the rules stay valid through the merge, since their ownership passes to the
    // target.
    EXPECT_EQ(target->Rules()[1], moved) << "the rule objects move, not copies";
    EXPECT_TRUE(source->Rules().IsEmpty());
    EXPECT_EQ(target->InputExcl().Count(), 2);
    EXPECT_EQ(target->LookAheadExcl().Count(), 1);
    EXPECT_EQ(source->InputExcl().Count(), 1) << "the source keeps its exclusion classes";
}

TEST(ContextUpkeep, PurgingDropsRulesOfDeletedClassesAndEmptiedSubtables)
{
    Usage u;
    auto *lookup = u.set.AddLookup(15);
    auto *kept = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable());
    auto *emptied = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable());
    kept->AddRule({}, {u.Class({6})}, {});
    // The second rule uses glyph 5 in its backtrack only, which is enough to drop it: a rule
    // cannot keep its meaning without one of its classes.
    kept->AddRule({u.Class({5})}, {u.Class({6})}, {});
    kept->InputExcl().Add(u.Class({5}));
    kept->InputExcl().Add(u.Class({7}));
    emptied->AddRule({}, {u.Class({5})}, {});

    u.font.fPending = {5};
    // The flags must be worked out after the pending glyphs are set and before the purge, which
    // goes by them to find the classes that are disappearing.
    u.set.GlyphClasses().CalculateClassDeletionFlags();
    lookup->DeleteMarkedGlyphs();
    // The other subtable lost its only rule and left the lookup with it, so its pointer must not
    // be used from here on.
    ASSERT_EQ(lookup->SubTables().Count(), 1);
    EXPECT_EQ(lookup->SubTables()[0], kept);
    ASSERT_EQ(kept->Rules().Count(), 1);
    EXPECT_TRUE(kept->Rules()[0]->BackTrack().IsEmpty());
    ASSERT_EQ(kept->InputExcl().Count(), 1);
    EXPECT_EQ(kept->InputExcl()[0]->GetPrimaryGlyphIndex(), 7);
}

TEST(ContextUpkeep, RecordsNamesAndEmptyEntries)
{
    Usage u;
    auto *emptyLookup = u.set.AddLookup(11);
    auto *fullLookup = u.set.AddLookup(11);
    // The pair gives this lookup content, while the other one has no subtable at all; that
    // difference decides which records are dropped.
    static_cast<TGSUBSingleLookupSub *>(fullLookup->AddSubTable())->AddPair(5, 6);
    auto *lookup = static_cast<TAbstractContextBaseLookup *>(u.set.AddLookup(15));
    auto *sub = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable());
    TContextRule *onlyEmpty = sub->AddRule({}, {u.Class({5})}, {});
    onlyEmpty->SubstTables().Add(emptyLookup, 0);
    TContextRule *two = sub->AddRule({}, {u.Class({5}), u.Class({6})}, {});
    two->SubstTables().Add(emptyLookup, 0);
    two->SubstTables().Add(fullLookup, 1);
    TContextRule *full = sub->AddRule({}, {u.Class({6})}, {});
    full->SubstTables().Add(fullLookup, 0);
    full->SetName(QStringLiteral("kept"));

    EXPECT_TRUE(lookup->IsReferencingTables());
    // A record goes only when it is the single one of its rule and points to an empty lookup. The
    // second rule also refers to the empty lookup but has two records, so both stay.
    lookup->DropEmptyLookupRecords();
    EXPECT_TRUE(onlyEmpty->SubstTables().IsEmpty());
    EXPECT_EQ(two->SubstTables().Count(), 2) << "only a rule's one record goes";
    EXPECT_EQ(full->SubstTables().Count(), 1);

    // Called with false, it names only what has no name yet: the third rule stays "kept", while
    // the subtable and the first rule get numbered names that start at 1.
    lookup->CreatePrettySubTableNames(false);
    EXPECT_EQ(sub->Name(), QStringLiteral("Subtable 1"));
    EXPECT_EQ(onlyEmpty->Name(), QStringLiteral("Rule 1"));
    EXPECT_EQ(full->Name(), QStringLiteral("kept"));

    // Puts a null between the two inputs, making three entries; the clean-up must remove just that
    // one and leave both real classes.
    two->Input().Insert(1, nullptr);
    sub->InputExcl().Add(nullptr);
    sub->RemoveInvalidItems();
    EXPECT_EQ(two->Input().Count(), 2);
    EXPECT_TRUE(sub->InputExcl().IsEmpty());

    // Deletes from the end, since removing record 0 first would shift the other one down to index
    // 0. With the first rule's record already dropped, no rule refers to a lookup after these
    // three calls.
    two->SubstTables().Delete(1);
    two->SubstTables().Delete(0);
    full->SubstTables().Delete(0);
    EXPECT_FALSE(lookup->IsReferencingTables());
}
