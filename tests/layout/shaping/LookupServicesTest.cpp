// The services subtables use on a segment: kept-glyph searches under the
// lookup flags, attachment targets by lookup kind, operate ranges, sequence
// flags, ligature numbers and mark and cursive links.
#include "ShapingTestFont.h"

#include "layout/Anchors.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/GPOSValue.h"
#include "layout/shaping/ShapingTrace.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// These are bits of the lookup flag word, so they can be combined. Passing 0 to a search means
// that no glyph kind is skipped.
constexpr quint16 kIgnoreLigatures = 0x0004;
constexpr quint16 kIgnoreMarks = 0x0008;

// x (base), one (ligature), two marks, b (base).
struct Segment {
    // The run is initialised with the address of the font, so the font must stay declared before
    // it. Members are destroyed in reverse order, which also takes the run down while its font
    // still exists.
    TShapingFont font;
    TGlyphRun run{&font.font};
    TScriptSegment *segment = nullptr;

    Segment()
    {
        const struct {
            const char *name;
            TGlyphOpenTypeType type;
        } types[] = {{"x", gotBase}, {"one", gotLigature}, {"acutecomb", gotMark}, {"b", gotBase}};
        for (const auto &t : types) {
            TGlyphContainer *glyph = nullptr;
            EXPECT_TRUE(font.font.GlyphByName(QString::fromLatin1(t.name), glyph));
            // The searches decide by these types what is a base, a ligature or a mark, so each
            // test below depends on them.
            glyph->SetOTType(t.type);
        }
        // Both U+0301 stay separate glyphs, which fixes the indices that the tests use as plain
        // numbers: 0 is x, 1 is one, 2 and 3 are the marks, 4 is b.
        run.AddString(QStringLiteral("x1\u0301\u0301b"), nullptr);
        run.Prepare(0);
        EXPECT_EQ(run.Count(), 1);
        segment = run[0];
        EXPECT_EQ(segment->Count(), 5);
    }
    // Actions are recorded under the lookup and subtable being applied.
    void TraceUnderASubtable()
    {
        // The lookup and the kern feature only give the trace something to file actions under. The
        // store tests call StorePair and StoreMark directly and never walk this lookup.
        TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
        TAbstractFeatureSetLookup *lookup = set.AddLookup(1);
        // Recording is started first, then the context is stored from the outside in: feature,
        // lookup, subtable.
        segment->DebugData().Start();
        segment->DebugData().StoreFeature(set.AddFeature(TagSignature('k', 'e', 'r', 'n')));
        segment->DebugData().StoreLookup(lookup);
        segment->DebugData().StoreLookupSub(lookup->AddSubTable());
    }
};

} // namespace

TEST(LookupServices, SearchesKeepWhatTheFlagsKeep)
{
    Segment s;
    const TScriptSegment &seg = *s.segment;
    struct Case {
        int index;
        quint16 flags;
        int kind, expected;
    };
    // The kind is the number AddLookup takes, not the lookup type of the OpenType GPOS table: 3 is
    // mark to base, 4 mark to mark, 6 mark to ligature and 7 cursive here. A result of -1 means no
    // target, which covers the first glyph (index 0) and an index past the end (9 of 5 glyphs).
    // With kIgnoreMarks, mark to mark finds nothing from glyph 3, as its only candidates are
    // skipped.
    const Case targets[] = {
        {3, 0, 3, 1},  // mark to base passes over marks to the ligature
        {3, 0, 4, 2},  // mark to mark takes the nearest mark
        {2, 0, 4, -1}, // ... and nothing else
        {3, kIgnoreMarks, 4, -1},
        {4, 0, 6, 1},
        {2, kIgnoreLigatures, 6, -1}, // the base before a skipped ligature is no ligature
        {4, 0, 7, 1},                 // cursive passes over marks
        {4, 0, 5, 3},                 // other kinds take the nearest kept glyph
        {1, 0, 3, 0},
        {0, 0, 3, -1},
        {9, 0, 3, -1},
    };
    for (const Case &c : targets)
        EXPECT_EQ(seg.GetPrecedingBaseGlyph(c.index, c.flags, c.kind, nullptr), c.expected)
            << c.index << " kind " << c.kind;
    // With marks ignored, the step from glyph 1 passes 2 and 3 and lands on 4, and the step back
    // from 4 lands on 1. With no flags the direct neighbour is taken, and either end of the
    // segment gives -1.
    EXPECT_EQ(seg.GetNextCompGlyph(1, kIgnoreMarks, nullptr), 4);
    EXPECT_EQ(seg.GetNextCompGlyph(1, 0, nullptr), 2);
    EXPECT_EQ(seg.GetNextCompGlyph(4, 0, nullptr), -1);
    EXPECT_EQ(seg.GetPrevCompGlyph(4, kIgnoreMarks, nullptr), 1);
    EXPECT_EQ(seg.GetPrevCompGlyph(0, 0, nullptr), -1);
}

