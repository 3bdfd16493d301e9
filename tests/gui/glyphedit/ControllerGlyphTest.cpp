// The glyph edit controller with an offscreen window and a fake overview:
// distances at a resolution, the idle reset, leaving free drawing, the change
// batches of the font and a deleted glyph.
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/OffscreenGlyphView.h"
#include "ControllerWindow.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/OutlineArtwork.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "gui/overview/ControllerFontActions.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/OpenTypeFeature.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/BaseLayerInstance.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The base distances at factor 1.0 are 3, 6, 20 and 4, and each is multiplied by the factor and
// rounded. Two cases land on a half: 3 * 1.5 = 4.5 must give 4, and 6 * 1.25 = 7.5 must give 8.
// Rounding halves up would give 5 for the first, truncating would give 7 for the second.
TEST(ControllerGlyph, DistancesScaleWithTheResolutionRoundingHalvesToEven)
{
    TWindow window;
    struct TCase {
        double factor;
        int drag, snap, work, margin;
    };
    for (const TCase &c : {TCase{1.5, 4, 9, 30, 6}, TCase{1.0, 3, 6, 20, 4}, TCase{2.0, 6, 12, 40, 8},
                           TCase{1.25, 4, 8, 25, 5}}) {
        window.Controller().InitDistanceValues(c.factor);
        EXPECT_EQ(window.Controller().DragDist(), c.drag) << c.factor;
        EXPECT_EQ(window.Controller().SnapDist(), c.snap) << c.factor;
        EXPECT_EQ(window.Controller().WorkDist(), c.work) << c.factor;
        EXPECT_EQ(window.Controller().SelectionMargin(), c.margin) << c.factor;
        // The drag data keeps its own snapping radius, so a change of resolution has to reach it
        // as well as the controller.
        EXPECT_EQ(window.Controller().DragData().SnapDistance(), c.snap) << c.factor;
    }
}

// Setting GM_None works as a reset only when the controller is idle already, and one reset uses up
// the right to clear. Entering another mode gives that right back, but the step that returns to
// idle does not clear yet; the next GM_None does.
TEST(ControllerGlyph, IdleTwiceClearsTheSelectionOnceAndAgainAfterAnotherMode)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smPoint);
    window.SelectAllPoints();
    // Without selected points the zero expected after the reset would prove nothing.
    ASSERT_GT(window.SelectedPoints(), 0);
    c.SetGlyphMode(GM_None);
    EXPECT_EQ(window.SelectedPoints(), 0);
    window.SelectAllPoints();
    c.SetGlyphMode(GM_None);
    EXPECT_GT(window.SelectedPoints(), 0) << "the second idle reset clears nothing";
    // Any non-idle mode would do for this step; what matters is that the mode was left and entered
    // again.
    c.SetGlyphMode(GM_HandStart);
    c.SetGlyphMode(GM_None);
    EXPECT_GT(window.SelectedPoints(), 0) << "coming back to idle is no reset";
    c.SetGlyphMode(GM_None);
    EXPECT_EQ(window.SelectedPoints(), 0);
}

// The expected list holds the raw enumerator values, so inserting or reordering a mode shifts them
// and fails here. A new mode therefore needs a decision whether it counts as normal, and the list
// and the final value 66 have to follow.
TEST(ControllerGlyph, TheNormalModesAreIdleAndArmedToolsOnly)
{
    QList<int> normal;
    for (int m = GM_None; m <= GM_DUMMY; ++m)
        if (InNormalGlyphMode(TGlyphMode(m)))
            normal << m;
    EXPECT_EQ(normal, (QList<int>{0, 1, 4, 50, 53, 55, 57, 59, 63}));
    EXPECT_EQ(int(GM_DUMMY), 66);
    // The middle between x = -3 and x = 0 is -1.5 and must become -1, cut towards zero as integer
    // division does; rounding down would give -2.
    TMouseMoveData data;
    data.SetFirst(-3, 0);
    data.SetLast({}, 0, 0);
    EXPECT_EQ(data.MidPoint(), QPoint(-1, 0));
}

