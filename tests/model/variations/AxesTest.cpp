// Axes: the three coordinate spaces, value maps, avar segment maps, subsets
// and the axis list's lookups and display names.
#include "VariationTestHelpers.h"

#include "model/variations/DSLocation.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Checks how an axis turns user coordinates into design coordinates through value maps, and design
// coordinates into normalized ones through its minimum, default and maximum, and back again. The
// same maps are also cut to a subset, read from and written to avar segment maps, and parsed from
// text. The helpers at the top build maps and stream bytes from plain pairs, so expected values
// stand as numbers beside their input. Later tests turn to the axis list, where RebuildIds is
// called after an axis is switched off and before location indexes are used, and to locations in a
// stream.
QList<TAxisValueMap> Maps(std::initializer_list<std::pair<double, double>> aPairs)
{
    QList<TAxisValueMap> maps;
    for (const auto &[from, to] : aPairs)
        maps.append({from, to});
    return maps;
}

void ExpectMaps(const TAxisValueMaps &aActual, std::initializer_list<std::pair<double, double>> aExpected)
{
    // A failed ASSERT leaves this helper but not the calling test. It keeps the loop below from
    // indexing past the end when the counts differ.
    ASSERT_EQ(aActual.Count(), int(aExpected.size()));
    int i = 0;
    for (const auto &[from, to] : aExpected) {
        EXPECT_NEAR(aActual[i].fromCoordinate, from, 1e-9) << "map " << i;
        EXPECT_NEAR(aActual[i].toCoordinate, to, 1e-9) << "map " << i;
        ++i;
    }
}

// An avar segment map from F2Dot14 pairs.
QByteArray SegmentMap(std::initializer_list<std::pair<double, double>> aPairs)
{
    // The layout is a 16-bit count and then four bytes per pair, so three pairs take 14 bytes.
    // F2Dot14 has steps of 1/16384: 0.25 and 0.75 survive exactly, -0.2 is rounded.
    return Written([&](QIODevice &s) {
        fdt::WriteUInt16(s, quint16(aPairs.size()));
        for (const auto &[from, to] : aPairs) {
            fdt::WriteF2Dot14(s, from);
            fdt::WriteF2Dot14(s, to);
        }
    });
}

void LoadMaps(TVariationAxis &aAxis, const QByteArray &aBytes)
{
    ReadFrom(aBytes, [&](QIODevice &s) { aAxis.LoadValueMapsFromStream(s); });
}

QList<std::pair<double, double>> ReadSegmentMap(const QByteArray &aBytes)
{
    QList<std::pair<double, double>> pairs;
    ReadFrom(aBytes, [&](QIODevice &s) {
        const int count = fdt::ReadUInt16(s);
        for (int i = 0; i < count; ++i) {
            // The from value comes first in the stream, so it is read before its partner. Callers
            // can compare the result exactly as long as their numbers are multiples of 1/16384.
            const double from = fdt::ReadF2Dot14(s);
            pairs.append({from, fdt::ReadF2Dot14(s)});
        }
    });
    return pairs;
}

} // namespace

TEST(AxisValueMaps, FromToInterpolatesAndExtrapolatesBothWays)
{
    TAxisValueMaps maps;
    maps.append(Maps({{100, 20}, {400, 80}, {900, 200}}));
    struct Case { double user; double design; };
    // Between maps the value lies on the straight line: 650 is halfway from 400 to 900, so 80 +
    // 120 / 2 = 140. Outside, the nearest segment's slope goes on: 1000 gives 200 + 100 * 0.24 =
    // 224. The first entry names Case so that the list's type can be deduced; the others may be
    // bare braces.
    for (const Case c : {Case{100, 20}, {250, 50}, {400, 80}, {650, 140}, {900, 200}, {0, 0}, {1000, 224}}) {
        EXPECT_NEAR(maps.FromTo(c.user), c.design, 1e-9) << c.user;
        EXPECT_NEAR(maps.ToFrom(c.design), c.user, 1e-9) << c.design;
    }
    TAxisValueMaps one;
    one.AddMap(1, 5);
    EXPECT_EQ(one.FromTo(3), 3) << "fewer than two maps change nothing";
}

