// Single positioning applied to a script segment: the value lands on the
// glyph, the lookup flags keep marks out, and the trace text names a plain
// kern as such.
#include "ShapingTestFont.h"

#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "model/variations/FontMasters.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Builds a single positioning lookup by glyph name, runs it over a prepared segment and reads the
// values off the glyphs. Add puts one item with a placement and an advance on the default master;
// ApplyLookupToRunFull then carries them to the segment. The trace text is tested apart from this,
// on values made by hand.
struct Applied : TShapingFeatureSet {
    TGPOSSingleLookup *lookup = static_cast<TGPOSSingleLookup *>(set.AddLookup(1));
    TGPOSSingleLookupSub *sub = static_cast<TGPOSSingleLookupSub *>(lookup->AddSubTable());

    void Add(const char *aGlyph, int aXPla, int aXAdv)
    {
        ASSERT_GE(Glyph(aGlyph), 0);
        TGlyphClass *c = Class(aGlyph);
        TGPOSSingle *item = sub->Items().Add(std::make_unique<TGPOSSingle>(&set, c));
        TOTGPOSValue &v = item->Layers().ForceMaster(font.font.FontMasters().DefaultMaster(), false)->Value();
        v.SetXPlacement(aXPla);
        v.SetXAdvance(aXAdv);
    }
};

} // namespace

TEST(SinglePositioning, ValuesLandOnTheirGlyphsAndFlagsKeepMarksOut)
{
    for (const bool ignoreMarks : {false, true}) {
        // A fresh font and lookup for each pass, so that neither items nor flags carry over.
        Applied s;
        s.Add("a", 0, -100);
        s.Add("acutecomb", 10, 0);
        s.Add("a", 0, -7); // a second item for "a" is never reached
        s.lookup->SetFlags(ignoreMarks ? kLookupFlagIgnoreMarks : 0);
        TGlyphContainer *mark = nullptr;
        ASSERT_TRUE(s.font.font.GlyphByName(QStringLiteral("acutecomb"), mark));
        // The lookup flag goes by the glyph's type, so the accent must be typed as a mark for the
        // second pass to skip it.
        mark->SetOTType(gotMark);
        TGlyphRun run(&s.font.font);
        run.AddString(QStringLiteral("xa\u0301"), nullptr);
        run.Prepare(0);
        ASSERT_EQ(run.Count(), 1);
        TScriptSegment &segment = *run[0];
        ApplyLookupToRunFull(*s.lookup, segment, 0);
        EXPECT_EQ(segment[0]->fXAdvance, 0);
        EXPECT_EQ(segment[1]->fXAdvance, -100);
        EXPECT_EQ(segment[1]->fXPlacementVal, 0);
        EXPECT_EQ(segment[2]->fXPlacementVal, ignoreMarks ? 0 : 10) << ignoreMarks;
    }
}

TEST(SinglePositioning, TraceTextNamesPlainKerns)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("a \u05D0"), nullptr);
    run.Prepare(0);
    ASSERT_EQ(run.Count(), 2);
    auto value = [](int aXPla, int aYPla, int aXAdv) {
        TOTGPOSValue v;
        v.SetXPlacement(aXPla);
        v.SetYPlacement(aYPla);
        v.SetXAdvance(aXAdv);
        return v;
    };
    const TScriptSegment &ltr = *run[0];
    const TScriptSegment &rtl = *run[1];
    EXPECT_EQ(ltr.ValueText(value(0, 0, -50)), "kern value (-50)");
    EXPECT_EQ(ltr.ValueText(value(5, 0, -50)), "xy (5, 0) wh (-50, 0)");
    // Right to left, a plain kern moves the glyph by the same amount as its advance, so placement
    // and advance must both be -50. The advance alone, a kern in the left-to-right segment, is
    // written out as wh here.
    EXPECT_EQ(rtl.ValueText(value(-50, 0, -50)), "kern value (-50)");
    EXPECT_EQ(rtl.ValueText(value(0, 0, -50)), "wh (-50, 0)");
}
