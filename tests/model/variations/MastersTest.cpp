// Masters and base layers: default-master rules, creation and forcing,
// unique names, colours, the current-layer holder and the metrics at a layer.
#include "VariationTestHelpers.h"

#include "model/variations/BaseLayerInstance.h"
#include "model/variations/DSLocation.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// The fixture starts without axes. Each test adds them before its first master, because tuples and
// coordinates have one value for each axis.
struct MasterFixture : ::testing::Test {
    TVariationAxes axes;
    TFontMasters masters{axes};

    TFontMaster *AddAt(const TVarTuple &aTuple, const QString &aName)
    {
        TFontMaster *master = masters.AddMaster(aTuple);
        master->SetName(aName);
        return master;
    }
};

} // namespace

TEST_F(MasterFixture, DeletingTheDefaultMakesTheFirstRemainingMasterDefaultAndPrimary)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *regular = masters.AddDefault();
    regular->Metrics().SetxHeight(500);
    TFontMaster *sparse = masters.NewMaster(TVarTuple{0.5}, false);
    masters.ForceIntermediate(sparse);
    // Brings the intermediate master to the front, so the default is now at index 1 and is the one
    // deleted next.
    masters.Move(1, 0);
    masters.DeleteMaster(1);
    EXPECT_EQ(masters.DefaultMaster(), sparse);
    // The remaining master was only an intermediate one before. As the default it has to be
    // primary.
    EXPECT_TRUE(sparse->IsPrimary());
    EXPECT_EQ(sparse->ItemIndex(), 0);
    // The last master cannot be deleted, so there is a default master at all times while masters
    // are being deleted.
    EXPECT_THROW(masters.DeleteMaster(0), EArgumentOutOfRangeException);
}

TEST_F(MasterFixture, AddMasterCopiesTheDefaultMetricsInsertMasterStartsUpright)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *regular = masters.AddDefault();
    EXPECT_TRUE(regular->Selected());
    EXPECT_TRUE(regular->IsDefault());
    regular->Metrics().SetCapHeight(700);
    // Set to 0 so that a copy can be told from a fresh start: the inserted master below shows 1,
    // the value of an upright caret, and not the 0 of the default.
    regular->Metrics().SetCaretSlopeRise(0);
    regular->MetricsEx().SetAscender(950);

    TFontMaster *bold = masters.AddMaster(TVarTuple{1});
    EXPECT_EQ(bold->Metrics().CapHeight(), 700);
    EXPECT_EQ(bold->MetricsEx().Ascender(), 950);
    // The normalized position 1 is the axis maximum, 900.
    EXPECT_FLOAT_EQ(bold->Coordinates().at(0), 900);

    TFontMaster *inserted = masters.InsertMaster(0);
    EXPECT_EQ(inserted->Metrics().CapHeight(), 0);
    EXPECT_EQ(inserted->Metrics().CaretSlopeRise(), 1);
    EXPECT_EQ(inserted->Metrics().VertCaretSlopeRise(), 1);
    EXPECT_EQ(inserted->ItemIndex(), 0);
    // Inserting at the front renumbers the masters behind it.
    EXPECT_EQ(regular->ItemIndex(), 1);
}

TEST_F(MasterFixture, ForceMasterFindsOrCreatesAndNeutralizes)
{
    // The minimum equals the default, so this axis has no negative side.
    AddAxis(axes, "wght", 400, 400, 900);
    AddAxis(axes, "wdth", 50, 100, 200);
    masters.AddDefault();
    TFontMaster *bold = AddAt(TVarTuple{1, 0}, QStringLiteral("Bold"));

    // Off by 0.00001 on the second axis, which still counts as the same location: the master is
    // found and none is added.
    TVarTuple existing{1, 0.00001};
    EXPECT_EQ(masters.ForceMaster(existing, false), bold);
    EXPECT_EQ(masters.Count(), 2);

    // The weight axis has no positions below its default, so -0.5 is set to 0 while -1 on the
    // width axis stays. The tuple has to be a variable because the call changes it.
    TVarTuple belowMinimum{-0.5, -1};
    TFontMaster *condensed = masters.ForceMaster(belowMinimum, true);
    EXPECT_EQ(belowMinimum, (TVarTuple{0, -1})) << "the caller's tuple is neutralized in place";
    EXPECT_TRUE(condensed->IsPrimary()) << "on an axis";

    // Away from the default on both axes, so the new master is only an intermediate one, while the
    // one before lies on a single axis and is primary.
    TVarTuple corner{1, 1};
    EXPECT_EQ(masters.ForceMaster(corner, false)->LayerType(), ltIntermediateMaster);
    EXPECT_EQ(masters.Count(), 4);
}

