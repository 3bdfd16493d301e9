// The active-panel information: activations, closings, the counter and the
// answers it gives in each state.
#include "ShellFakes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Drives the record of the active frame with fake font and glyph frames and checks its answers
// after each step. Activate stores a frame and raises the counter even when the frame is the same,
// and Closed clears the record only for the active frame. Queries refresh the state on demand,
// once after each invalidation. The fakes are declared before the record, so they outlive the
// pointers it holds.
TEST(ActivePanelInfoTest, SameGlyphFrameTwiceAnswersTrueThenFalseAndCountsBoth)
{
    TFakeFrameFont font;
    TFakeFrameGlyph glyph(&font);
    TActiveFormInfo info;
    // The counter is compared with its starting value, so the test does not depend on where
    // counting begins.
    const int32_t start = info.Counter();
    EXPECT_TRUE(info.Activate(&glyph));
    EXPECT_FALSE(info.Activate(&glyph));
    EXPECT_EQ(info.Counter(), start + 2);
    EXPECT_EQ(info.ActiveForm(), tafGlyph);
    EXPECT_EQ(info.FrameFont(), &font);
}

TEST(ActivePanelInfoTest, SameFontWithinADocumentOnly)
{
    TFakeFrameFont font, other;
    TFakeFrameGlyph glyph(&font);
    TActiveFormInfo info;
    info.Activate(&font);
    EXPECT_FALSE(info.SameFont()) << "nothing was active before";
    // SameFont compares with the activation before: the glyph frame belongs to the font that was
    // active, so the answer turns true.
    info.Activate(&glyph);
    EXPECT_TRUE(info.SameFont());
    info.Activate(&other);
    EXPECT_FALSE(info.SameFont());
    EXPECT_EQ(info.FrameGlyph(), nullptr);
}

TEST(ActivePanelInfoTest, NoneAnswersNilAndFalse)
{
    TFakeFrameFont font;
    TFakeFrameGlyph glyph(&font);
    TActiveFormInfo info;
    // Run on a new record and again after a close, since both must give the same answers.
    auto expectNone = [&info] {
        EXPECT_EQ(info.ActiveForm(), tafNone);
        EXPECT_EQ(info.ActiveDocument(), nullptr);
        EXPECT_EQ(info.FrameFont(), nullptr);
        EXPECT_EQ(info.FrameGlyph(), nullptr);
        EXPECT_FALSE(info.IsAvailable());
        EXPECT_FALSE(info.IsFont());
        EXPECT_FALSE(info.IsGlyph());
        EXPECT_FALSE(info.IsValidGlyph());
        EXPECT_FALSE(info.SameFont());
    };
    expectNone();
    info.Activate(&glyph);
    info.Closed(&glyph);
    expectNone();
}

TEST(ActivePanelInfoTest, ClosingAnInactiveFrameChangesNothing)
{
    TFakeFrameFont font;
    TFakeFrameGlyph active(&font), inactive(&font);
    TActiveFormInfo info;
    info.Activate(&active);
    const int32_t counter = info.Counter();
    info.Closed(&inactive);
    EXPECT_EQ(info.FrameGlyph(), &active);
    EXPECT_EQ(info.Counter(), counter);
}

TEST(ActivePanelInfoTest, GlyphWindowWithoutValidGlyphStillHasItsDocument)
{
    TFakeFrameFont font;
    TFakeFrameGlyph glyph(&font);
    glyph.ValidGlyph = false;
    TActiveFormInfo info;
    info.Activate(&glyph);
    EXPECT_TRUE(info.IsGlyph());
    EXPECT_FALSE(info.IsValidGlyph());
    EXPECT_EQ(info.ActiveDocument(), &font);
    glyph.Available = false;
    // Makes the next query refresh, so that the changed Available flag is taken into account.
    info.Invalidate();
    EXPECT_FALSE(info.IsAvailable()) << "the window's controller is not ready";
    EXPECT_EQ(info.ActiveDocument(), &font) << "the document is known while its overview is available";
}

TEST(ActivePanelInfoTest, RefreshSyncsOncePerInvalidation)
{
    TFakeFrameFont font;
    TActiveFormInfo info;
    info.Activate(&font);
    info.ActiveDocument();
    info.ActiveDocument();
    // The first query syncs the font and the second uses the state already read.
    EXPECT_EQ(font.Syncs, 1);
    info.Invalidate();
    info.ActiveDocument();
    EXPECT_EQ(font.Syncs, 2);
}

TEST(ActivePanelInfoTest, FontPanelsAreInvalidatedOnlyWithADocument)
{
    TFakeFrameFont font;
    TActiveFormInfo info;
    info.InvalidateFontPanels();
    info.Activate(&font);
    // The call before had no active frame, and the next one has a frame whose overview is not
    // available; neither may reach the font.
    font.Available = false;
    info.InvalidateFontPanels();
    EXPECT_EQ(font.OverviewUpdates, 0);
    font.Available = true;
    info.InvalidateFontPanels();
    EXPECT_EQ(font.OverviewUpdates, 1);
    EXPECT_EQ(font.GlyphWindowRepaints, 1);
}

} // namespace

