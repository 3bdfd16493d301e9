// The glyph anchor store and its layers per master: finding and forcing,
// deletion with compaction, class replacement, interpolation of missing
// masters, the composite helpers and every stream form.
#include "AnchorFakes.h"

#include "layout/GlyphAnchors.h"
#include "model/outlines/PointSelection.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

// The members depend on their order: the set needs the font, and the classes need the set. As
// "top" is created before "bottom", the tests count on class id 0 for "top" and 1 for "bottom".
struct Store {
    TAnchorFont font;
    TOpenTypeFeatureSet set{&font};
    TGlyphAnchors &anchors = set.Anchors();
    TAnchorClass *top = set.AnchorClasses().CreateClass("top");
    TAnchorClass *bottom = set.AnchorClasses().CreateClass("bottom");

    // ForceAnchor makes whatever is missing on the way to the anchor, so a test can put anchors in
    // any order. A null master means the default master. The order of the calls matters to some
    // tests, as it sets the order of a glyph's sets.
    TOTGPOSAnchor *Put(int aGlyph, TAnchorClass *aClass, bool aMark, int aX, int aY, TFontMaster *aMaster = nullptr,
                       int aComponent = 0)
    {
        TOTGPOSAnchor *a = anchors.ForceAnchor(aGlyph, aClass, aMark, aComponent, aMaster);
        a->SetXCoord(qint16(aX));
        a->SetYCoord(qint16(aY));
        return a;
    }
    // Reads through InstanceNeededEx, which interpolates where the layer has no usable anchors of
    // its own, while FindAnchor shows only what is stored. Use this for the value a layer would
    // show, and FindAnchor to prove that something is or isn't there.
    QString At(int aGlyph, TAnchorClass *aClass, bool aMark, const TBaseLayer &aLayer, int aComponent = 0)
    {
        // The instance may own an interpolated layer, so it has to stay alive for as long as the
        // anchor pointer is used.
        const auto instance = anchors.InstanceNeededEx(aGlyph, aClass, aMark, aLayer);
        const TOTGPOSAnchor *a = instance->Layer()->Anchors().FindAnchor(aComponent);
        if (!IsValidAnchor(a))
            return QStringLiteral("-");
        return QStringLiteral("%1,%2").arg(a->XCoord()).arg(a->YCoord());
    }
};

} // namespace

TEST(AnchorStore, ForceFindAndDelete)
{
    Store s;
    s.Put(5, s.top, false, 100, 200);
    // The regular master and null reach the same layer. Bold has none, and a find neither makes
    // nor interpolates one, so it gives null.
    EXPECT_EQ(s.anchors.FindAnchor(5, s.top, false, 0, s.font.fRegular)->XCoord(), 100);
    EXPECT_EQ(s.anchors.FindAnchor(5, s.top, false, 0, nullptr)->YCoord(), 200);
    EXPECT_EQ(s.anchors.FindAnchor(5, s.top, false, 0, s.font.fBold), nullptr);
    EXPECT_EQ(s.anchors.FindAnchor(5, s.top, true, 0, nullptr), nullptr);
    EXPECT_EQ(s.anchors.FindAnchorById(5, 0, false, 0, nullptr)->XCoord(), 100);
    // A class id outside the list throws, unlike a missing anchor, which is only null.
    EXPECT_THROW(s.anchors.FindAnchorById(5, 7, false, 0, nullptr), EArgumentOutOfRangeException);

    // No layer for the bold master: nothing changes, nothing is reported.
    s.anchors.DeleteAnchor(5, s.top, false, 0, s.font.fBold);
    EXPECT_TRUE(s.font.fChanged.isEmpty());
    EXPECT_NE(s.anchors.ByGlyph(5), nullptr);
    // The only anchor: layer, set and container go.
    s.anchors.DeleteAnchor(5, s.top, false, 0, nullptr);
    // One entry for two calls: the deletion for the bold master found nothing and must not report
    // the glyph.
    EXPECT_EQ(s.font.fChanged, QList<int>{5});
    EXPECT_EQ(s.anchors.ByGlyph(5), nullptr);

    // Cursive anchors live in the list's cursive class.
    s.anchors.ForceEntry(7, nullptr)->SetXCoord(3);
    s.anchors.ForceExit(7, nullptr)->SetXCoord(9);
    EXPECT_EQ(s.anchors.FindAnchorSetEntry(7)->AnchorType(), atEntry);
    EXPECT_EQ(s.anchors.FindAnchorSetExit(7)->AnchorClassTypeName(), "Exit");
    EXPECT_EQ(s.anchors.FindExit(7, nullptr)->XCoord(), 9);
    // Entry and exit anchors do not count as mark anchors, even though glyph 7 has both.
    EXPECT_FALSE(s.anchors.GlyphHasMarkAnchors(7));
    s.Put(8, s.top, true, 0, 0);
    EXPECT_TRUE(s.anchors.GlyphHasMarkAnchors(8));

    // Both sets of glyph 7 belong to the cursive class, so its container is left empty and must go
    // with them.
    s.anchors.DeleteClassReferences(s.set.AnchorClasses().EntryExitClass());
    EXPECT_EQ(s.anchors.ByGlyph(7), nullptr);
}

