/*
 * Checks the list that maps code points to glyphs together with the code points each glyph keeps
 * itself. Adding, removing or detaching an entry has to change both sides, so the tests look at
 * the list and at the glyphs. Searching puts the list in order, and later additions then go to
 * their sorted place. The remaining tests cover what an entry reports about its code point and its
 * glyph's outlines.
 */
#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"

using namespace vt;
using namespace vt::test;

namespace {

class Characters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The update stays open for the whole test and is closed in TearDown(). The font is not
        // initialised, so "a" and "b" have the indices 0 and 1 that the tests pass to Add().
        fFont.BeginUpdate();
        fA = fFont.AddGlyph("a");
        fB = fFont.AddGlyph("b");
    }
    void TearDown() override { fFont.EndUpdate(false); }
    TCharacterList &list() { return fFont.Characters(); }

    TFontContainer fFont;
    TGlyphContainer *fA = nullptr;
    TGlyphContainer *fB = nullptr;
};

} // namespace

TEST_F(Characters, FindGivesTheEntryOrItsInsertionPoint)
{
    EXPECT_FALSE(list().SortedByCodepoint());
    list().Add(0x43, 0);
    list().Add(0x41, 0);
    EXPECT_FALSE(list().SortedByCodepoint()) << "a new list appends without sorting";
    int index = -1;
    // The search sorts the list first: 0x43 and 0x41 were appended in that order, yet 0x42 belongs
    // at index 1, between them.
    EXPECT_FALSE(list().Find(0x42, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list().Find(0x43, index));
    EXPECT_EQ(index, 1);
    list().Clear();
    EXPECT_FALSE(list().Find(0x41, index));
    EXPECT_EQ(index, 0);

    list().Clear();
    // The list stays sorted after being cleared, so 0x50 goes in front of 0x60 at index 0 and 0x70
    // goes to the end at index 2.
    list().Add(0x60, 0);
    EXPECT_EQ(list().Add(0x50, 1), 0) << "a sorted list inserts in order";
    EXPECT_EQ(list().Add(0x70, 1), 2);
    EXPECT_EQ(fB->fCodepoints.Values(), QList<int>({0x50, 0x70}));
}

TEST_F(Characters, RemoveDuplicatesKeepsOneEntryAndTheGlyphsInStep)
{
    list().Add(0x41, 0);
    list().Add(0x41, 1);
    EXPECT_TRUE(list().RemoveDuplicates());
    EXPECT_EQ(list().Count(), 1);
    // Which of the two glyphs keeps the code point is left open; only the sum has to match the one
    // remaining entry.
    EXPECT_EQ(fA->fCodepoints.Count() + fB->fCodepoints.Count(), 1);
    EXPECT_FALSE(list().RemoveDuplicates());
}

TEST_F(Characters, SetCodepointMinusOneDetachesOnce)
{
    list().Add(0x41, 0);
    TCharacterContainer *entry = list().First();
    entry->SetCodepoint(-1);
    EXPECT_TRUE(fA->fCodepoints.IsEmpty());
    EXPECT_EQ(entry->Glyph(), fA);
    // Puts the code point back by hand, so that a second removal when the entry is destroyed would
    // show.
    fA->fCodepoints.Add(0x41);
    list().Delete(0);
    EXPECT_EQ(fA->fCodepoints.Values(), QList<int>({0x41})) << "destroying it removes nothing more";
}

TEST_F(Characters, FactsOfSymbolAndNormalFonts)
{
    const struct {
        bool symbol;
        qint64 codepoint;
        bool invalid, undefined, nonVisual;
    } cases[] = {
        {true, 0xF000, false, false, false}, {true, 0xF0FF, false, false, false},
        {true, 0xF100, true, false, false},  // the symbol area ends at U+F0FF
        {true, 0xF020, false, false, true},  {true, 0x0041, true, false, false},
        {false, 0xFFFE, true, true, false}, {false, 0x000D, false, false, true},
        {false, 0x0041, false, false, false}, {false, 0x0378, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.codepoint, 16).toStdString());
        // Set before the entry is asked, since the same code point is judged by the kind of font:
        // 0x0041 is invalid in a symbol font and ordinary in a normal one.
        fFont.fIsSymbol = c.symbol;
        TCharacterContainer entry(c.codepoint, fA);
        EXPECT_EQ(entry.IsInvalid(), c.invalid);
        EXPECT_EQ(entry.IsUndefined(), c.undefined);
        EXPECT_EQ(entry.IsNonVisual(), c.nonVisual);
    }
}

TEST_F(Characters, SpaceIsCompleteWithoutOutlinesAndOvercompleteWithThem)
{
    list().Add(0x20, 0);
    TCharacterContainer *space = list().First();
    EXPECT_FALSE(space->IsIncomplete());
    EXPECT_FALSE(space->MissingOutlines());
    EXPECT_FALSE(space->IsOvercomplete());
    fA->MainOutline()->AddMissingGlyphOutlines(500, 700, 40);
    EXPECT_TRUE(space->IsOvercomplete());
}
