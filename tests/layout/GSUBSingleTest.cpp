// Single substitution: reading both formats, the flat pairs and the choice
// of format on writing, the ordering that keeps the first item for a glyph,
// and application to a segment that only records what it is told.
#include "FakeSegment.h"
#include "LayoutFakes.h"

#include "layout/GSUBSingle.h"
#include "layout/LookupApplication.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Glyph ids run from 0 to 65530, close to the 16-bit limit, so both sides of the range can be
// tested: 65530 is still a valid input, while glyph 3 with delta -5 wraps to 65534 and falls
// outside the font.
class TSubstBigFont : public TFakeFont {
public:
    int GlyphCount() const override { return 65531; } // 65530 is the last glyph
};

// The members initialise in the order they are declared, and each needs the one before it: the set
// keeps the font's address, the lookup comes from the set and the subtable from the lookup. Moving
// one up would use an object that does not exist yet.
struct SubstSingle {
    TSubstBigFont font;
    TOpenTypeFeatureSet set{&font};
    TGSUBSingleLookup *lookup = static_cast<TGSUBSingleLookup *>(set.AddLookup(11));
    TGSUBSingleLookupSub *sub = static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable());

    // Adds one item with a single input class and a single output class, however many glyphs each
    // holds. The item list takes ownership, and the returned pointer refers to the item inside it.
    TGSUBSimpleItem *AddClasses(const QList<int> &aInput, const QList<int> &aOutput)
    {
        auto item = std::make_unique<TGSUBSimpleItem>(&set);
        item->Input().Add(set.GlyphClasses().ForceByGlyphIds(aInput));
        item->Output().Add(set.GlyphClasses().ForceByGlyphIds(aOutput));
        return sub->Items().Add(std::move(item));
    }
    QByteArray Write() { return test::WriteSubtable(set, *sub); }
    // Loads the bytes into a new subtable that the caller owns and that is not added to the
    // lookup's own list. It shares the fixture's set, so classes made while reading live there and
    // can be compared between reads. The loader is handed a reader already two bytes in, just past
    // the format word.
    std::unique_ptr<TGSUBSingleLookupSub> Read(const QByteArray &aBytes)
    {
        auto read = std::make_unique<TGSUBSingleLookupSub>(&set, lookup);
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
};

// Expands the items into glyph pairs, which hides how they are grouped: one item of two
// three-glyph classes and three single items give the same list. The result is ordered by input
// glyph and keeps one pair for each, so it cannot show whether duplicate items are still stored.
QList<QPair<int, int>> Pairs(const TGSUBSingleLookupSub &aSub)
{
    TFlatItemList list;
    aSub.GetFlatList(list);
    QList<QPair<int, int>> result;
    for (const auto &pair : list)
        result << qMakePair(pair->Left, pair->Right);
    return result;
}

using P = QPair<int, int>;

// A segment that finds no neighbours: single substitution needs none.
class TSingleSegment : public TFakeSegment {
public:
    using TFakeSegment::TFakeSegment;
    int GetNextCompGlyph(int, quint16, const TGlyphClass *) const override { return -1; }
    int GetPrevCompGlyph(int, quint16, const TGlyphClass *) const override { return -1; }
};

} // namespace

// The type comes from how many input and output classes an item has, so it changes as classes are
// added. One input and one output is ambiguous between single and alternate, and only the flag
// decides.
TEST(GSUBSingleTest, ItemTypesFollowTheShape)
{
    SubstSingle s;
    TGSUBSimpleItem item(&s.set);
    TGlyphClass *a = s.set.GlyphClasses().ForceByGlyphId(1);
    item.Input().Add(a);
    EXPECT_EQ(item.ItemType(), sitMultiple); // one input, no output
    item.Output().Add(a);
    EXPECT_EQ(item.ItemType(), sitSingle);
    item.SetFlags({sifMarkedAsAlternate});
    EXPECT_EQ(item.ItemType(), sitAlternate);
    TGSUBSimpleItem ligature(&s.set);
    ligature.Output().Add(a);
    EXPECT_EQ(ligature.ItemType(), sitLigature); // no input, one output

    // Combining gives the type of a list of items. Single gives way to the more general ligature
    // or multiple, two kinds that exclude each other give sitInvalid, and invalid stays invalid.
    EXPECT_EQ(CombineItemTypes(sitSingle, sitLigature), sitLigature);
    EXPECT_EQ(CombineItemTypes(sitMultiple, sitSingle), sitMultiple);
    EXPECT_EQ(CombineItemTypes(sitLigature, sitAlternate), sitInvalid);
    EXPECT_EQ(CombineItemTypes(sitInvalid, sitInvalid), sitInvalid);
}