TEST(AnchorStore, UsedAnchorCountAndReplaceClass)
{
    Store s;
    // The used count of a base set follows the glyph: three components here, though one anchor is
    // stored. A mark set counts 1 even on a ligature, and glyph 21, with no type set, is a plain
    // base.
    s.font.fTypes[20] = gotLigature;
    s.font.fComponents[20] = 3;
    s.Put(20, s.top, false, 1, 1);
    s.Put(20, s.top, true, 1, 1);
    EXPECT_EQ(s.anchors.FindAnchorSetBase(20, s.top)->UsedAnchorCount(), 3);
    EXPECT_EQ(s.anchors.FindAnchorSetMark(20, s.top)->UsedAnchorCount(), 1);
    s.Put(21, s.top, false, 1, 1);
    EXPECT_EQ(s.anchors.FindAnchorSetBase(21, s.top)->UsedAnchorCount(), 1);

    // Base sets of "top" and "above": the one later in the glyph's list stays.
    TAnchorClass *above = s.set.AnchorClasses().CreateClass("above");
    s.Put(30, s.top, false, 1, 1);
    s.Put(30, above, false, 2, 2);
    s.Put(30, s.top, true, 3, 3);
    // Glyph 30 has three sets before this call. The base set of "top" would collide with that of
    // "above" and is dropped, while the mark set has no rival and just changes class, which leaves
    // two.
    s.anchors.ReplaceAnchorClass(s.top, above);
    const TVarAnchorSetList &sets = s.anchors.ByGlyph(30)->VarAnchorSetList();
    ASSERT_EQ(sets.Count(), 2);
    EXPECT_EQ(s.anchors.FindAnchor(30, above, false, 0, nullptr)->XCoord(), 2);
    EXPECT_EQ(s.anchors.FindAnchor(30, above, true, 0, nullptr)->XCoord(), 3);
    EXPECT_EQ(s.anchors.FindAnchorSet(30, s.top, false), nullptr);

    // By glyph index, then each glyph's sets by class id.
    s.Put(2, s.bottom, false, 0, 0);
    // Put in the wrong order on purpose: glyph 2 comes after 30, and its "bottom" set before its
    // "top" set, so both levels of the sort have work to do.
    s.Put(2, s.top, true, 0, 0);
    // The ids are the sort key within a glyph, so they are brought up to date before sorting.
    s.set.RebuildIds();
    s.anchors.SortEx();
    QList<int> glyphs;
    for (const auto &c : s.anchors)
        glyphs << c->Glyph();
    EXPECT_EQ(glyphs, (QList<int>{2, 20, 21, 30}));
    EXPECT_EQ(s.anchors.ByGlyph(2)->VarAnchorSetList().Items(0)->AnchorClass(), s.top);
}

