// Multiple, alternate, ligature and extension lookups: reading and writing
// their format-1 subtables, splitting class items, application to a segment
// that only records what it is told, and the simple model's glyph deletion
// with its undo record.
#include "FakeSegment.h"
#include "LayoutFakes.h"

#include "layout/ExtensionLookup.h"
#include "layout/GSUBAlternate.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBMultiple.h"
#include "layout/GSUBSingle.h"
#include "layout/LayoutSettings.h"
#include "layout/LookupApplication.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Glyphs at or above 1000 are marks.
class TKindsMarkFont : public TFakeFont {
public:
    // The count leaves room for the mark ids, which start at 1000, beside the small ids used for
    // ordinary glyphs.
    int GlyphCount() const override { return 2000; }
};

constexpr int kMark = TFakeSegment::kMark;
// Bit 3 of an OpenType lookup flag, which tells matching to pass over mark glyphs.
constexpr quint16 kIgnoreMarks = 0x0008;

using Shape = QList<QPair<QList<QList<int>>, QList<QList<int>>>>;

// The set is built from the address of the font, so the font has to stay declared first: it is
// then constructed before the set and destroyed after it.
struct Kinds {
    TKindsMarkFont font;
    TOpenTypeFeatureSet set{&font};

    // The cast is unchecked, so the kind number and the template argument must agree. The tests
    // here pair 11 with single, 12 with multiple, 13 with alternate and 14 with ligature
    // substitution.
    template <class Sub> Sub *NewSub(int aKind)
    {
        return static_cast<Sub *>(set.AddLookup(aKind)->AddSubTable());
    }
    // Each inner list becomes one glyph class at one position: {{1, 2}} is a single position that
    // takes either glyph, while {{1}, {2}} is a sequence of two. An empty outer list for the
    // output leaves the item without output, which the multiple substitution tests use for a
    // deletion.
    static TGSUBSimpleItem *Add(TAbstractGSUBSimpleLookupSub &aSub, const QList<QList<int>> &aInput,
                                const QList<QList<int>> &aOutput)
    {
        TOpenTypeFeatureSet *set = aSub.FeatureSet();
        auto item = std::make_unique<TGSUBSimpleItem>(set);
        for (const auto &glyphs : aInput)
            item->Input().Add(glyphs.size() == 1 ? set->GlyphClasses().ForceByGlyphId(glyphs[0])
                                                 : set->GlyphClasses().ForceByGlyphIds(glyphs));
        for (const auto &glyphs : aOutput)
            item->Output().Add(glyphs.size() == 1 ? set->GlyphClasses().ForceByGlyphId(glyphs[0])
                                                  : set->GlyphClasses().ForceByGlyphIds(glyphs));
        return aSub.Items().Add(std::move(item));
    }
    // The argument supplies just the type and the parent lookup; its own items play no part in the
    // result. The reader starts two bytes in, past the format word, so offsets in the bytes still
    // count from position 0, where the subtable begins.
    template <class Sub> std::unique_ptr<Sub> Read(Sub &aLike, const QByteArray &aBytes)
    {
        auto read = std::make_unique<Sub>(&set, aLike.Parent());
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
};

// Turns items into plain lists of glyph ids, input first and output second, so that two subtables
// compare by content and not by the identity of their class objects. The order of items, of
// positions and of glyphs within a class all count in the comparison.
Shape Shapes(const TGSUBSimpleList &aItems)
{
    Shape result;
    const auto glyphs = [](const TGlyphClassReferenceList &aList) {
        QList<QList<int>> classes;
        for (int k = 0; k < aList.Count(); ++k)
            classes << aList[k]->Glyphs();
        return classes;
    };
    for (const auto &item : aItems)
        result << qMakePair(glyphs(item->Input()), glyphs(item->Output()));
    return result;
}

// A call that does not throw gives an empty string, so comparing with the expected message also
// fails when the error is missing. An exception that is not derived from std::exception passes
// through to the test framework.
QString ErrorOf(const std::function<void()> &aCall)
{
    try {
        aCall();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A segment that carries out what it is told.
class TKindsSegment : public TFakeSegment {
public:
    using TFakeSegment::TFakeSegment;
    bool ActsAsMark(int aIndex) const override { return fGlyphs[aIndex] >= kMark; }
    // The lookups in these maps go by position in the segment, not by glyph id. A position without
    // an entry gives 0, which stands for a glyph that belongs to no ligature.
    int LigatureIndexAt(int aIndex) const override { return fLigatures.value(aIndex); }
    int ComponentIndexAt(int aIndex) const override { return fComponents.value(aIndex); }
    // Takes the remainder so that a test can fix the draw: fRandom 4 with three alternates gives
    // 1. The count must not be zero.
    int RandomIndex(int aCount) override { return fRandom % aCount; }
    void StoreWarning(const QString &aText) override { fWarnings << aText; }
    // The outputs go in from last to first at the same index, which leaves them in reading order.
    // A class with a glyph at aIndexInput supplies that one, and a shorter class falls back to its
    // first glyph: for {10}, {11, 12} and input index 1, 12 is inserted and then 10 before it. An
    // empty output just removes the glyph.
    void StoreSubstitutionMultiple(int aIndex, const TGSUBSimpleItem &aItem, int aIndexInput) override
    {
        fGlyphs.removeAt(aIndex);
        for (int k = aItem.Output().Count() - 1; k >= 0; --k) {
            const TGlyphClass *output = aItem.Output()[k];
            fGlyphs.insert(aIndex, output->Glyphs().value(aIndexInput, output->Glyphs()[0]));
        }
    }
    // The component list holds segment positions, including that of the first glyph, in ascending
    // order. Removing from the back keeps the remaining positions valid: for f, acute, i with
    // components 0 and 2, i goes first, then f, and the ligature is inserted at 0 in front of the
    // acute.
    void StoreSubstitutionLigature(int aIndex, const TGSUBSimpleItem &, int aLigature, bool,
                                   const QList<int> &aComponents) override
    {
        for (qsizetype k = aComponents.size() - 1; k >= 0; --k)
            fGlyphs.removeAt(aComponents[k]);
        fGlyphs.insert(aIndex, aLigature);
    }
    // Both maps are keyed by segment position and stay as they are when a substitution changes the
    // glyph list, so they describe the segment before the first change.
    QMap<int, int> fLigatures, fComponents;
    QStringList fWarnings;
    int fRandom = 0;
};

} // namespace

TEST(GSUBMultipleTest, ReadsFormat1AndRefusesTheRest)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBMultipleLookupSub>(12);
    // Coverage {4, 7}; 4 -> 40 41, 7 -> nothing (kept as a deletion).
    const auto read = k.Read(*sub, QByteArray::fromHex("0001" "000a" "0002" "0012" "0018"
                                                       "0001" "0002" "0004" "0007"
                                                       "0002" "0028" "0029" "0000"));
    // The coverage lies at offset 10 and the sequences at 18 and 24. The one at 24 has a glyph
    // count of 0, so glyph 7 still yields an item, with an empty output.
    EXPECT_EQ(Shapes(read->Items()), (Shape{{{{4}}, {{40}, {41}}}, {{{7}}, {}}}));
    EXPECT_EQ(ErrorOf([&] { k.Read(*sub, QByteArray::fromHex("0002" "0006" "0000" "0001" "0000")); }),
              "ReadSubTableMultiple: Only SubstFormat 1 is supported!");
    // A coverage of three glyphs for two sequences.
    EXPECT_EQ(ErrorOf([&] {
                  k.Read(*sub, QByteArray::fromHex("0001" "000a" "0002" "0012" "0012" "0001" "0003" "0004" "0005"
                                                   "0006" "0000"));
              }),
              "Expecting coverage table to be the same size as number of Sequences");
}

TEST(GSUBMultipleTest, WritesOneSequencePerInputGlyphInGlyphOrder)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBMultipleLookupSub>(12);
    const int a = 5, b = 6, x = 20, y = 21, z = 22;
    // The item for glyph 6 goes in before the one for glyph 5, because a coverage table must list
    // its glyphs in ascending order and the writer has to arrange the sequences to match it.
    Kinds::Add(*sub, {{b}}, {{x}, {y}});
    Kinds::Add(*sub, {{a}}, {{z}});
    const QByteArray bytes = WriteSubtable(k.set, *sub);
    // Coverage a, b; the sequences z, then x y.
    EXPECT_EQ(bytes.toHex(), QByteArray("0001" "000a" "0002" "0012" "0016" "0001" "0002" "0005" "0006"
                                        "0001" "0016" "0002" "0014" "0015"));
    // Reading back gives coverage order, so the item for a now comes first although it was added
    // second.
    EXPECT_EQ(Shapes(k.Read(*sub, bytes)->Items()), (Shape{{{{a}}, {{z}}}, {{{b}}, {{x}, {y}}}}));
}

