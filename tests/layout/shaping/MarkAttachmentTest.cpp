// Mark-to-base attachment applied to a script segment: the mark moves by the
// base anchor minus its own and points at its base; a subtable without the
// base's anchor lets the next subtable attach.
#include "ShapingTestFont.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

TEST(MarkAttachment, MarkMovesOntoItsBaseAnchor)
{
    for (const bool firstHasBaseAnchor : {true, false}) {
        TShapingFont font;
        TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
        const int a = font.font.GlyphIndexByName(QStringLiteral("a"));
        const int acute = font.font.GlyphIndexByName(QStringLiteral("acutecomb"));
        ASSERT_GE(a, 0);
        ASSERT_GE(acute, 0);
        TGlyphContainer *mark = nullptr;
        ASSERT_TRUE(font.font.GlyphByName(QStringLiteral("acutecomb"), mark));
        mark->SetOTType(gotMark);

        auto *lookup = set.AddLookup(3);
        auto put = [&](int aGlyph, TAnchorClass *aClass, bool aMark, int aX, int aY) {
            TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(aGlyph, aClass, aMark, 0, nullptr);
            anchor->SetXCoord(qint16(aX));
            anchor->SetYCoord(qint16(aY));
        };
        for (const char *name : {"first", "second"}) {
            auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
            TAnchorClass *top = set.AnchorClasses().CreateClass(QString::fromLatin1(name));
            sub->Base().Add(set.GlyphClasses().ForceByGlyphId(a));
            sub->AddMark(set.GlyphClasses().ForceByGlyphId(acute), top);
            put(acute, top, true, 100, 0);
        }
        if (firstHasBaseAnchor)
            put(a, set.AnchorClasses()[0], false, 300, 500);
        put(a, set.AnchorClasses()[1], false, 250, 400);

        TGlyphRun run(&font.font);
        run.AddString(QStringLiteral("xa\u0301"), nullptr);
        run.Prepare(0);
        ASSERT_EQ(run.Count(), 1);
        TScriptSegment &segment = *run[0];
        ApplyLookupToRunFull(*lookup, segment, 0);
        EXPECT_EQ(segment[2]->fPlacementGlyphMarkPos, segment[1]);
        EXPECT_EQ(segment[2]->fXPlacementMrk, firstHasBaseAnchor ? 200 : 150);
        EXPECT_EQ(segment[2]->fYPlacement, firstHasBaseAnchor ? 500 : 400);
    }
}