TEST(AxisValueMaps, OptimizeSortsDropsDuplicatesAndIdentities)
{
    TAxisValueMaps maps;
    // The two maps from 400 to about 80 are near enough to count as one. The map from 400 to 70
    // shares only its input, so it stays and sorts before 80 by its output.
    maps.append(Maps({{400, 80}, {100, 20}, {400, 80.00000001}, {400, 70}}));
    maps.Optimize();
    ExpectMaps(maps, {{100, 20}, {400, 70}, {400, 80}});

    TAxisValueMaps identity;
    // A deviation of 0.00001 still counts as identity, and a list of nothing but identities
    // becomes empty.
    identity.append(Maps({{100, 100}, {900, 900.00001}}));
    identity.Optimize();
    EXPECT_TRUE(identity.isEmpty());
}

TEST(VariationAxis, NormalizesWithOneSidedExtrapolation)
{
    TVariationAxes axes;
    TVariationAxis *atMax = AddAxis(axes, "wght", 100, 900, 900);
    // The axis has no range above its default, so the overshoot is measured with the range below
    // it and added to 1: 1 + (1700 - 900) / 800 = 2. The flag in the reverse calls allows this
    // extrapolation; with false the result stops at 900.
    EXPECT_DOUBLE_EQ(atMax->DesignSpaceToNormalized(1700), 2);
    EXPECT_DOUBLE_EQ(atMax->NormalizedToDesignSpace(true, 2), 1700);
    EXPECT_DOUBLE_EQ(atMax->NormalizedToDesignSpace(false, 2), 900);
    EXPECT_DOUBLE_EQ(atMax->DesignSpaceToNormalized(500), -0.5);

    TVariationAxis *atMin = AddAxis(axes, "wdth", 50, 50, 150);
    // The mirrored case, with the default at the minimum: -1 - (50 - 0) / 100 = -1.5.
    EXPECT_DOUBLE_EQ(atMin->DesignSpaceToNormalized(0), -1.5);
    EXPECT_DOUBLE_EQ(atMin->NormalizedToDesignSpace(true, -1.5), 0);
    EXPECT_DOUBLE_EQ(atMin->NormalizedToDesignSpace(false, -1.5), 50);

    TVariationAxis *flat = AddAxis(axes, "opsz", 12, 12, 12);
    // With all three limits equal there is no range to divide by, so any input such as 30 has to
    // give 0, and SubSet reports false.
    EXPECT_EQ(flat->DesignSpaceToNormalized(30), 0);
    EXPECT_FALSE(flat->SubSet(12, 12, 12));
}

TEST(VariationAxis, ConvertsThroughTheValueMaps)
{
    TVariationAxes axes;
    TVariationAxis *axis = AddAxis(axes, "wght", 100, 400, 900, {{100, 20}, {400, 80}, {900, 200}});
    EXPECT_DOUBLE_EQ(axis->DesignSpaceDef(), 80);
    // The user value passes through the maps first: 650 gives design 140, and (140 - 80) / (200 -
    // 80) = 0.5. Below the default the divisor is the lower range: 250 gives 50, and (50 - 80) /
    // 60 = -0.5.
    EXPECT_DOUBLE_EQ(axis->UserToNormalized(650), 0.5);
    EXPECT_DOUBLE_EQ(axis->UserToNormalized(250), -0.5);
    EXPECT_DOUBLE_EQ(axis->NormalizedToUser(-0.5), 250);
    EXPECT_DOUBLE_EQ(axis->NormalizedToUser(3), 900) << "clamped";
    EXPECT_DOUBLE_EQ(axis->NormalizedToUserLinear(0.5), 650);
    // The linear form works from the user limits: 400 - 0.25 * (400 - 100) = 325.
    EXPECT_DOUBLE_EQ(axis->NormalizedToUserLinear(-0.25), 325);

    TAxisValue value;
    value.Value = 650;
    EXPECT_DOUBLE_EQ(axis->AxisValueToDesignSpace(value), 140);
    value.PositionSpecifier = psPlus;
    // A plus specifier moves the value by one F2Dot14 step of the design range on that side: the
    // range is 200 - 80 = 120, so the step is 120 / 16384.
    EXPECT_NEAR(axis->AxisValueToDesignSpace(value), 140 + 120.0 / 16384, 1e-9);
    // The reset clears the plus specifier and the user value before the normalized case is set up.
    value = {};
    value.UnitType = luNormalized;
    value.Value = -1;
    value.PositionSpecifier = psMinus;
    // Normalized -1 is design 20, and the minus step of 60 / 16384 goes below that minimum without
    // being clamped.
    EXPECT_NEAR(axis->AxisValueToDesignSpace(value), 20 - 60.0 / 16384, 1e-9) << "extrapolated";
}