TEST(GSUBMultipleTest, SplitsOutputClassesThatPairWithTheInputByPosition)
{
    // An output class of one glyph is repeated for each input glyph, and one as long as the input
    // class is dealt out by position. With input {1, 2, 3} and outputs {10, 11, 12}, {13}, {14,
    // 15, 16}, glyph 2 becomes 11 13 15. A class of another length leaves the item whole, and so
    // does an input of a single glyph.
    const struct {
        QList<QList<int>> input, output;
        Shape split;
    } cases[] = {
        {{{1, 2}}, {{10}, {11, 12}}, {{{{1}}, {{10}, {11}}}, {{{2}}, {{10}, {12}}}}},
        // Every output class of several glyphs pairs with the input by position.
        {{{1, 2}}, {{10, 11}, {11, 12}}, {{{{1}}, {{10}, {11}}}, {{{2}}, {{11}, {12}}}}},
        {{{1, 2, 3}}, {{10, 11, 12}, {13}, {14, 15, 16}},
         {{{{1}}, {{10}, {13}, {14}}}, {{{2}}, {{11}, {13}, {15}}}, {{{3}}, {{12}, {13}, {16}}}}},
        // Lengths differ: unchanged.
        {{{1, 2}}, {{10}, {11, 12, 13}}, {{{{1, 2}}, {{10}, {11, 12, 13}}}}},
        {{{1, 2}}, {{10, 11}, {11, 12, 13}}, {{{{1, 2}}, {{10, 11}, {11, 12, 13}}}}},
        {{{1}}, {{10}, {11}}, {{{{1}}, {{10}, {11}}}}},
    };
    for (const auto &c : cases) {
        Kinds k;
        auto *sub = k.NewSub<TGSUBMultipleLookupSub>(12);
        Kinds::Add(*sub, c.input, c.output);
        // Written, the class item gives each input glyph its own sequence.
        if (c.split.size() > 1)
            EXPECT_EQ(Shapes(k.Read(*sub, WriteSubtable(k.set, *sub))->Items()), c.split);
        // Splitting in the editor's model and expanding while writing are separate paths that must
        // give the same items in the same order, so both are compared with one expected shape. The
        // write above comes first because the split changes the subtable.
        sub->SplitItem(0);
        EXPECT_EQ(Shapes(sub->Items()), c.split);
    }
}

