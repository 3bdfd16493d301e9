// The PANOSE 2.0 names as the PANOSE editor lists them.
#include "model/vocabulary/PanoseNames.h"

#include <array>

namespace vt {

namespace {

// Labels of digits 1 to 10 for the family kinds 2 to 5.
const std::array<std::array<const char *, 10>, 4> DigitLabels{{
    {"Family Kind", "Serif Style", "Weight", "Proportion", "Contrast", "Stroke Variation", "Arm Style", "Letterform",
     "Midline", "X-height"},
    {"Family Kind", "Tool Kind", "Weight", "Spacing", "Aspect Ratio", "Contrast", "Topology", "Form", "Finials",
     "X-ascent"},
    {"Family Kind", "Class", "Weight", "Aspect", "Contrast", "Serif Variant", "Treatment", "Lining", "Topology",
     "Range of Characters"},
    {"Family Kind", "Kind", "Weight", "Spacing", "Aspect Ratio & Contrast", "Aspect R. of Char. 94",
     "Aspect R. of Char. 119", "Aspect R. of Char. 157", "Aspect R. of Char. 163", "Aspect R. of Char. 211"},
}};

// One row of the name table: the value names of one digit under one family kind. The rows hold
// only what differs between digits, since PanoseDigitNames puts the two names shared by all digits
// in front. A row is found by comparing both key fields, so a new classification needs only a new
// row here, not a change to the lookup.
struct TDigitNames {
    // Counted from 1, like the aDigit argument it is compared with, whereas DigitLabels is indexed
    // from 0. Digit 1 is the family kind itself.
    int Digit;
    // Matches the value of digit 1, so 2 stands for "Latin Text" and 5 for "Latin Symbol
    // (Pictorial)", the first and last names in the row of digit 1. That row has 0 here because
    // the names of the family kinds cannot depend on which kind is chosen.
    int FamilyKind; // 0: every kind
    // Position 0 is value 2, so the value of a name is its position plus 2. For digit 2 of kind 2,
    // "Cove" at position 0 is value 2 and "Rounded" at position 13 is value 15. Inserting or
    // removing a name in the middle shifts the value of each name after it.
    QStringList Names;
};

// The named values of each digit from value 2 on.
const QList<TDigitNames> &AllDigitNames()
{
    // Built on the first call and kept for the rest of the run; the language makes that first
    // initialisation happen once even when threads race for it. Kinds 2 to 5 have one row for each
    // digit from 2 to 10, except digits 3 and 5 of kind 5, whose lists therefore end at "No Fit".
    // The names are data, not identifiers: the same text may stand for different values, as
    // "Monospaced" is value 9 in digit 4 of kind 2 but value 3 in digit 4 of kind 3.
    static const QList<TDigitNames> names{
        {1,
         0,
         {QStringLiteral("Latin Text"), QStringLiteral("Latin Hand Written"), QStringLiteral("Latin Decorative"),
          QStringLiteral("Latin Symbol (Pictorial)")}},
        {2,
         2,
         {QStringLiteral("Cove"), QStringLiteral("Obtuse Cove"), QStringLiteral("Square Cove"),
          QStringLiteral("Obtuse Square Cove"), QStringLiteral("Square"), QStringLiteral("Thin"),
          QStringLiteral("Oval"), QStringLiteral("Exaggerated"), QStringLiteral("Triangle"),
          QStringLiteral("Normal Sans"), QStringLiteral("Obtuse Sans"), QStringLiteral("Perpendicular Sans"),
          QStringLiteral("Flared"), QStringLiteral("Rounded")}},
        {2,
         3,
         {QStringLiteral("Flat Nib"), QStringLiteral("Pressure Point"), QStringLiteral("Engraved"),
          QStringLiteral("Ball (Round Cap)"), QStringLiteral("Brush"), QStringLiteral("Rough"),
          QStringLiteral("Felt Pen/ Brush Tip"), QStringLiteral("Wild Brush - Drips a lot")}},
        {2,
         4,
         {QStringLiteral("Derivative"), QStringLiteral("Non-standard Topology"),
          QStringLiteral("Non-standard Elements"), QStringLiteral("Non-standard Aspect"), QStringLiteral("Initials"),
          QStringLiteral("Cartoon"), QStringLiteral("Picture Stems"), QStringLiteral("Ornamented"),
          QStringLiteral("Text and Background"), QStringLiteral("Collage"), QStringLiteral("Montage")}},
        {2,
         5,
         {QStringLiteral("Montages"), QStringLiteral("Pictures"), QStringLiteral("Shapes"),
          QStringLiteral("Scientific"), QStringLiteral("Music"), QStringLiteral("Expert"), QStringLiteral("Patterns"),
          QStringLiteral("Borders"), QStringLiteral("Icons"), QStringLiteral("Logos"),
          QStringLiteral("Industry specific")}},
        {3,
         2,
         {QStringLiteral("Very Light"), QStringLiteral("Light"), QStringLiteral("Thin"), QStringLiteral("Book"),
          QStringLiteral("Medium"), QStringLiteral("Demi"), QStringLiteral("Bold"), QStringLiteral("Heavy"),
          QStringLiteral("Black"), QStringLiteral("Extra Black")}},
        {3,
         3,
         {QStringLiteral("Very Light"), QStringLiteral("Light"), QStringLiteral("Thin"), QStringLiteral("Book"),
          QStringLiteral("Medium"), QStringLiteral("Demi"), QStringLiteral("Bold"), QStringLiteral("Heavy"),
          QStringLiteral("Black"), QStringLiteral("Extra Black (Nord)")}},
        {3,
         4,
         {QStringLiteral("Very Light"), QStringLiteral("Light"), QStringLiteral("Thin"), QStringLiteral("Book"),
          QStringLiteral("Medium"), QStringLiteral("Demi"), QStringLiteral("Bold"), QStringLiteral("Heavy"),
          QStringLiteral("Black"), QStringLiteral("Extra Black")}},
        {4,
         2,
         {QStringLiteral("Old Style"), QStringLiteral("Modern"), QStringLiteral("Even Width"),
          QStringLiteral("Extended"), QStringLiteral("Condensed"), QStringLiteral("Very Extended"),
          QStringLiteral("Very Condensed"), QStringLiteral("Monospaced")}},
        {4, 3, {QStringLiteral("Proportional Spaced"), QStringLiteral("Monospaced")}},
        {4,
         4,
         {QStringLiteral("Super Condensed"), QStringLiteral("Very Condensed"), QStringLiteral("Condensed"),
          QStringLiteral("Normal"), QStringLiteral("Extended"), QStringLiteral("Very Extended"),
          QStringLiteral("Super Extended"), QStringLiteral("Monospaced")}},
        {4, 5, {QStringLiteral("Proportional Spaced"), QStringLiteral("Monospaced")}},
        {5,
         2,
         {QStringLiteral("None"), QStringLiteral("Very Low"), QStringLiteral("Low"), QStringLiteral("Medium Low"),
          QStringLiteral("Medium"), QStringLiteral("Medium High"), QStringLiteral("High"),
          QStringLiteral("Very High")}},
        {5,
         3,
         {QStringLiteral("Very Condensed"), QStringLiteral("Condensed"), QStringLiteral("Normal"),
          QStringLiteral("Expanded"), QStringLiteral("Very Expanded")}},
        {5,
         4,
         {QStringLiteral("None"), QStringLiteral("Very Low"), QStringLiteral("Low"), QStringLiteral("Medium Low"),
          QStringLiteral("Medium"), QStringLiteral("Medium High"), QStringLiteral("High"), QStringLiteral("Very High"),
          QStringLiteral("Horizontal Low"), QStringLiteral("Horizontal Medium"), QStringLiteral("Horizontal High"),
          QStringLiteral("Broken")}},
        {6,
         2,
         {QStringLiteral("No Variation"), QStringLiteral("Gradual/ Diagonal"), QStringLiteral("Gradual/ Transitional"),
          QStringLiteral("Gradual/ Vertical"), QStringLiteral("Gradual/ Horizontal"), QStringLiteral("Rapid/ Vertical"),
          QStringLiteral("Rapid/ Horizontal"), QStringLiteral("Instant/ Vertical"),
          QStringLiteral("Instant/ Horizontal")}},
        {6,
         3,
         {QStringLiteral("None"), QStringLiteral("Very Low"), QStringLiteral("Low"), QStringLiteral("Medium Low"),
          QStringLiteral("Medium"), QStringLiteral("Medium High"), QStringLiteral("High"),
          QStringLiteral("Very High")}},
        {6,
         4,
         {QStringLiteral("Cove"), QStringLiteral("Obtuse Cove"), QStringLiteral("Square Cove"),
          QStringLiteral("Obtuse Square Cove"), QStringLiteral("Square"), QStringLiteral("Thin"),
          QStringLiteral("Oval"), QStringLiteral("Exaggerated"), QStringLiteral("Triangle"),
          QStringLiteral("Normal Sans"), QStringLiteral("Obtuse Sans"), QStringLiteral("Perpendicular Sans"),
          QStringLiteral("Flared"), QStringLiteral("Rounded"), QStringLiteral("Script")}},
        {6,
         5,
         {QStringLiteral("No Width"), QStringLiteral("Exceptionally Wide"), QStringLiteral("Super Wide"),
          QStringLiteral("Very Wide"), QStringLiteral("Wide"), QStringLiteral("Normal"), QStringLiteral("Narrow"),
          QStringLiteral("Very Narrow")}},
        {7,
         2,
         {QStringLiteral("Straight Arms/ Horizontal"), QStringLiteral("Straight Arms/ Wedge"),
          QStringLiteral("Straight Arms/ Vertical"), QStringLiteral("Straight Arms/ Single Serif"),
          QStringLiteral("Straight Arms/ Double Serif"), QStringLiteral("Non-Straight/ Horizontal"),
          QStringLiteral("Non-Straight/ Wedge"), QStringLiteral("Non-Straight/ Vertical"),
          QStringLiteral("Non-Straight/ Single Serif"), QStringLiteral("Non-Straight/ Double Serif")}},
        {7,
         3,
         {QStringLiteral("Roman Disconnected"), QStringLiteral("Roman Trailing"), QStringLiteral("Roman Connected"),
          QStringLiteral("Cursive Disconnected"), QStringLiteral("Cursive Trailing"),
          QStringLiteral("Cursive Connected"), QStringLiteral("Blackletter Disconnected"),
          QStringLiteral("Blackletter Trailing"), QStringLiteral("Blackletter Connected")}},
        {7,
         4,
         {QStringLiteral("None - Standard Solid Fill"), QStringLiteral("White/ No Fill"),
          QStringLiteral("Patterned Fill"), QStringLiteral("Complex Fill"), QStringLiteral("Shaped Fill"),
          QStringLiteral("Drawn/ Distressed")}},
        {7,
         5,
         {QStringLiteral("No Width"), QStringLiteral("Exceptionally Wide"), QStringLiteral("Super Wide"),
          QStringLiteral("Very Wide"), QStringLiteral("Wide"), QStringLiteral("Normal"), QStringLiteral("Narrow"),
          QStringLiteral("Very Narrow")}},
        {8,
         2,
         {QStringLiteral("Normal/ Contact"), QStringLiteral("Normal/ Weighted"), QStringLiteral("Normal/ Boxed"),
          QStringLiteral("Normal/ Flattened"), QStringLiteral("Normal/ Rounded"), QStringLiteral("Normal/ Off Center"),
          QStringLiteral("Normal/ Square"), QStringLiteral("Oblique/ Contact"), QStringLiteral("Oblique/ Weighted"),
          QStringLiteral("Oblique/ Boxed"), QStringLiteral("Oblique/ Flattened"), QStringLiteral("Oblique/ Rounded"),
          QStringLiteral("Oblique/ Off Center"), QStringLiteral("Oblique/ Square")}},
        {8,
         3,
         {QStringLiteral("Upright/ No Wrapping"), QStringLiteral("Upright/ Some Wrapping"),
          QStringLiteral("Upright/ More Wrapping"), QStringLiteral("Upright/ Extreme Wrapping"),
          QStringLiteral("Oblique/ No Wrapping"), QStringLiteral("Oblique/ Some Wrapping"),
          QStringLiteral("Oblique/ More Wrapping"), QStringLiteral("Oblique/ Extreme Wrapping"),
          QStringLiteral("Exaggerated/ No Wrapping"), QStringLiteral("Exaggerated/ Some Wrapping"),
          QStringLiteral("Exaggerated/ More Wrapping"), QStringLiteral("Exaggerated/ Extreme Wrapping")}},
        {8,
         4,
         {QStringLiteral("None"), QStringLiteral("Inline"), QStringLiteral("Outline"),
          QStringLiteral("Engraved (Multiple Lines)"), QStringLiteral("Shadow"), QStringLiteral("Relief"),
          QStringLiteral("Backdrop")}},
        {8,
         5,
         {QStringLiteral("No Width"), QStringLiteral("Exceptionally Wide"), QStringLiteral("Super Wide"),
          QStringLiteral("Very Wide"), QStringLiteral("Wide"), QStringLiteral("Normal"), QStringLiteral("Narrow"),
          QStringLiteral("Very Narrow")}},
        {9,
         2,
         {QStringLiteral("Standard/ Trimmed"), QStringLiteral("Standard/ Pointed"), QStringLiteral("Standard/ Serifed"),
          QStringLiteral("High/ Trimmed"), QStringLiteral("High/ Pointed"), QStringLiteral("High/ Serifed"),
          QStringLiteral("Constant/ Trimmed"), QStringLiteral("Constant/ Pointed"), QStringLiteral("Constant/ Serifed"),
          QStringLiteral("Low/ Trimmed"), QStringLiteral("Low/ Pointed"), QStringLiteral("Low/ Serifed")}},
        {9,
         3,
         {QStringLiteral("None/ No loops"), QStringLiteral("None/ Closed loops"), QStringLiteral("None/ Open loops"),
          QStringLiteral("Sharp/ No loops"), QStringLiteral("Sharp/ Closed loops"), QStringLiteral("Sharp/ Open loops"),
          QStringLiteral("Tapered/ No loops"), QStringLiteral("Tapered/ Closed loops"),
          QStringLiteral("Tapered/ Open loops"), QStringLiteral("Round/ No loops"),
          QStringLiteral("Round/ Closed loops"), QStringLiteral("Round/ Open loops")}},
        {9,
         4,
         {QStringLiteral("Standard"), QStringLiteral("Square"), QStringLiteral("Multiple Segment"),
          QStringLiteral("Deco (E,M,S) Waco midlines"), QStringLiteral("Uneven Weighting"),
          QStringLiteral("Diverse Arms"), QStringLiteral("Diverse Forms"), QStringLiteral("Lombardic Forms"),
          QStringLiteral("Upper Case in Lower Case"), QStringLiteral("Implied Topology"),
          QStringLiteral("Horseshoe E and A"), QStringLiteral("Cursive"), QStringLiteral("Blackletter"),
          QStringLiteral("Swash Variance")}},
        {9,
         5,
         {QStringLiteral("No Width"), QStringLiteral("Exceptionally Wide"), QStringLiteral("Super Wide"),
          QStringLiteral("Very Wide"), QStringLiteral("Wide"), QStringLiteral("Normal"), QStringLiteral("Narrow"),
          QStringLiteral("Very Narrow")}},
        {10,
         2,
         {QStringLiteral("Constant/ Small"), QStringLiteral("Constant/ Standard"), QStringLiteral("Constant/ Large"),
          QStringLiteral("Ducking/ Small"), QStringLiteral("Ducking/ Standard"), QStringLiteral("Ducking/ Large")}},
        {10,
         3,
         {QStringLiteral("Very Low"), QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"),
          QStringLiteral("Very High")}},
        {10,
         4,
         {QStringLiteral("Extended Collection"), QStringLiteral("Literals"), QStringLiteral("No Lower Case"),
          QStringLiteral("Small Caps")}},
        {10,
         5,
         {QStringLiteral("No Width"), QStringLiteral("Exceptionally Wide"), QStringLiteral("Super Wide"),
          QStringLiteral("Very Wide"), QStringLiteral("Wide"), QStringLiteral("Normal"), QStringLiteral("Narrow"),
          QStringLiteral("Very Narrow")}},
    };
    // The reference stays valid after the return because the list is static, so the caller can
    // walk the rows without copying them.
    return names;
}

} // namespace

// Picks a caption by two range checks followed by a table access. Kind 3 with digit 2 reads
// DigitLabels[1][1] and gives "Tool Kind"; kind 0 with digit 2 gives "Undefined"; digit 11 gives
// an empty string whatever the kind is.
QString PanoseDigitLabel(int aFamilyKind, int aDigit)
{
    // The digit is checked before the kind, so a digit outside 1 to 10 gives an empty string even
    // for a kind without a classification. The check also protects the index below: digit 0 would
    // become -1 and wrap to a huge size_t.
    if (aDigit < 1 || aDigit > PanoseDigitCount)
        return QString();
    // Only kinds 2 to 5 have a row of labels. Values 0 and 1 ("Any" and "No Fit") and kinds above
    // 5 stop here, before the subtraction below could leave the table. Digit 1 keeps its caption
    // because it is the digit in which the kind is chosen.
    if (aFamilyKind < 2 || aFamilyKind > 5)
        return aDigit == 1 ? QStringLiteral("Family Kind") : QStringLiteral("Undefined");
    // Both subtractions turn values into positions: kinds 2 to 5 become rows 0 to 3, and digits 1
    // to 10 become columns 0 to 9. A further family kind would need a row in DigitLabels and a
    // wider check above, changed together.
    return QString::fromLatin1(DigitLabels[size_t(aFamilyKind - 2)][size_t(aDigit - 1)]);
}

// Starts with the two names common to all digits and appends those of the matching row. Neither
// argument is range checked: a combination without a row, such as kind 0 with digit 2, simply
// yields the two common names, so the result is never empty.
QStringList PanoseDigitNames(int aFamilyKind, int aDigit)
{
    // These two take positions 0 and 1, which is what makes the first name of a table row land on
    // value 2. For digit 10 of kind 4 the result has six names, with "Extended Collection" at 2
    // and "Small Caps" at 5.
    QStringList names{QStringLiteral("Any"), QStringLiteral("No Fit")};
    // The loop does not stop at a match. That is harmless while each digit and kind has at most
    // one row; a second matching row would have its names appended after the first and so be given
    // higher values. The test for 0 lets digit 1 return its names for any kind, even one that is
    // not classified.
    for (const TDigitNames &digit : AllDigitNames())
        if (digit.Digit == aDigit && (digit.FamilyKind == 0 || digit.FamilyKind == aFamilyKind))
            names += digit.Names;
    // The position of a name in this list is its value, and PanoseDigitEntries numbers the names
    // by it, so the list must not be sorted or filtered on the way.
    return names;
}

// Puts the value in front of each name from PanoseDigitNames, so it returns exactly as many
// entries in the same order. Value 10 of digit 2 of kind 2 reads "10 - Triangle" in decimal and "A
// - Triangle" in hexadecimal.
QStringList PanoseDigitEntries(int aFamilyKind, int aDigit, bool aHexadecimal)
{
    // A separate list that the loop can rewrite in place; the static table is not touched.
    QStringList entries = PanoseDigitNames(aFamilyKind, aDigit);
    // The right side is built from the old text before the assignment replaces it. The
    // upper-casing applies to the number alone, so the names keep their case. Hexadecimal does not
    // guarantee a single character: digit 6 of kind 4 has 15 named values, so its last entry is
    // value 16 and reads "10 - Script".
    for (int value = 0; value < entries.size(); ++value)
        entries[value] =
            QString::number(value, aHexadecimal ? 16 : 10).toUpper() + QStringLiteral(" - ") + entries[value];
    // There are at least two entries, for "Any" and "No Fit", even when the digit has no named
    // values for this kind.
    return entries;
}

} // namespace vt