TEST(ControllerGlyph, LeavingFreeDrawingTracesTheStrokesAndMovingBetweenItsModesDoesNot)
{
    // The tracer is installed globally, so it is declared outside the inner block: the window is
    // destroyed first, then the tracer is uninstalled, and only then does the object go away.
    TRecordingTracer tracer;
    InstallBitmapTracer(&tracer);
    {
        TWindow window("opentype/fonts-hosny-amiri/Amiri-Regular.ttf");
        // The multiplier and the image size expected below hold for a font with 1000 units per em.
        ASSERT_EQ(window.Font().UnitsPerEm(), 1000);
        TControllerGlyph &c = window.Controller();
        c.SetGlyphMode(GM_FreeDrawStart);
        // The stroke goes straight into the layer without mouse events, so that the mode changes
        // are the one thing under test.
        c.FreeDrawLayer().Start(64, true, 100, 100);
        c.FreeDrawLayer().Move({}, 300, 400);
        // Taken after the stroke, so refreshes caused by drawing do not count towards the three
        // expected from the mode switches.
        const int refreshes = window.view->fRefreshCount;
        c.SetGlyphMode(GM_FreeDrawStarted);
        c.SetGlyphMode(GM_FreeDrawRestart);
        c.SetGlyphMode(GM_FreeDrawStart);
        EXPECT_EQ(tracer.fCalls, 0);
        EXPECT_FALSE(c.FreeDrawIsEmpty());
        EXPECT_GE(window.view->fRefreshCount, refreshes + 3) << "each switch refreshes the glyph";
        // This is the step that leaves the group of free drawing modes. The recording tracer
        // answers false and adds no contour, and the strokes are dropped all the same.
        c.SetGlyphMode(GM_None);
        EXPECT_EQ(tracer.fCalls, 1);
        EXPECT_DOUBLE_EQ(tracer.fMultiplier, 1.9);
        EXPECT_EQ(tracer.fSize, QSize(1044, 1044));
        EXPECT_TRUE(c.FreeDrawIsEmpty());
    }
    InstallBitmapTracer(nullptr);
}

// The test calls the event handlers itself, with a null sender. Between BeginDispatch and
// EndDispatch the changes are only collected: three different events for the shown glyph leave the
// refresh count alone, and the end of the batch raises it by one.
TEST(ControllerGlyph, OneBatchRefreshesOnceAndAChangeOfMastersSwitchesTheLayerAtOnce)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    TFontContainerEventManager *sender = nullptr;
    const int refreshes = window.view->fRefreshCount;
    c.BeginDispatch(sender);
    c.GlyphsChanged(sender, {window.glyph});
    c.GlyphPropertiesChanged(sender, {window.glyph});
    c.GlyphOutlineSelectionChanged(sender, {window.glyph});
    EXPECT_EQ(window.view->fRefreshCount, refreshes);
    c.EndDispatch(sender);
    EXPECT_EQ(window.view->fRefreshCount, refreshes + 1);

    // Another glyph's change only refreshes the caption of a font change.
    TGlyphContainer *other = window.Font().Items(3);
    // The total stays at refreshes + 1, the one from the first batch, because the changed glyph is
    // not the one in this window.
    c.BeginDispatch(sender);
    c.GlyphsChanged(sender, {other});
    c.FontChanged(sender, {});
    c.EndDispatch(sender);
    EXPECT_EQ(window.view->fRefreshCount, refreshes + 1);
    EXPECT_EQ(window.view->fCaptionCount > 0, true);

    // The window works at another location; a change of masters takes the
    // font's location before the batch ends.
    c.BaseLayerInstance().SetLayer(nullptr);
    c.BeginDispatch(sender);
    c.FontChanged(sender, {fsMasters});
    // Checked before EndDispatch on purpose: a refresh can wait for the end of the batch, but the
    // layer must already be valid for whatever asks for it in between.
    EXPECT_EQ(c.BaseLayerInstance().Layer(), window.Font().LayerInstance().Layer());
    EXPECT_TRUE(c.ValidLayer());
    EXPECT_TRUE(c.ActiveLayerIsMaster());
    c.EndDispatch(sender);
}

