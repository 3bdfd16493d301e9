/*
 * Exercises the feature set as an object model: glyph classes and their look-ups, lookups,
 * features, scripts, languages and anchors, without a real font. Most tests build a small set on a
 * fake font, change it through the lists or through the objects themselves, and then check what
 * the lists answer. Much of the weight lies on the class list, whose look-ups by name and by
 * glyphs must keep up with changes made directly on a class, even when two lists share it. The
 * rest covers naming, sorting, copying, merging and the lifetime of deleted objects.
 */
#include "AnchorFakes.h"
#include "framework/UnitWarningCollector.h"
#include "layout/AnchorClasses.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"
#include "layout/LayoutFakes.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace vt;
using vt::test::TFakeFont;
using vt::test::Tag;

namespace {

// The font comes first because the set is built with its address and must not outlive it.
struct Fixture : ::testing::Test {
    TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    // Fills the class before moving it into the list and returns a pointer to the object the list
    // now holds. An empty name is allowed, for tests that have the list choose one afterwards.
    TGlyphClass *NewClass(const QString &name, QList<int> glyphs)
    {
        auto c = set.GlyphClasses().AddGlyphClass(gcsUser, name);
        c->AddGlyphByIDs(glyphs);
        return set.GlyphClasses().Add(std::move(c));
    }
};

TEST_F(Fixture, AutomaticClassNames)
{
    QList<int> digits;
    for (int i = 10; i < 20; ++i)
        digits << i;
    TGlyphClass *figs = NewClass(QString(), digits);
    // The given prefix does not show in the result: a class made up of the digits gets the base
    // FIGS in its place.
    set.GlyphClasses().CreateUniqueAutoClassName(*figs, QStringLiteral("AUTO_"));
    // No letter suffix for digits, so the base is numbered.
    EXPECT_EQ(figs->Name(), QStringLiteral("FIGS1"));

    TGlyphClass *mark = NewClass(QString(), {5});
    set.GlyphClasses().CreateUniqueM2XClassName(*mark, true, true);
    EXPECT_EQ(mark->Name(), QStringLiteral("M2B_B__a"));
    // With the same glyph the second class arrives at the same name, and a number is appended
    // because that name is taken.
    TGlyphClass *mark2 = NewClass(QString(), {5});
    set.GlyphClasses().CreateUniqueM2XClassName(*mark2, true, true);
    EXPECT_EQ(mark2->Name(), QStringLiteral("M2B_B__a1"));

    NewClass(QStringLiteral("Caps"), {1});
    TGlyphClass *caps = NewClass(QStringLiteral("caps"), {2});
    // The two names differ only in case, which the ordinary look-up keeps apart but this call does
    // not; the later class gets the suffix.
    set.GlyphClasses().ForceUniqueCI();
    EXPECT_EQ(caps->Name(), QStringLiteral("caps_1"));
}

// The class list finds named classes through an index; every way a class can
// gain, lose or change its name, or stop or start being a single-glyph class,
// must leave the look-up where a scan of the list would find it.
TEST_F(Fixture, NameLookUpFollowsEveryChangeOfName)
{
    TGlyphClassList &classes = set.GlyphClasses();
    TGlyphClass *c = NewClass(QStringLiteral("alpha"), {1, 2});
    TGlyphClass *other = NewClass(QStringLiteral("other"), {3});
    // Goes through the look-up by name each time, so each check sees the state that the preceding
    // change left behind.
    auto found = [&](const char *aName) { return classes.GetClassByName(QString::fromLatin1(aName)); };

    c->SetName(QStringLiteral("beta"));
    EXPECT_EQ(found("alpha"), nullptr);
    EXPECT_EQ(found("beta"), c);
    EXPECT_EQ(classes.GetClassByFullName(QStringLiteral("@beta")), c);
    // The full name carries a leading @, and the same text without it is no full name.
    EXPECT_EQ(classes.GetClassByFullName(QStringLiteral("beta")), nullptr);
    EXPECT_EQ(found("BETA"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(classes.GetClassByNameCI(QStringLiteral("BETA")), c);

    // The blank makes the name invalid, and ForceValidName takes it out. That is a change of name
    // that does not come from the caller, and it has to reach the look-up as well.
    c->SetName(QStringLiteral("be ta"));
    c->ForceValidName();
    EXPECT_EQ(found("beta"), c);
    // Assign copies the name too, so from here on two classes are called "other", c at place 0 and
    // the original at place 1.
    c->Assign(other);
    EXPECT_EQ(found("beta"), nullptr);
    EXPECT_EQ(found("other"), c) << "of two classes of one name, the first in the list";
    // No name changes here, only the order, yet the answer must change because the first class in
    // the list wins.
    classes.Move(1, 0);
    EXPECT_EQ(found("other"), other);
    classes.Move(1, 0);
    // With c out of the look-up, the second class of that name must come forward; once c is a user
    // class again, it takes precedence by its place.
    c->SetSource(gcsSingle);
    EXPECT_EQ(found("other"), other) << "single-glyph classes are not found by name";
    c->SetSource(gcsUser);
    EXPECT_EQ(found("other"), c);

    // c may be gone after this, so it is not used again; the list now holds only the other class.
    classes.Remove(c);
    EXPECT_EQ(found("other"), other);
    classes.Delete(0);
    EXPECT_EQ(found("other"), nullptr);
    NewClass(QStringLiteral("gamma"), {4});
    // The argument is evaluated first, so "delta" is appended at place 1 and then also put at
    // place 0, where it displaces "gamma". The list holds it twice.
    classes.SetItem(0, NewClass(QStringLiteral("delta"), {6}));
    EXPECT_EQ(found("gamma"), nullptr);
    EXPECT_EQ(found("delta"), classes[0]);
    classes.Clear();
    EXPECT_EQ(found("delta"), nullptr);
    // Class0 is found by name even in an emptied list, as it is not one of the list's entries.
    EXPECT_EQ(found("class0"), classes.Class0());
}

// Equal classes are found through an index of their glyph lists; a class whose
// glyphs change, or that leaves the list, must be found exactly where a scan of
// the list would find it.
TEST_F(Fixture, ContentLookUpFollowsChangesOfGlyphsAndRemoval)
{
    TGlyphClassList &classes = set.GlyphClasses();
    TGlyphClass *c = NewClass(QStringLiteral("c"), {1, 2});
    TGlyphClass *other = NewClass(QStringLiteral("other"), {3, 4});
    // The probe is never added to the list. Its name and source differ from those of the classes
    // sought, so a match can come only from the glyphs and their order.
    auto found = [&](QList<int> aGlyphs) {
        TGlyphClass probe(&set, gcsFont);
        probe.AddGlyphByIDs(aGlyphs);
        return classes.FindByClass(probe);
    };

    EXPECT_EQ(found({1, 2}), c);
    EXPECT_EQ(found({2, 1}), nullptr) << "the order of the glyphs counts";
    c->AddGlyphByID(5);
    EXPECT_EQ(found({1, 2}), nullptr);
    EXPECT_EQ(found({1, 2, 5}), c);
    // Glyph 5 is already there, so this call must add nothing. The next appends 0, giving 1, 2, 5,
    // 0, and the sort yields 0, 1, 2, 5; a second 5 would make the check below fail.
    c->AddUniqueGlyphByID(5);
    c->AddGlyphByID(0);
    c->SortByGlyphId();
    EXPECT_EQ(found({0, 1, 2, 5}), c);
    // c takes over the glyphs 3 and 4, so its old list must no longer be found, and the two equal
    // classes are told apart only by their place.
    c->Assign(other);
    EXPECT_EQ(found({0, 1, 2, 5}), nullptr);
    EXPECT_EQ(found({3, 4}), c) << "of two equal classes, the first in the list";
    // Puts the other class first. The ForceByClass check below relies on this order when it
    // expects that class as the answer.
    classes.Move(1, 0);
    EXPECT_EQ(found({3, 4}), other);
    other->SetSource(gcsSingle);
    EXPECT_EQ(found({3, 4}), c) << "single-glyph classes are not found by content";
    other->SetSource(gcsUser);

    // ForceByClass answers an equal class instead of adding the new one.
    TGlyphClass *forced = nullptr;
    auto equal = std::make_unique<TGlyphClass>(&set, gcsFont);
    equal->AddGlyphByIDs({3, 4});
    // False means that nothing was added; the second argument then receives the class already in
    // the list.
    EXPECT_FALSE(classes.ForceByClass(std::move(equal), forced));
    EXPECT_EQ(forced, other);

    // A list sharing the classes follows their changes too.
    auto sharing = std::make_unique<TOpenTypeFeatureSet>(&font);
    // Both classes are used again after the sharing list has been destroyed, so they have to
    // survive it.
    c->Reference();
    other->Reference();
    sharing->GlyphClasses().AssignReferenced(classes);
    c->AddGlyphByID(7);
    TGlyphClass probe(&set, gcsFont);
    probe.AddGlyphByIDs({3, 4, 7});
    // The change was made on the class, not through either list, so the class has to inform both
    // lists that hold it.
    EXPECT_EQ(sharing->GlyphClasses().FindByClass(probe), c);
    sharing.reset();
    // The sharing list no longer exists; the change must reach the remaining list without touching
    // the destroyed one.
    c->AddGlyphByID(8);

    classes.Remove(other);
    // The other class was the last with exactly these glyphs: c has grown to 3, 4, 7, 8.
    EXPECT_EQ(found({3, 4}), nullptr);
    EXPECT_EQ(found({3, 4, 7, 8}), c);
    // As the new class is appended before it is set, it ends up at places 0 and 1, and c is
    // displaced.
    classes.SetItem(0, NewClass(QStringLiteral("d"), {9}));
    EXPECT_EQ(found({3, 4, 7, 8}), nullptr);
    EXPECT_EQ(found({9}), classes[0]);
    classes.Clear();
    EXPECT_EQ(found({9}), nullptr);
}

TEST_F(Fixture, ContentLookUpTakesBackAClassThatStopsBeingSingle)
{
    // A class held at two places, changed while it was a single-glyph class,
    // is found by its new glyphs once it is a named class again, and still
    // after one place lets go of it.
    TGlyphClassList &classes = set.GlyphClasses();
    TGlyphClass *c = NewClass(QStringLiteral("c"), {1, 2});
    NewClass(QStringLiteral("x"), {5});
    // Displaces "x", so that c stands at places 0 and 1.
    classes.SetItem(1, c);
    TGlyphClass probe(&set, gcsFont);
    c->SetSource(gcsSingle);
    // The glyph is added while the class is out of the content look-up. When it comes back it must
    // be entered under 1, 2, 3, not under the list it had when it left.
    c->AddGlyphByID(3);
    probe.AddGlyphByIDs({1, 2, 3});
    EXPECT_EQ(classes.FindByClass(probe), nullptr);
    c->SetSource(gcsUser);
    EXPECT_EQ(classes.FindByClass(probe), c);
    // Only one of the two places is given up, so the entry must stay.
    classes.Delete(1);
    EXPECT_EQ(classes.FindByClass(probe), c);
    c->SetSource(gcsSingle);
    // A remnant of the second place would still be found here.
    EXPECT_EQ(classes.FindByClass(probe), nullptr);
}

TEST_F(Fixture, NameLookUpFollowsStreamsCopiesAndSharedLists)
{
    TGlyphClass *kept = NewClass(QStringLiteral("kept"), {1, 2});
    // The source is changed after the class has joined the list, so the list has to drop it from
    // the name look-up at that moment.
    NewClass(QStringLiteral("single"), {3})->SetSource(gcsSingle);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    set.GlyphClasses().SaveClassesToProjectStream(stream);
    // Saving leaves the position behind the data, so the buffer is rewound before loading.
    stream.seek(0);
    TOpenTypeFeatureSet loaded(&font);
    loaded.GlyphClasses().LoadClassesFromProjectStream(stream, 14);
    ASSERT_NE(loaded.GlyphClasses().GetClassByName(QStringLiteral("kept")), nullptr);
    EXPECT_EQ(loaded.GlyphClasses().GetClassByName(QStringLiteral("kept"))->Glyphs(), kept->Glyphs());
    EXPECT_EQ(loaded.GlyphClasses().GetClassByName(QStringLiteral("single")), nullptr);

    TOpenTypeFeatureSet copy(&font);
    copy.GlyphClasses().Assign(set.GlyphClasses());
    // The copy already has two classes; merging the same two again adds one, which makes three.
    copy.GlyphClasses().Merge(set.GlyphClasses());
    // The named class is found by its name; the single-glyph one is not, so it comes again.
    EXPECT_EQ(copy.GlyphClasses().Count(), 3);

    // A list that shares the set's classes follows their renames, and a class
    // renamed after that list is gone does not report to it.
    kept->Reference();
    auto sharing = std::make_unique<TOpenTypeFeatureSet>(&font);
    sharing->GlyphClasses().AssignReferenced(set.GlyphClasses());
    kept->SetName(QStringLiteral("renamed"));
    EXPECT_EQ(sharing->GlyphClasses().GetClassByName(QStringLiteral("renamed")), kept);
    EXPECT_EQ(sharing->GlyphClasses().GetClassByName(QStringLiteral("kept")), nullptr);
    sharing.reset();
    kept->SetName(QStringLiteral("again"));
    EXPECT_EQ(set.GlyphClasses().GetClassByName(QStringLiteral("again")), kept);
}

TEST_F(Fixture, NumberedNamesReuseTheFirstFreedNumber)
{
    TGlyphClassList &classes = set.GlyphClasses();
    // Creates an unnamed class and lets the list number it, so each call shows which number is
    // free at that moment. The two glyphs keep the name from getting the glyph suffix seen further
    // down.
    auto numbered = [&] {
        TGlyphClass *c = NewClass(QString(), {30, 31});
        classes.CreateUniquePrefixedName(*c, QStringLiteral("SubstClass"));
        return c;
    };
    TGlyphClass *first = numbered();
    TGlyphClass *second = numbered();
    numbered();
    EXPECT_EQ(second->Name(), QStringLiteral("SubstClass2"));
    // Removing the class frees number 2 while 1 and 3 stay in use, so the next name fills the gap
    // instead of going on with 4.
    classes.Remove(second);
    EXPECT_EQ(numbered()->Name(), QStringLiteral("SubstClass2"));
    // A rename frees a number just as a removal does. After 1 is taken again, 1 to 3 are all in
    // use and the next is 4.
    first->SetName(QStringLiteral("x"));
    EXPECT_EQ(numbered()->Name(), QStringLiteral("SubstClass1"));
    EXPECT_EQ(numbered()->Name(), QStringLiteral("SubstClass4"));
    // A base that ends in a digit itself: freeing "SubstClass_g11" frees number 1 of "SubstClass_g1".
    TGlyphClass *g1 = NewClass(QString(), {1});
    classes.CreateUniquePrefixedName(*g1, QStringLiteral("SubstClass"));
    EXPECT_EQ(g1->Name(), QStringLiteral("SubstClass_g1"));
    TGlyphClass *g11 = NewClass(QString(), {1});
    classes.CreateUniquePrefixedName(*g11, QStringLiteral("SubstClass"));
    EXPECT_EQ(g11->Name(), QStringLiteral("SubstClass_g11"));
    TGlyphClass *g12 = NewClass(QString(), {1});
    classes.CreateUniquePrefixedName(*g12, QStringLiteral("SubstClass"));
    EXPECT_EQ(g12->Name(), QStringLiteral("SubstClass_g12"));
    // The digits at the end of _g11 can be divided in more than one way, as _g and 11 or as _g1
    // and 1. Freeing the name must count for the second reading too, or the next class would be
    // called _g13.
    classes.Remove(g11);
    TGlyphClass *reused = NewClass(QString(), {1});
    classes.CreateUniquePrefixedName(*reused, QStringLiteral("SubstClass"));
    EXPECT_EQ(reused->Name(), QStringLiteral("SubstClass_g11"));
}

TEST_F(Fixture, CountsAndContainment)
{
    TGlyphClass *a = NewClass(QStringLiteral("a"), {1, 2, 3});
    TGlyphClass *b = NewClass(QStringLiteral("b"), {1, 1, 2, 3});
    // GetCount adds up the glyphs of the classes, 3 + 4 = 7, repeats included; it is not the
    // number of classes.
    EXPECT_EQ(set.GlyphClasses().GetCount(), 7);
    // Counted separately: a glyph twice in b is not contained in a.
    EXPECT_FALSE(a->Contains(*b));
    EXPECT_TRUE(b->Contains(*a));
    EXPECT_EQ(set.GlyphClasses().GetClassByName(QStringLiteral("class0")), set.GlyphClasses().Class0());
}

TEST_F(Fixture, InvalidGlyphIdIsReported)
{
    QStringList seen;
    // The listener is shared by the whole program and refers to the local list, so it has to be
    // taken off again before the test ends.
    TWarningCollector::SetListener([&](const QString &t) { seen << t; });
    TGlyphClass *c = NewClass(QStringLiteral("x"), {500});
    TWarningCollector::SetListener({});
    // The bad id is not dropped but replaced, so the class still has one entry, glyph 0.
    EXPECT_EQ(c->Glyphs(), QList<int>{0});
    EXPECT_EQ(seen, QStringList{QStringLiteral("[fixed] invalid glyph id 500 → 0")});
}

TEST_F(Fixture, LookupKindsAndFlags)
{
    try {
        // Kind 16 must throw; without an exception, FAIL ends the test on the next line.
        set.AddLookup(16);
        FAIL();
    } catch (const EFeatureSetException &e) {
        EXPECT_STREQ(e.what(), "Unsupported Lookup type \"16\"");
    }
    TAbstractFeatureSetLookup *lookup = set.AddLookup(14);
    lookup->SetFilterClass(NewClass(QStringLiteral("f"), {3}));
    // The flag bit 0x0010 is not set by the caller: it follows the filter class, on when one is
    // given and off when it is taken away.
    EXPECT_EQ(lookup->Flags() & 0x0010, 0x0010);
    lookup->SetFilterClass(nullptr);
    EXPECT_EQ(lookup->Flags() & 0x0010, 0);
    // GSUB has lookup types 1 to 8. For 9 the result is still an object that can be asked, with
    // kind 0, not a null pointer.
    EXPECT_EQ(TOpenTypeFeatureSet::GetGSUBLookupType(&set, 9)->LookupKind(), 0);
}

// The sort puts larger classes first, here 5, 3, 1 and 0 glyphs. The empty class has no first
// glyph to compare, so the ordering must cope without one and place it last. The classes go in
// unsorted so that the result cannot come from their initial order.
TEST_F(Fixture, PairClassSortIsStrictWithEmptyClasses)
{
    TGlyphClassReferenceList list(&set);
    TGlyphClass *empty = NewClass(QStringLiteral("e"), {});
    TGlyphClass *one = NewClass(QStringLiteral("one"), {9});
    TGlyphClass *five = NewClass(QStringLiteral("five"), {4, 5, 6, 7, 8});
    TGlyphClass *three = NewClass(QStringLiteral("three"), {2, 3, 1});
    for (auto *c : {empty, one, five, three})
        list.Add(c);
    list.Sort4PairAdjustmentFormat2();
    EXPECT_EQ(list[0], five);
    EXPECT_EQ(list[1], three);
    EXPECT_EQ(list[2], one);
    EXPECT_EQ(list[3], empty);
}

TEST_F(Fixture, PrettyNamesNumberRepeatedTags)
{
    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("liga"));
    set.Features().CreatePrettyNames(true);
    EXPECT_TRUE(set.Features()[0]->Name().endsWith(QLatin1String("1")));
    EXPECT_TRUE(set.Features()[1]->Name().endsWith(QLatin1String("2")));
    EXPECT_NE(set.Features()[0]->Name(), set.Features()[1]->Name());
    EXPECT_FALSE(set.Features()[2]->Name().isEmpty());
}

// A font's features come in table order, GSUB before GPOS, without names;
// sorted, they stand in the natural order of the names they are given,
// and scripts and languages in tag order.
TEST_F(Fixture, PrettyNamesSortFeaturesByTheirNamesAndScriptsByTag)
{
    // The sorted case shows that names decide, not tags: by tag "liga" would stand before "mark".
    // Natural order puts ss02 before ss10, as numbers inside names compare by value. In tag order
    // DFLT comes first because capitals sort before small letters.
    const struct {
        bool sort;
        const char *features;
        const char *scripts;
    } cases[] = {
        {false, "liga ss10 ss02 kern mark", "latn:TRK,DEU DFLT: cyrl:"},
        {true, "kern mark liga ss02 ss10", "DFLT: cyrl: latn:DEU,TRK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sort);
        // Each case needs a fresh set, because naming and sorting change the set in place.
        TOpenTypeFeatureSet read(&font);
        for (const char *tag : {"liga", "ss10", "ss02", "kern", "mark"})
            read.AddFeature(Tag(tag));
        TOpenTypeFeatureScript *latn = read.Scripts().ForceByEnum(Tag("latn"));
        latn->ForceLanguage(Tag("TRK "));
        latn->ForceLanguage(Tag("DEU "));
        read.Scripts().ForceByEnum(Tag("DFLT"));
        read.Scripts().ForceByEnum(Tag("cyrl"));
        read.CreatePrettyNamesEx(true, c.sort);
        QStringList features, names, scripts;
        for (const auto &f : read.Features()) {
            features << TagSignatureToString(f->Tag());
            names << f->Name();
        }
        for (const auto &s : read.Scripts()) {
            QStringList languages;
            for (const auto &l : s->Languages())
                languages << TagSignatureToString(l->Tag()).trimmed();
            // Tags are padded with blanks to four characters, so the language tags are trimmed
            // before they are joined.
            scripts << TagSignatureToString(s->Tag()) + u':' + languages.join(u',');
        }
        EXPECT_EQ(features.join(u' '), QLatin1String(c.features));
        EXPECT_EQ(scripts.join(u' '), QLatin1String(c.scripts));
        // The names must have moved together with their features: the first is the name of "kern"
        // when sorted and of "liga" when not.
        EXPECT_EQ(names.first(), c.sort ? FeatureTagToShortName(Tag("kern")) : FeatureTagToShortName(Tag("liga")));
    }
}

// The designer commits its copy only when it differs: a moved anchor alone
// makes it differ.
TEST(FeatureSetContent, AMovedAnchorMakesTheCopyDiffer)
{
    TAnchorFont font;
    TOpenTypeFeatureSet set(&font);
    TAnchorClass *top = set.AnchorClasses().CreateClass(QStringLiteral("top"));
    // The ids are rebuilt after the class is created and before an anchor refers to it.
    set.AnchorClasses().RebuildIds();
    set.Anchors().ForceAnchor(1, top, false, 0, nullptr)->SetXCoord(300);
    TOpenTypeFeatureSet copy(&font);
    copy.AssignVX14(set);
    // Equality is asserted before the change, so the difference found at the end can come only
    // from the moved anchor.
    ASSERT_TRUE(copy.EqualContent(set));
    // The look-up uses the copy's own anchor class. The class pointer of the source set belongs to
    // a different object.
    TOTGPOSAnchor *anchor = copy.Anchors().FindAnchor(1, copy.AnchorClasses()[0], false, 0, nullptr);
    ASSERT_NE(anchor, nullptr);
    anchor->SetXCoord(310);
    EXPECT_FALSE(copy.EqualContent(set));
}

TEST_F(Fixture, CopyIsEqualContentAndCountsUnusedObjects)
{
    TGlyphClass *member = NewClass(QStringLiteral("m"), {1, 2});
    TGlyphClass *outer = NewClass(QStringLiteral("o"), {1, 2, 3});
    outer->SetComment(QStringLiteral("note"));
    outer->SubClasses().Add(member);
    set.AnchorClasses().CreateClass(QStringLiteral("top"));
    TAbstractFeatureSetLookup *used = set.AddLookup(11);
    used->AddSubTable();
    // This lookup and the "kern" feature below are left without a user on purpose, so that the
    // counters have something to report as 0.
    set.AddLookup(2);
    TOpenTypeFeature *liga = set.AddFeature(Tag("liga"));
    liga->Lookups().Add(used);
    set.AddFeature(Tag("kern"));
    // Only "liga" is reached from a language system, and only the first lookup from "liga".
    set.Scripts().ForceByEnum(Tag("latn"))->ForceLanguage(0)->Features().Add(liga);

    TOpenTypeFeatureSet copy(&font);
    copy.AssignVX14(set);
    EXPECT_TRUE(copy.EqualContent(set));
    // The counts are worked out on request, so this must run before RefCount is read. They count
    // uses within the set: one language for "liga", one feature for the first lookup.
    copy.UpdateReferenceCounters();
    EXPECT_EQ(copy.Features()[0]->RefCount(), 1);
    EXPECT_EQ(copy.Features()[1]->RefCount(), 0);
    EXPECT_EQ(copy.Lookups()[0]->RefCount(), 1);
    EXPECT_EQ(copy.Lookups()[1]->RefCount(), 0);
    copy.CreatePrettyNamesEx(true, false);
    // Lookups are named by a call of their own; the features' naming above is not relied on for
    // them.
    copy.Lookups().CreatePrettyNames(true);
    EXPECT_EQ(copy.Lookups()[0]->Name(), QStringLiteral("SingleSubstitution1"));

    // Merge keeps the receiver's own anchor classes and nothing else of its own.
    TOpenTypeFeatureSet receiver(&font);
    receiver.AnchorClasses().CreateClass(QStringLiteral("bottom"));
    receiver.AddFeature(Tag("smcp"));
    receiver.Merge(set);
    // The receiver's "bottom" and the merged "top" make two. The two features are "liga" and
    // "kern", while the receiver's "smcp" is gone.
    EXPECT_EQ(receiver.AnchorClasses().Count(), 2);
    EXPECT_EQ(receiver.Features().Count(), 2);
    EXPECT_EQ(receiver.Features().FindByTag(Tag("smcp")), nullptr);
}

TEST_F(Fixture, CloneAndMerge)
{
    TAbstractFeatureSetLookup *a = set.AddLookup(14);
    a->SetName(QStringLiteral("lig"));
    a->AddSubTable();
    a->AddSubTable();
    TAbstractFeatureSetLookup *b = set.AddLookup(14);
    // Clone duplicates the subtables and leaves the source as it was, which the merge below
    // depends on.
    b->Clone(*a);
    EXPECT_EQ(b->SubTables().Count(), 2);
    EXPECT_NE(b->SubTables()[0], a->SubTables()[0]);
    EXPECT_EQ(b->SubTables()[1]->Name(), QStringLiteral("Subtable 2"));
    TAbstractFeatureSetLookup *c = set.AddLookup(14);
    // MergeWith moves the subtables rather than copying them: they get c as their parent and a
    // name made of the source lookup's name and their number, and the source is left empty.
    c->MergeWith(*a);
    EXPECT_EQ(c->SubTables().Count(), 2);
    EXPECT_EQ(c->SubTables()[1]->Name(), QStringLiteral("lig_2"));
    EXPECT_EQ(c->SubTables()[1]->Parent(), c);
    EXPECT_EQ(a->SubTables().Count(), 0);
    // The kinds differ, 1 against 14, and subtables of one kind cannot be taken over by a lookup
    // of another, so Clone refuses.
    EXPECT_THROW(set.AddLookup(1)->Clone(*c), EFeatureSetException);
}

TEST_F(Fixture, DeletedObjectsStayAliveWhileReferenced)
{
    TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
    lookup->SetName(QStringLiteral("kept"));
    TOpenTypeFeature *feature = set.AddFeature(Tag("liga"));
    feature->Lookups().Add(lookup);
    // The set's list lets go of the lookup, but the feature still refers to it, and that reference
    // alone must keep the object alive.
    set.Lookups().Delete(0);
    EXPECT_EQ(feature->Lookups()[0]->Name(), QStringLiteral("kept"));
}

} // namespace

namespace {

TEST_F(Fixture, TagOrderAndFeatureFileOrder)
{
    for (const char *tag : {"latn", "DFLT", "cyrl"})
        set.Scripts().ForceByEnum(Tag(tag));
    set.Scripts().SortByTag();
    EXPECT_EQ(set.Scripts()[0]->Tag(), Tag("DFLT"));
    EXPECT_EQ(set.Scripts()[2]->Tag(), Tag("latn"));

    TLanguageSystems systems;
    // ForceByEnum answers the existing script for a known tag and creates "arab", which is missing
    // so far. Language tag 0 asks for the default language system.
    for (const char *tag : {"cyrl", "arab", "latn", "DFLT"})
        systems << set.Scripts().ForceByEnum(Tag(tag))->ForceLanguage(0);
    // Unlike the tag order above, feature file order puts DFLT first and latn second, and the
    // remaining scripts follow by tag.
    systems.SortByFea();
    QStringList order;
    for (auto *language : systems)
        order << TagSignatureToString(language->Parent()->Parent()->Tag());
    EXPECT_EQ(order, (QStringList{"DFLT", "latn", "arab", "cyrl"}));

    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("liga"));
    set.Features().CreatePrettyNames(true);
    // A tag that occurs once keeps the plain short name, without a number.
    EXPECT_EQ(set.Features()[2]->Name(), FeatureTagToShortName(Tag("liga")));
    const QString ss = FeatureTagToShortName(Tag("ss01"));
    // A name that already ends in a digit gets an underscore before its number; otherwise a final
    // 1 and the added 1 would read as 11.
    const QString base = ss.back().isDigit() ? ss + "_" : ss;
    EXPECT_EQ(set.Features()[0]->Name(), base + "1");
    EXPECT_EQ(set.Features()[1]->Name(), base + "2");
}

} // namespace
