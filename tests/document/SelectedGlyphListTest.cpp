// The selected glyph list: sorted and distinct after every edit, the order of
// a loaded stream kept until the first look-up, and its stream form.
#include "document/SelectedGlyphList.h"

#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Reads a list by index, which leaves its order alone, so the tests can see whether it has been
// sorted yet. The first test builds lists through single selections and checks each edit. The
// second loads streams whose glyphs are out of order and follows that order through saving,
// copying and the first look-up.
QList<int> items(const TSelectedGlyphList &aList)
{
    QList<int> result;
    for (int i = 0; i < aList.Count(); ++i)
        result << aList.Items(i);
    return result;
}

TSelectedGlyphList listOf(std::initializer_list<int> aGlyphs)
{
    TSelectedGlyphList list;
    for (int g : aGlyphs)
        list.SetSelected(g, true);
    return list;
}

} // namespace

TEST(SelectedGlyphList, EditsKeepTheIndexesSortedAndDistinct)
{
    TSelectedGlyphList list = listOf({5, 3, 9, 5});
    EXPECT_EQ(items(list), QList<int>({3, 5, 9}));
    // Deselecting a glyph that is not in the list changes nothing.
    list.SetSelected(4, false);
    EXPECT_EQ(items(list), QList<int>({3, 5, 9}));
    list.SetSelected(5, false);
    EXPECT_FALSE(list.Selected(5));
    EXPECT_TRUE(list.Selected(9));
    // From 3 and 9 only 3 goes; the 7 has no match and is ignored.
    list.Exclude(listOf({3, 7}));
    EXPECT_EQ(items(list), QList<int>({9}));
    list.SelectSingleGlyph(2);
    EXPECT_EQ(items(list), QList<int>({2}));

    TSelectedGlyphList three = listOf({1, 8, 4});
    three.DeleteLast(1);
    EXPECT_EQ(items(three), QList<int>({1, 4}));
    // Asking for more than the two entries left empties the list without an error.
    three.DeleteLast(10);
    EXPECT_EQ(three.Count(), 0);

    TSelectedGlyphList one = listOf({6});
    EXPECT_THROW(one.Items(-1), EArgumentOutOfRangeException);
    // With one entry only index 0 is valid, so the count itself is already out of range.
    EXPECT_THROW(one.Items(1), EArgumentOutOfRangeException);
}

TEST(SelectedGlyphList, ALoadedStreamKeepsItsOrderUntilTheFirstLookUp)
{
    // Little-endian 32-bit values: the count 2, then glyphs 7 and 2.
    const QByteArray stream = QByteArray::fromHex("02000000" "07000000" "02000000");
    TSelectedGlyphList list = listOf({1});
    EXPECT_EQ(ReadFrom(stream, [&](QIODevice &s) { list.LoadFromStream(s); }), 0);
    EXPECT_EQ(items(list), QList<int>({7, 2}));
    // Must come before the Selected call below, which sorts the list and would change the bytes
    // written.
    EXPECT_EQ(Written([&](QIODevice &s) { list.SaveToStream(s); }), stream);
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(items(list), QList<int>({2, 7}));

    TSelectedGlyphList copy;
    TSelectedGlyphList source;
    ReadFrom(QByteArray::fromHex("02000000" "09000000" "03000000"), [&](QIODevice &s) { source.LoadFromStream(s); });
    copy.Assign(source);
    // Assign copies the unsorted order as it is; the edit that follows sorts 9, 3 and puts 4
    // between them.
    EXPECT_EQ(items(copy), QList<int>({9, 3}));
    copy.SetSelected(4, true);
    EXPECT_EQ(items(copy), QList<int>({3, 4, 9}));

    // A count beyond the bytes is refused before anything is read.
    EXPECT_THROW(ReadFrom(QByteArray::fromHex("05000000" "01000000"), [&](QIODevice &s) { list.LoadFromStream(s); }),
                 Exception);
}