// Controller, selection and painter each hold their own reference to the glyph or its layer, so
// each is checked separately after the deletion.
TEST(ControllerGlyph, ADeletedGlyphLeavesNoReferenceAndTheCanvasPaintsEmpty)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    // Painting first gives the painter an active layer; otherwise the null expected after the
    // deletion would be true from the start.
    window.view->Paint();
    ASSERT_NE(window.view->Painter().ActiveLayer(), nullptr);
    const int refreshes = window.view->fRefreshCount;
    const int invalidates = window.view->fInvalidateCount;
    // Deleted as the overview deletes: the glyph goes at the end of the batch.
    window.manager->SelectedGlyphList().Clear();
    window.manager->SelectedGlyphList().SetSelected(window.glyph->GetGlyphIndex(), true);
    // After this call window.glyph still holds the old address, since the fixture sets it only in
    // its constructor. It must not be dereferenced from here on.
    ASSERT_TRUE(window.manager->DeleteSelectedGlyphs());
    EXPECT_EQ(window.view->fRefreshCount, refreshes) << "no repaint of the deleted glyph";
    EXPECT_GT(window.view->fInvalidateCount, invalidates) << "the empty canvas is shown";
    EXPECT_EQ(c.GlyphContainer(), nullptr);
    EXPECT_EQ(c.ActiveLayer(), nullptr);
    EXPECT_FALSE(c.ValidGlyph());
    EXPECT_EQ(window.view->Painter().ActiveLayer(), nullptr);
    EXPECT_EQ(c.Selection().Glyph(), nullptr);
    // A later expose paints without reading the old glyph.
    window.view->Paint();
    EXPECT_TRUE(window.view->Painter().Report().Painted);
}

// The first half compares the controller's answers with the layer they come from, the second asks
// the same questions without a glyph. Counts and metrics then fall back to 0, the glyph index to
// -1 and the selection mode to smUnknown, although smPoint was set before.
TEST(ControllerGlyph, QueriesAnswerForTheActiveLayerAndNeutrallyWithoutOne)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    const TOutlineBase &outline = *c.ActiveLayer()->Outline();
    EXPECT_EQ(c.NumberOfPoints(), outline.NumberOfPoints());
    EXPECT_EQ(c.NumberOfContours(), outline.NumberOfContours());
    EXPECT_GT(c.NumberOfPoints(), 0);
    EXPECT_EQ(c.MetricsLeft(), c.ActiveLayer()->Metrics().PosLSB());
    EXPECT_EQ(c.MetricsRight(), c.ActiveLayer()->Metrics().PosRSB());
    EXPECT_FALSE(c.CurrentGlyphIsColor());
    c.SetSelectionMode(smPoint);
    window.SelectAllPoints();
    EXPECT_EQ(c.NumberOfSelectedPoints(), c.NumberOfPoints());
    // In point mode the selected points do not make their elements count as selected.
    EXPECT_EQ(c.NumberOfSelectedElements(), 0);
    // The reference to the outline is not used after this point; the remaining checks go through
    // the controller alone.
    c.SetGlyphContainer(nullptr);
    EXPECT_FALSE(c.ValidLayer());
    EXPECT_EQ(c.SelectionMode(), smUnknown);
    EXPECT_EQ(c.GlyphIndex(), -1);
    EXPECT_EQ(c.NumberOfPoints(), 0);
    EXPECT_EQ(c.NumberOfSelectedPoints(), 0);
    EXPECT_EQ(c.MetricsLeft(), 0);
}