TEST(AnchorStore, LayersPerMaster)
{
    Store s;
    TFontMaster *regular = s.font.fRegular, *bold = s.font.fBold;
    // Halfway between the masters at 0 and 1: x is (100 + 300) / 2 = 200, and y is (200 + 201) / 2
    // = 200.5.
    TLayerInterpolated middle(TVarTuple{0.5});
    s.Put(5, s.top, false, 100, 200);
    s.Put(5, s.top, false, 300, 201, bold);
    EXPECT_EQ(s.At(5, s.top, false, middle), "200,200"); // 200.5 rounds to even
    EXPECT_EQ(s.At(5, s.top, false, *bold), "300,201");

    TVarAnchorLayers &layers = s.anchors.FindAnchorSetBase(5, s.top)->AnchorsLayers();
    int value = -1;
    // The value is written even when the answer is no: here the regular layer's 200, against 201
    // in bold. For component 1, which no layer has, it is set to 0.
    EXPECT_TRUE(layers.SameY(0, value) == false && value == 200);
    EXPECT_FALSE(layers.SameX(1, value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), drNone);

    // A disabled master is interpolated even with anchors of its own; a
    // master holding only NULL anchors is interpolated too.
    bold->SetEnabled(false);
    // With bold out of use the regular master is the only source left, so its 100,200 comes back
    // unchanged.
    EXPECT_EQ(s.At(5, s.top, false, *bold), "100,200");
    bold->SetEnabled(true);
    // The bold layer stays in the list but no longer holds a valid anchor. The instance must then
    // own a fresh interpolated layer and not hand out the stored one.
    layers.FindByLayer(bold)->Anchors().DeleteAnchor(0);
    const auto instance = layers.InstanceNeededEx(*bold);
    EXPECT_TRUE(instance->OwnsLayer());
    EXPECT_EQ(s.At(5, s.top, false, *bold), "100,200");

    // The default master's layer, else the first; nil when empty.
    TVarAnchorLayers only(&s.set);
    EXPECT_EQ(only.DefaultMaster(), nullptr);
    EXPECT_EQ(only.ContainsMasterMarkedForDeletion(), drAll);
    // Interpolation is asked for, but an empty list has no other master to draw on, so the new
    // layer has no anchors.
    EXPECT_TRUE(only.ForceMaster(bold, true)->Anchors().IsEmpty());
    EXPECT_EQ(only.DefaultMaster()->Master(), bold);
    only.ForceMaster(regular, false);
    EXPECT_EQ(only.DefaultMaster()->Master(), regular);
}

TEST(AnchorStore, ReinterpolateEqualsDeleteAndAdd)
{
    Store s;
    // This master lies halfway, at 0.5, and is added after bold, so it comes third in the font's
    // order in spite of its place on the axis.
    TFontMaster *black = s.font.fMasters.AddMaster(TVarTuple{0.5});
    s.Put(5, s.top, false, 100, 100);
    s.Put(5, s.top, false, 300, 500, s.font.fBold);
    // A value far off the line between the other two masters: if it took any part in the
    // interpolation, the result would not be 200,300.
    s.Put(5, s.top, false, 7, 7, black);
    TVarAnchorLayers &layers = s.anchors.FindAnchorSetBase(5, s.top)->AnchorsLayers();

    TVarAnchorLayers readded(&s.set);
    // Works on a copy, so that the layers still hold the 7,7 when Reinterpolate is tried on them.
    // The old layer is deleted before it is forced again, which makes the new one come from
    // regular and bold alone.
    readded.Assign(layers);
    readded.DeleteMaster(black);
    readded.ForceMaster(black, true);

    TVarAnchorLayerPrimary *again = layers.Reinterpolate(black);
    // The layer must be back in normal use afterwards. Its values are 100 + 0.5 * 200 = 200 and
    // 100 + 0.5 * 400 = 300.
    EXPECT_FALSE(again->Ignore());
    EXPECT_TRUE(again->Anchors().Matches(readded.FindByLayer(black)->Anchors()));
    EXPECT_EQ(again->Anchors().Items(0)->XCoord(), 200);
    EXPECT_EQ(again->Anchors().Items(0)->YCoord(), 300);

    // Missing masters get interpolated layers, in the font's master order.
    s.Put(6, s.top, false, 10, 10);
    s.Put(6, s.top, false, 30, 30, s.font.fBold);
    s.anchors.ForceIntersections();
    const TVarAnchorLayers &six = s.anchors.FindAnchorSetBase(6, s.top)->AnchorsLayers();
    ASSERT_EQ(six.Count(), 3);
    EXPECT_EQ(six.Items(2)->Master(), black);
    // Glyph 6 had no layer for this master, and gets 10 + 0.5 * 20 = 20.
    EXPECT_EQ(six.Items(2)->Anchors().Items(0)->XCoord(), 20);
}

