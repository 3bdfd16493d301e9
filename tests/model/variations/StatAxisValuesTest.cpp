// STAT axis values: flags, ranges, subsets, the best value, display texts,
// binary axis-value records and the undo stream of an axis edit.
#include "VariationTestHelpers.h"

#include "model/variations/StatAxisValues.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

TFixedRec Fixed(double aValue)
{
    return DoubleToFixedRec(aValue);
}

TFixedRec OpenMin()
{
    TFixedRec v;
    v.SetIsMin();
    return v;
}

TFixedRec OpenMax()
{
    TFixedRec v;
    v.SetIsMax();
    return v;
}

struct StatFixture : ::testing::Test {
    // Must be declared before the axis pointers and the value list, whose initialisers use it.
    // GoogleTest builds a new fixture for each test, so changes to an axis do not carry over.
    TVariationAxes axes;
    TVariationAxis *weight = AddAxis(axes, "wght", 100, 400, 900);
    TVariationAxis *width = AddAxis(axes, "wdth", 50, 100, 200);
    TStatAxisValues values{axes};

    // Appends a value with one axis item and returns a pointer to the entry in the list. A format
    // 4 value gets its further items from the caller.
    TStatAxisValue *Add(quint16 aFormat, TVariationAxis *aAxis, double aValue)
    {
        TStatAxisValue *value = values.AddStatAxisValue();
        value->format = aFormat;
        value->AddAxisValue(aAxis, aValue);
        return value;
    }
    TStatAxisValue *AddRange(double aValue, TFixedRec aMin, TFixedRec aMax)
    {
        TStatAxisValue *value = Add(2, weight, aValue);
        value->rangeMinValue = aMin;
        value->rangeMaxValue = aMax;
        return value;
    }
};

} // namespace

TEST_F(StatFixture, FlagsAndTexts)
{
    TStatAxisValue *value = Add(1, weight, 400);
    value->SetElidable(true);
    EXPECT_EQ(value->Flags(), 2);
    EXPECT_EQ(value->FlagsToString(), QStringLiteral("Elided"));
    // The value 1 marks an older sibling and 2 marks elidable, so 3 sets both. The 4 further down
    // clears the two.
    value->SetFlags(3);
    EXPECT_TRUE(value->OlderSiblingFont());
    EXPECT_EQ(value->FlagsToString(), QStringLiteral("Older sibling & Elided"));
    value->SetFlags(4);
    EXPECT_FALSE(value->OlderSiblingFont());
    EXPECT_FALSE(value->Elidable());

    const std::pair<quint16, const char *> formats[] = {
        {0, "Unknown"}, {1, "Value"}, {2, "Range"}, {3, "Linked"}, {4, "Multiple"}, {5, "Unknown"}};
    for (const auto &[format, text] : formats) {
        value->format = format;
        EXPECT_EQ(value->FormatToString(), QString::fromLatin1(text));
    }

    EXPECT_EQ(AddRange(400, Fixed(350), Fixed(450))->ValuesToString(), QStringLiteral("wght 400 [350 - 450]"));
    EXPECT_EQ(AddRange(100, OpenMin(), OpenMax())->ValuesToString(), QStringLiteral("wght 100 [-INF - INF]"));
    TStatAxisValue *linked = Add(3, weight, 400);
    linked->linkedValue = 700.123456;
    EXPECT_EQ(linked->LinkedToString(), QStringLiteral("700.12346"));
    TStatAxisValue *multiple = Add(4, weight, 700);
    multiple->AddAxisValue(width, 87.5);
    EXPECT_EQ(multiple->ValuesToString(), QStringLiteral("wght 700 wdth 87.5"));
    EXPECT_EQ(multiple->LinkedToString(), QString());
}