// The text tool and the editor share one coordinate offset. On leaving the tool the current
// character becomes the edited glyph, its place in the line becomes the offset, and the scroll
// position moves by the opposite amount, so the picture stands still.
TEST(ControllerGlyph, LeavingTheTextToolEditsTheCurrentCharacterWhereTheLineShowedIt)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    ASSERT_EQ(c.SmartText().Text(), QStringLiteral("A"));
    c.SetGlyphMode(GM_TextToolStart);
    c.SetGlyphMode(GM_TextToolStarted);
    EXPECT_TRUE(c.BlinkingCaretTimer().isActive());
    EXPECT_TRUE(c.CaretVisible());
    EXPECT_EQ(c.CurrentOffsetUnits().X, 0);
    // Position 1 is behind the A. It is set again after the insertion so that V is the current
    // character wherever the insertion left the position; the two assertions confirm it.
    c.SmartText().SetCurrent(1);
    c.SmartText().AddChar('V', true);
    c.SmartText().SetCurrent(1);
    ASSERT_NE(c.SmartText().CurrentChar(), nullptr);
    ASSERT_EQ(c.SmartText().CurrentChar()->fCodePoint, 'V');
    const double scrollX = window.view->GetScrollPosition().X;
    c.SetGlyphMode(GM_None);
    EXPECT_FALSE(c.BlinkingCaretTimer().isActive());
    ASSERT_NE(c.GlyphContainer(), nullptr);
    EXPECT_EQ(c.GlyphContainer()->Name(), QStringLiteral("V"));
    // V followed A: it lies about one advance of A (1401 units) to the right,
    // and the view moved by as much, so V stays where the line showed it.
    EXPECT_NEAR(c.CurrentOffsetUnits().X, 1401, 150);
    // The offset was 0 before, so the whole new offset is taken off the scroll position. This
    // holds exactly whatever the kerning of the pair is.
    EXPECT_NEAR(window.view->GetScrollPosition().X, scrollX - c.CurrentOffsetUnits().X, 1e-6);
    // On a second line the view moves down by the line's distance.
    c.SetGlyphMode(GM_TextToolStarted);
    // The line now holds A at 0 and V at 1, so the newline goes in at 2 and H stands at 3.
    c.SmartText().SetCurrent(2);
    c.SmartText().AddNewline();
    c.SmartText().AddChar('H', true);
    c.SmartText().SetCurrent(3);
    ASSERT_EQ(c.SmartText().CurrentChar()->fCodePoint, 'H');
    // Both values are read before the tool is left. The offset is no longer 0 here, so the view
    // must move by the difference between the old and the new offset, not by the new one alone.
    const TCoordinatePoint scroll = window.view->GetScrollPosition();
    const TCoordinatePoint before = c.CurrentOffsetUnits();
    c.SetGlyphMode(GM_None);
    EXPECT_EQ(c.GlyphContainer()->Name(), QStringLiteral("H"));
    EXPECT_GT(c.CurrentOffsetUnits().Y, 1000);
    EXPECT_NEAR(window.view->GetScrollPosition().Y, scroll.Y + before.Y - c.CurrentOffsetUnits().Y, 1e-6);
    EXPECT_NEAR(window.view->GetScrollPosition().X, scroll.X + before.X - c.CurrentOffsetUnits().X, 1e-6);
    // A character the font lacks is edited as glyph 0.
    c.SetGlyphMode(GM_TextToolStarted);
    c.SmartText().SetCurrent(4);
    c.SmartText().AddChar(0x10FFFD, true);
    c.SmartText().SetCurrent(4);
    c.SetGlyphMode(GM_None);
    EXPECT_EQ(c.GlyphIndex(), 0);
}

// Count() is the first index past the last glyph. A refused jump must change nothing, neither the
// armed tool nor the glyph shown; an accepted one ends the tool and shows the new glyph.
TEST(ControllerGlyph, JumpingToAGlyphChecksTheIndexAndLeavesTheTool)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    c.SetGlyphMode(GM_MeasureStart);
    EXPECT_FALSE(c.JumpToGlyph(window.Font().Count()));
    EXPECT_EQ(c.GlyphMode(), GM_MeasureStart);
    EXPECT_EQ(c.GlyphContainer(), window.glyph);
    EXPECT_TRUE(c.JumpToGlyph(5));
    EXPECT_EQ(c.GlyphMode(), GM_None);
    EXPECT_EQ(c.GlyphIndex(), 5);
}

} // namespace
} // namespace vt