TEST(AnchorStore, ComponentsAndMatching)
{
    Store s;
    TFontMaster *bold = s.font.fBold;
    s.Put(40, s.top, false, 10, 0, nullptr, 0);
    s.Put(40, s.top, false, 20, 0, nullptr, 1);
    s.Put(40, s.top, false, 25, 0, bold, 1);
    s.Put(41, s.top, false, 20, 0);
    s.Put(41, s.top, false, 25, 0, bold);
    s.Put(42, s.top, false, 20, 0);
    const TVarAnchorLayers &liga = s.anchors.FindAnchorSetBase(40, s.top)->AnchorsLayers();
    const TVarAnchorLayers &single = s.anchors.FindAnchorSetBase(41, s.top)->AnchorsLayers();
    // Every master has to agree: component 1 of the ligature is at 20 in regular and 25 in bold,
    // as in glyph 41. Component 0 is at 10 and fails.
    EXPECT_TRUE(single.MatchesComponent(liga, 1));
    EXPECT_FALSE(single.MatchesComponent(liga, 0));
    EXPECT_FALSE(s.anchors.FindAnchorSetBase(42, s.top)->AnchorsLayers().MatchesComponent(liga, 1)); // bold differs
    EXPECT_FALSE(liga.MatchesComponent(single, 0)); // two components

    TVarAnchorLayers built(&s.set);
    // Each call fills one component in the layers of its source. Regular ends up with two anchors,
    // and bold takes 25 from glyph 41 as its component 0.
    built.AssignToComponent(single, 0);
    built.AssignToComponent(s.anchors.FindAnchorSetBase(42, s.top)->AnchorsLayers(), 1);
    EXPECT_EQ(built.FindByLayer(s.font.fRegular)->Anchors().Count(), 2);
    EXPECT_EQ(built.FindByLayer(bold)->Anchors().Items(0)->XCoord(), 25);
}

TEST(AnchorStore, BestMarkClassIsImportantAndStable)
{
    Store s;
    s.Put(1, s.top, false, 0, 0);
    s.Put(1, s.bottom, false, 0, 0);
    s.Put(2, s.bottom, true, 0, 0);
    s.Put(2, s.top, true, 0, 0);
    // Glyph 2 lists "bottom" first, so "top" can't have won by the mark glyph's order: the
    // importance of the class comes before the order.
    EXPECT_EQ(s.anchors.GetBestMarkAnchorClass(0x0301, 1, 2), s.top);

    // Generated names are equally important: the mark glyph's order decides,
    // on every run.
    TAnchorClass *a1 = s.set.AnchorClasses().CreateUniqueClass();
    TAnchorClass *a2 = s.set.AnchorClasses().CreateUniqueClass();
    for (TAnchorClass *c : {a1, a2})
        s.Put(3, c, false, 0, 0);
    // The mark glyph lists a2 first and the base glyph a1 first, which shows whose order settles a
    // tie.
    s.Put(4, a2, true, 0, 0);
    s.Put(4, a1, true, 0, 0);
    for (int run = 0; run < 20; ++run)
        EXPECT_EQ(s.anchors.GetBestMarkAnchorClass(0, 3, 4), a2);
    // Glyph 99 has no anchors, so there is no class in common and the answer is null.
    EXPECT_EQ(s.anchors.GetBestMarkAnchorClass(0, 3, 99), nullptr);

    s.Put(5, s.bottom, false, 0, 0);
    s.Put(5, s.top, false, 0, 0);
    s.Put(5, s.top, true, 0, 0);
    // "bottom" is the first base set of glyph 5, but "top" is chosen because the glyph has a mark
    // set of that class too.
    const TMarkAnchorClasses pair = s.anchors.GetMarkAnchorClassesFallback(5);
    EXPECT_EQ(pair.AnchorClassBase, s.top);
    EXPECT_EQ(pair.AnchorClassMark, s.top);
    // Glyph 1 has base sets only: the mark class is null, and the base class is "bottom", the set
    // put last.
    const TMarkAnchorClasses alone = s.anchors.GetMarkAnchorClassesFallback(1);
    EXPECT_EQ(alone.AnchorClassBase, s.bottom);
    EXPECT_EQ(alone.AnchorClassMark, nullptr);
}