TEST(GSUBMultipleTest, ApplyReplacesOrDeletesWithTheFirstItem)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBMultipleLookupSub>(12);
    // Glyph 2 is second in the input class, so it takes 12 from the second output class, while the
    // one-glyph class gives 10 to either input.
    Kinds::Add(*sub, {{1, 2}}, {{10}, {11, 12}});
    Kinds::Add(*sub, {{3}}, {});
    Kinds::Add(*sub, {{2}}, {{99}}); // a later item for a covered glyph
    TKindsSegment segment({2, 3, 7});
    EXPECT_TRUE(sub->ApplyAt(segment, 0, 0));
    EXPECT_EQ(segment.fGlyphs, (QList<int>{10, 12, 3, 7}));
    // The first substitution turned one glyph into two, which moved glyph 3 from index 1 to index
    // 2. After its deletion glyph 7 stands at index 2, and as no item covers it the last call
    // reports false.
    EXPECT_TRUE(sub->ApplyAt(segment, 2, 0));
    EXPECT_EQ(segment.fGlyphs, (QList<int>{10, 12, 7}));
    EXPECT_FALSE(sub->ApplyAt(segment, 2, 0));
}

TEST(GSUBAlternateTest, ReadsWritesAndPicksByIndex)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBAlternateLookupSub>(13);
    // Coverage {4, 7}: 4 -> 40 41, 7 -> an empty set (no item).
    const auto read = k.Read(*sub, QByteArray::fromHex("0001" "000a" "0002" "0012" "0018"
                                                       "0001" "0002" "0004" "0007"
                                                       "0002" "0028" "0029" "0000"));
    // An empty alternate set offers nothing to choose from and is dropped, whereas an empty
    // sequence of a multiple substitution is kept because it deletes the glyph.
    EXPECT_EQ(Shapes(read->Items()), (Shape{{{{4}}, {{40}, {41}}}}));
    EXPECT_EQ(ErrorOf([&] { k.Read(*sub, QByteArray::fromHex("0002" "0006" "0000" "0001" "0000")); }),
              "ReadSubTableAlternate: Only SubstFormat 1 is supported!");

    // [a b] -> [a.1 b.1] a.2: every input glyph gets all three alternates.
    const int a = 5, b = 6;
    // Unlike a multiple substitution, the output classes are not paired with the input by position
    // but joined into one list: both 5 and 6 get 50, 60, 51.
    Kinds::Add(*sub, {{a, b}}, {{50, 60}, {51}});
    const QByteArray bytes = WriteSubtable(k.set, *sub);
    // Without the packing setting each set is its own copy.
    EXPECT_EQ(bytes.toHex(), QByteArray("0001" "000a" "0002" "0012" "001a" "0001" "0002" "0005" "0006"
                                        "0003" "0032" "003c" "0033" "0003" "0032" "003c" "0033"));
    EXPECT_EQ(Shapes(k.Read(*sub, bytes)->Items()),
              (Shape{{{{a}}, {{50}, {60}, {51}}}, {{{b}}, {{50}, {60}, {51}}}}));

    // With packing, the second set is found inside the first.
    struct TPacking : TLayoutSettings {
        bool FontExportCompressOTLF() const override { return true; }
    } packing;
    // The settings are reached through a global pointer, here to a local object. It has to be set
    // back to null before that object goes out of scope, and before other tests write subtables
    // that expect unpacked bytes.
    SetLayoutSettings(&packing);
    const QByteArray packed = WriteSubtable(k.set, *sub);
    SetLayoutSettings(nullptr);
    // Both set offsets are 18 (0x12), so the two glyphs share one set of 8 bytes and the subtable
    // takes 26 bytes instead of 34.
    EXPECT_EQ(packed.toHex(), QByteArray("0001" "000a" "0002" "0012" "0012" "0001" "0002" "0005" "0006"
                                         "0003" "0032" "003c" "0033"));
}

