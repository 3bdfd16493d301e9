// Cursive attachment applied to an Arabic segment: each glyph's entry meets
// the exit of the glyph before it; without RightToLeft the chain hangs from
// its first glyph, with it the chain is moved so that its last glyph sits on
// the baseline.
#include "ShapingTestFont.h"

#include "layout/GPOSCursive.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

TEST(CursiveAttachment, ChainsJoinAndRightToLeftPutsTheLastGlyphOnTheBaseline)
{
    const struct {
        quint16 flags;
        QList<int> baselines; // each glyph's drop below the baseline, in font units
    } cases[] = {
        {0, {0, -100, -200}},
        {kLookupFlagRightToLeft, {200, 100, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        TShapingFeatureSet s;
        const int beh = s.Glyph("beh");
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(s.font.font.GlyphByName(QStringLiteral("beh"), glyph));
        glyph->Layers().DefaultMaster()->Metrics().InitAW(500);
        TAbstractFeatureSetLookup *lookup = s.set.AddLookup(7);
        lookup->SetFlags(c.flags);
        auto *sub = static_cast<TGPOSCursiveLookupSub *>(lookup->AddSubTable());
        sub->Base().Add(s.Class("beh"));
        sub->Mark().Add(s.Class("beh"));
        TOTGPOSAnchor *exit = s.set.Anchors().ForceExit(beh, nullptr);
        exit->SetXCoord(50);
        exit->SetYCoord(100);
        TOTGPOSAnchor *entry = s.set.Anchors().ForceEntry(beh, nullptr);
        entry->SetXCoord(500);
        entry->SetYCoord(0);

        TGlyphRun run(&s.font.font);
        run.AddString(QStringLiteral("\u0628\u0628\u0628"), nullptr);
        run.Prepare(0);
        ASSERT_EQ(run.Count(), 1);
        TScriptSegment &segment = *run[0];
        segment.Start();
        ApplyLookupToRunFull(*lookup, segment, 0);
        EXPECT_EQ(segment[0]->fConnectGlyphCursPrev, nullptr);
        EXPECT_EQ(segment[1]->fConnectGlyphCursPrev, segment[0]);
        EXPECT_EQ(segment[2]->fConnectGlyphCursPrev, segment[1]);

        run.CalcPositions({0, 0, 10000, 10000}, {0, 0}, gdmMonochrome, false, false, TRunLayoutMetrics{},
                          wmHorizontalTB, false, false, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::lround(segment[i]->fBase), c.baselines[i]) << i;
        // The entry (500) of each glyph meets the exit (50) of the one before.
        EXPECT_EQ(std::lround(segment[1]->fLeft - segment[0]->fLeft), -450);
        EXPECT_EQ(std::lround(segment[2]->fLeft - segment[1]->fLeft), -450);
    }
}