TEST_F(MasterFixture, UniqueNames)
{
    AddAxis(axes, "wght", 100, 400, 900);
    masters.AddDefault()->SetName(QStringLiteral("Bold"));
    AddAt(TVarTuple{0.5}, QStringLiteral("Bold"));
    AddAt(TVarTuple{1}, QStringLiteral("Bold"));
    masters.ForceUniqueNames();
    QStringList names;
    for (const auto &m : masters)
        names << m->Name();
    // The first master keeps the name, and the later ones get the next free number.
    EXPECT_EQ(names, (QStringList{"Bold", "Bold (1)", "Bold (2)"}));

    TFontMaster *m = AddAt(TVarTuple{-1}, QStringLiteral("Light"));
    masters[2]->SetName(QStringLiteral("Bold"));
    masters[1]->SetName(QStringLiteral("Bold (1)"));
    masters[0]->SetName(QStringLiteral("Regular"));
    // "Bold" is taken by the third master and "Bold (1)" by the second, so the number goes on to
    // 2.
    masters.ForceUniqueName(m, QStringLiteral("Bold"));
    EXPECT_EQ(m->Name(), QStringLiteral("Bold (2)"));
}

TEST_F(MasterFixture, ColoursFollowThePaletteByItemIndex)
{
    AddAxis(axes, "wght", 100, 400, 900);
    masters.AddDefault();
    // Thirteen masters at different positions join the default. With fourteen in all the palette
    // of twelve colours starts again: the last two expected values equal the first two.
    for (int i = 1; i < 14; ++i)
        masters.AddMaster(TVarTuple{i / 14.0});
    masters.ForceColors();
    const TAlphaColor expected[] = {0xFFB94030, 0xFF558416, 0xFF2A3BAB, 0xFFB24A90, 0xFFB19C1D, 0xFF497D87, 0xFFDC762E,
                                    0xFFA66712, 0xFF5E3DB7, 0xFFE9BC30, 0xFF9DBA24, 0xFF5083DE, 0xFFB94030, 0xFF558416};
    for (int i = 0; i < masters.Count(); ++i)
        EXPECT_EQ(masters[i]->Color(), expected[i]) << i;
}

TEST_F(MasterFixture, NextAndPreviousLayerWrapAround)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *first = masters.AddDefault();
    TFontMaster *last = masters.AddMaster(TVarTuple{1});
    // This layer is not in the list. The search for its successor starts at the first master, and
    // it fails only when there are no masters left.
    TLayerInterpolated elsewhere(TVarTuple{0.3});
    EXPECT_EQ(masters.FindNextLayer(last), first);
    EXPECT_EQ(masters.FindPreviousLayer(first), last);
    EXPECT_EQ(masters.FindNextLayer(&elsewhere), first);
    masters.ClearFull();
    EXPECT_THROW(masters.FindNextLayer(&elsewhere), EArgumentOutOfRangeException);
}