TEST(GSUBAlternateTest, ApplyTakesTheIndexedAlternate)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBAlternateLookupSub>(13);
    const int x = 20, y = 21, z = 22;
    Kinds::Add(*sub, {{1}}, {{x}, {y}, {z}});
    // The index counts from 0, so 1 picks y out of x, y, z. For -1 the choice is the generator's
    // number modulo the three alternates: 2 gives z, and 4 gives 1 and so y.
    const struct {
        int index, random;
        QList<int> result;
        bool applied;
    } cases[] = {
        {1, 0, {y}, true},
        {5, 0, {1}, false}, // outside the alternates: the item is passed over
        {-1, 2, {z}, true}, // -1 draws from the segment's generator
        {-1, 4, {y}, true},
    };
    for (const auto &c : cases) {
        TKindsSegment segment({1});
        segment.fRandom = c.random;
        // For an index outside the alternates the return value must be false and the glyph must
        // stay, so both the result and the segment are compared.
        EXPECT_EQ(sub->ApplyAt(segment, 0, c.index), c.applied) << c.index;
        EXPECT_EQ(segment.fGlyphs, c.result) << c.index;
    }
}

TEST(GSUBLigatureTest, ReadsAndDropsOnlyALigatureWithoutComponents)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBLigatureLookupSub>(14);
    // Coverage {5}; its set: 5 9 -> 50, then a ligature of ComponentCount 0.
    const auto read = k.Read(*sub, QByteArray::fromHex("0001" "0008" "0001" "000e" "0001" "0001" "0005"
                                                       "0002" "0006" "000c" "0032" "0002" "0009" "0033" "0000"));
    // The ligature offsets count from the set at 14: 6 leads to 20 and 12 leads to 26. The
    // component count includes the first glyph, which is known from the coverage, so a count of 2
    // is followed by the single glyph 9. A count of 0 has no such first glyph and cannot form an
    // input.
    EXPECT_EQ(Shapes(read->Items()), (Shape{{{{5}, {9}}, {{50}}}}));
    read->SortItems(); // sorting no longer meets an item without input
    EXPECT_EQ(ErrorOf([&] { k.Read(*sub, QByteArray::fromHex("0002" "0006" "0000" "0001" "0000")); }),
              "ReadSubTableLigature: Only SubstFormat 1 is supported!");
}

