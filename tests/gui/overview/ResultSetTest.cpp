/*
 * Checks how rows built from glyphs or characters fall into captioned buckets, and what a row
 * reports about its glyph. Each test adds glyphs to the fixture's font and creates rows that enter
 * the TResultSet passed to them. A TGroupedVirtualResultSet then presents that set, and GroupBy,
 * called once the rows are in, decides which buckets and captions it offers. The source set keeps
 * its own row order throughout, so tests compare it with the grouped view.
 */
#include "gui/overview/ResultSet.h"

#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <optional>

using namespace vt;
using namespace vt::test;

namespace {

class ResultSets : public ::testing::Test {
protected:
    // Every glyph a test adds goes in while this update is open; TearDown closes it, so the two
    // calls must stay paired.
    void SetUp() override { fFont.BeginUpdate(); }
    void TearDown() override { fFont.EndUpdate(false); }

    // A glyph of the given advance; with a left edge, a square outline
    // starting there.
    TGlyphContainer *addGlyph(const QString &aName, int aWidth, std::optional<int> aLeft = {})
    {
        TGlyphContainer *glyph = fFont.AddGlyph(aName);
        if (aLeft) {
            TContour &c = glyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
            // The leftmost x becomes the glyph's left side bearing: aLeft = -15 gives the corners
            // (-15, 0), (85, 0), (85, 100) and (-15, 100). Without aLeft the outline stays empty.
            for (auto [x, y] : {std::pair{*aLeft, 0}, {*aLeft + 100, 0}, {*aLeft + 100, 100}, {*aLeft, 100}})
                c.AddNewPointDouble(x, y, true);
        }
        glyph->Layers().DefaultMaster()->Metrics().InitAW(aWidth);
        return glyph;
    }
    QStringList captions(TGroupedVirtualResultSet &aGrouped)
    {
        QStringList result;
        for (int i = 0; i < aGrouped.Count(); ++i)
            result << aGrouped.GetGroupCaption(i);
        return result;
    }

    TFontContainer fFont;
};

} // namespace

TEST_F(ResultSets, AnEmptySetHasNoBucketsForAnyColumn)
{
    TResultSet set(true);
    TGroupedVirtualResultSet grouped(set);
    // Even gcNone, which otherwise yields a single bucket, yields none for an empty set, so index
    // 0 is already out of range for each column here.
    for (TGroupColumn column : {gcNone, gcDefaultGroup, gcAdvanceWidth, gcLeftSideBearing, gcRightSideBearing}) {
        grouped.GroupBy(column);
        EXPECT_EQ(grouped.Count(), 0);
        EXPECT_THROW(grouped.GetGroupCaption(0), EArgumentOutOfRangeException);
    }
}

TEST_F(ResultSets, TheSingleBucketCountsItsItems)
{
    TResultSet set(true);
    set.SetCaption("Glyphs");
    new TRow(set, addGlyph("a", 500));
    TGroupedVirtualResultSet grouped(set);
    grouped.GroupBy(gcNone);
    EXPECT_EQ(captions(grouped), QStringList{"Glyphs, 1 item"});
    new TRow(set, addGlyph("b", 500));
    new TRow(set, addGlyph("c", 500));
    // Grouping again after two more rows takes the caption from "1 item" to the plural "3 items".
    grouped.GroupBy(gcNone);
    EXPECT_EQ(captions(grouped), QStringList{"Glyphs, 3 items"});
}

TEST_F(ResultSets, WidthsFallIntoTenUnitBandsWithoutReorderingTheSource)
{
    TResultSet set(true);
    // The widths sit on both edges of two bands, 0 and 9, then 10 and 19. The first row belongs to
    // the second band, so buckets left in source order would show up in the captions.
    for (int width : {19, 0, 10, 9})
        new TRow(set, addGlyph(QString::number(width), width));
    TGroupedVirtualResultSet grouped(set);
    grouped.GroupBy(gcAdvanceWidth);
    EXPECT_EQ(captions(grouped), (QStringList{"Width 0 - 9", "Width 10 - 19"}));
    ASSERT_EQ(grouped.Count(), 2);
    EXPECT_EQ(grouped.Item(0).Item(0)->Width(), 0);
    EXPECT_EQ(grouped.Item(0).Item(1)->Width(), 9);
    QList<int> order;
    for (const TRow *row : set.Rows())
        order << row->Width();
    EXPECT_EQ(order, (QList<int>{19, 0, 10, 9}));
}

TEST_F(ResultSets, NegativeBearingsRoundTowardMinusInfinity)
{
    struct Case {
        int value;
        const char *caption;
    };
    // Bands are found by flooring, not by truncating toward zero: -15 / 10 floors to -2, hence -20
    // to -11, where truncation would give -1. The value -10 checks that a band includes its lower
    // edge.
    const Case cases[] = {
        {-15, "Left side bearing -20 - -11"},
        {-1, "Left side bearing -10 - -1"},
        {0, "Left side bearing 0 - 9"},
        {-10, "Left side bearing -10 - -1"},
    };
    for (const Case &c : cases) {
        TResultSet set(true);
        new TRow(set, addGlyph("g", 500, c.value));
        // Makes sure the square really produced the intended bearing before its caption is judged.
        ASSERT_EQ(set.Item(0)->LSB(), c.value);
        TGroupedVirtualResultSet grouped(set);
        grouped.GroupBy(gcLeftSideBearing);
        EXPECT_EQ(captions(grouped), QStringList{c.caption}) << c.value;
    }
}