TEST_F(MasterFixture, ForceIntersectionsAddsEveryCornerAndPosition)
{
    AddAxis(axes, "wght", 100, 400, 900);
    masters.AddDefault();
    // Moves the default master to the lower end of the axis, so that the default position 400 is
    // free.
    masters.DefaultMaster()->SetCoordinates(TVarCoordinates{100});
    masters.AddMaster(TVarTuple{1});
    // Of the three positions 100, 400 and 900 the first and the last are taken, so just one master
    // is added, at the end of the list.
    masters.ForceIntersections(TVarCoordinates{100}, TVarCoordinates{400}, TVarCoordinates{900});
    ASSERT_EQ(masters.Count(), 3);
    EXPECT_FLOAT_EQ(masters[2]->Coordinates().at(0), 400);
    EXPECT_TRUE(masters[2]->IsPrimary());
    EXPECT_EQ(masters[2]->ItemIndex(), 2);

    // Two axes: the corners and the existing positions combine.
    TVariationAxes axes2;
    AddAxis(axes2, "wght", 100, 400, 900);
    AddAxis(axes2, "wdth", 75, 100, 100);
    TFontMasters grid(axes2);
    grid.AddDefault();
    // Three weights and two widths, since the default width is also the maximum, give 3 * 2 = 6
    // positions. The default master already stands on one of them.
    grid.ForceIntersections(TVarCoordinates{100, 75}, TVarCoordinates{400, 100}, TVarCoordinates{900, 100});
    EXPECT_EQ(grid.Count(), 6);
}

TEST_F(MasterFixture, LocationsMatchThroughTheValueMaps)
{
    // The pairs map user values to design values. Coordinates are kept in design units, so the
    // default weight 400 shows as 90.
    TVariationAxis *weight = AddAxis(axes, "wght", 100, 400, 900, {{100, 20}, {400, 90}, {900, 200}});
    AddAxis(axes, "wdth", 50, 100, 200);
    TFontMaster *regular = masters.AddDefault();
    regular->SetName(QStringLiteral("Regular"));
    EXPECT_FLOAT_EQ(regular->Coordinates().at(0), 90);

    TDSLocation location;
    location.SetName(QStringLiteral("Regular"));
    // No axis has this tag, so the value does not take part in the match.
    location.AddAxisValue(TTag("XXXX"), luUser, psNone, 5);
    EXPECT_TRUE(regular->MatchLocation(location)) << "no wght value: the design default 90";

    TDSLocation bold;
    bold.SetName(QStringLiteral("Bold"));
    bold.AddAxisValue(TTag("wght"), luUser, psNone, 900);
    EXPECT_EQ(masters.FindByLocation(bold, false), nullptr);
    // The user weight 900 maps to the design value 200, which is the normalized position 1. The
    // location says nothing about the width, so that axis takes its default 100.
    TFontMaster *created = masters.ForceByLocation(bold, false);
    EXPECT_EQ(created->Name(), QStringLiteral("Bold"));
    EXPECT_FLOAT_EQ(created->Coordinates().at(0), 200);
    EXPECT_FLOAT_EQ(created->Coordinates().at(1), 100);
    EXPECT_DOUBLE_EQ(created->Tuple().at(0), 1);
    // The same location now leads to the master just made, with the name compared as well.
    EXPECT_EQ(masters.ForceByLocation(bold, true), created);

    TDSLocation sameLocation;
    sameLocation.SetName(QStringLiteral("Other"));
    // A location without values means the default position. With false the position alone decides;
    // with true the name has to match too, and "Other" matches none.
    EXPECT_EQ(masters.FindByLocation(sameLocation, false), regular);
    EXPECT_EQ(masters.FindByLocation(sameLocation, true), nullptr);
    (void)weight;
}

TEST_F(MasterFixture, AssignPicksTheDefaultByName)
{
    AddAxis(axes, "wght", 100, 400, 900);
    masters.AddDefault()->SetName(QStringLiteral("Regular"));
    AddAt(TVarTuple{1}, QStringLiteral("Bold"));
    // The default is now the second master, so the copy cannot simply take its first one. It has
    // masters of its own and finds the default among them by the name "Bold".
    masters.SetDefaultMaster(masters[1]);
    TFontMasters copy(axes);
    copy.Assign(masters);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.DefaultMaster(), copy[1]);

    EXPECT_TRUE(copy[1]->IsPrimary());
    EXPECT_EQ(copy[1]->Owner(), &copy);
}