TEST(GSUBLigatureTest, WritesOneSetPerFirstGlyphLongestFirst)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBLigatureLookupSub>(14);
    const int f = 5, i = 9, fi = 50, ffi = 51;
    // The shorter ligature is added first to show that saving reorders them. A shaper takes the
    // first ligature in a set that matches, so a longer one placed after its own beginning would
    // not be reached.
    Kinds::Add(*sub, {{f}, {i}}, {{fi}});
    Kinds::Add(*sub, {{f}, {f}, {i}}, {{ffi}});
    sub->PrepareForFontSave();
    const QByteArray bytes = WriteSubtable(k.set, *sub);
    // The set is written first, then the coverage and the ligatures.
    EXPECT_EQ(bytes.toHex(), QByteArray("0001" "000e" "0001" "0008" "0002" "000c" "0014" "0001" "0001" "0005"
                                        "0033" "0003" "0005" "0009" "0032" "0002" "0009"));
    // The set at offset 8 points to its ligatures with 12 and 20, that is to 20 and 28 in the
    // subtable; reading follows that order and so returns the three-glyph ligature first.
    EXPECT_EQ(Shapes(k.Read(*sub, bytes)->Items()), (Shape{{{{f}, {f}, {i}}, {{ffi}}}, {{{f}, {i}}, {{fi}}}}));
}

// Sorting marks the later of two items with one input; the save's own
// sort must not let the marked one take the first along.
TEST(GSUBSingleTest, SaveKeepsTheFirstOfItemsWithOneInput)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBSingleLookupSub>(11);
    const int s = 5, longs = 40, hist = 41;
    Kinds::Add(*sub, {{s}}, {{longs}});
    Kinds::Add(*sub, {{s}}, {{hist}});
    // This sort marks the second item as a duplicate, and the save then sorts a list that already
    // holds a marked item. The mapping to 40 must survive that second pass and the one to 41 must
    // go.
    sub->SortItems();
    sub->PrepareForFontSave();
    EXPECT_EQ(Shapes(sub->Items()), (Shape{{{{s}}, {{longs}}}}));
}

TEST(GSUBLigatureTest, ClassItemsExpandIntoCombinations)
{
    const int f = 5, F = 6, i = 9, l = 10;
    // Combinations run with the last input class changing fastest, and the outputs are dealt out
    // in that order: {f, F} with {i, l} gives f i, f l, F i, F l and so 50, 51, 60, 61. A single
    // output glyph serves all combinations.
    const struct {
        QList<QList<int>> input, output;
        Shape split;
    } cases[] = {
        {{{f, F}, {i}}, {{50, 60}}, {{{{f}, {i}}, {{50}}}, {{{F}, {i}}, {{60}}}}},
        {{{f, F}, {i}}, {{50}}, {{{{f}, {i}}, {{50}}}, {{{F}, {i}}, {{50}}}}},
        {{{f, F}, {i, l}}, {{50, 51, 60, 61}},
         {{{{f}, {i}}, {{50}}}, {{{f}, {l}}, {{51}}}, {{{F}, {i}}, {{60}}}, {{{F}, {l}}, {{61}}}}},
    };
    for (const auto &c : cases) {
        Kinds k;
        auto *sub = k.NewSub<TGSUBLigatureLookupSub>(14);
        Kinds::Add(*sub, c.input, c.output);
        // Written without splitting first, the class item gives the same ligatures.
        EXPECT_EQ(Shapes(k.Read(*sub, WriteSubtable(k.set, *sub))->Items()), c.split);
        // The split is compared with the same shape as the written form, since an unsplit class
        // item must mean the same ligatures in the font as it does after splitting.
        sub->SplitItem(0);
        EXPECT_EQ(Shapes(sub->Items()), c.split);
    }
}