TEST(AnchorStore, CompositeHelpers)
{
    Store s;
    TFontMaster *regular = s.font.fRegular;
    s.Put(1, s.top, false, 100, 500);
    s.Put(1, s.bottom, true, 100, 0);
    TOTGPOSAnchor *keep = s.Put(9, s.bottom, false, 7, 7);
    keep->Lock(true);
    s.Put(9, s.top, false, 1, 1)->Lock(true);
    // Carries the base anchors of glyph 1 over to glyph 9, moved by 10.5 in x. The lock on the
    // "top" anchor doesn't hold it back: it gets the new place and comes out unlocked. The
    // "bottom" anchor stays as it was, since glyph 1 has "bottom" only as a mark.
    s.anchors.AssignKnownBaseMarks(1, 9, 0, 10.5, 0, nullptr);
    const TOTGPOSAnchor *carried = s.anchors.FindAnchor(9, s.top, false, 0, regular);
    EXPECT_EQ(carried->XCoord(), 110); // 110.5 rounds to even
    EXPECT_TRUE(carried->AutoAttach());
    EXPECT_FALSE(carried->Locked());
    EXPECT_TRUE(keep->Locked());
    EXPECT_EQ(keep->XCoord(), 7);
    // The source anchor is flagged as well, so the link can be seen from both glyphs.
    EXPECT_TRUE(s.anchors.FindAnchor(1, s.top, false, 0, regular)->UsedBy());
    EXPECT_EQ(s.anchors.FindAnchor(9, s.bottom, true, 0, regular), nullptr); // marks are not carried

    // A mark at (100, 0) on a base anchor at (300, 600): its own base anchors
    // follow by (200, 600).
    s.Put(10, s.top, false, 300, 600);
    s.Put(11, s.top, true, 100, 0);
    s.Put(11, s.top, false, 100, 400);
    s.anchors.AssignKnownMarkMarksCool(11, 10, s.top, 0);
    // From 100,400 by way of 200,600. The result takes the place of the 300,600 the mark was put
    // on, so a further mark would stack above this one.
    EXPECT_EQ(s.At(10, s.top, false, *regular), "300,1000");

    // A glyph taken as its own member changes nothing.
    const QByteArray before = Written([&](QIODevice &io) { s.anchors.SaveToUniversalStream(io, 1); });
    s.anchors.AssignKnownBaseMarks(1, 1, 1, 5, 5, nullptr);
    s.anchors.AssignKnownMarkMarksCool(1, 1, s.top, 0);
    EXPECT_EQ(Written([&](QIODevice &io) { s.anchors.SaveToUniversalStream(io, 1); }), before);

    s.anchors.ForceExit(12, nullptr)->SetXCoord(50);
    // Glyph 13 has no anchors yet, so its exit is made here, at 50 + 5.
    s.anchors.AssignKnownCursiveExit(12, 13, 5, 0, nullptr);
    EXPECT_EQ(s.anchors.FindExit(13, nullptr)->XCoord(), 55);
}

TEST(AnchorStore, SelectionQueries)
{
    Store s;
    s.Put(1, s.top, false, 100, 500);
    s.Put(1, s.top, false, 120, 480, nullptr, 1);
    s.Put(1, s.bottom, true, 100, 0);
    // The corners are given in reverse. Put in order, the area is 90..130 by 470..520, which takes
    // in both "top" anchors and leaves out the mark at 100,0.
    TDoubleRect rect{130, 520, 90, 470}; // normalised first
    TAnchorSelection selection;
    EXPECT_TRUE(s.anchors.AnchorsInRectangle(1, *s.font.fRegular, rect, &selection));
    EXPECT_EQ(selection.Count(), 2);
    // The selection is optional: with null, only the yes or no is wanted.
    EXPECT_TRUE(s.anchors.AnchorsInRectangle(1, *s.font.fRegular, rect, nullptr));
    EXPECT_FALSE(s.anchors.AnchorsInRectangle(1, *s.font.fRegular, TDoubleRect{0, 0, 10, 10}, nullptr));

    // The arguments are class id, mark role and component, so this is the "bottom" mark and it
    // exists. With the two found by the rectangle it makes the three that survive the check.
    selection.AddSelection(1, true, 0);
    selection.AddSelection(0, true, 0); // no such anchor
    selection.AddSelection(5, false, 0); // no such class
    s.anchors.ValidateSelection(1, selection, nullptr);
    EXPECT_EQ(selection.Count(), 3);
    EXPECT_FALSE(selection.AnchorSelectionExists(0, true, 0));
}