TEST_F(MasterFixture, MetricsInstanceSharesPrimaryMetricsAndOwnsInterpolatedOnes)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *regular = masters.AddDefault();
    regular->Metrics().SetxHeight(500);
    TFontMaster *sparse = AddAt(TVarTuple{0.5}, QStringLiteral("Sparse"));
    masters.ForceIntermediate(sparse);

    // A primary master has its own metrics, so the result only refers to them, and a value set
    // through it reaches the master.
    const auto shared = masters.MetricsNeeded(*regular);
    EXPECT_FALSE(shared->OwnsLayer());
    shared->Metrics().SetxHeight(510);
    EXPECT_EQ(regular->Metrics().xHeight(), 510);

    // An intermediate master has no metrics of its own. They are interpolated at its position, and
    // the result owns the layer that holds them.
    const auto owned = masters.MetricsNeeded(*sparse);
    EXPECT_TRUE(owned->OwnsLayer());
    EXPECT_EQ(owned->Metrics().LayerType(), ltInterpolated);
    EXPECT_EQ(owned->Metrics().Tuple(), sparse->Tuple());

    TLayerInterpolated elsewhere(TVarTuple{-0.25});
    EXPECT_TRUE(masters.MetricsNeeded(elsewhere)->OwnsLayer());
    EXPECT_EQ(regular->Metrics().LayerType(), ltPrimaryMaster);
    // The same address, not just the same value: the metrics refer to the tuple of their master
    // and so follow it when it moves.
    EXPECT_EQ(&regular->Metrics().Tuple(), &regular->Tuple());
}

TEST_F(MasterFixture, ReinterpolateReplacesAPrimaryMastersMetrics)
{
    AddAxis(axes, "wght", 100, 400, 900);
    masters.AddDefault()->Metrics().SetCapHeight(700);
    TFontMaster *bold = AddAt(TVarTuple{1}, QStringLiteral("Bold"));
    bold->Metrics().SetCapHeight(720);
    masters.InvalidateInstance();
    EXPECT_TRUE(masters.HasVariableMetrics());
    // The new values come from the other masters only. Here that is the default alone, so 720
    // gives way to 700 and nothing varies any more.
    masters.Reinterpolate(bold);
    EXPECT_TRUE(bold->IsPrimary());
    EXPECT_EQ(bold->Metrics().CapHeight(), 700);
    EXPECT_FALSE(masters.HasVariableMetrics());
}

TEST_F(MasterFixture, NormalizeCaretClearsTheOffsetOfAnUprightCaret)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *upright = masters.AddDefault();
    upright->Metrics().SetCaretOffset(12);
    TFontMaster *italic = AddAt(TVarTuple{1}, QStringLiteral("Italic"));
    // With a run other than 0 the caret is slanted and its offset is kept. The other master has
    // run 0, and there the offset is cleared.
    italic->Metrics().SetCaretSlopeRun(200);
    italic->Metrics().SetCaretOffset(12);
    masters.NormalizeCaret();
    EXPECT_EQ(upright->Metrics().CaretOffset(), 0);
    EXPECT_EQ(italic->Metrics().CaretOffset(), 12);
}

TEST_F(MasterFixture, AxisEditsChangeEveryMastersLocation)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *regular = masters.AddDefault();
    TFontMaster *bold = AddAt(TVarTuple{1}, QStringLiteral("Bold"));
    // The new axis goes in front, and each master gets 0 for it in the tuple and in the
    // coordinates alike: {1} becomes {0, 1} and {900} becomes {0, 900}.
    masters.AddVariationAxis(0);
    EXPECT_EQ(bold->Tuple(), (TVarTuple{0, 1}));
    EXPECT_EQ(bold->Coordinates(), (TVarCoordinates{0, 900}));
    masters.MoveVariationAxis(0, 1);
    EXPECT_EQ(bold->Tuple(), (TVarTuple{1, 0}));
    // Takes out the added axis again, which now stands second. One axis is left, so index 3 is out
    // of range.
    masters.DeleteVariationAxis(1);
    EXPECT_EQ(regular->Tuple(), (TVarTuple{0}));
    EXPECT_THROW(masters.DeleteVariationAxis(3), EArgumentOutOfRangeException);
}

