// What the Instances page's classification fields commit: the weight class
// within 1 to 1000, width and family class, and the PANOSE text.
#include "gui/panels/InstancePropertyConversions.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// The number may be followed by a label, as in "375 - Custom". Both limits are included: 1 and
// 1000 pass, 0 and 1001 do not. An expected -1 marks a text that must be refused.
TEST(InstancePropertyConversionsTest, WeightClassTakesALeadingNumberFromOneToThousand)
{
    const std::pair<const char *, int> cases[] = {
        {"375 - Custom", 375}, {" 700 - Bold", 700}, {"425", 425}, {"1000 - Fat", 1000}, {"1", 1},
        {"Bold", -1},          {"", -1},             {"0", -1},    {"1001", -1},         {"70000", -1},
        {"-5", -1},
    };
    for (auto [text, expected] : cases) {
        TChangedFontData data;
        EXPECT_EQ(ReadWeightClass(QString::fromLatin1(text), data), expected > 0) << text;
        if (expected > 0) {
            EXPECT_EQ(data.FontProperty, ufpInstanceWeightClass);
            EXPECT_EQ(data.PropertyType, fptInteger);
            EXPECT_EQ(data.ValueInteger, expected) << text;
        }
    }
    // The list holds the round hundreds from 100, so 700 is at index 6; 450 lies between two items
    // and has none.
    EXPECT_EQ(WeightClassItemIndex(700), 6);
    EXPECT_EQ(WeightClassItemIndex(450), -1);
}

TEST(InstancePropertyConversionsTest, WidthAndFamilyClass)
{
    TChangedFontData data;
    EXPECT_FALSE(ReadWidthClass(-1, data));
    // Items count from 0 and width classes from 1, so item 2 gives class 3.
    ASSERT_TRUE(ReadWidthClass(2, data)); // "Condensed"
    EXPECT_EQ(data.FontProperty, ufpInstanceWidthClass);
    EXPECT_EQ(data.ValueInteger, 3);

    // The arguments are the chosen class, the class whose entries the subclass list shows, and the
    // row in that list. Without a class nothing is read.
    EXPECT_FALSE(ReadFamilyClass(-1, 8, 3, data));
    // "Sans Serif" with "Miscellaneous", the last of its 12 entries.
    ASSERT_TRUE(ReadFamilyClass(8, 8, 11, data));
    EXPECT_EQ(data.FontProperty, ufpInstanceFamilyClassification);
    EXPECT_EQ(data.PropertyType, fptRanges);
    // The class is the high byte and the subclass the low one: 8 * 256 + 15 is 0x080F. Row 11
    // gives subclass 15, so rows and subclass numbers are not the same thing.
    EXPECT_EQ(data.ValueRanges[0] * 256 + data.ValueRanges[1], 0x080F);
    // No subclass chosen; and a subclass read from the entries of the class
    // the list still shows.
    ASSERT_TRUE(ReadFamilyClass(8, 8, -1, data));
    EXPECT_EQ(data.ValueRanges[1], -1);
    ASSERT_TRUE(ReadFamilyClass(2, 1, 4, data));
    EXPECT_EQ(data.ValueRanges[0], 2);
    EXPECT_EQ(data.ValueRanges[1], 4);
}

TEST(InstancePropertyConversionsTest, PanoseTextInDecimalAndHexadecimal)
{
    struct Case {
        const char *text;
        bool hexadecimal;
        std::array<int, 10> digits;
    };
    // Parts that are missing, too large (300) or no number (x) become 0 without spoiling the
    // others, and spaces around a part are ignored. "B" is 11 only when read as hexadecimal.
    const Case cases[] = {
        {"2-11-6-2-2-2-2-2-4-2", false, {2, 11, 6, 2, 2, 2, 2, 2, 4, 2}},
        {"2-B-6-2-2-2-2-2-4-2", true, {2, 11, 6, 2, 2, 2, 2, 2, 4, 2}},
        {"2-300-x", false, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {" 3 - 4 ", false, {3, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The tenth part keeps whatever follows, so it is no number.
        {"1-2-3-4-5-6-7-8-9-10-11", false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    };
    for (const Case &c : cases) {
        TChangedFontData data;
        ASSERT_TRUE(ReadPanoseText(QString::fromLatin1(c.text), c.hexadecimal, data)) << c.text;
        EXPECT_EQ(data.FontProperty, ufpInstancePanose);
        EXPECT_EQ(data.PropertyType, fptPanose);
        // PANOSE digits are numbered from 1, the array from 0.
        for (int digit = 1; digit <= 10; ++digit)
            EXPECT_EQ(PanoseDigit(data.ValuePanose, digit), c.digits[size_t(digit - 1)]) << c.text << " " << digit;
    }
    TChangedFontData data;
    // Blank text is refused and not read as ten zeros.
    EXPECT_FALSE(ReadPanoseText(QStringLiteral("  "), false, data));
    ASSERT_TRUE(ReadPanoseText(QStringLiteral("2-11-6-2-2-2-2-2-4-2"), false, data));
    EXPECT_EQ(PanoseText(data.ValuePanose, true), "2-B-6-2-2-2-2-2-4-2");
    EXPECT_EQ(PanoseText(data.ValuePanose, false), "2-11-6-2-2-2-2-2-4-2");
}

} // namespace