TEST(GSUBLigatureTest, ApplyMatchesOverSkippedGlyphs)
{
    const int f = 5, F = 6, i = 9, l = 10, acute = kMark;
    struct Case {
        const char *what;
        QList<int> glyphs;
        quint16 flags;
        QList<int> result;
        QStringList warnings;
    };
    // The output index is the position in the first class times the size of the second, plus the
    // position in the second. F and l are both at position 1, which gives 1 x 2 + 1 = 3 and glyph
    // 61.
    const QList<Case> cases = {
        {"F l takes combination 1 x 2 + 1", {F, l}, 0, {61}, {}},
        {"the mark is skipped under IgnoreMarks", {f, acute, i}, kIgnoreMarks, {50, acute}, {}},
        {"and stops the match without it", {f, acute, i}, 0, {f, acute, i}, {}},
        {"too short", {f}, 0, {f}, {}},
        {"three outputs for four combinations", {f, 20}, 0, {70}, {"Ligature number of input and output items mismatch; using first output glyph"}},
    };
    for (const Case &c : cases) {
        Kinds k;
        auto *lookup = k.set.AddLookup(14);
        // The flags belong to the lookup and not to the subtable, so this test keeps the lookup
        // pointer instead of using the fixture's helper.
        lookup->SetFlags(c.flags);
        auto *sub = static_cast<TGSUBLigatureLookupSub *>(lookup->AddSubTable());
        Kinds::Add(*sub, {{f, F}, {i, l}}, {{50, 51, 60, 61}});
        // Two classes of two glyphs make four combinations, but there are three outputs. The item
        // still applies, with its first output 70 and a warning, even though f with 20 is
        // combination 0.
        Kinds::Add(*sub, {{f, F}, {20, 21}}, {{70, 71, 72}});
        TKindsSegment segment(c.glyphs);
        sub->ApplyAt(segment, 0, 0);
        EXPECT_EQ(segment.fGlyphs, c.result) << c.what;
        EXPECT_EQ(segment.fWarnings, c.warnings) << c.what;
    }
}

TEST(GSUBLigatureTest, ComponentsOfDifferentLigaturesStayApart)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBLigatureLookupSub>(14);
    Kinds::Add(*sub, {{5}, {9}}, {{50}});
    // Keys are segment positions, and the values are a ligature index and a component index. The
    // glyphs 5 and 9 may join when both values agree, or when neither glyph has any; in the last
    // case they share ligature 2 but sit on components 1 and 2, so the match is refused.
    const struct {
        QMap<int, int> ligatures, components;
        bool applied;
    } cases[] = {
        {{}, {}, true},
        {{{1, 2}}, {{1, 1}}, false},           // the second glyph belongs to a ligature
        {{{0, 2}, {1, 2}}, {{0, 1}, {1, 1}}, true}, // both to the same component
        {{{0, 2}, {1, 2}}, {{0, 1}, {1, 2}}, false},
    };
    for (const auto &c : cases) {
        TKindsSegment segment({5, 9});
        segment.fLigatures = c.ligatures;
        segment.fComponents = c.components;
        EXPECT_EQ(sub->ApplyAt(segment, 0, 0), c.applied);
    }
}

TEST(ExtensionLookupTest, ReadsIntoTheFirstSubtablesType)
{
    Kinds k;
    // Two extension subtables: the first says single substitution, the
    // second ligature, but is read as a single substitution as well.
    const QByteArray table = QByteArray::fromHex(
        "0001" "0001" "00000010" "0001" "0004" "00000014"
        // single format 1 at 16: coverage {3}, delta 2
        "0001" "0006" "0002" "0001" "0001" "0003"
        // single format 2 at 28 (20 after the second): coverage {4} -> 40
        "0002" "0008" "0001" "0028" "0001" "0001" "0004");
    TGSUBExtensionLookup extension(&k.set);
    extension.SetFlags(kIgnoreMarks);
    // These are the starts of the two extension subtables. Each 32-bit offset counts from its own
    // subtable, so the second one, 20, leads to 8 + 20 = 28.
    for (const int position : {0, 8}) {
        TByteReader r(table);
        r.Seek(position + 2);
        extension.AddSubTable()->LoadFromFontStream(r);
    }
    // Ownership of the collected lookup passes to the caller here, and the extension was merely
    // the wrapper through which it was read.
    std::unique_ptr<TAbstractFeatureSetLookup> real = extension.TakeTable();
    ASSERT_TRUE(real);
    EXPECT_EQ(real->LookupKind(), 11);
    // The flags were set on the extension lookup, and the real lookup has to carry them on, or
    // matching would stop skipping marks.
    EXPECT_EQ(real->Flags(), kIgnoreMarks);
    ASSERT_EQ(real->SubTables().Count(), 2);
    // The second subtable is the one to compare, because its type word says 4. Getting 4 -> 40
    // from it shows that it was read as single substitution format 2, in line with the first
    // subtable.
    EXPECT_EQ(Shapes(static_cast<TGSUBSingleLookupSub *>(real->SubTables().Items(1))->Items()),
              (Shape{{{{4}}, {{40}}}}));

    // A type GSUB does not know, and an extension inside an extension, read nothing.
    for (const char *type : {"0009", "0007"}) {
        TGSUBExtensionLookup unknown(&k.set);
        // The type digits are spliced into the hex text, giving format 1, the type under test and
        // an offset of 0.
        const QByteArray bytes = QByteArray::fromHex(QByteArray("0001") + type + "00000000");
        TByteReader r(bytes);
        r.Seek(2);
        unknown.AddSubTable()->LoadFromFontStream(r);
        EXPECT_TRUE(unknown.Table()->IsUnknown()) << type;
        EXPECT_TRUE(unknown.Table()->SubTables().IsEmpty());
    }
}