TEST(LookupServices, OperateRangeAndSequenceFlags)
{
    Segment s;
    TScriptSegment &seg = *s.segment;
    EXPECT_TRUE(seg.ValidInputCount(5));
    // A match of no glyphs is refused even though it would fit.
    EXPECT_FALSE(seg.ValidInputCount(0));
    // The range now limits the match instead of the segment: 3 glyphs no longer fit although 5 are
    // there. The plain check accepts a count up to the limit, while the exact one refuses 1
    // because it has to equal 2.
    seg.fOperateRangeLength = 2;
    EXPECT_FALSE(seg.ValidInputCount(3));
    EXPECT_TRUE(seg.ValidInputCount(2));
    EXPECT_FALSE(seg.ValidInputCountExact(1));
    EXPECT_TRUE(seg.ValidInputCountExact(2));

    // SequenceIndex(n) gives the position of the nth flagged glyph, not the state of glyph n. With
    // 1 and 4 flagged, entry 0 is 1, entry 1 is 4, and entry 2 is -1 because only two were
    // flagged.
    seg.ResetSequence();
    seg.InSequence(1);
    seg.InSequence(4);
    EXPECT_EQ(seg.SequenceIndex(0), 1);
    EXPECT_EQ(seg.SequenceIndex(1), 4);
    EXPECT_EQ(seg.SequenceIndex(2), -1);
}

TEST(LookupServices, ComponentNumbersStopAtTheNextLigature)
{
    Segment s;
    TScriptSegment &seg = *s.segment;
    seg.IncLigatureIndex();
    seg.SetMarkComponentIndexAfter(seg[0], 0); // the ligature right after stops it
    EXPECT_EQ(seg[1]->fLigatureIndex, 0);
    // Numbering starts after the given glyph and runs on to the end here, as no further ligature
    // follows. It also covers b at index 4, so it does not stop at a base.
    seg.SetMarkComponentIndexAfter(seg[1], 1);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(seg[i]->fLigatureIndex, 2) << i;
        EXPECT_EQ(seg[i]->fComponentIndex, 1) << i;
    }
    // The argument is the glyph's index, not the number to store: glyph 0 receives the segment's
    // current ligature number, which is 2.
    seg.SetLigatureIndex(0);
    EXPECT_EQ(seg[0]->fLigatureIndex, 2);
}

TEST(LookupServices, AttachmentsLinkAndDiscardValuePlacements)
{
    Segment s;
    TScriptSegment &seg = *s.segment;
    TOTGPOSValue value;
    value.SetXPlacement(5);
    value.SetXAdvance(-30);
    // Value adjustments add up instead of replacing each other, so two calls with -30 leave an
    // advance of -60.
    seg[3]->SetLayoutPosValue(value);
    seg[3]->SetLayoutPosValue(value);
    EXPECT_EQ(seg[3]->fXAdvance, -60);
    // The link is set by hand so that the attachment below has a pair link to clear.
    seg[3]->fPlacementGlyphAdjkPos = seg[2];
    // Attaching a mark zeroes the placement gathered from values and keeps its own offset in a
    // separate field. Otherwise the earlier placements of 5 would shift the mark away from its
    // anchor.
    seg[3]->SetLayoutPosMark(seg[2], {10, -20}, false, false);
    EXPECT_EQ(seg[3]->fXPlacementVal, 0);
    EXPECT_EQ(seg[3]->fXPlacementMrk, 10);
    EXPECT_EQ(seg[3]->fYPlacement, -20);
    EXPECT_EQ(seg[3]->fPlacementGlyphMarkPos, seg[2]);
    EXPECT_EQ(seg[3]->fPlacementGlyphAdjkPos, nullptr);

    // The last argument makes the link cursive. The two calls build the chain 0, 1, 4, with each
    // link held at both ends, and only its head asks for alignment.
    seg[1]->SetLayoutPosMark(seg[0], {0, 5}, false, true);
    seg[4]->SetLayoutPosMark(seg[1], {0, 7}, true, true);
    EXPECT_EQ(seg[4]->fConnectGlyphCursPrev, seg[1]);
    EXPECT_EQ(seg[1]->fConnectGlyphCursNext, seg[4]);
    EXPECT_TRUE(seg[4]->fCursiveAdjust);
    EXPECT_TRUE(seg[0]->NeedsCursAlignment); // the chain's first glyph
    EXPECT_FALSE(seg[1]->NeedsCursAlignment);

    // Attaching a chain member as a mark takes it out of the chain.
    seg[1]->SetLayoutPosMark(seg[0], {1, 1}, false, false);
    // Both neighbours of glyph 1 must lose their links, or the chain would still lead to a glyph
    // that now hangs on glyph 0 as a mark.
    EXPECT_EQ(seg[0]->fConnectGlyphCursNext, nullptr);
    EXPECT_EQ(seg[4]->fConnectGlyphCursPrev, nullptr);
    EXPECT_EQ(seg[1]->fPlacementGlyphMarkPos, seg[0]);
}

