// Mark attachment applied to a script segment: the mark moves by the base
// anchor minus its own and points at its base; a subtable without the base's
// anchor lets the next subtable attach; on a ligature the mark takes the
// anchor of its component.
#include "ShapingTestFont.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

// Two subtables cover the same base and mark but use different anchor classes. The loop runs once
// with a base anchor in both classes and once with it missing from the first, where the walk has
// to go on to the second subtable.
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
        // The flag tells whether the anchor is the mark's own or sits on the base. Component 0 is
        // used throughout, as neither glyph is a ligature here.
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
            // The mark has its anchor in both classes, so a subtable can fail only for want of the
            // base's anchor.
            put(acute, top, true, 100, 0);
        }
        // The class indices follow the order of creation in the loop above: 0 is first, 1 is
        // second.
        if (firstHasBaseAnchor)
            put(a, set.AnchorClasses()[0], false, 300, 500);
        put(a, set.AnchorClasses()[1], false, 250, 400);

        TGlyphRun run(&font.font);
        // The leading x puts the base at index 1 and the mark at 2, so the attachment is tested
        // away from the start of the segment.
        run.AddString(QStringLiteral("xa\u0301"), nullptr);
        run.Prepare(0);
        ASSERT_EQ(run.Count(), 1);
        TScriptSegment &segment = *run[0];
        ApplyLookupToRunFull(*lookup, segment, 0);
        EXPECT_EQ(segment[2]->fPlacementGlyphMarkPos, segment[1]);
        // The offset is base minus mark: 300 - 100 = 200 from the first subtable, or 250 - 100 =
        // 150 from the second. Getting exactly 200 also shows that the second subtable does not
        // act once the first has attached the mark.
        EXPECT_EQ(segment[2]->fXPlacementMrk, firstHasBaseAnchor ? 200 : 150);
        EXPECT_EQ(segment[2]->fYPlacement, firstHasBaseAnchor ? 500 : 400);
    }
}

// Mark-to-ligature through a run: the ligature substitution numbers the
// components, and a mark takes the anchor of the component it followed.
TEST(MarkAttachment, AMarkAfterComponentOneTakesTheComponentOneAnchor)
{
    // Both texts end up as the same two glyphs and differ only in the component the mark followed.
    // The expected offsets are the component's anchor minus the mark's: 100 - 10 = 90 and 700 -
    // 500 = 200 for component 0, 400 - 10 = 390 and 750 - 500 = 250 for component 1.
    const struct {
        const char *text;
        int component;
        int dx, dy;
    } cases[] = {
        {"x\u0301b", 0, 90, 200},
        {"xb\u0301", 1, 390, 250},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TShapingFeatureSet s;
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(s.font.font.GlyphByName(QStringLiteral("acutecomb"), glyph));
        glyph->SetOTType(gotMark);
        ASSERT_TRUE(s.font.font.GlyphByName(QStringLiteral("two"), glyph));
        // Mark to ligature looks for a glyph of this type as its target, so the substitute must be
        // marked as a ligature.
        glyph->SetOTType(gotLigature);

        TAbstractFeatureSetLookup *ligature = s.set.AddLookup(14);
        // In the first text the mark stands between x and b. Only with marks ignored do the two
        // count as neighbours, so that the ligature can form across it.
        ligature->SetFlags(kLookupFlagIgnoreMarks);
        auto *substitution = static_cast<TAbstractGSUBSimpleLookupSub *>(ligature->AddSubTable());
        auto item = std::make_unique<TGSUBSimpleItem>(&s.set);
        // Two input classes are two positions in a row, and the single output replaces both: x
        // followed by b becomes two.
        item->Input().Add(s.Class("x"));
        item->Input().Add(s.Class("b"));
        item->Output().Add(s.Class("two"));
        substitution->Items().Add(std::move(item));

        TAbstractFeatureSetLookup *marks = s.set.AddLookup(6);
        auto *sub = static_cast<TGPOSMarkToLigatureLookupSub *>(marks->AddSubTable());
        TAnchorClass *top = s.set.AnchorClasses().CreateClass(QStringLiteral("top"));
        sub->Base().Add(s.Class("two"));
        sub->AddMark(s.Class("acutecomb"), top);
        // The component comes before the mark flag here, while ForceAnchor takes them the other
        // way round.
        auto put = [&](const char *aGlyph, int aComponent, bool aMark, int aX, int aY) {
            TOTGPOSAnchor *anchor = s.set.Anchors().ForceAnchor(s.Glyph(aGlyph), top, aMark, aComponent, nullptr);
            anchor->SetXCoord(qint16(aX));
            anchor->SetYCoord(qint16(aY));
        };
        // The mark has a single anchor, stored under component 0 whichever component it attaches
        // to. Only the ligature has one anchor per component.
        put("acutecomb", 0, true, 10, 500);
        put("two", 0, false, 100, 700);
        put("two", 1, false, 400, 750);

        TGlyphRun run(&s.font.font);
        run.AddString(QString::fromUtf8(c.text), nullptr);
        run.Prepare(0);
        ASSERT_EQ(run.Count(), 1);
        TScriptSegment &segment = *run[0];
        segment.Start();
        // The substitution must run first, since it writes the component index by which the mark
        // lookup then picks the ligature's anchor.
        ApplyLookupToRunFull(*ligature, segment, 0);
        // The checks below use fixed indices, which hold only if the ligature was formed and the
        // mark now follows it directly.
        ASSERT_EQ(Names(segment), "two acutecomb");
        EXPECT_EQ(segment[1]->fComponentIndex, c.component);
        ApplyLookupToRunFull(*marks, segment, 0);
        EXPECT_EQ(segment[1]->fPlacementGlyphMarkPos, segment[0]);
        EXPECT_EQ(segment[1]->fXPlacementMrk, c.dx);
        EXPECT_EQ(segment[1]->fYPlacement, c.dy);
    }
}