TEST(VariationAxis, RoundUserValueKeepsTheAxisResolution)
{
    TVariationAxes axes;
    TVariationAxis *weight = AddAxis(axes, "wght", 100, 400, 900);
    TVariationAxis *unit = AddAxis(axes, "ital", 0, 0, 1);
    TVariationAxis *flat = AddAxis(axes, "opsz", 12, 12, 12);
    // The number of decimals falls as the range grows: a range of 800 keeps two, a range of 1
    // keeps five. 399.99997 therefore becomes exactly 400.
    EXPECT_EQ(weight->RoundUserValue(399.99997), 400);
    EXPECT_DOUBLE_EQ(weight->RoundUserValue(412.3456), 412.35);
    EXPECT_DOUBLE_EQ(unit->RoundUserValue(0.123456), 0.12346);
    EXPECT_EQ(unit->RoundUserValue(0.5), 0.5);
    EXPECT_DOUBLE_EQ(flat->RoundUserValue(12.1234567), 12.123457) << "six decimals without range";
}

TEST(VariationAxis, SubSetRestrictsTheMaps)
{
    struct Case {
        double min, def, max;
        std::initializer_list<std::pair<double, double>> expected;
    };
    // New end points and defaults are interpolated from the old maps: 500 gives 80 + 100 * 0.24 =
    // 104 and 600 gives 128. The old map at 400 stays when it lies inside the new limits, since
    // the slope changes there.
    const Case cases[] = {
        {100, 500, 600, {{100, 20}, {400, 80}, {500, 104}, {600, 128}}},
        {100, 400, 400, {{100, 20}, {400, 80}}},
        {200, 400, 900, {{200, 40}, {400, 80}, {900, 200}}},
        {100, 950, 1000, {}}, // the default lies beyond every map
    };
    for (const Case &c : cases) {
        TVariationAxes axes;
        // SubSet rewrites the maps in place, so every case needs a fresh axis.
        TVariationAxis *axis = AddAxis(axes, "wght", 100, 400, 900, {{100, 20}, {400, 80}, {900, 200}});
        // The result is true even where the maps end up empty; it does not tell whether any are
        // left.
        EXPECT_TRUE(axis->SubSet(c.min, c.def, c.max));
        ExpectMaps(axis->AxisValueMaps, c.expected);
        EXPECT_EQ(axis->minValue, 100) << "limits are the caller's";
    }
}

