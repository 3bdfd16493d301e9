// The GSUB/GPOS part of a set, the explorer's class nodes, the sorts of
// classes and features, and the lookup passes whose order matters.
#include "layout/LayoutExplorer.h"
#include "layout/LayoutFakes.h"
#include "layout/VirtualOpenTypeFeatureSet.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt;
using vt::test::Tag;
using vt::test::TFreedProbe;

namespace {

struct SetParts : ::testing::Test {
    test::TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    TGlyphClass *NewClass(const QString &name, QList<int> glyphs, TGlyphClassSource source = gcsUser)
    {
        auto c = set.GlyphClasses().AddGlyphClass(source, name);
        c->AddGlyphByIDs(glyphs);
        return set.GlyphClasses().Add(std::move(c));
    }
};

TEST_F(SetParts, PartSharesTheWholeSetsLookupsAndClassesAndFreesNoneOfThem)
{
    TGlyphClass *marks = NewClass("marks", {20, 21});
    TGlyphClass *base = NewClass("base", {5});
    marks->SubClasses().Add(base);
    TGlyphClass *unused = NewClass("unused", {30});
    TAbstractFeatureSetLookup *lookup = set.AddLookup(3);
    lookup->SetFilterClass(marks);
    bool lookupFreed = false;
    lookup->SetUserData(std::make_unique<TFreedProbe>(lookupFreed));

    auto part = std::make_unique<TVirtualOpenTypeFeatureSet>(&font);
    part->Lookups().AddShared(lookup);
    // The order matters: old reference marks are cleared, the part's lookups mark the classes they
    // use, and AssignReferenced takes the marked ones. Marks left over from elsewhere would bring
    // in classes the part does not need.
    set.ClearReferences();
    part->Lookups().ReferenceClasses(true);
    part->GlyphClasses().AssignReferenced(set.GlyphClasses());
    // Only the filter class is taken. Its member "base" is not listed separately, and "unused" has
    // no reference from the lookup.
    ASSERT_EQ(part->GlyphClasses().Count(), 1);
    EXPECT_EQ(part->GlyphClasses()[0], marks);
    EXPECT_FALSE(part->GlyphClasses().Contains(unused));

    part->AssignVX14(set); // a part is never a copy
    EXPECT_TRUE(part->Features().IsEmpty());
    // The assignment changes nothing: the lookup shared earlier is still the only one, and no
    // features arrive from the whole set.
    EXPECT_EQ(part->Lookups().Count(), 1);

    // Freeing the part leaves the whole set as it was, member classes included.
    part->AddVarFeature(Tag("liga"))->Lookups().Add(lookup);
    part.reset();
    EXPECT_FALSE(lookupFreed);
    EXPECT_EQ(lookup->FilterClass(), marks);
    ASSERT_EQ(marks->SubClasses().Count(), 1);
    EXPECT_EQ(marks->SubClasses()[0], base);
}

TEST_F(SetParts, GdefClassListsCountForEmptinessButVariationFeaturesDoNot)
{
    // Neither a variation feature nor a variation makes the set count as filled.
    set.AddVarFeature(Tag("rvrn"));
    set.Variations().AddVariation();
    EXPECT_TRUE(set.IsEmpty());
    set.AttachClasses().Add(NewClass("attach", {7}));
    // With the class list emptied, the attach list is all that can make the set non-empty.
    set.GlyphClasses().Clear(); // the reference keeps the class
    EXPECT_FALSE(set.IsEmpty());
    // Clearing with false empties the attach list but leaves the variation feature in place.
    set.Clear(false);
    EXPECT_TRUE(set.AttachClasses().IsEmpty());
    EXPECT_EQ(set.VarFeatures().Count(), 1);
}

TEST_F(SetParts, ExplorerShowsTheNamedClassesOfAGlyph)
{
    TGlyphClass *lower = NewClass("lower", {4, 5, 6});
    NewClass("upper", {40, 41});
    set.GlyphClasses().ForceByGlyphId(5); // its single-glyph class is no named class
    TGlyphClass *again = NewClass("again", {5});
    TOTLFExplorerBase root(nullptr);
    set.GlyphClasses().BuildExplorer(root, 5);
    // Of the named classes, "lower" and "again" contain glyph 5 and "upper" does not. The children
    // follow the order of the class list. The count is asserted first because the lines below
    // index the children.
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.Child(0)->Parent(), &root);
    EXPECT_EQ(static_cast<TOTLFExplorerClass *>(root.Child(0))->GlyphClass(), lower);
    EXPECT_EQ(static_cast<TOTLFExplorerClass *>(root.Child(1))->GlyphClass(), again);
}