TEST(LookupServices, PairAndMarkStoresMoveGlyphsAndSayWhatTheyDid)
{
    auto value = [](int aXPla, int aXAdv) {
        TOTGPOSValue v;
        v.SetXPlacement(aXPla);
        v.SetXAdvance(aXAdv);
        return v;
    };
    struct Case {
        TOTGPOSValue first, second;
        bool consumed;
        const char *text;
        int runIndex;
    };
    // In the trace text, wh holds the advance of the first value and xy the placement of the
    // second. The short kern form appears when only the first advance is set. The run index moves
    // to the second glyph, 4, only if that glyph is consumed.
    const Case cases[] = {
        {value(0, -50), {}, false, "kern value (-50)", 0},
        {{}, {}, false, "no change", 0},
        {value(0, -50), value(10, 0), true, "wh (-50, 0) xy (10, 0)", 4},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh segment, because adjustments add up on the glyphs.
        Segment s;
        s.TraceUnderASubtable();
        TScriptSegment &seg = *s.segment;
        seg.ResetRunIndex();
        // The second glyph's value is passed before the first one's.
        seg.StorePair(0, 4, c.consumed, c.second, c.first);
        EXPECT_EQ(seg[0]->fXAdvance, c.first.XAdvance()) << c.text;
        EXPECT_EQ(seg[4]->fXPlacementVal, c.second.XPlacement()) << c.text;
        EXPECT_EQ(seg[4]->fPlacementGlyphAdjkPos, seg[0]) << c.text;
        EXPECT_EQ(seg.RunIndex(), c.runIndex) << c.text;
        ASSERT_NE(seg[4]->LastAction(), nullptr);
        // Both glyphs share one action object; this compares pointers, not texts.
        EXPECT_EQ(seg[0]->LastAction(), seg[4]->LastAction());
        EXPECT_TRUE(seg[4]->LastAction()->DisplayName().contains(QLatin1String(c.text)))
            << seg[4]->LastAction()->DisplayName().toStdString();
    }

    Segment s;
    s.TraceUnderASubtable();
    TScriptSegment &seg = *s.segment;
    seg.ResetRunIndex();
    TOTGPOSAnchor base, mark, none;
    base.SetXCoord(300);
    base.SetYCoord(500);
    mark.SetXCoord(50);
    mark.SetYCoord(-20);
    none.SetIsNULL(true);
    // The glyph indices go base then mark, but the anchors go mark then base. The offset is base
    // minus mark: 300 - 50 = 250 and 500 - (-20) = 520.
    seg.StoreMark(1, 2, false, false, &mark, &base, 0);
    EXPECT_EQ(seg[2]->fPlacementGlyphMarkPos, seg[1]);
    EXPECT_EQ(seg[2]->fXPlacementMrk, 250);
    EXPECT_EQ(seg[2]->fYPlacement, 520);
    EXPECT_TRUE(seg[2]->LastAction()->DisplayName().contains(QLatin1String("(250, 520)")));
    EXPECT_EQ(seg.RunIndex(), 2);
    // A NULL anchor leaves the mark unattached, yet the attempt is still recorded.
    seg.StoreMark(1, 3, false, false, &none, &base, 0);
    EXPECT_EQ(seg[3]->fPlacementGlyphMarkPos, nullptr);
    EXPECT_TRUE(seg[3]->LastAction()->DisplayName().contains(QLatin1String("(NULL)")));
}