TEST(VariationAxis, ReadsAvarSegmentMaps)
{
    TVariationAxes axes;
    TVariationAxis *axis = AddAxis(axes, "wght", 100, 400, 900);

    LoadMaps(*axis, SegmentMap({{-1, -1}, {-0.5, -0.25}, {0, 0}, {0.5, 0.75}, {1, 1}}));
    // Both halves of a pair are scaled by the axis limits: -0.5 gives 400 - 0.5 * 300 = 250 and
    // -0.25 gives 325, while 0.5 and 0.75 use the upper range of 500 and give 650 and 775.
    ExpectMaps(axis->AxisValueMaps, {{100, 100}, {250, 325}, {400, 400}, {650, 775}, {900, 900}});

    // Equal outputs: the second is raised by 0.0002 user units; a decreasing
    // pair is skipped.
    LoadMaps(*axis,
        SegmentMap({{-1, -1}, {-0.5, -0.5}, {-0.25, -0.5}, {-0.2, -0.6}, {0, 0}, {1, 1}}));
    // The input -0.25 is user 325, but its output repeats the 250 before it and becomes 250.0002.
    // The output -0.6 would be 220, below its predecessor, so that pair is left out.
    ExpectMaps(axis->AxisValueMaps, {{100, 100}, {250, 250}, {325, 250.0002}, {400, 400}, {900, 900}});

    // Each entry breaks one condition for a usable map. The last one would need 2 + 4 * 4 = 18
    // bytes; cut to 9, it ends inside the second pair.
    const QByteArray invalid[] = {
        SegmentMap({{-1, -1}, {0, 0}, {1, 1}}),                     // identity only
        SegmentMap({{-0.9, -1}, {0, 0}, {0.5, 0.7}, {1, 1}}),       // wrong first pair
        SegmentMap({{-1, -1}, {-0.5, -0.2}, {0.5, 0.7}, {1, 1}}),   // no zero pair
        SegmentMap({{-1, -1}, {0, 0}, {0.5, 0.7}, {1, 0.9}}),       // wrong last pair
        SegmentMap({{-1, -1}, {0, 0}, {0.5, 0.7}, {1, 1}}).left(9), // cut short
    };
    for (const QByteArray &bytes : invalid) {
        // A map is added first so that an empty list afterwards proves that a rejected stream also
        // clears what the axis held.
        axis->AddMap(1, 2);
        LoadMaps(*axis, bytes);
        EXPECT_TRUE(axis->AxisValueMaps.isEmpty()) << bytes.toHex().toStdString();
    }
}

TEST(VariationAxis, WritesAvarSegmentMaps)
{
    TVariationAxes axes;
    TVariationAxis *axis = AddAxis(axes, "wght", 100, 400, 900, {{100, 20}, {250, 50}, {400, 80}, {650, 170}, {900, 200}});
    // The from values are normalized with the user limits and the to values with the design
    // limits. For 650 to 170 that is (650 - 400) / 500 = 0.5 and (170 - 80) / 120 = 0.75.
    QList<std::pair<double, double>> expected = {{-1, -1}, {-0.5, -0.5}, {0, 0}, {0.5, 0.75}, {1, 1}};
    EXPECT_EQ(ReadSegmentMap(Written([&](QIODevice &s) { axis->SaveValueMapsToStream(s); })), expected);

    // The default map first: (0, 0) follows (-1, -1) at once.
    TVariationAxis *atMin = AddAxis(axes, "wdth", 50, 50, 150, {{50, 50}, {100, 125}, {150, 150}});
    // The pair (-1, -1) is written although this axis has no range below its default.
    expected = {{-1, -1}, {0, 0}, {0.5, 0.75}, {1, 1}};
    EXPECT_EQ(ReadSegmentMap(Written([&](QIODevice &s) { atMin->SaveValueMapsToStream(s); })), expected);

    TVariationAxis *none = AddAxis(axes, "opsz", 8, 12, 72, {{8, 8}, {72, 72}});
    // Maps that change nothing are written as a count of zero, which is just these two bytes.
    EXPECT_EQ(Written([&](QIODevice &s) { none->SaveValueMapsToStream(s); }), QByteArray(2, '\0'));
}