TEST(AnchorStore, StreamsRoundTrip)
{
    Store s;
    s.Put(5, s.top, false, 100, 200);
    // Component 2 without 0 and 1 leaves gaps in the bold layer, which the stream has to keep.
    s.Put(5, s.top, false, 300, 201, s.font.fBold, 2);
    s.Put(6, s.bottom, true, -4, 4);
    s.anchors.ForceEntry(7, s.font.fBold)->SetYCoord(12);
    s.set.RebuildIds();

    const QByteArray project = Written([&](QIODevice &io) { s.anchors.SaveToProjectStream(io); });
    // Has the same classes made in the same order, so the class ids in the stream mean the same
    // here.
    Store t;
    ReadFrom(project, [&](QIODevice &io) { t.anchors.LoadFromStreamVX14(io); });
    EXPECT_EQ(Written([&](QIODevice &io) { t.anchors.SaveToProjectStream(io); }), project);
    EXPECT_EQ(t.anchors.FindAnchor(5, t.top, false, 2, t.font.fBold)->XCoord(), 300);

    // Out-of-range glyph index or class id.
    QByteArray bad = project;
    // The stream starts with a four-byte count, so byte 4 is the low byte of the first glyph
    // index. 100 is the first value past the end, as indexes run from 0 to 99.
    bad[4] = char(100); // glyph 100 of 100
    EXPECT_THROW(ReadFrom(bad, [&](QIODevice &io) { t.anchors.LoadFromStreamVX14(io); }), EArgumentOutOfRangeException);

    // Undo of a deletion: only the glyphs about to go.
    EXPECT_EQ(Written([&](QIODevice &io) { s.anchors.SaveToUndoStream(io); }).toHex(), "00000000");
    s.font.fPending = {6};
    // Has to be saved before the deletion, while the anchors of glyph 6 are still there.
    const QByteArray undo = Written([&](QIODevice &io) { s.anchors.SaveToUndoStream(io); });
    s.anchors.DeleteMarkedGlyphs();
    EXPECT_EQ(s.anchors.ByGlyph(6), nullptr);
    ReadFrom(undo, [&](QIODevice &io) { s.anchors.LoadFromUndoStream(io); });
    EXPECT_EQ(s.anchors.FindAnchor(6, s.bottom, true, 0, nullptr)->XCoord(), -4);

    // Undo of a master deletion: the sets using that master.
    s.font.fBold->MarkForDeletion();
    const QByteArray masters = Written([&](QIODevice &io) { s.anchors.SaveToUndoStreamMasters(io); });
    s.anchors.DeleteMaster(s.font.fBold);
    // The entry in bold was all that glyph 7 had, so its container goes with the master and
    // loading has to make it again.
    EXPECT_EQ(s.anchors.ByGlyph(7), nullptr);
    ReadFrom(masters, [&](QIODevice &io) { s.anchors.LoadFromUndoStreamMasters(io); });
    EXPECT_EQ(s.anchors.FindEntry(7, s.font.fBold)->YCoord(), 12);
    EXPECT_EQ(s.anchors.FindAnchor(5, s.top, false, 2, s.font.fBold)->XCoord(), 300);
}

// Containers are found through an index by glyph; changes made to the list
// directly must leave the look-up where a scan would find it (the first
// container of a glyph).
TEST(AnchorStore, GlyphLookUpFollowsChangesOfTheList)
{
    Store s;
    // The address of this list identifies the container in the checks that follow.
    TVarAnchorSetList *five = s.anchors.ForceByGlyph(5);
    EXPECT_EQ(&s.anchors.ByGlyph(5)->VarAnchorSetList(), five);
    EXPECT_EQ(s.anchors.ForceByGlyph(5), five);

    // A second container for the same glyph, in front of the first. The index must now give this
    // one, and the other again once Move has swapped them.
    TAnchorContainer *twin = s.anchors.Insert(0, std::make_unique<TAnchorContainer>(&s.set, 5));
    EXPECT_EQ(s.anchors.ByGlyph(5), twin);
    s.anchors.Move(0, 1);
    EXPECT_EQ(&s.anchors.ByGlyph(5)->VarAnchorSetList(), five);
    // The caller owns the extracted container. It is no longer in the list, so the look-up has to
    // fall back to the twin.
    const std::unique_ptr<TAnchorContainer> taken = s.anchors.Extract(0);
    EXPECT_EQ(s.anchors.ByGlyph(5), twin);
    s.anchors.Delete(0);
    EXPECT_EQ(s.anchors.ByGlyph(5), nullptr);
    // Fills the index again, so that Clear has an entry to forget.
    s.anchors.ForceByGlyph(6);
    s.anchors.Clear();
    EXPECT_EQ(s.anchors.ByGlyph(6), nullptr);
}