TEST_F(SetParts, ClassAndFeatureSorts)
{
    // Glyphs 10..19 carry "0".."9"; the others are unmapped and go first, by index.
    TGlyphClass *c = NewClass("c", {13, 40, 10, 7, 12});
    c->SortByCodePoint();
    EXPECT_EQ(c->Glyphs(), (QList<int>{7, 40, 10, 12, 13}));

    // Setting the type on a class writes it to the font for every glyph in the class. Glyph 7 is
    // in both classes: the later call replaces its type with mark, while its component count stays
    // at the larger of 3 and 2.
    c->SetOTTypeCalc(gotLigature, 3);
    NewClass("d", {7})->SetOTTypeCalc(gotMark, 2);
    EXPECT_EQ(font.fTypes.value(40), gotLigature);
    EXPECT_EQ(font.fTypes.value(7), gotMark);
    EXPECT_EQ(font.fComponents.value(7), 3); // the larger count stays

    // All four features get the same tag and differ only by name. Natural order compares digits as
    // numbers, so "ss2" precedes "ss10"; names that differ only in case put the capital first,
    // although "Ss2" was added after "ss2".
    for (const char *name : {"ss10", "ss2", "Ss2", "alt"})
        set.AddFeature(Tag("ss01"))->SetName(QString::fromLatin1(name));
    set.Features().SortByNaturalName();
    QStringList names;
    for (const auto &f : set.Features())
        names << f->Name();
    EXPECT_EQ(names, (QStringList{"alt", "Ss2", "ss2", "ss10"}));

    TOpenTypeFeatureScript *latn = set.Scripts().ForceByEnum(Tag("latn"));
    latn->AddLanguage(Tag("TRK "));
    latn->AddLanguage(Tag("DEU "));
    set.Scripts().SortScriptLanguagesByName();
    EXPECT_EQ(latn->Languages()[0]->Tag(), Tag("DEU "));

    TOpenTypeFeatureReferenceList refs(&set);
    // Features are picked by tag alone, so all four are collected whatever their names.
    refs.AddFeaturesByTagByRef(set.Features(), Tag("ss01"));
    EXPECT_EQ(refs.Count(), 4);
}

// A subtable that records the passes reaching it; one of them splits itself
// on saving by inserting a new subtable right after itself.
struct TRecordingSub : TAbstractFeatureSetLookupSub {
    TRecordingSub(TOpenTypeFeatureSet *aSet, TAbstractFeatureSetLookup *aParent, QString aTag, QStringList &aLog,
                  bool aSplits = false)
        : TAbstractFeatureSetLookupSub(aSet, aParent), fTag(std::move(aTag)), fLog(aLog), fSplits(aSplits)
    {
    }
    // The new subtable is inserted while the pass is walking the list. It is created with
    // splitting off; if it split as well, each visit would add another subtable and the pass would
    // not end.
    void SplitForSave() override
    {
        fLog << "split " + fTag;
        if (fSplits)
            Parent()->SubTables().Insert(Parent()->SubTables().IndexOf(this) + 1,
                                         std::make_unique<TRecordingSub>(FeatureSet(), Parent(), fTag + "'", fLog));
    }
    void PrepareForFontSave() override { fLog << "prepare " + fTag; }
    void CalculateDeletionFlags() override { fLog << "flags " + fTag; }
    // Notes whether the pass handed over a lookup list or null, so the test can tell that the list
    // reaches every subtable.
    void ResolveLookupReferences(const TFeatureSetLookupList *aLookups) override
    {
        fLog << QStringLiteral("resolve %1 %2").arg(fTag, aLookups ? "given" : "own");
    }
    // Accepts index 0 only and ignores the class, which is why the test may pass null.
    bool GetInputClass(int aIndex, TGlyphClass *) const override { return aIndex == 0; }
    QString fTag;
    // A reference to the test's one list, shared by all recorders, so the log shows the order
    // between subtables and not just the calls to each.
    QStringList &fLog;
    bool fSplits;
};

TEST_F(SetParts, LookupPassesVisitSubtablesInTheirOrder)
{
    QStringList log;
    TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
    auto add = [&](const char *tag, bool splits) {
        lookup->SubTables().Add(std::make_unique<TRecordingSub>(&set, lookup, tag, log, splits));
    };
    add("a", true);
    add("b", false);

    // The cases build on each other and must stay in this order: the first inserts a', which the
    // later ones expect to find. Preparing for the font save runs from the last subtable to the
    // first, the other passes from first to last.
    const struct {
        std::function<void()> pass;
        QStringList expected;
    } cases[] = {
        // Subtables a split inserts are split in the same pass.
        {[&] { set.Lookups().SplitForSave(); }, {"split a", "split a'", "split b"}},
        {[&] { set.Lookups().PrepareForFontSave(); }, {"prepare b", "prepare a'", "prepare a"}},
        {[&] { set.PrepareForGlyphDeletion(); }, {"flags a", "flags a'", "flags b"}},
        {[&] { set.ResolveReferences(&set.Lookups()); }, {"resolve a given", "resolve a' given", "resolve b given"}},
    };
    for (const auto &c : cases) {
        log.clear();
        c.pass();
        EXPECT_EQ(log, c.expected);
    }
    // The lookup's answer comes from its subtables: they accept index 0, and none of them accepts
    // index 1.
    EXPECT_TRUE(lookup->GetInputClass(0, nullptr));
    EXPECT_FALSE(lookup->GetInputClass(1, nullptr));
}

} // namespace
