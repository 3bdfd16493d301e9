/*
 * Checks how a TCharacterSelection is read from text, written back and edited as a list. Reading
 * and writing depend on a global display mode, which the fixture saves before each test and
 * restores afterwards. Parse returns the values of a text that is accepted, and ErrorOf returns
 * the message of one that is rejected, along with the values gathered up to the failure.
 */
#include "model/vocabulary/CharacterSelection.h"

#include "framework/ValueFormat.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

class CharacterSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { fMode = DisplayMode(); }
    void TearDown() override { SetDisplayMode(fMode); }
    uint8_t fMode = 1;
};

QList<int> Parse(const QString &aText)
{
    TCharacterSelection selection;
    selection.AssignCharactersEx(aText);
    return selection.Values();
}

// Returns an empty string when nothing is thrown. On failure it also checks that
// TryAssignCharactersEx reports the same text as bad by returning false.
QString ErrorOf(const QString &aText, QList<int> *aParsed = nullptr)
{
    TCharacterSelection selection;
    try {
        selection.AssignCharactersEx(aText);
    } catch (const ECharacterSelectionException &e) {
        // The selection outlives the try block, so what was added before the exception can still
        // be read.
        if (aParsed)
            *aParsed = selection.Values();
        EXPECT_FALSE(TCharacterSelection().TryAssignCharactersEx(aText));
        return e.Message();
    }
    return QString();
}

} // namespace

TEST_F(CharacterSelectionTest, ParsesInTheDisplayMode)
{
    // The mode decides how bare digits are read: hexadecimal in mode 3, decimal in mode 1. A $ or
    // 0x prefix selects hexadecimal in modes 0 and 1.
    SetDisplayMode(3);
    EXPECT_EQ(Parse(QStringLiteral("41-43, 61")), (QList<int>{0x41, 0x42, 0x43, 0x61}));
    EXPECT_EQ(Parse(QStringLiteral("  41-43 61, 62")), (QList<int>{0x41, 0x42, 0x43, 0x61, 0x62}));
    SetDisplayMode(1);
    EXPECT_EQ(Parse(QStringLiteral("65-67")), (QList<int>{65, 66, 67}));
    EXPECT_EQ(Parse(QStringLiteral("$41, 0x42")), (QList<int>{0x41, 0x42}));
    SetDisplayMode(0);
    EXPECT_EQ(Parse(QStringLiteral("0x1F600 $41")), (QList<int>{0x1F600, 0x41}));
    EXPECT_EQ(Parse(QString()), QList<int>());
}

TEST_F(CharacterSelectionTest, TheFiveMessages)
{
    SetDisplayMode(3);
    QList<int> parsed;
    EXPECT_EQ(ErrorOf(QStringLiteral("110000")), QStringLiteral("Invalid code-point [110000]."));
    // A number is added once its separator has been accepted, so 41 is lost before the semicolon.
    // In "41," below the comma completes it and 0x41 stays in the list.
    EXPECT_EQ(ErrorOf(QStringLiteral("41;42"), &parsed), QStringLiteral("Unexpected character [;] near [41;42]."));
    EXPECT_TRUE(parsed.isEmpty());
    EXPECT_EQ(ErrorOf(QStringLiteral("41, ;")), QStringLiteral("Unexpected character [;] near [;]."));
    EXPECT_EQ(ErrorOf(QStringLiteral("41,"), &parsed), QStringLiteral("Unexpected end of content [41,]."));
    EXPECT_EQ(parsed, QList<int>{0x41});
    // The end of a range may not lie below its start, and neither bound is added when it does.
    EXPECT_EQ(ErrorOf(QStringLiteral("43-41"), &parsed), QStringLiteral("Invalid end of range [43-41]."));
    EXPECT_TRUE(parsed.isEmpty());
    EXPECT_EQ(ErrorOf(QStringLiteral("41-")), QStringLiteral("Unexpected content [41-]."));
    EXPECT_EQ(ErrorOf(QStringLiteral("4\u00e91")), QStringLiteral("Unexpected character [\u00e9] near [4\u00e91]."));
    EXPECT_EQ(ErrorOf(QStringLiteral("D800")), QStringLiteral("Invalid code-point [D800]."));
    // The text has 20 digits before the space, and the message quotes the first 16 of them.
    EXPECT_EQ(ErrorOf(QStringLiteral("0123456789ABCDEF0123 41")),
              QStringLiteral("Unexpected character [ ] near [0123456789ABCDEF].")) << "the number does not fit";
}

TEST_F(CharacterSelectionTest, WritesRunsAsRanges)
{
    SetDisplayMode(1);
    TCharacterSelection selection{0x45, 0x41, 0x42, 0x43};
    // The unsorted input is written in ascending order. Two neighbours already form a range, and
    // values above 0xFF are padded to four digits, as in $0100.
    EXPECT_EQ(selection.ToStringEx(true), QStringLiteral("$41-$43, $45"));
    TCharacterSelection pair{0x41, 0x42, 0x100};
    EXPECT_EQ(pair.ToStringEx(false), QStringLiteral("$41-$42, $0100"));
    // The mode changes before ToStringEx runs, so the text is both written and read in mode 3.
    SetDisplayMode(3);
    TCharacterSelection back;
    back.AssignCharactersEx(selection.ToStringEx(false));
    EXPECT_TRUE(back.MatchesEx(selection));
}

TEST_F(CharacterSelectionTest, ListOperationsAndTexts)
{
    TCharacterSelection selection{3, 1, 3, 2, 1};
    // The return value is the number of entries removed. The first occurrence of each value stays
    // in place: 3, 1, 3, 2, 1 becomes 3, 1, 2.
    EXPECT_EQ(selection.RemoveDuplicates(), 2);
    EXPECT_EQ(selection.Values(), (QList<int>{3, 1, 2}));
    TCharacterSelection other{5, 5, 4};
    EXPECT_EQ(other.SortAndRemoveDuplicates(), 1);
    EXPECT_EQ(other.Values(), (QList<int>{4, 5}));

    TCharacterSelection text;
    text.AssignStringEx(QStringLiteral("a b\t\U0001F600"), false);
    // Blank and tab are left out, and the surrogate pair becomes one code point.
    EXPECT_EQ(text.Values(), (QList<int>{'a', 'b', 0x1F600}));

    EXPECT_EQ(CodePointToText(false, 0x1F600), QStringLiteral("\U0001F600"));
    EXPECT_EQ(CodePointToText(false, 0x41), QStringLiteral("A"));
    EXPECT_EQ(CodePointToText(false, -1), QStringLiteral(" "));
    // With true, codes are taken from the 0xF000 range: 0xF041 - 0xF000 is 0x41, "A". The plain
    // 0x41 and 0xF0A0 give an empty text.
    EXPECT_EQ(CodePointToText(true, 0xF041), QStringLiteral("A"));
    EXPECT_EQ(CodePointToText(true, 0x41), QString());
    EXPECT_EQ(CodePointToText(true, 0xF0A0), QString());
}
