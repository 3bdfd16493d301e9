// The classification names: PANOSE digit captions and entries by family
// kind, and the family subclass numbering with its "Miscellaneous" at 15.
#include "model/vocabulary/FamilyClassNames.h"
#include "model/vocabulary/PanoseNames.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

TEST(ClassificationNamesTest, PanoseCaptionsAndEntriesFollowTheFamilyKind)
{
    // The kind is the value of the first PANOSE digit, and it decides what digits 2 to 10 mean.
    // The digit number counts from 1, and entries includes "0 - Any" and "1 - No Fit".
    struct Case {
        int kind;
        int digit;
        const char *label;
        int entries;
        const char *last;
    };
    // Digit 2 is the serif style for kind 2 but the tool kind for kind 3. Kinds without captions,
    // such as 0 and 7, still offer the two general entries, so a list is never empty here.
    const Case cases[] = {
        {2, 1, "Family Kind", 6, "5 - Latin Symbol (Pictorial)"},
        {3, 1, "Family Kind", 6, "5 - Latin Symbol (Pictorial)"},
        {2, 2, "Serif Style", 16, "F - Rounded"},
        {3, 2, "Tool Kind", 10, "9 - Wild Brush - Drips a lot"},
        {3, 3, "Weight", 12, "B - Extra Black (Nord)"},
        {4, 10, "Range of Characters", 6, "5 - Small Caps"},
        {5, 3, "Weight", 2, "1 - No Fit"},
        {5, 5, "Aspect Ratio & Contrast", 2, "1 - No Fit"},
        {0, 2, "Undefined", 2, "1 - No Fit"},
        {7, 10, "Undefined", 2, "1 - No Fit"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PanoseDigitLabel(c.kind, c.digit), c.label) << c.kind << "/" << c.digit;
        const QStringList entries = PanoseDigitEntries(c.kind, c.digit, true);
        ASSERT_EQ(entries.size(), c.entries) << c.kind << "/" << c.digit;
        EXPECT_EQ(entries.first(), "0 - Any");
        EXPECT_EQ(entries.last(), c.last);
    }
    // The last argument switches the number in front of an entry between decimal and hexadecimal;
    // the position in the list stays 11.
    EXPECT_EQ(PanoseDigitEntries(2, 2, false).at(11), "11 - Normal Sans");
    EXPECT_EQ(PanoseDigitEntries(2, 2, true).at(11), "B - Normal Sans");
}

TEST(ClassificationNamesTest, SubclassPositionsAndNumbers)
{
    EXPECT_EQ(FamilyClassNames().size(), 15);
    EXPECT_EQ(FamilyClassNames().at(8), "Sans Serif");
    EXPECT_EQ(WeightClassItems().size(), 11);
    EXPECT_EQ(WidthClassItems().at(2), "Condensed");

    struct Case {
        int familyClass;
        int subclass;
        int position;
        const char *name;
    };
    // Position and subclass number agree until the "Miscellaneous" entry. Class 2 has 0, 1 and 2
    // at the same positions, then number 15 at position 3; class 8 has it at position 11.
    const Case cases[] = {
        {8, 15, 11, "Miscellaneous"},
        {1, 4, 4, "Modified Venetian"},
        {1, 0, 0, "No Classification"},
        {2, 15, 3, "Miscellaneous"},
        {0, 0, 0, "No Classification"},
        {14, 0, 0, "No Classification"},
    };
    // The two lookups must undo each other, and the position must also index the list of names.
    for (const Case &c : cases) {
        EXPECT_EQ(FamilySubclassPosition(c.familyClass, c.subclass), c.position) << c.familyClass;
        EXPECT_EQ(FamilySubclassAt(c.familyClass, c.position), c.subclass) << c.familyClass;
        EXPECT_EQ(FamilySubclassNames(c.familyClass).at(c.position), c.name);
    }
    // A number without an entry (8's positions stop at 10, then 15).
    EXPECT_EQ(FamilySubclassPosition(8, 12), -1);
    EXPECT_EQ(FamilySubclassPosition(6, 3), -1);
    // Here 12 is a position, one past the last entry of class 8 at 11, so there is no number to
    // return.
    EXPECT_EQ(FamilySubclassAt(8, 12), -1);
}

} // namespace