TEST(VariationAxis, MappingsStringReadsAndWritesInTheUserLocale)
{
    TVariationAxes axes;
    TVariationAxis *axis = AddAxis(axes, "wght", 100, 400, 900);
    axis->SetMappingsString(QStringLiteral("100 200 | 400 380"));
    ExpectMaps(axis->AxisValueMaps, {{100, 200}, {400, 380}});
    // A pair without its second number is rejected as a whole: the maps from the previous call
    // stay, including the first pair. The same holds for a number that does not parse.
    axis->SetMappingsString(QStringLiteral("100 200 | 400"));
    ExpectMaps(axis->AxisValueMaps, {{100, 200}, {400, 380}});
    axis->SetMappingsString(QStringLiteral("100 200 | 400 x"));
    ExpectMaps(axis->AxisValueMaps, {{100, 200}, {400, 380}});

    // A default-constructed QLocale copies the current default. That default is shared by the
    // whole process, so it is put back below for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    axis->SetMappingsString(QStringLiteral("900 1,5|100 0,25"));
    // The comma is the decimal sign here, and the maps keep the order of the text, 900 before 100.
    ExpectMaps(axis->AxisValueMaps, {{900, 1.5}, {100, 0.25}});
    EXPECT_EQ(axis->MappingsString(), QStringLiteral("900 1,5 | 100 0,25"));
    QLocale::setDefault(saved);

    axis->SetMappingsString(QString());
    EXPECT_TRUE(axis->AxisValueMaps.isEmpty());
}

TEST(VariationAxes, LookUpsRenumberingAndOrdering)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    TVariationAxis *width = AddAxis(axes, "wdth", 50, 100, 200);
    TVariationAxis *slant = AddAxis(axes, "slnt", -10, 0, 0);
    width->axisUsed = false;
    // Location indexes count used axes only. With width switched off it gets -1, and slant moves
    // up to 1 although its place in the list is 2.
    axes.RebuildIds();
    EXPECT_EQ(axes.Used(), 2);
    EXPECT_EQ(width->LocationIndex(), -1);
    EXPECT_EQ(slant->LocationIndex(), 1);
    EXPECT_EQ(axes.IndexByTag(QStringLiteral("wght")), 0);
    EXPECT_EQ(axes.IndexByTag(QStringLiteral("WGHT")), -1);
    EXPECT_EQ(axes.FindByName(QStringLiteral("Slant")), slant);
    TVariationAxis *found = nullptr;
    EXPECT_FALSE(axes.FindUsedByTag(QStringLiteral("wdth"), found));
    EXPECT_EQ(found, nullptr);

    axes[0]->axisOrdering = 0;
    width->axisOrdering = 2;
    slant->axisOrdering = 1;
    axes.FixOrder();
    EXPECT_EQ(width->axisOrdering, 2) << "a valid ordering stays";
    // Slant now shares 0 with weight, so the ordering is no longer valid and is renumbered; slant
    // ends at its place in the list, 2.
    slant->axisOrdering = 0;
    axes.FixOrder();
    EXPECT_EQ(slant->axisOrdering, 2);

    TVariationAxesRef ref;
    // Slant goes in before width, but both get order 1 below. The tie comes out in the order of
    // the axis list, not in the order of insertion.
    ref << slant << width << axes[0];
    slant->axisOrdering = 1;
    width->axisOrdering = 1;
    axes[0]->axisOrdering = 0;
    ref.SortByOrder();
    TVariationAxesRef expected;
    expected << axes[0] << width << slant;
    EXPECT_EQ(ref, expected);
}