TEST(GSUBSimpleTest, GlyphDeletionKeepsSurvivorsInPlaceAndUndoRestores)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBSingleLookupSub>(11);
    Kinds::Add(*sub, {{1}}, {{11}});
    Kinds::Add(*sub, {{2, 3, 4}}, {{12, 13, 14}});
    Kinds::Add(*sub, {{5}}, {{3}});
    Kinds::Add(*sub, {{6}}, {{16}});
    const Shape before = Shapes(sub->Items());
    // Glyph 3 is both a member of the second item's input class and the output of the third item,
    // so this one deletion covers both ways an item can be affected. Glyph 13 is not pending
    // itself but goes with its partner 3.
    k.font.fPending << 3;
    // The deletion flags of the classes are derived from the font's pending glyphs, so this
    // follows the line above and precedes the deletion.
    k.set.GlyphClasses().CalculateClassDeletionFlags();
    k.set.GlyphClasses().RebuildIds();

    QBuffer undo;
    undo.open(QIODevice::ReadWrite);
    // The record has to be taken before the deletion, as it holds the items to be brought back.
    sub->SaveToUndoStream(undo);
    sub->DeleteMarkedGlyphs();
    // The class item keeps 2 -> 12 and 4 -> 14 where it stood; 5 -> 3 goes.
    EXPECT_EQ(Shapes(sub->Items()), (Shape{{{{1}}, {{11}}}, {{{2}}, {{12}}}, {{{4}}, {{14}}}, {{{6}}, {{16}}}}));

    undo.seek(0);
    // Loading replaces the four surviving items instead of adding to them; the comparison with the
    // earlier shape would fail otherwise.
    sub->LoadFromUndoStream(undo);
    EXPECT_EQ(Shapes(sub->Items()), before);

    QBuffer bad;
    bad.open(QIODevice::ReadWrite);
    // Three 32-bit little-endian numbers: 1, 9 and 0. The 9 is the index that the error message
    // reports, which shows that it is checked before it is used.
    bad.write(QByteArray::fromHex("01000000" "09000000" "00000000"));
    bad.seek(0);
    EXPECT_EQ(ErrorOf([&] { sub->LoadFromUndoStream(bad); }), "Undo/Redo stream error: Pair index out of bounds (9)");
}

TEST(GSUBSimpleTest, ProjectStreamAndAssignCopyTheItems)
{
    Kinds k;
    auto *sub = k.NewSub<TGSUBLigatureLookupSub>(14);
    Kinds::Add(*sub, {{5, 6}, {9}}, {{50, 60}});
    // An item without output is included because both copies must keep its empty list.
    Kinds::Add(*sub, {{7}}, {});
    // As in the undo test, the class ids are rebuilt before anything is saved to a stream.
    k.set.GlyphClasses().RebuildIds();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    sub->SaveToProjectStreamVX14(stream);
    stream.seek(0);
    TGSUBLigatureLookupSub copy(&k.set, sub->Parent());
    // The loader takes the lookup kind as an argument, 14 here, which has to match the subtable
    // class that reads the items.
    copy.LoadFromProjectStreamVX13(stream, 14);
    EXPECT_EQ(Shapes(copy.Items()), Shapes(sub->Items()));
    // The loader must consume exactly what the saver wrote, or whatever follows the subtable in a
    // project stream would be read from the wrong position.
    EXPECT_TRUE(stream.atEnd());

    TGSUBLigatureLookupSub assigned(&k.set, sub->Parent());
    assigned.AssignVX14(sub);
    EXPECT_EQ(Shapes(assigned.Items()), Shapes(sub->Items()));
}