TEST_F(MasterFixture, SortByTagsOrdersByCoordinatesThenName)
{
    AddAxis(axes, "wght", 100, 400, 900);
    masters.AddDefault()->SetName(QStringLiteral("Regular"));
    // Both masters stand at the same position and are added against the order of their names, so
    // only the comparison by name can put "Thin A" first.
    AddAt(TVarTuple{-1}, QStringLiteral("Thin B"));
    AddAt(TVarTuple{-1}, QStringLiteral("Thin A"));
    masters.SortByTags();
    EXPECT_EQ(masters[0]->Name(), QStringLiteral("Thin A"));
    EXPECT_EQ(masters[1]->Name(), QStringLiteral("Thin B"));
    EXPECT_EQ(masters[2]->ItemIndex(), 2);
}

TEST(BaseLayer, AsMasterRefusesOtherLayers)
{
    TLayerInterpolated layer(TVarTuple{0.5});
    // Caught by hand because the message is compared as well, not just the type of the exception.
    try {
        layer.AsMaster();
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error TBaseLayer.GetAsMaster but no master!"));
    }
    EXPECT_FALSE(layer.IsDefault());
    EXPECT_FALSE(layer.IsVisible());
    // The new axis is appended, giving {0.5, 0}; moving it to the front gives {0, 0.5}.
    layer.AddVariationAxis(-1);
    layer.MoveVariationAxis(1, 0);
    EXPECT_EQ(layer.Tuple(), (TVarTuple{0, 0.5}));
}

TEST(BaseLayerInstance, CopiesInterpolatedLayersAndReferencesMasters)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMasters masters(axes);
    TFontMaster *regular = masters.AddDefault();

    TBaseLayerInstance current;
    TLayerInterpolated layer(TVarTuple{0.5});
    // An interpolated layer is copied, so the holder does not depend on how long the caller's
    // object lives. Matches therefore goes by the location and not by the address.
    current.SetLayer(&layer);
    EXPECT_TRUE(current.OwnsLayer());
    EXPECT_NE(current.Layer(), &layer);
    EXPECT_TRUE(current.Matches(&layer));
    EXPECT_FALSE(current.Matches(regular));

    TBaseLayerInstance copy;
    // An owned layer is copied once more, so the two holders never share one.
    copy.Assign(current);
    EXPECT_TRUE(copy.OwnsLayer());
    EXPECT_NE(copy.Layer(), current.Layer());

    current.SetLayer(regular);
    EXPECT_FALSE(current.OwnsLayer());
    EXPECT_TRUE(current.Matches(regular));
    // The axis is added only to a layer the holder owns. The master it refers to here keeps its
    // single value.
    current.AddVariationAxis(-1);
    EXPECT_EQ(regular->Tuple().Count(), 1) << "a referenced master is left alone";
}

TEST(VariationMetrics, TagTableLookUpsAndGasp)
{
    // A new object starts with both slope rises at 1, the value of an upright caret.
    TVariationMetricsInterpolated metrics(TVarTuple{});
    EXPECT_EQ(metrics.CaretSlopeRise(), 1);
    EXPECT_EQ(metrics.VertCaretSlopeRise(), 1);
    metrics.SetGasp(9, 77);
    // The gasp values run from 0 to 9. Writing past the end changes nothing, and reading outside
    // the range gives 0.
    metrics.SetGasp(10, 5);
    EXPECT_EQ(metrics.Value(TTag("gsp9")), 77);
    EXPECT_EQ(metrics.gsp9(), 77);
    EXPECT_EQ(metrics.GetGasp(10), 0);
    EXPECT_EQ(metrics.GetGasp(-1), 0);
    metrics.ProcessDelta(TTag("undo"), -50);
    // Tags are compared with their case, so this one is unknown and the underline position stays
    // at -50.
    metrics.ProcessDelta(TTag("UNDO"), 7);
    EXPECT_EQ(metrics.UnderlinePosition(), -50);
    EXPECT_EQ(metrics.Value(TTag("zzzz")), 0);
    EXPECT_EQ(VariationMetricsTags[8], std::string("hcrs"));
    metrics.Clear();
    // Clear sets the values to 0, the slope rise included, and does not go back to the 1 of a new
    // object.
    EXPECT_EQ(metrics.CaretSlopeRise(), 0);

    TVarValueRecord a, b;
    a.deltaSetOuterIndex = 1;
    EXPECT_FALSE(a.EqualIndexes(b));
    b.Assign(a);
    EXPECT_TRUE(a.EqualIndexes(b));
}