TEST_F(StatFixture, InRange)
{
    struct Case { TStatAxisValue *value; double probe; bool expected; };
    TStatAxisValue *openBelow = AddRange(400, OpenMin(), Fixed(500));
    TStatAxisValue *closed = AddRange(400, Fixed(300), Fixed(500));
    TStatAxisValue *single = Add(1, weight, 400);
    TStatAxisValue *multiple = Add(4, weight, 400);
    // Range ends count as inside, so 300 passes and 299.99 does not. A single value allows a tiny
    // difference: 0.00000001 passes, 0.001 fails. A format 4 value is not in range even at its own
    // 400.
    const Case cases[] = {
        {openBelow, 100, true}, {openBelow, 600, false}, {closed, 300, true}, {closed, 299.99, false},
        {single, 400.00000001, true}, {single, 400.001, false}, {multiple, 400, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value->InRange(c.probe), c.expected) << c.value->ValuesToString().toStdString() << " " << c.probe;
}

TEST_F(StatFixture, SubSetClipsRangesAndDropsValuesOutside)
{
    TStatAxisValue *heavy = Add(1, weight, 900);
    TStatAxisValue *bold = Add(1, weight, 700);
    TStatAxisValue *clipped = AddRange(700, Fixed(600), Fixed(800));
    TStatAxisValue *outside = AddRange(850, Fixed(800), Fixed(900));
    TStatAxisValue *open = AddRange(300, OpenMin(), Fixed(350));
    // One item on each axis. Once width is unused, the weight item decides: 500 here stays inside
    // 300 to 700, while 800 in the second such value does not.
    TStatAxisValue *mixed = Add(4, width, 75);
    mixed->AddAxisValue(weight, 500);
    width->axisUsed = false;
    // Must follow the axisUsed change: with width out of the locations, the limits passed to
    // SubSet() have a single entry, for weight.
    axes.RebuildIds();
    TStatAxisValue *elsewhere = Add(4, width, 75);
    elsewhere->AddAxisValue(weight, 800);

    values.SubSet(TVarCoordinates{300}, TVarCoordinates{700});
    EXPECT_EQ(values.IndexOf(heavy), -1);
    EXPECT_EQ(values.IndexOf(outside), -1);
    EXPECT_EQ(values.IndexOf(elsewhere), -1);
    EXPECT_GE(values.IndexOf(bold), 0);
    EXPECT_GE(values.IndexOf(mixed), 0) << "one item on an unused axis, one inside";
    ASSERT_GE(values.IndexOf(clipped), 0);
    EXPECT_EQ(FixedRecToDouble(clipped->rangeMinValue), 600);
    // The range 600 to 800 is cut at the limit 700; its lower end already lies inside and stays.
    EXPECT_EQ(FixedRecToDouble(clipped->rangeMaxValue), 700);
    ASSERT_GE(values.IndexOf(open), 0);
    EXPECT_TRUE(FixedRecIsMin(open->rangeMinValue));
}

TEST_F(StatFixture, GetBestValueKeepsTheFirstOfEquallyCloseValues)
{
    TStatAxisValue *regular = Add(1, weight, 400);
    Add(1, weight, 600);
    // Has the exact number 500, but on the other axis, so it must not win the weight lookup.
    Add(1, width, 500);
    TStatAxisValue *bold = Add(1, weight, 700);
    // 400 and 600 are both 100 away from 500; the earlier entry is returned.
    EXPECT_EQ(values.GetBestValue(weight, 500), regular);
    EXPECT_EQ(values.GetBestValue(weight, 690), bold);
    EXPECT_EQ(values.GetBestValue(axes[1], 500), values[2]);
    TVariationAxes other;
    // The same tag in another list does not match: the axis object is what counts.
    EXPECT_EQ(values.GetBestValue(AddAxis(other, "wght", 1, 2, 3), 500), nullptr);
}

TEST_F(StatFixture, BinaryAxisValueRecords)
{
    const QByteArray records = Written([](QIODevice &s) {
        fdt::WriteUInt16(s, 1);
        // Each record is a 16-bit axis index and a 16.16 number: (87 * 65536 + 32768) / 65536 =
        // 87.5.
        fdt::WriteFixed(s, 87 * 65536 + 32768);
        fdt::WriteUInt16(s, 0);
        fdt::WriteFixed(s, 700 * 65536);
    });
    TAxisCombinations items(axes);
    // The records carry no count, so the caller passes it; asking for 3 below runs past the end.
    ReadFrom(records, [&](QIODevice &s) { items.LoadFromStream(s, 2, axes); });
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0]->axis, width);
    EXPECT_EQ(items[0]->value, 87.5);
    EXPECT_EQ(items.FindByTag(TTag("wght"))->value, 700);

    EXPECT_THROW(ReadFrom(records, [&](QIODevice &s) { items.LoadFromStream(s, 3, axes); }), EStreamReadError);
    const QByteArray badAxis = Written([](QIODevice &s) {
        fdt::WriteUInt16(s, 7);
        fdt::WriteFixed(s, 0);
    });
    EXPECT_THROW(ReadFrom(badAxis, [&](QIODevice &s) { items.LoadFromStream(s, 1, axes); }),
                 EArgumentOutOfRangeException);

    items.ForceAxisValue(weight, 800);
    EXPECT_EQ(items.Count(), 1) << "the failed read cleared the list first";
}

TEST_F(StatFixture, UndoStreamRestoresTheValuesOfADeletedAxis)
{
    Add(1, weight, 400);
    TStatAxisValue *narrow = Add(1, width, 75);
    narrow->ValueNames.SetDefaultName(QStringLiteral("Condensed"));
    Add(1, weight, 700);
    // Mentions both axes, so it goes with width too, leaving the 400 and 700 values.
    Add(4, width, 100)->AddAxisValue(weight, 900);
    const QByteArray before = Written([&](QIODevice &s) { values.SaveToProjectStream(s); });

    // The mark and the undo stream come before the deletion, while the values of the axis are
    // still in the list to be saved.
    width->MarkForDeletion();
    const QByteArray undo = Written([&](QIODevice &s) { values.SaveToUndoStreamAxis(s); });
    values.DeleteVariationAxis(width->ItemIndex());
    EXPECT_EQ(values.Count(), 2);
    EXPECT_EQ(ReadFrom(undo, [&](QIODevice &s) { values.LoadFromUndoStreamAxis(s); }), 0);
    // The removed values stood between and after the kept ones, so equal bytes also prove that
    // they return to their old positions.
    EXPECT_EQ(Written([&](QIODevice &s) { values.SaveToProjectStream(s); }), before);
}

TEST_F(StatFixture, AssignResolvesItemsAgainstItsOwnAxes)
{
    Add(2, width, 100)->rangeMaxValue = OpenMax();
    values[0]->valueNameID = 300;
    TVariationAxes otherAxes;
    otherAxes.Assign(axes);
    TStatAxisValues copy(otherAxes);
    copy.Assign(values);
    ASSERT_EQ(copy.Count(), 1);
    // Must be the width axis of the copy's own list; a pointer taken from the source would tie the
    // copy to the source's axes.
    EXPECT_EQ(copy[0]->axisCombinations[0]->axis, otherAxes[1]);
    EXPECT_TRUE(FixedRecIsMax(copy[0]->rangeMaxValue));
    // The 300 set on the source is not taken over.
    EXPECT_EQ(copy[0]->valueNameID, 0);
}