TEST(VariationAxes, DisplayNamesLabelCoordinatesWithTheirUsedAxes)
{
    TVariationAxes axes;
    TVariationAxis *unused = AddAxis(axes, "ital", 0, 0, 1);
    AddAxis(axes, "wght", 100, 400, 900);
    AddAxis(axes, "wdth", 50, 100, 200);
    unused->axisUsed = false;
    axes.RebuildIds();
    // Coordinates have no entry for the unused axis, so the first value belongs to weight and not
    // to the first axis in the list.
    EXPECT_EQ(axes.DisplayName(TVarCoordinates{400, 87.5f}), QStringLiteral("wght 400 wdth 87.5"));
    // A tuple holds normalized values, which are shown as user values: 1 is 900, and -0.5 is 100 -
    // 0.5 * 50 = 75.
    EXPECT_EQ(axes.DisplayName(TVarTuple{1, -0.5}), QStringLiteral("wght 900 wdth 75"));

    TFontMasters masters(axes);
    TFontMaster *master = masters.AddDefault();
    master->SetName(QStringLiteral("Regular"));
    // A master with a name is shown by that name; the layer below has none and is labelled by its
    // coordinates.
    EXPECT_EQ(axes.DisplayName(*master), QStringLiteral("Regular"));
    TLayerInterpolated layer(TVarTuple{0.5, 0});
    EXPECT_EQ(axes.DisplayName(layer), QStringLiteral("wght 650 wdth 100"));

    TDSLocation location;
    axes.SetLocation(location, layer);
    ASSERT_EQ(location.Count(), 2);
    EXPECT_EQ(location[0]->Tag, TTag("wght"));
    // The location is filled in design units. The number equals user 650 because this axis has no
    // value maps.
    EXPECT_EQ(location[0]->Value, 650);
    EXPECT_EQ(location[0]->UnitType, luDesign);
}

TEST(VariationAxes, NeutralizeTupleDropsSidesWithoutRange)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 400, 400, 900);
    AddAxis(axes, "slnt", -10, 0, 0);
    AddAxis(axes, "wdth", 50, 100, 200);
    // Weight has no range below its default and slant none above, so those two values become 0.
    // Width has both sides and keeps -0.5.
    TVarTuple t{-0.5, 0.5, -0.5};
    axes.NeutralizeTuple(t);
    EXPECT_EQ(t, (TVarTuple{0, 0, -0.5}));
}

TEST(VariationAxes, SelectionSyncAndCombinedProperties)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900)->axisHidden = true;
    AddAxis(axes, "wdth", 50, 100, 200);
    AddAxis(axes, "slnt", -10, 0, 0)->axisHidden = true;
    TIntegerList selection{0, 2};
    // With false the list is written to the axes, with true it is filled from them.
    axes.SyncSelection(selection, false);
    TIntegerList back;
    axes.SyncSelection(back, true);
    EXPECT_EQ(back, selection);

    TCombinedAxisProperties properties;
    // The result covers the selection set above, axes 0 and 2: both are hidden, so that property
    // is the same, while their tags differ.
    axes.CalcCombinedProperties(properties);
    EXPECT_EQ(properties.fAxisHidden.fCombined, cpSame);
    EXPECT_EQ(properties.fTag.fCombined, cpMultiple);

    // There are three axes, so index 5 has to throw.
    TIntegerList outside{5};
    EXPECT_THROW(axes.SyncSelection(outside, false), EArgumentOutOfRangeException);
}

TEST(DSLocation, StreamKeepsNameValuesAndUnitsButNotSpecifiers)
{
    TDSLocation location;
    location.SetName(QStringLiteral("Bold"));
    location.AddAxisValue(TTag("wght"), luUser, psPlus, 700);
    location.AddAxisValue(TTag("wdth"), luNormalized, psNone, -0.5);
    const QByteArray bytes = Written([&](QIODevice &s) { location.SaveToStream(s); });
    TDSLocation copy;
    EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &s) { copy.LoadFromStream(s); }), 0);
    EXPECT_EQ(copy.Name(), QStringLiteral("Bold"));
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.FindAxis(TTag("wdth"))->UnitType, luNormalized);
    // The plus set on the first value is not part of the stream and comes back as psNone. That is
    // also why writing the copy again can give identical bytes.
    EXPECT_EQ(copy[0]->PositionSpecifier, psNone);
    EXPECT_EQ(Written([&](QIODevice &s) { copy.SaveToStream(s); }), bytes);
}