TEST(VariationMetrics, StreamWithoutAnEntryLeavesItZero)
{
    // Two entries: hasc 800 and an unknown tag.
    const QByteArray bytes = Written([](QIODevice &s) {
        // The stream starts with the number of entries, followed by pairs of tag and value. The
        // value of an unknown tag still has to be read past.
        fdt::WriteInteger(s, 2);
        fdt::WriteTag(s, TTag("hasc"));
        fdt::WriteInteger(s, 800);
        fdt::WriteTag(s, TTag("zzzz"));
        fdt::WriteInteger(s, 5);
    });
    TVariationMetricsInterpolated metrics(TVarTuple{});
    EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &s) { metrics.LoadFromProjectStream(s); }), 0);
    EXPECT_EQ(metrics.TypoAscender(), 800);
    // The slope rise of a new object is 1, so the 0 shows that loading clears the old values
    // before it reads the entries.
    EXPECT_EQ(metrics.CaretSlopeRise(), 0);
    // Starts at 1 because index 0 is the ascender that was just read.
    for (int i = 1; i < kVariationMetricsCount; ++i)
        EXPECT_EQ(metrics.ValueAt(i), 0) << VariationMetricsTags[std::size_t(i)];
}

TEST_F(MasterFixture, CombinedPropertiesOfTheSelectedMasters)
{
    AddAxis(axes, "wght", 100, 400, 900);
    TFontMaster *regular = masters.AddDefault();
    // A run of 100 over a rise of 1000 is an angle of 5.7106 degrees, negative because the slope
    // leans to the right. The combined value is worked out from run and rise; the italic angle set
    // below is rounded to -5.71.
    regular->Metrics().SetCaretSlopeRun(100);
    regular->Metrics().SetCaretSlopeRise(1000);
    regular->MetricsEx().SetItalicAngle(-5.71);
    TFontMaster *sparse = AddAt(TVarTuple{1}, QStringLiteral("Bold"));
    masters.ForceIntermediate(sparse);
    // The default master is selected since it was added, so both masters are selected now.
    sparse->SetSelected(true);

    TCombinedMasterProperties properties;
    masters.CalcCombinedProperties(properties);
    EXPECT_EQ(properties.fInterpolated.fCombined, cpMultiple);
    EXPECT_EQ(properties.fIncludeMetrics.fCombined, cpMultiple);
    EXPECT_NEAR(properties.fCaretSlope.fValue, -5.7106, 1e-4) << "interpolated metrics give the same slope";
    EXPECT_EQ(properties.fCaretSlope.fCombined, cpSame);
    EXPECT_EQ(properties.fAxesLocation.size(), 1u);
    EXPECT_EQ(properties.fAxesLocation[0].fCombined, cpMultiple);
    EXPECT_EQ(properties.fName.fCombined, cpMultiple);

    TIntegerList selection;
    // With true the list is filled from the selected masters; with false the masters take their
    // selection from the list.
    masters.SyncSelection(selection, true);
    EXPECT_EQ(selection, (TIntegerList{0, 1}));
    selection = TIntegerList{1};
    masters.SyncSelection(selection, false);
    EXPECT_EQ(masters.SingleSelected(), sparse);
}