TEST_F(ResultSets, DeclaredGroupsMakeOneBucketPerId)
{
    TResultSet set(true);
    // Id 5 is declared twice, and the first caption, "Five", is the one its bucket shows.
    set.Groups().Add(5, "Five");
    set.Groups().Add(2, "Two");
    set.Groups().Add(5, "Second five");
    // Id 7 has no declared group, yet its row gets a bucket of its own with an empty caption. The
    // buckets come out as 2, 5, 7, by id and not by order of declaration or of rows.
    const int ids[] = {5, 2, 7, 5};
    for (int id : ids)
        (new TRow(set, addGlyph("g", 0)))->SetGroupId(id);
    TGroupedVirtualResultSet grouped(set);
    grouped.GroupBy(gcDefaultGroup);
    EXPECT_EQ(captions(grouped), (QStringList{"Two", "Five", ""}));
    EXPECT_EQ(grouped.Item(1).Count(), 2);
    EXPECT_EQ(grouped.GroupCount(), 3);
    EXPECT_EQ(set.Item(0)->GroupId(), 5) << "the source keeps its order";

    TResultSet plain(true);
    // Rows that were never given a group id share one bucket without a caption.
    new TRow(plain, addGlyph("x", 0));
    new TRow(plain, addGlyph("y", 0));
    TGroupedVirtualResultSet ungrouped(plain);
    ungrouped.GroupBy(gcDefaultGroup);
    EXPECT_EQ(captions(ungrouped), QStringList{""});
}

TEST_F(ResultSets, RowsDescribeTheirGlyphOrCharacter)
{
    TResultSet set(true);
    TGlyphContainer *unmapped = addGlyph("u", 0);
    TGlyphContainer *a = addGlyph("a", 0);
    // The higher code point is passed first, yet the glyph's row reports 0x61, the lower one. A
    // row made from a glyph has the glyph index as its Id, while a row made from a character has
    // the code point.
    fFont.AddCharacters({0x62, 0x61}, a->GetGlyphIndex());
    new TRow(set, unmapped);
    new TRow(set, a);
    new TRow(set, fFont.Characters().GetItem(0));
    EXPECT_EQ(set.Item(0)->RowData()->CodePoint(), -1);
    EXPECT_EQ(set.Item(0)->Id(), unmapped->GetGlyphIndex());
    EXPECT_EQ(set.Item(1)->RowData()->CodePoint(), 0x61);
    const qint64 first = fFont.Characters().GetItem(0)->Codepoint();
    EXPECT_EQ(set.Item(2)->Id(), first);
    EXPECT_EQ(set.Item(2)->GlyphIndex(), a->GetGlyphIndex());
    EXPECT_EQ(set.Item(2)->RowData()->CharacterContainer(), fFont.Characters().GetItem(0));
}

TEST_F(ResultSets, HugeCodePointListsShowOnlyTheirCount)
{
    TResultSet set(true);
    TGlyphContainer *listed = addGlyph("listed", 0);
    TGlyphContainer *counted = addGlyph("counted", 0);
    // Steps of two leave no adjacent code points, so the list cannot shrink into ranges. 2500
    // entries are still spelled out; one more, 2501, switches to the bare count.
    for (int i = 0; i < 2500; ++i)
        listed->fCodepoints.Add(0x10000 + 2 * i);
    for (int i = 0; i < 2501; ++i)
        counted->fCodepoints.Add(0x10000 + 2 * i);
    new TRow(set, listed);
    new TRow(set, counted);
    EXPECT_TRUE(set.Item(0)->RowData()->CodePointsAsString().startsWith("$10000, $10002"));
    EXPECT_EQ(set.Item(1)->RowData()->CodePointsAsString(), "2501 code-points");
}

TEST_F(ResultSets, TheHintNamesIndexTypeAndName)
{
    TResultSet set(true);
    // Seven fillers take the indexes 0 to 6, so the next glyph is the "#7" of its hint.
    for (int i = 0; i < 7; ++i)
        addGlyph("x", 0);
    TGlyphContainer *a = addGlyph("a", 0, 10);
    // This glyph refers to the font but is never added to it. It has no layers, so its width must
    // fall back to 0 and its outline type to gtEmpty.
    TGlyphContainer bare(&fFont, true);
    bare.SetNameDirect("bare");
    new TRow(set, a);
    new TRow(set, &bare);
    const TBaseLayer *layer = fFont.FontMasters().DefaultMaster();
    EXPECT_EQ(set.Item(0)->RowData()->GetHint(layer), "Glyph #7 - Simple - a");
    EXPECT_EQ(set.Item(1)->RowData()->GetHint(layer), "Glyph #0 - No Layers - bare");
    EXPECT_EQ(set.Item(1)->Width(), 0);
    EXPECT_EQ(set.Item(1)->RowData()->MasterOutlineType(), gtEmpty);
}