TEST(AnchorStore, ClipboardStreams)
{
    Store s;
    s.Put(5, s.top, false, 101, -3);
    s.Put(5, s.top, false, 50, 60, s.font.fBold);
    s.anchors.ForceExit(5, nullptr)->SetXCoord(8);
    // The clip doesn't carry the glyph index, which is why it can be loaded into glyph 9 below and
    // saved from there as the same bytes.
    const QByteArray clip = Written([&](QIODevice &io) { s.anchors.SaveToUniversalStream(io, 5); });

    struct Case {
        double scale;
        // Halves round to even: at scale 0.5, 101 becomes 50.5 and then 50, and -3 becomes -1.5
        // and then -2.
        const char *regular, *bold;
    } cases[] = {{1, "101,-3", "50,60"}, {2, "202,-6", "100,120"}, {0.5, "50,-2", "25,30"}};
    for (const Case &c : cases) {
        Store t;
        // An anchor of a class the clip lacks, to show that pasting clears the glyph first.
        t.Put(9, t.bottom, false, 1, 1);
        ReadFrom(clip, [&](QIODevice &io) { t.anchors.LoadFromUniversalStream(io, 9, c.scale); });
        EXPECT_EQ(t.At(9, t.top, false, *t.font.fRegular), c.regular) << c.scale;
        EXPECT_EQ(t.At(9, t.top, false, *t.font.fBold), c.bold) << c.scale;
        EXPECT_EQ(t.anchors.FindAnchorSetBase(9, t.bottom), nullptr); // replaced, not merged
        EXPECT_EQ(t.anchors.FindExit(9, nullptr)->XCoord(), 8 * c.scale);
        // The bytes match the clip only at scale 1; at any other scale here the coordinates
        // differ.
        EXPECT_EQ(Written([&](QIODevice &io) { t.anchors.SaveToUniversalStream(io, 9); }) == clip, c.scale == 1);
    }
    EXPECT_EQ(Written([&](QIODevice &io) { s.anchors.SaveToUniversalStream(io, 77); }).toHex(), "00000000");

    // One master only: the bold layer is replaced, the regular one stays.
    Store u;
    u.Put(5, u.top, false, 1, 1);
    u.Put(5, u.top, false, 2, 2, u.font.fBold);
    // Saved from regular and loaded into bold: the target master is the one passed to the load,
    // not the one the anchors came from.
    const QByteArray one =
        Written([&](QIODevice &io) { s.anchors.SaveToUniversalStreamInstance(io, 5, *s.font.fRegular); });
    ReadFrom(one, [&](QIODevice &io) { u.anchors.LoadFromUniversalStreamInstance(io, 5, 1, u.font.fBold); });
    EXPECT_EQ(u.At(5, u.top, false, *u.font.fRegular), "1,1");
    EXPECT_EQ(u.At(5, u.top, false, *u.font.fBold), "101,-3");

    // Present, absent, absent loads as one anchor.
    TVarAnchorLayerPrimary layer(s.font.fRegular);
    ReadFrom(QByteArray::fromHex("03000000" "01" "05000000" "06000000" "00" "00"),
             [&](QIODevice &io) { layer.LoadFromUniversalStream(io, 1); });
    // The absent entries at the end are dropped, so they don't count as components.
    EXPECT_EQ(layer.Anchors().Count(), 1);
    // A paste scale that leaves the 16-bit range stops at its edge.
    ReadFrom(QByteArray::fromHex("01000000" "01" "204e0000" "e0b1ffff"),
             [&](QIODevice &io) { layer.LoadFromUniversalStream(io, 2); });
    // Scale 2 takes one coordinate above the range and the other below it. Each must stop at its
    // own edge and not wrap round to the other sign.
    EXPECT_EQ(layer.Anchors().Items(0)->XCoord(), 32767);
    EXPECT_EQ(layer.Anchors().Items(0)->YCoord(), -32768);
}

