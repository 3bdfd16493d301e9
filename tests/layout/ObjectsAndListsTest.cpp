/*
 * Exercises glyph classes, lookups, features, scripts and undo records of a feature set held in
 * memory over a fake font. Most tests share one fixture: objects are added to its set, lists that
 * refer to them are changed, and the outcome is read back through the set. Undo records name
 * objects by id, so RebuildIds runs before one is saved. Glyph deletion takes two steps:
 * PrepareForGlyphDeletion marks what the font's pending glyphs affect, then DeleteMarkedGlyphs
 * acts on those marks.
 */
#include "layout/LayoutFakes.h"
#include "layout/FeatureSetStream.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;
using vt::test::Tag;
using vt::test::TFreedProbe;

namespace {

struct Objects : ::testing::Test {
    // Declared before the set, which takes its address: members are destroyed in reverse order, so
    // the font outlives the set.
    test::TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    // The class is filled while the caller still holds it and joins the set only through the final
    // Add. The raw pointer returned is for use while the set keeps the class.
    TGlyphClass *NewClass(const QString &name, QList<int> glyphs)
    {
        auto c = set.GlyphClasses().AddGlyphClass(gcsUser, name);
        c->AddGlyphByIDs(glyphs);
        return set.GlyphClasses().Add(std::move(c));
    }
};

TEST(ValidNames, KeepsPrintableAsciiLessReservedCharacters)
{
    // Spaces and reserved characters vanish, so a name made only of them comes out empty. The two
    // UTF-8 bytes of the last input decode to one character, hence a single question mark.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"a b(c)/d", "abcd"}, {"(  )", ""}, {"x%y{z}", "xyz"}, {"caf\xc3\xa9", "caf?"}};
    for (const auto &c : cases)
        EXPECT_EQ(ValidIdentifierName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(Objects, ReferenceListOperations)
{
    TGlyphClass *a = NewClass("a", {1});
    TGlyphClassReferenceList list(&set);
    EXPECT_FALSE(list.ValidIndex(0));
    list.Add(a);
    list.AddUnique(NewClass("same", {1})); // equal glyphs: the existing index
    EXPECT_EQ(list.Count(), 1);
    // Add, unlike AddUnique, accepts duplicates. The list now holds the class three times, so 0 to
    // 2 are valid and 3 is the first index past the end.
    list.Add(a);
    list.Add(a);
    EXPECT_FALSE(list.ValidIndex(-1));
    EXPECT_FALSE(list.ValidIndex(3));
    // One call takes out all three entries. The result tells whether anything was removed, so the
    // same call on the emptied list returns false.
    EXPECT_TRUE(list.RemoveAll(a));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.RemoveAll(a));
}

TEST_F(Objects, AssignmentErrors)
{
    TOpenTypeFeatureSet other(&font);
    TAbstractFeatureSetLookup *mine = set.AddLookup(11);
    TAbstractFeatureSetLookup *theirs = other.AddLookup(11);
    // Lambdas delay each call until the try block in the loop. The second case has the right set
    // but another lookup type, the third the right type but another set, so each condition is
    // tested by itself.
    const struct {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { mine->Assign(nullptr); }, "Cannot assign \"nil\" to \"TGSUBSingleLookup\""},
        {[&] { mine->AssignByRef(set.AddLookup(14)); }, "Cannot assign \"TGSUBLigatureLookup\" to \"TGSUBSingleLookup\""},
        {[&] { mine->AssignByRef(theirs); },
         "Cannot assign \"TGSUBSingleLookup\" by reference to \"TGSUBSingleLookup\" because they are not part of the same featureset!"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const Exception &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Objects, ClassReferenceUndoRecordRestoresMarkedClasses)
{
    TGlyphClass *keep = NewClass("keep", {1});
    TGlyphClass *gone = NewClass("gone", {2});
    TGlyphClassReferenceList list(&set);
    list.Add(keep);
    list.Add(gone);
    set.RebuildIds();
    // Glyph 2 is the only glyph of "gone", so preparing the deletion marks that class and leaves
    // "keep" alone.
    font.fPending = {2};
    set.PrepareForGlyphDeletion();
    QBuffer undo;
    undo.open(QIODevice::ReadWrite);
    // The record has to be written while the marked entry is still in the list, before the
    // deletion drops it.
    list.SaveToUndoStream(undo);
    list.DeleteMarkedGlyphs();
    ASSERT_EQ(list.Count(), 1);
    undo.seek(0);
    list.LoadFromUndoStream(undo);
    // The entry returns to its old position and points to the same class object, since the list
    // dropped only its reference.
    EXPECT_EQ(list[1], gone);

    // Damaged entries name the bad position or id.
    for (auto [position, id, message] : {std::tuple{5, 0, "Undo/Redo stream error: Group index out of bounds (5)"},
                                         std::tuple{0, 9, "Undo/Redo stream error: GroupId out of bounds (9)"}}) {
        QBuffer bad;
        bad.open(QIODevice::ReadWrite);
        // A record made by hand: the number of entries, then a position and a class id for each.
        // List and set hold two classes here, so position 5 and id 9 are both past the end.
        fss::WriteI32(bad, 1);
        fss::WriteI32(bad, position);
        fss::WriteI32(bad, id);
        bad.seek(0);
        try {
            list.LoadFromUndoStream(bad);
            ADD_FAILURE();
        } catch (const EFeatureSetException &e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST_F(Objects, GlyphDeletionDropsMarkedClassesAndPendingGlyphs)
{
    NewClass("all", {3, 4});
    TGlyphClass *some = NewClass("some", {3, 5});
    // Both glyphs of "all" go, so the class itself is dropped; "some" loses 3 and stays with 5.
    font.fPending = {3, 4};
    set.PrepareForGlyphDeletion();
    set.DeleteMarkedGlyphs();
    ASSERT_EQ(set.GlyphClasses().Count(), 1);
    EXPECT_EQ(some->Glyphs(), QList<int>{5});
}

TEST_F(Objects, SetStateCountersAndComparison)
{
    EXPECT_TRUE(set.IsEmpty());
    // A variation alone does not count as content, while an anchor class does.
    set.Variations().AddVariation();
    EXPECT_TRUE(set.IsEmpty());
    set.AnchorClasses().CreateClass("top");
    EXPECT_FALSE(set.IsEmpty());

    TOpenTypeFeature *liga = set.AddFeature(Tag("liga"));
    set.BeginUpdate();
    set.BeginUpdate();
    set.Scripts().ForceByEnum(Tag("latn"))->ForceLanguage(0)->Features().Add(liga);
    set.EndUpdate();
    EXPECT_EQ(liga->RefCount(), 0); // counted only when the outer bracket closes
    set.EndUpdate();
    EXPECT_EQ(liga->RefCount(), 1);
    EXPECT_EQ(liga->DisplayNameEx().endsWith("<- not used!"), false);

    TOpenTypeFeatureSet copy(&font);
    copy.AssignVX14(set);
    EXPECT_TRUE(copy.EqualContent(set));
    // Changing the comment in the copy alone ends the equality, so comments take part in the
    // comparison and the copy has features of its own.
    copy.Features()[0]->SetComment("changed");
    EXPECT_FALSE(copy.EqualContent(set));

    // The buffer is never opened, so no table can be read from it, and loading must throw instead
    // of leaving an empty set.
    QBuffer table;
    EXPECT_THROW(set.LoadFromFontStream(table), EFeatureSetException);
}

TEST_F(Objects, RemovingAClassClearsFiltersThatUseIt)
{
    TGlyphClass *marks = NewClass("marks", {7});
    TAbstractFeatureSetLookup *lookup = set.AddLookup(3);
    lookup->SetFilterClass(marks);
    set.RemoveClass(marks);
    EXPECT_EQ(lookup->FilterClass(), nullptr);
    // In OpenType this lookup flag bit announces a mark filtering set. It must go together with
    // the class, or the lookup would announce a filter it no longer has.
    EXPECT_EQ(lookup->Flags() & 0x0010, 0);
    EXPECT_EQ(set.GlyphClasses().Count(), 0);

    // A known glyph name yields a class even though the list is empty at this point; an unknown
    // name yields null, so callers have to check.
    EXPECT_EQ(set.GlyphClasses().ForceByGlyphName("a")->GetPrimaryGlyphIndex(), 5);
    EXPECT_EQ(set.GlyphClasses().ForceByGlyphName("missing"), nullptr);
    EXPECT_EQ(set.GlyphClasses().ForceFullByName("@class0"), set.GlyphClasses().Class0());
}

} // namespace

namespace {

TEST_F(Objects, LookupKindsOrderAndUndoRecord)
{
    const std::pair<int, int> kinds[] = {{3, 3}, {4, 4}, {6, 6}, {5, 5}, {15, 15}, {17, 17}};
    for (auto [code, kind] : kinds)
        EXPECT_EQ(set.AddLookup(code)->LookupKind(), kind) << code;
    // Kinds are not raw table types: type 5 is kind 6 in GPOS but 15 in GSUB. GPOS type 9 still
    // gives an object, of kind 255, not null.
    EXPECT_EQ(TOpenTypeFeatureSet::GetGPOSLookupType(&set, 5)->LookupKind(), 6);
    EXPECT_EQ(TOpenTypeFeatureSet::GetGSUBLookupType(&set, 5)->LookupKind(), 15);
    EXPECT_EQ(TOpenTypeFeatureSet::GetGPOSLookupType(&set, 9)->LookupKind(), 255);

    TOpenTypeFeature *feature = set.AddFeature(Tag("mark"));
    // Added as 4, 1, 0, 5 and then put in the set's order, the feature holds 0, 1, 4, 5, so lookup
    // 5 ends at position 3. Their kinds are 3, 4, 15 and 17.
    for (int i : {4, 1, 0, 5})
        feature->Lookups().Add(set.Lookups()[i]);
    set.ForceFeatureLookupOrder();
    EXPECT_EQ(feature->Lookups()[0], set.Lookups()[0]);
    EXPECT_EQ(feature->Lookups()[3], set.Lookups()[5]);
    set.RebuildIds();
    feature->Lookups().SortByType();
    EXPECT_EQ(feature->Lookups()[0]->LookupKind(), 3);
    EXPECT_EQ(feature->Lookups()[3]->LookupKind(), 17);
    EXPECT_TRUE(feature->Lookups().ContainsLookupType(true));

    TGlyphClass *marks = NewClass("marks", {7});
    TAbstractFeatureSetLookup *lookup = set.Lookups()[0];
    lookup->AddSubTable();
    lookup->SetFilterClass(marks);
    set.RebuildIds();
    QBuffer undo;
    undo.open(QIODevice::ReadWrite);
    lookup->SaveToUndoStream(undo);
    // Clearing the filter after saving gives the load something to restore; the very same class
    // object has to come back.
    lookup->SetFilterClass(nullptr);
    undo.seek(0);
    lookup->LoadFromUndoStream(undo);
    EXPECT_EQ(lookup->FilterClass(), marks);
}

} // namespace

namespace {

TEST_F(Objects, MaxContextMarkingAndVariationLayers)
{
    EXPECT_EQ(set.GetMaxContext(), 0);
    set.AddLookup(11)->AddSubTable();
    EXPECT_EQ(set.GetMaxContext(), 1); // a single substitution reaches one glyph
    set.MarkGlyphFlags(false);         // no scripts: nothing is referenced, nothing marked
    EXPECT_EQ(set.Lookups()[0]->RefCount(), 0);
    set.Variations().AddVariation();
    set.DeleteVarLayers();
    EXPECT_EQ(set.Variations().Count(), 0);
}

} // namespace

namespace {

TEST_F(Objects, NamesOrdersAndEmptyLookups)
{
    TGlyphClassReferenceList list(&set);
    list.Add(NewClass("b", {7}));
    list.Add(NewClass("a", {5}));
    // The classes were added as b, a, so reading backwards gives a, b with the list unchanged. The
    // sort below reorders the list itself.
    EXPECT_EQ(list.DescriptionRev(), QStringLiteral("@a @b"));
    list.SortByGlyphName();
    EXPECT_EQ(list.Description(), QStringLiteral("@a @b")); // glyph "a" sorts before "g7"

    TAbstractFeatureSetLookup *first = set.AddLookup(14);
    TAbstractFeatureSetLookup *second = set.AddLookup(14);
    set.Lookups().InitForFirstUse(first);
    EXPECT_EQ(first->Name(), QStringLiteral("Ligature1"));
    // Forces a clash with the first lookup. The lookup passed to ForceUniqueName is the one
    // renamed, by the suffix _1.
    second->SetName(QStringLiteral("Ligature1"));
    set.Lookups().ForceUniqueName(second, false);
    EXPECT_EQ(second->Name(), QStringLiteral("Ligature1_1"));

    TOpenTypeFeature *liga = set.AddFeature(Tag("liga"));
    liga->Lookups().Add(second);
    liga->Lookups().Add(first);
    TOpenTypeFeature *other = set.AddFeature(Tag("liga"));
    other->Lookups().Add(first);
    other->Lookups().Add(second);
    // Both features hold the same two lookups, added in opposite order, and still match.
    EXPECT_TRUE(liga->Matches(*other));
    EXPECT_FALSE(set.Features().HasUniqueName(liga)); // empty name

    // Subtables without items go first, then the lookups left without any,
    // and the features lose their references to them.
    set.RemoveEmptyLookups();
    EXPECT_EQ(set.Lookups().Count(), 0);
    EXPECT_EQ(liga->Lookups().Count(), 0);
    EXPECT_EQ(other->Lookups().Count(), 0);

    TOpenTypeFeatureScript *script = set.Scripts().ForceByEnum(Tag("latn"));
    // The first call creates the language and the second must find it. Tag 0 stands for the
    // default language, so deleting that one empties the script.
    EXPECT_EQ(script->ForceLanguage(0), script->ForceLanguage(0));
    EXPECT_FALSE(script->Empty());
    script->DeleteDefaultLanguage();
    EXPECT_TRUE(script->Empty());

    auto legacy = set.GlyphClasses().AddGlyphClass(gcsAuto, "old");
    legacy->AddGlyphByID(3);
    TGlyphClass *old = set.GlyphClasses().Add(std::move(legacy));
    // The class was made as gcsAuto but holds just one glyph; after this pass it must count as a
    // single-glyph class.
    set.GlyphClasses().FixSingleSources();
    EXPECT_TRUE(old->IsSingleClass());
}

} // namespace

namespace {

// Classes that name each other as members are still freed with their set.
TEST(MemberClasses, CyclesAreReleasedWithTheSet)
{
    // Declared before the set because the probe keeps a reference to it and writes to it when
    // destroyed.
    bool freed = false;
    test::TFakeFont font;
    auto set = std::make_unique<TOpenTypeFeatureSet>(&font);
    TGlyphClass *a = set->GlyphClasses().Add(set->GlyphClasses().AddGlyphClass(gcsUser, "a"));
    TGlyphClass *b = set->GlyphClasses().Add(set->GlyphClasses().AddGlyphClass(gcsUser, "b"));
    // Each class is now a member of the other. If membership alone kept classes alive, neither
    // would ever be released.
    a->SubClasses().Add(b);
    b->SubClasses().Add(a);
    a->SetUserData(std::make_unique<TFreedProbe>(freed));
    TOpenTypeFeatureSet copy(&font);
    copy.AssignVX14(*set);
    // Members in the copy must point to the copy's own classes, not back into the source set.
    EXPECT_EQ(copy.GlyphClasses()[0]->SubClasses()[0], copy.GlyphClasses()[1]);
    // Assigning again replaces content that already contains a cycle.
    copy.AssignVX14(*set);
    // The copy is still alive here, so the raised flag also shows that it holds none of the
    // source's classes.
    set.reset();
    EXPECT_TRUE(freed);
}

} // namespace