TEST(GSUBSingleTest, ReadsBothFormats)
{
    SubstSingle s;
    // Format 1, coverage {10, 11, 12}, delta 5: one class item.
    const QByteArray f1 = QByteArray::fromHex("0001" "0006" "0005" "0001" "0003" "000a" "000b" "000c");
    const auto one = s.Read(f1);
    // The assertion must be fatal, because the lines below index item 0.
    ASSERT_EQ(one->Items().Count(), 1);
    EXPECT_EQ(one->Items()[0]->Input()[0]->Glyphs(), (QList<int>{10, 11, 12}));
    // Each substitute is the covered glyph plus the delta: 10 + 5 = 15, 11 + 5 = 16, 12 + 5 = 17.
    EXPECT_EQ(one->Items()[0]->Output()[0]->Glyphs(), (QList<int>{15, 16, 17}));
    EXPECT_TRUE(one->Items()[0]->Input()[0]->Name().startsWith("SubstClass"));
    // Reading it again shares the equal classes.
    const auto again = s.Read(f1);
    // This compares pointers, not contents: equal glyph lists resolve to one class object in the
    // set, so a second read adds no twin classes.
    EXPECT_EQ(again->Items()[0]->Input()[0], one->Items()[0]->Input()[0]);
    EXPECT_EQ(again->Items()[0]->Output()[0], one->Items()[0]->Output()[0]);

    // Format 1, coverage {3}, delta -5: the substitute (65534) is not a glyph.
    EXPECT_TRUE(s.Read(QByteArray::fromHex("0001" "0006" "fffb" "0001" "0001" "0003"))->Items().IsEmpty());

    // Format 2, coverage {4, 7} -> 40, 70.
    const auto two = s.Read(QByteArray::fromHex("0002" "000a" "0002" "0028" "0046" "0001" "0002" "0004" "0007"));
    // The substitutes 0x28 and 0x46 are 40 and 70, matched with the covered glyphs by position.
    EXPECT_EQ(Pairs(*two), (QList<P>{{4, 40}, {7, 70}}));

    // Format 2 whose coverage is longer than its substitutes: the extra
    // covered glyph is dropped.
    const auto shortList = s.Read(QByteArray::fromHex("0002" "0008" "0001" "0028" "0001" "0002" "0004" "0007"));
    EXPECT_EQ(Pairs(*shortList), (QList<P>{{4, 40}}));

    // FAIL is reached only if the read returns normally, so a loader that quietly accepted format
    // 3 would not pass.
    try {
        s.Read(QByteArray::fromHex("0003" "0000"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Unknown Single Substitution Table format");
    }
}

TEST(GSUBSingleTest, FlatPairsAndFormatChoice)
{
    // Each case gives the classes to add, the flat pairs they stand for and the exact bytes
    // expected, so grouping, flattening and writing are checked apart.
    struct Case {
        QList<QPair<QList<int>, QList<int>>> items;
        QList<P> pairs;
        QByteArray written;
    };
    // The delta is output minus input modulo 65536: 24 - 1 = 23 (0x17), and 4 - 65530 wraps to 10.
    // Deltas of 10 and 11 in one subtable force format 2. The coverage takes the smaller form:
    // {10, 11} is a list of 8 bytes against 10 for a range, while {1, 2, 3} needs 10 bytes either
    // way and is written as a range.
    const QList<Case> cases = {
        // Classes as long as each other pair up glyph by glyph.
        {{{{1, 2, 3}, {24, 25, 26}}}, {{1, 24}, {2, 25}, {3, 26}},
         QByteArray::fromHex("0001" "0006" "0017" "0002" "0001" "0001" "0003" "0000")},
        // A shorter output: every input takes its first glyph.
        {{{{1, 2, 3}, {24, 25}}}, {{1, 24}, {2, 24}, {3, 24}},
         QByteArray::fromHex("0002" "000c" "0003" "0018" "0018" "0018" "0002" "0001" "0001" "0003" "0000")},
        // One delta for all pairs, whatever their order.
        {{{{30}, {40}}, {{10}, {20}}, {{11}, {21}}}, {{10, 20}, {11, 21}, {30, 40}},
         QByteArray::fromHex("0001" "0006" "000a" "0001" "0003" "000a" "000b" "001e")},
        {{{{10}, {20}}, {{11}, {22}}}, {{10, 20}, {11, 22}},
         QByteArray::fromHex("0002" "000a" "0002" "0014" "0016" "0001" "0002" "000a" "000b")},
        // The delta wraps modulo 65536, and so does reading it back.
        {{{{65530}, {4}}}, {{65530, 4}}, QByteArray::fromHex("0001" "0006" "000a" "0001" "0001" "fffa")},
        // The first pair for a glyph wins.
        {{{{5}, {6}}, {{5}, {9}}}, {{5, 6}}, QByteArray::fromHex("0001" "0006" "0001" "0001" "0001" "0005")},
        // No items: format 1 with an empty coverage and delta 0.
        {{}, {}, QByteArray::fromHex("0001" "0006" "0000" "0002" "0000")},
    };
    for (const Case &c : cases) {
        SubstSingle s;
        for (const auto &item : c.items)
            s.AddClasses(item.first, item.second);
        // The pairs are checked before writing, so a failure here lies in the flattening and one
        // further down in the bytes or the reading.
        EXPECT_EQ(Pairs(*s.sub), c.pairs);
        const QByteArray bytes = s.Write();
        EXPECT_EQ(bytes.toHex(), c.written.toHex());
        // What is written reads back as the same pairs.
        EXPECT_EQ(Pairs(*s.Read(bytes)), c.pairs);
    }
}

// Glyph 7 is added three times with different substitutes. Sorting has to keep those items in the
// order they were added, or removing duplicates would leave 71 or 72 instead of 70.
TEST(GSUBSingleTest, SortingKeepsTheFirstItemForAGlyph)
{
    SubstSingle s;
    s.sub->AddPair(7, 70);
    s.sub->AddPair(3, 30);
    s.sub->AddPair(7, 71);
    s.sub->AddPair(7, 72);
    s.sub->SortItems();
    s.sub->Items().DeleteDuplicates();
    EXPECT_EQ(Pairs(*s.sub), (QList<P>{{3, 30}, {7, 70}}));
    // The item count is needed as well, since the flat pairs would hide leftover duplicates.
    ASSERT_EQ(s.sub->Items().Count(), 2);
    EXPECT_EQ(s.sub->Items()[0]->Input()[0]->GetPrimaryGlyphIndex(), 3);
    EXPECT_EQ(s.sub->Items()[1]->Output()[0]->GetPrimaryGlyphIndex(), 70);
    EXPECT_EQ(s.sub->Items().ItemType(), sitSingle);
}

// {5, 5} is the beginning of {5, 5, 9}. In a list where the first match is taken it would hide the
// longer sequence, so the longer one must come first; {5, 5} then precedes {5, 9} by glyph id.
TEST(GSUBSingleTest, SortsLongerSequencesFirst)
{
    SubstSingle s;
    const int f = 5, i = 9;
    for (const QList<int> &input : QList<QList<int>>{{f, i}, {f, f}, {f, f, i}}) {
        auto item = std::make_unique<TGSUBSimpleItem>(&s.set);
        for (int g : input)
            item->Input().Add(s.set.GlyphClasses().ForceByGlyphId(g));
        item->Output().Add(s.set.GlyphClasses().ForceByGlyphId(1));
        s.sub->Items().Add(std::move(item));
    }
    s.sub->SortItems();
    QList<QList<int>> order;
    for (const auto &item : s.sub->Items()) {
        QList<int> glyphs;
        for (int k = 0; k < item->Input().Count(); ++k)
            glyphs << item->Input()[k]->GetPrimaryGlyphIndex();
        order << glyphs;
    }
    EXPECT_EQ(order, (QList<QList<int>>{{f, f, i}, {f, f}, {f, i}}));
}

// Applying must agree with the flat pairs that get written. Glyph 2 becomes 12 from the first
// item, not 99; glyph 5 becomes 20; glyph 8 is not covered; glyph 3 is covered but excluded, so it
// stays and ApplyAt returns false.
TEST(GSUBSingleTest, ApplyTakesTheFirstItemLikeTheWrittenFont)
{
    SubstSingle s;
    s.AddClasses({1, 2, 3}, {11, 12, 13});
    s.sub->AddPair(2, 99);  // a later item for a covered glyph
    s.AddClasses({4, 5}, {20}); // a shorter output gives its first glyph
    TSingleSegment segment({2, 5, 8, 3});
    segment.fExcluded << 3;
    QList<bool> applied;
    for (int k = 0; k < 4; ++k)
        applied << s.sub->ApplyAt(segment, k, 0);
    EXPECT_EQ(applied, (QList<bool>{true, true, false, false}));
    EXPECT_EQ(segment.fGlyphs, (QList<int>{12, 20, 8, 3}));
}

namespace {

// Keeps the items as they are stored but shows each class by its primary glyph only, so a merged
// class {10, 11, 12} appears as 10. Use it to check grouping and Pairs to check content.
QList<QPair<QList<int>, QList<int>>> Shapes(const TGSUBSingleLookupSub &aSub)
{
    QList<QPair<QList<int>, QList<int>>> result;
    for (const auto &item : aSub.Items()) {
        QList<int> input, output;
        for (int k = 0; k < item->Input().Count(); ++k)
            input << item->Input()[k]->GetPrimaryGlyphIndex();
        for (int k = 0; k < item->Output().Count(); ++k)
            output << item->Output()[k]->GetPrimaryGlyphIndex();
        result << qMakePair(input, output);
    }
    return result;
}

} // namespace

TEST(GSUBSingleTest, SplitItemPairsTheMultiGlyphClasses)
{
    using Shape = QList<QPair<QList<int>, QList<int>>>;
    struct Case {
        QList<QList<int>> input, output;
        Shape split;
    };
    // With one multi-glyph class on each side the glyphs pair by position up to the shorter class,
    // so {1, 2} with {11, 12, 13} leaves 13 unused. A one-glyph output does not limit the count;
    // it is repeated for every input.
    const QList<Case> cases = {
        {{{1, 2, 3}}, {{11, 12, 13}}, {{{1}, {11}}, {{2}, {12}}, {{3}, {13}}}},
        {{{1, 2, 3}}, {{11}}, {{{1}, {11}}, {{2}, {11}}, {{3}, {11}}}},
        // The shorter class decides the count.
        {{{1, 2}}, {{11, 12, 13}}, {{{1}, {11}}, {{2}, {12}}}},
        // Two multi-glyph inputs: one item of first glyphs.
        {{{1, 2}, {3, 4}}, {{11}}, {{{1, 3}, {11}}}},
    };
    for (const Case &c : cases) {
        SubstSingle s;
        auto item = std::make_unique<TGSUBSimpleItem>(&s.set);
        for (const auto &glyphs : c.input)
            item->Input().Add(s.set.GlyphClasses().ForceByGlyphIds(glyphs));
        for (const auto &glyphs : c.output)
            item->Output().Add(s.set.GlyphClasses().ForceByGlyphIds(glyphs));
        s.sub->Items().Add(std::move(item));
        s.sub->SplitItem(0);
        // Sorting first makes the comparison independent of the order in which SplitItem leaves
        // the new items.
        s.sub->SortItems();
        EXPECT_EQ(Shapes(*s.sub), c.split);
    }
}

TEST(GSUBSingleTest, AutoClassMergesRunsOfThreeOrMore)
{
    using Shape = QList<QPair<QList<int>, QList<int>>>;
    struct Case {
        QList<P> pairs;
        Shape merged;
    };
    // Glyphs 30 and 40 to 43 all have delta 20, yet 30 stays alone because its id does not adjoin
    // the others. Two neighbours, as in the second case, are too few to merge.
    const QList<Case> cases = {
        {{{10, 20}, {11, 21}, {12, 22}}, {{{10}, {20}}}},
        {{{10, 20}, {11, 21}}, {{{10}, {20}}, {{11}, {21}}}},
        // A run at the beginning is merged like one in the middle.
        {{{10, 20}, {11, 21}, {12, 22}, {30, 50}, {40, 60}, {41, 61}, {42, 62}, {43, 63}, {50, 1}},
         {{{10}, {20}}, {{30}, {50}}, {{40}, {60}}, {{50}, {1}}}},
    };
    for (const Case &c : cases) {
        SubstSingle s;
        for (const P &pair : c.pairs)
            s.sub->AddPair(pair.first, pair.second);
        s.sub->AutoClass();
        EXPECT_EQ(Shapes(*s.sub), c.merged);
        // The merged classes write the same pairs.
        EXPECT_EQ(Pairs(*s.sub), c.pairs);
    }
    // Shapes shows only the first glyph of a merged class, so its full contents and generated name
    // are checked here.
    SubstSingle s;
    for (int g = 10; g < 13; ++g)
        s.sub->AddPair(g, g + 10);
    s.sub->AutoClass();
    EXPECT_TRUE(s.sub->Items()[0]->Input()[0]->Name().startsWith("SingleClass"));
    EXPECT_EQ(s.sub->Items()[0]->Input()[0]->Glyphs(), (QList<int>{10, 11, 12}));
}

TEST(GSUBSingleTest, LargeSubtablesAreSplitAndOverfullOnesRefused)
{
    // 8125 is the most items one subtable keeps: that count stays whole, while 9000 leaves 8125 in
    // place and moves 875 to a second subtable added to the same lookup.
    for (const int count : {8125, 9000}) {
        SubstSingle s;
        // Outputs step by 7 while inputs step by 1, so the deltas differ and neighbouring pairs
        // form no run that could be merged into a class.
        for (int g = 0; g < count; ++g)
            s.sub->AddPair(g, (g * 7) % 20000);
        s.sub->PrepareForSave();
        ASSERT_EQ(s.lookup->SubTables().Count(), count > 8125 ? 2 : 1);
        EXPECT_EQ(s.sub->Items().Count(), 8125);
        if (count > 8125)
            EXPECT_EQ(s.lookup->SubTables().Items(1)->GetItemCount(), 875);
    }

    // Two input positions of 300 glyphs each expand to 300 * 300 = 90000 combinations, more than a
    // 16-bit count can hold, so writing must throw instead of cutting the number short.
    SubstSingle s;
    QList<int> many;
    for (int g = 0; g < 300; ++g)
        many << g;
    auto item = std::make_unique<TGSUBSimpleItem>(&s.set);
    item->Input().Add(s.set.GlyphClasses().ForceByGlyphIds(many));
    item->Input().Add(s.set.GlyphClasses().ForceByGlyphIds(many));
    item->Output().Add(s.set.GlyphClasses().ForceByGlyphId(1));
    s.sub->Items().Add(std::move(item));
    try {
        s.Write();
        FAIL();
    } catch (const Exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith("has too many input items (90000)")) << e.what();
    }
}
