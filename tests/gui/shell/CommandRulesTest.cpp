// The command enabling rules over hand-made states: which commands each
// condition enables, the undo captions and the stop while dragging.
#include "framework/localization/LanguageManager.h"
#include "gui/shell/CommandConditions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vt;
using namespace vt::shell;

namespace {

// A glyph window on a master layer with an outline, in point mode.
TGlyphCommandState OutlineInPointMode(int aPoints, bool aOneContour)
{
    // Three elements and a filled outline on a valid master layer keep the general conditions
    // satisfied, so a test that changes one field sees the effect of that field alone.
    TGlyphCommandState glyph;
    glyph.ValidLayer = true;
    glyph.MasterLayer = true;
    glyph.EmptyOutline = false;
    glyph.SelectionMode = smPoint;
    glyph.ElementCount = 3;
    glyph.SelectedPoints = aPoints;
    glyph.PointsOnOneContour = aOneContour;
    return glyph;
}

// Computes the states for a glyph window. The inputs are taken by value, so a caller can reuse one
// set for several glyphs. Glyph and Conditions are both overwritten here and must describe the
// same glyph; an Overview set by the caller is left as it is. The glyph may be a temporary, which
// lives until the call has finished.
TCommandStates StatesFor(const TGlyphCommandState &aGlyph, TCommandInputs aInputs = {})
{
    aInputs.Glyph = &aGlyph;
    aInputs.Conditions = ComputeCommandConditions(true, nullptr, 0, &aGlyph);
    return ComputeCommandStates(aInputs);
}

// Looks a command up by name. A missing name fails the test and then reads as disabled, because
// EXPECT_NE does not stop the function. An entry whose Enabled is unset also reads as false, so a
// test that cares about that difference must look at the optional itself.
bool Enabled(const TCommandStates &aStates, const char *aName)
{
    const auto state = aStates.find(QString::fromLatin1(aName));
    EXPECT_NE(state, aStates.end()) << aName;
    return state != aStates.end() && state->second.Enabled.value_or(false);
}

TEST(CommandRulesTest, JoinAndSplitFollowTheSelectedPoints)
{
    struct TCase {
        int Points;
        bool OneContour;
        bool Join, Split, Align, Distribute;
    };
    // Joining takes exactly two points, on one contour or on two. Splitting takes two points of
    // the same contour, or four points wherever they lie. With three points neither is possible.
    // Aligning starts at two points and distributing at three, whatever contours they belong to.
    const TCase cases[] = {
        {1, true, false, false, false, false}, {2, true, true, true, true, false},
        {2, false, true, false, true, false},  {3, false, false, false, true, true},
        {4, true, true, false, true, true},    {4, false, true, false, true, true},
    };
    for (const TCase &c : cases) {
        const TCommandStates states = StatesFor(OutlineInPointMode(c.Points, c.OneContour));
        // The failure messages of Enabled name only the command, so the trace adds which row was
        // running.
        SCOPED_TRACE(::testing::Message() << c.Points << " points, one contour " << c.OneContour);
        EXPECT_EQ(Enabled(states, "miEditJoinContours"), c.Join);
        EXPECT_EQ(Enabled(states, "miEditSplitContours"), c.Split);
        EXPECT_EQ(Enabled(states, "btnAlignLeft"), c.Align);
        EXPECT_EQ(Enabled(states, "btnDistributeVertically"), c.Distribute);
        // Forcing G1 needs no pair: it is enabled in every row, even with a single point.
        EXPECT_TRUE(Enabled(states, "btnPointsForceG1"));
    }
}

TEST(CommandRulesTest, ElementsAlignFromTwoAndDistributeFromThree)
{
    for (int elements : {1, 2, 3}) {
        TGlyphCommandState glyph = OutlineInPointMode(0, false);
        // Element mode counts SelectedElements. No points are selected, so the alignment results
        // below can come only from the elements. One element enables neither group, two enable
        // aligning, and three enable distributing too.
        glyph.SelectionMode = smElement;
        glyph.SelectedElements = elements;
        const TCommandStates states = StatesFor(glyph);
        EXPECT_EQ(Enabled(states, "btnAlignCenter"), elements >= 2) << elements;
        EXPECT_EQ(Enabled(states, "btnDistributeHorizontally"), elements >= 3) << elements;
        // Changing direction already works with one element, while joining stays off because it
        // depends on selected points.
        EXPECT_TRUE(Enabled(states, "miEditChangeDirection"));
        EXPECT_FALSE(Enabled(states, "miEditJoinContours"));
    }
}

TEST(CommandRulesTest, ANonMasterLayerDisablesTheMasterCommands)
{
    // Two points on one contour would allow joining, so when miEditJoinContours goes off in the
    // second pass, the layer is the reason. The same glyph is used for both passes and only
    // MasterLayer changes.
    TGlyphCommandState glyph = OutlineInPointMode(2, true);
    for (bool master : {true, false}) {
        glyph.MasterLayer = master;
        const TCommandStates states = StatesFor(glyph);
        for (const char *name : {"acMaskSetAsMask", "acMaskAddToMask", "acMaskSwapMask", "acMaskClearMask",
                                 "acMaskAssignMask", "miEditCompositesNew", "btnCompositesNew", "miEditCustomFormula",
                                 "miToolsImportImage", "btnImportImage", "miInsertContour", "miInsertFreeDraw",
                                 "btnNewRectangle", "btnNewEllipse", "miEditJoinContours"})
            EXPECT_EQ(Enabled(states, name), master) << name;
        // The contour tool does not depend on the master layer and stays enabled in both passes.
        EXPECT_TRUE(Enabled(states, "btnContour"));
    }
}

TEST(CommandRulesTest, UndoWaitsWhileAContourIsDrawn)
{
    TCommandInputs inputs;
    inputs.UndoName = QStringLiteral("Move Points");
    inputs.RedoName = QStringLiteral("Delete");
    struct TCase {
        TGlyphMode Mode;
        const char *Undo;
        const char *Redo;
        bool Enabled;
    };
    // With no tool running, the caption joins the verb and the name of the step: "&Undo" and "Move
    // Points" give "&Undo Move Points". While a contour is drawn the names are still in the
    // inputs, but the captions fall back to the bare verb and the commands are disabled.
    const TCase cases[] = {
        {GM_None, "&Undo Move Points", "&Redo Delete", true},
        {GM_UserDefinedContour, "&Undo", "&Redo", false},
        {GM_UserDefinedContourDragging, "&Undo", "&Redo", false},
        {GM_FreeDrawStart, "&Undo", "&Redo", false},
    };
    for (const TCase &c : cases) {
        TGlyphCommandState glyph = OutlineInPointMode(0, false);
        glyph.GlyphMode = c.Mode;
        const TCommandStates states = StatesFor(glyph, inputs);
        for (const char *name : {"miEditUndo", "btnUndo"}) {
            EXPECT_EQ(states.at(QString::fromLatin1(name)).Caption, QString::fromLatin1(c.Undo)) << c.Mode;
            EXPECT_EQ(Enabled(states, name), c.Enabled) << c.Mode;
        }
        // Redo has one more item than undo, and all three must agree.
        for (const char *name : {"miEditRedo", "btnRedo", "miHSRedo"}) {
            EXPECT_EQ(states.at(QString::fromLatin1(name)).Caption, QString::fromLatin1(c.Redo)) << c.Mode;
            EXPECT_EQ(Enabled(states, name), c.Enabled) << c.Mode;
        }
    }
}

TEST(CommandRulesTest, DraggingStopsAfterTheGeneralRules)
{
    TGlyphCommandState glyph = OutlineInPointMode(2, true);
    // While points are being dragged, the computation ends early: the general rules have filled in
    // entries such as btnPoint, and the later ones are not reached.
    glyph.GlyphMode = GM_MovePointsStarted;
    const TCommandStates states = StatesFor(glyph);
    EXPECT_TRUE(Enabled(states, "btnPoint"));
    // The entries are absent from the map, not present and disabled. The count is checked directly
    // because Enabled would report a missing name as a failure.
    EXPECT_EQ(states.count(QStringLiteral("miEditJoinContours")), 0u);
    EXPECT_EQ(states.count(QStringLiteral("miEditUndo")), 0u);
}

TEST(CommandRulesTest, ASymbolFontOffersOnlyTheConversionToUnicode)
{
    const TOverviewCommandState overview;
    for (bool symbol : {true, false}) {
        TCommandInputs inputs;
        inputs.SymbolFont = symbol;
        inputs.Overview = &overview;
        // The count of 0 means an overview without a selection, so the conversions below depend on
        // the font kind and on having a document, not on selected glyphs.
        inputs.Conditions = ComputeCommandConditions(true, &overview, 0, nullptr);
        const TCommandStates states = ComputeCommandStates(inputs);
        EXPECT_EQ(Enabled(states, "miToolsConvertFontToUnicode"), symbol);
        EXPECT_EQ(Enabled(states, "miToolsConvertFontToSymbol"), !symbol);
        EXPECT_FALSE(Enabled(states, "miEditDelete")) << "nothing selected";
        EXPECT_FALSE(Enabled(states, "miEditMakeSimple"));
    }
    // In the loop one of the two conversions was enabled for either font kind. Here both are off,
    // so SymbolFont alone is not enough without an overview or a glyph window.
    TCommandInputs none;
    const TCommandStates states = ComputeCommandStates(none);
    EXPECT_FALSE(Enabled(states, "miToolsConvertFontToUnicode"));
    EXPECT_FALSE(Enabled(states, "miToolsConvertFontToSymbol"));
}

TEST(CommandRulesTest, ASelectionInTheOverviewEnablesTheGlyphCommands)
{
    TOverviewCommandState overview;
    overview.AllowAddComposite = true;
    overview.AllowCutCopy = true;
    TCommandInputs inputs;
    inputs.Overview = &overview;
    // The third argument is the number of selected glyphs and comes back as n in the conditions.
    inputs.Conditions = ComputeCommandConditions(true, &overview, 2, nullptr);
    EXPECT_EQ(inputs.Conditions.n, 2);
    const TCommandStates states = ComputeCommandStates(inputs);
    for (const char *name : {"miEditDelete", "miEditMakeSimple", "btnOptimizeContours", "miAddCGM", "acMaskSetAsMask",
                             "miEditCut", "acEditCopy", "miInsertGlyphs"})
        EXPECT_TRUE(Enabled(states, name)) << name;
    // A selection in the overview does not enable everything. Setting a mask works from there but
    // adding to one does not, AllowCutCopy does not extend to pasting, and joining and flipping
    // stay off as well.
    for (const char *name : {"acMaskAddToMask", "miEditJoinContours", "miEditPaste", "btnFlip"})
        EXPECT_FALSE(Enabled(states, name)) << name;
}

TEST(CommandRulesTest, TheGlyphModeChecksItsTool)
{
    struct TCase {
        TGlyphMode Mode;
        const char *Tool;
    };
    // GM_None is the state without a special tool and counts as the selection tool.
    const TCase cases[] = {{GM_None, "btnSelection"},         {GM_FreehandStart, "btnFreehand"},
                           {GM_HandStart, "btnHand"},         {GM_TextToolStarted, "acDrawingTextTool"},
                           {GM_MeasureStart, "btnMeasure"},   {GM_KnifeStart, "btnMSIKnife"}};
    for (const TCase &c : cases) {
        TGlyphCommandState glyph = OutlineInPointMode(0, false);
        glyph.GlyphMode = c.Mode;
        const TCommandStates states = StatesFor(glyph);
        // All six tools are checked for every mode, so a second checked button would fail too. The
        // names are compared with qstrcmp because == on two char pointers compares addresses, not
        // text.
        for (const char *tool : {"btnSelection", "btnFreehand", "btnHand", "acDrawingTextTool", "btnMeasure", "btnMSIKnife"})
            EXPECT_EQ(states.at(QString::fromLatin1(tool)).Checked, qstrcmp(tool, c.Tool) == 0) << c.Mode << tool;
        EXPECT_FALSE(Enabled(states, "btnPaintBucket")) << "outlines are not painted";
        EXPECT_TRUE(Enabled(states, "btnSnapToGrid"));
    }
}

TEST(CommandRulesTest, TheArmedZoomAndTheAutomaticFitCheckTheirButtonsAndMenuItems)
{
    struct TCase {
        TGlyphMode Mode;
        int Direction;
        bool AutoFit;
        bool In, Out;
    };
    // Direction 1 arms zooming in, 2 zooming out and 0 neither. The last row keeps direction 1
    // without the zoom mode: a leftover direction must not check a button. The automatic fit is
    // independent of both, as in the second row, where it is checked together with zooming out.
    const TCase cases[] = {{GM_ZoomInStart, 1, false, true, false},
                           {GM_ZoomInStart, 2, true, false, true},
                           {GM_ZoomInStart, 0, false, false, false},
                           {GM_None, 1, true, false, false}};
    for (const TCase &c : cases) {
        TGlyphCommandState glyph = OutlineInPointMode(0, false);
        glyph.GlyphMode = c.Mode;
        glyph.ZoomDirection = c.Direction;
        glyph.AutoCenterAndZoom = c.AutoFit;
        const TCommandStates states = StatesFor(glyph);
        SCOPED_TRACE(::testing::Message() << c.Mode << " direction " << c.Direction);
        // Each toolbar button and its menu item are looked up separately, since they are separate
        // entries in the map and could drift apart.
        EXPECT_EQ(states.at(QStringLiteral("btnZoomIn")).Checked, c.In);
        EXPECT_EQ(states.at(QStringLiteral("miViewZoomIn")).Checked, c.In);
        EXPECT_EQ(states.at(QStringLiteral("btnZoomOut")).Checked, c.Out);
        EXPECT_EQ(states.at(QStringLiteral("miViewZoomOut")).Checked, c.Out);
        EXPECT_EQ(states.at(QStringLiteral("btnCenter")).Checked, c.AutoFit);
        EXPECT_EQ(states.at(QStringLiteral("miViewFitonScreen")).Checked, c.AutoFit);
        EXPECT_FALSE(Enabled(states, "miViewZoomtoSelection")) << "nothing selected";
    }
}

TEST(CommandRulesTest, TheProjectsSettingsCheckTheToggles)
{
    const TOverviewCommandState overview;
    TCommandInputs inputs;
    inputs.Overview = &overview;
    // An overview is enough for the project's toggles to show their state; no glyph window is
    // needed.
    inputs.Conditions = ComputeCommandConditions(true, &overview, 0, nullptr);
    inputs.Project.GridShow = true;
    inputs.Project.GuidelinesLock = true;
    inputs.Project.AutoUpdateMetrics = true;
    inputs.ThemeMode = 2;
    const TCommandStates states = ComputeCommandStates(inputs);
    // Checked follows the project's setting even while the command is disabled, so GridShow gives
    // a checked button that cannot be pressed here.
    EXPECT_EQ(states.at(QStringLiteral("btnShowGrid")).Checked, true);
    EXPECT_FALSE(Enabled(states, "btnShowGrid")) << "an overview has no grid";
    EXPECT_EQ(states.at(QStringLiteral("btnLockUserDefinedGuidelines")).Checked, true);
    EXPECT_EQ(states.at(QStringLiteral("btnSnapToGrid")).Checked, false);
    EXPECT_EQ(states.at(QStringLiteral("acToolsAutoUpdateMetrics")).Checked, true);
    EXPECT_TRUE(Enabled(states, "acToolsAutoUpdateMetrics"));
    // A ThemeMode of 2 checks the dark item and leaves the automatic one unchecked.
    EXPECT_EQ(states.at(QStringLiteral("acThemeDark")).Checked, true);
    EXPECT_EQ(states.at(QStringLiteral("acThemeAuto")).Checked, false);
    // The optional is inspected directly because Enabled would turn an unset value into false.
    // Unset means that the rules make no decision about this item.
    EXPECT_FALSE(states.at(QStringLiteral("acThemeDark")).Enabled.has_value()) << "theme items stay enabled";
}

TEST(CommandRulesTest, TheCompositeButtonShowsTheStoredChoice)
{
    struct TCase {
        int Action;
        const char *Choice;
    };
    // The stored numbers 2, 3 and 4 select the anchor, extended anchor and CC items. Both 0 and 1
    // select the automatic one, and so does 5, which lies past the last choice. The type is
    // written out in each entry because a nested brace list gives the range loop nothing to deduce
    // from.
    for (const TCase &c : {TCase{0, "btnCompositesNewAuto"}, TCase{1, "btnCompositesNewAuto"},
                           TCase{2, "btnCompositesNewAnchor"}, TCase{3, "btnCompositesNewAnchorEx"},
                           TCase{4, "btnCompositesNewCC"}, TCase{5, "btnCompositesNewAuto"}}) {
        TCommandInputs inputs;
        inputs.CompleteCompositesAction = c.Action;
        const TCommandStates states = ComputeCommandStates(inputs);
        // CaptionOf carries the name of the chosen item, not a caption text. It is filled in even
        // though these inputs describe no document.
        EXPECT_EQ(states.at(QStringLiteral("btnCompositesNew")).CaptionOf, QString::fromLatin1(c.Choice)) << c.Action;
        for (const char *choice :
             {"btnCompositesNewAuto", "btnCompositesNewAnchor", "btnCompositesNewAnchorEx", "btnCompositesNewCC"})
            EXPECT_EQ(states.at(QString::fromLatin1(choice)).Checked, qstrcmp(choice, c.Choice) == 0) << c.Action;
    }
}

TEST(CommandRulesTest, PreviousAndNextGlyphStopAtTheOverviewsEnds)
{
    struct TCase {
        bool First, Last;
    };
    // The two flags act independently, each disabling its own direction. The last case, first and
    // last at once, is an overview with a single glyph, where both buttons are off.
    for (const TCase &c : {TCase{false, false}, TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
        TCommandInputs inputs;
        inputs.FirstGlyph = c.First;
        inputs.LastGlyph = c.Last;
        const TCommandStates states = StatesFor(OutlineInPointMode(0, false), inputs);
        EXPECT_EQ(Enabled(states, "btnPreviousGlyph"), !c.First) << c.First << c.Last;
        EXPECT_EQ(Enabled(states, "btnNextGlyph"), !c.Last) << c.First << c.Last;
    }
}

TEST(CommandRulesTest, PreviewControlsAndExportsNeedADocument)
{
    const char *const items[] = {"sePreviewSize", "cbFeatures", "edPreviewText", "miFileExportGlyphs"};
    TCommandInputs none;
    // The items have entries even without a document; otherwise the lookup in Enabled would fail
    // the test.
    const TCommandStates without = ComputeCommandStates(none);
    const TOverviewCommandState overview;
    TCommandInputs inputs;
    inputs.Overview = &overview;
    inputs.Conditions = ComputeCommandConditions(true, &overview, 0, nullptr);
    const TCommandStates with = ComputeCommandStates(inputs);
    for (const char *item : items) {
        EXPECT_FALSE(Enabled(without, item)) << item;
        EXPECT_TRUE(Enabled(with, item)) << item;
    }
}

TEST(CommandRulesTest, TheViewMenuTogglesMirrorTheGridToolbar)
{
    // Each pair is a menu item and the toolbar button it must follow. A new toggle that appears in
    // both places needs a row here.
    const std::pair<const char *, const char *> copies[] = {
        {"miViewGrid", "btnShowGrid"},           {"miViewSnaptoGrid", "btnSnapToGrid"},
        {"miViewGuidelines", "btnShowUserDefinedGuidelines"},
        {"miViewSnaptoGuidelines", "btnSnapToUserDefinedGuidelines"},
        {"miViewLockGuidelines", "btnLockUserDefinedGuidelines"},
        {"miViewMetrics", "btnShowMetrics"},     {"miLockMetrics", "btnLockMetrics"},
        {"miShowAnchors", "btnShowAnchors"},     {"miLockAnchors", "btnLockAnchors"}};
    const TOverviewCommandState overview;
    TGlyphCommandState colour = OutlineInPointMode(0, false);
    colour.ColorEdit = true;
    TCommandInputs inputs;
    // Some settings are switched on and the rest left at their defaults. With GridSnap on and
    // GridShow untouched, for example, a menu item tied to the wrong grid setting can differ from
    // its button.
    inputs.Project.GuidelinesSnap = true;
    inputs.Project.GuidelinesLock = true;
    inputs.Project.GridSnap = true;
    inputs.Project.AnchorsShow = true;
    inputs.Project.MetricsLock = true;
    std::vector<TCommandStates> cases;
    inputs.Overview = &overview;
    inputs.Conditions = ComputeCommandConditions(true, &overview, 0, nullptr);
    cases.push_back(ComputeCommandStates(inputs));
    // StatesFor sets the glyph and recomputes the conditions but does not clear Overview, so this
    // must happen before the two glyph cases.
    inputs.Overview = nullptr;
    cases.push_back(StatesFor(OutlineInPointMode(0, false), inputs));
    cases.push_back(StatesFor(colour, inputs));
    for (size_t i = 0; i < cases.size(); ++i)
        for (const auto &[item, button] : copies) {
            const TItemState &copy = cases[i].at(QString::fromLatin1(item));
            const TItemState &original = cases[i].at(QString::fromLatin1(button));
            // Compares the optionals themselves, so unset on one side and false on the other
            // counts as a difference.
            EXPECT_EQ(copy.Enabled, original.Enabled) << i << item;
            EXPECT_EQ(copy.Checked, original.Checked) << i << item;
        }
    // Two items that are both wrongly unchecked would still match, so one value is pinned down.
    // Index 1 is the outline glyph and index 2 the colour layer.
    EXPECT_EQ(cases[1].at(QStringLiteral("miViewSnaptoGuidelines")).Checked, true);
    EXPECT_FALSE(Enabled(cases[2], "miViewSnaptoGrid")) << "colour layers do not snap";
}

} // namespace