TEST(AnchorStore, AssignAndImportBetweenSets)
{
    Store s;
    s.Put(5, s.top, false, 100, 200);
    s.anchors.ForceExit(5, s.font.fBold)->SetXCoord(9);
    // A second set on the same font, with a class of its own already there, so a class can't be
    // matched merely by its place in the list.
    TOpenTypeFeatureSet copy(&s.font);
    copy.AnchorClasses().CreateClass("other");
    copy.Anchors().Assign(s.anchors);
    TAnchorClass *top = copy.AnchorClasses().FindClass("top");
    ASSERT_NE(top, nullptr);
    // The class must be the copy's own object: a pointer to the source's class would tie the two
    // sets together.
    EXPECT_NE(top, s.top);
    EXPECT_EQ(copy.Anchors().FindAnchor(5, top, false, 0, nullptr)->YCoord(), 200);
    EXPECT_EQ(copy.Anchors().FindExit(5, s.font.fBold)->XCoord(), 9);

    Store other;
    other.Put(5, other.top, false, 1, 1); // glyph "a" in both fonts
    other.Put(6, other.bottom, true, 2, 2);
    // Glyph 5 gets the source's regular values as its bold ones, while its own regular layer isn't
    // the target.
    other.anchors.ImportMaster(other.font.fBold, s.anchors, s.font.fRegular);
    EXPECT_EQ(other.At(5, other.top, false, *other.font.fBold), "100,200");
    // The source has no anchors for glyph 6, but the glyph still gets a bold layer.
    EXPECT_TRUE(other.anchors.FindAnchorSetMark(6, other.bottom)->AnchorsLayers().FindByLayer(other.font.fBold));
}

TEST(AnchorStoreFuzz, StreamReaders)
{
    Store s;
    s.Put(5, s.top, false, 100, 200);
    s.Put(5, s.top, false, 300, 201, s.font.fBold, 2);
    s.Put(6, s.bottom, true, -4, 4);
    s.set.RebuildIds();
    // Without waiting glyphs and a marked master, the two undo samples would hold no anchors to
    // mutate.
    s.font.fPending = {5, 6};
    s.font.fBold->MarkForDeletion();
    // The position in this array is the kind in the switch below, so a new sample needs its case
    // at the same place and a new divisor in the loop.
    const QByteArray samples[] = {
        Written([&](QIODevice &io) { s.anchors.SaveToProjectStream(io); }),
        Written([&](QIODevice &io) { s.anchors.SaveToUndoStream(io); }),
        Written([&](QIODevice &io) { s.anchors.SaveToUndoStreamMasters(io); }),
        Written([&](QIODevice &io) { s.anchors.SaveToUniversalStream(io, 5); }),
        Written([&](QIODevice &io) { s.set.AnchorClasses().SaveToStreamVX14(io); }),
        QByteArray::fromHex("03000000" "01000000" "4300" "02000000" "74006f00" "00000000"),
        Written([&](QIODevice &io) {
            // Layer 1 is bold, as regular was put first. Its only anchor is component 2, so the
            // sample has gaps in it.
            s.anchors.FindAnchorSetBase(5, s.top)->AnchorsLayers().Items(1)->Anchors().SaveToStream(io);
        }),
    };
    // The fixed seed repeats the same inputs on every run, so a failing round can be found again.
    std::mt19937 rng(24);
    // 4200 rounds over seven kinds give each reader 600 inputs.
    for (int i = 0; i < 4200; ++i) {
        const int kind = i % 7;
        // A new store each round, so that a half-finished load can't affect the next one.
        Store t;
        const QByteArray input = MutateSample(rng, samples[kind]);
        // A reader may refuse damaged input with an Exception or may accept it; both pass. What
        // this looks for is a crash or some other kind of exception.
        try {
            ReadFrom(input, [&](QIODevice &io) {
                switch (kind) {
                case 0: t.anchors.LoadFromStreamVX14(io); break;
                case 1: t.anchors.LoadFromUndoStream(io); break;
                case 2: t.anchors.LoadFromUndoStreamMasters(io); break;
                // The scale is not 1, so the damaged coordinates go through the scaling as well.
                case 3: t.anchors.LoadFromUniversalStream(io, 3, 1.5); break;
                case 4: t.set.AnchorClasses().LoadFromStreamVX14(io); break;
                case 5: t.set.AnchorClasses().LoadFromStreamVX13(io); break;
                default: {
                    TOTGPOSAnchorList list;
                    list.LoadFromStream(io);
                    break;
                }
                }
            });
        } catch (const Exception &) {
        }
    }
}
