/*
 * Turns a snapshot of the program's state into enabled flags, checks and captions for menu items
 * and toolbar buttons, keyed by their names. ComputeCommandConditions first boils the document,
 * the overview and the glyph panel down to short flags. ComputeCommandStates then runs the rule
 * groups over those flags and the other inputs, and each group writes into one shared map through
 * TRuleSet. Later groups may overwrite what earlier ones wrote, so their order matters. The inputs
 * must carry conditions computed from the same overview and glyph state they point to, because the
 * rules dereference those pointers on the strength of the flags.
 */
#include "gui/shell/CommandConditions.h"

#include "framework/gui/dialogs.progress.h"
#include "framework/localization/LanguageManager.h"

#include <QScopeGuard>
#include <initializer_list>
#include <utility>

namespace vt::shell {

namespace {

// Bring forward and send backward move the selection by one place; they
// are offered only where there is a place to move to.
void OrderConditions(const TGlyphCommandState &aGlyph, TCommandConditions &aResult)
{
    // Color layers and elements count from opposite ends: the last color layer is the frontmost,
    // but so is the first element. Swapping the flags between the two cases would reverse the
    // commands.
    if (aResult.C) {
        // With no layer or several layers selected neither flag is touched, so both directions
        // keep the value they came in with.
        if (aGlyph.SelectedColorLayers == 1) {
            aResult.F = !aGlyph.LastColorLayerSelected;
            aResult.B = !aGlyph.FirstColorLayerSelected;
        }
        return;
    }
    // Elements can be reordered only in element mode on a master layer that has an outline.
    if (!aResult.E || !aResult.H)
        return;
    // With the first of five elements selected, F becomes false and B true. With three of five
    // selected both are true, whichever they are, and with all five neither is set, as no
    // unselected element is left to pass.
    if (aGlyph.SelectedElements == 1) {
        aResult.F = !aGlyph.FirstElementSelected;
        aResult.B = !aGlyph.LastElementSelected;
    } else if (aGlyph.SelectedElements >= 2 && aGlyph.SelectedElements < aGlyph.ElementCount) {
        aResult.F = aResult.B = true;
    }
}

// Writes rule results into the caller's map. Indexing creates a missing entry, and each setter
// changes just its own field, so one rule can enable a command and another check it without
// disturbing each other. A name that no rule mentions has no entry at all.
class TRuleSet {
public:
    explicit TRuleSet(TCommandStates &aStates) : fStates(aStates) {}
    void Enable(std::initializer_list<const char *> aNames, bool aEnabled)
    {
        for (const char *name : aNames)
            fStates[QString::fromLatin1(name)].Enabled = aEnabled;
    }
    void Check(std::initializer_list<const char *> aNames, bool aChecked)
    {
        for (const char *name : aNames)
            fStates[QString::fromLatin1(name)].Checked = aChecked;
    }
    void Set(const char *aName, bool aEnabled, bool aChecked)
    {
        Enable({aName}, aEnabled);
        Check({aName}, aChecked);
    }
    void Caption(const char *aName, const QString &aCaption) { fStates[QString::fromLatin1(aName)].Caption = aCaption; }
    // Stores the name of the other command, not its text, so whoever applies the states has to
    // look the caption up.
    void CaptionOf(const char *aName, const char *aOther)
    {
        fStates[QString::fromLatin1(aName)].CaptionOf = QString::fromLatin1(aOther);
    }
    // aName takes what the rules left for aOriginal.
    void Mirror(const char *aName, const char *aOriginal)
    {
        // Copies the whole entry, caption included, and so must run after the last rule for the
        // original. If the original has no entry, none is made for the copy either.
        const auto original = fStates.find(QString::fromLatin1(aOriginal));
        if (original != fStates.end())
            fStates[QString::fromLatin1(aName)] = original->second;
    }

private:
    // A reference, so the map must outlive the rule set; both are locals of the same function
    // where they are used.
    TCommandStates &fStates;
};

// The order matters: GeneralRules picks an entry by index, and the first one is the fallback.
constexpr const char *CompositeSubItems[] = {"btnCompositesNewAuto", "btnCompositesNewAnchor", "btnCompositesNewAnchorEx",
                                             "btnCompositesNewCC"};

void GeneralRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    aRules.Check({"acThemeAuto"}, aInputs.ThemeMode == 0);
    aRules.Check({"acThemeLight"}, aInputs.ThemeMode == 1);
    aRules.Check({"acThemeDark"}, aInputs.ThemeMode == 2);
    aRules.Check({"acThemeWindows"}, aInputs.ThemeMode == 3);
    // Settings 2 to 4 map to indexes 1 to 3 and every other value falls back to 0. A setting of 3
    // gives index 2, which checks btnCompositesNewAnchorEx and makes btnCompositesNew borrow its
    // caption.
    const int sub = aInputs.CompleteCompositesAction >= 2 && aInputs.CompleteCompositesAction <= 4
                        ? aInputs.CompleteCompositesAction - 1
                        : 0;
    for (int i = 0; i < 4; ++i)
        aRules.Check({CompositeSubItems[i]}, i == sub);
    aRules.CaptionOf("btnCompositesNew", CompositeSubItems[sub]);
    aRules.Enable({"miSortingOrderToggle", "miGlyphOverviewGrouping", "miGlyphOverviewSorting", "miGlyphOverviewCaption"},
                  c.O);
    // The three mode buttons need a valid layer, and at most one is checked, because C excludes
    // both E and P, and those two compare the same selection mode with different values.
    aRules.Set("btnColor", c.L, c.C);
    aRules.Set("btnContour", c.L, c.E);
    aRules.Set("btnPoint", c.L, c.P);
    aRules.Enable({"acMaskSetAsMask", "acMaskSwapMask", "acMaskClearMask", "acMaskAssignMask"}, c.S || c.M);
    aRules.Enable({"acMaskAddToMask"}, c.M);
    // These need no more than a document here. DrawingToolbarRules later turns off the outline
    // items among them when there is neither an overview nor a valid layer.
    aRules.Enable({"miHSCloseF4", "miHSCloseW", "btnFilledOutline", "miViewFillOutline", "miViewOpenContours",
                   "miViewGlyphDisplayMode", "miViewDrawModeColorAuto", "miViewDrawModeMono", "miViewDrawModeColorCOLR",
                   "miViewDrawModeColorSVG", "miGlyphDisplayMode", "miFileExportSettings", "miFileExportDesktop",
                   "miFileExportWeb", "miFileExportAllFormats", "miFileExportAllDesktop", "miFileExportAllWeb",
                   "miFileExportAllFontsAllFormats", "miFileExportAsDesktop", "miFileExportAsWeb", "miFileExportGlyphs",
                   "btnExport",
                   "miToolsGuideLinesOptions", "miToolsGridOptions", "miToolsMetricsOptions", "acToolsTags",
                   "miFileSave", "miFileSaveAs"},
                  c.D);
    aRules.Check({"btnFilledOutline", "miViewFillOutline"}, aInputs.FilledOutline);
}

void ViewRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    aRules.Enable({"sePreviewSize", "cbFeatures", "edPreviewText", "acMaskView", "acMaskSnapTo", "acViewPointsSnapTo",
                   "acToolsAutoUpdateMetrics"},
                  c.D);
    aRules.Check({"acViewRulers"}, aInputs.ShowRulers);
    aRules.Check({"acViewScrollbars"}, aInputs.ShowScrollbars);
    // The project's view state is read only with a document. Without one these names get no check
    // from this group.
    if (c.D) {
        const TProjectViewState &p = aInputs.Project;
        // The View menu's copies of the Grid toolbar's toggles check alike.
        aRules.Check({"btnSnapToUserDefinedGuidelines", "miViewSnaptoGuidelines"}, p.GuidelinesSnap);
        aRules.Check({"btnShowUserDefinedGuidelines", "miViewGuidelines"}, p.GuidelinesShow);
        aRules.Check({"btnLockUserDefinedGuidelines", "miViewLockGuidelines"}, p.GuidelinesLock);
        aRules.Check({"btnShowGrid", "miViewGrid"}, p.GridShow);
        aRules.Check({"btnSnapToGrid", "miViewSnaptoGrid"}, p.GridSnap);
        aRules.Check({"acMaskView"}, p.MaskVisible);
        aRules.Check({"acMaskSnapTo"}, p.MaskSnap);
        aRules.Check({"acViewPointsSnapTo"}, p.ElementsSnap);
        aRules.Check({"acToolsAutoUpdateMetrics"}, p.AutoUpdateMetrics);
        aRules.Check({"btnShowAnchors", "btnAnchorsShow", "miShowAnchors"}, p.AnchorsShow);
        aRules.Check({"btnLockAnchors", "btnAnchorsLock", "miLockAnchors"}, p.AnchorsLock);
    }
    aRules.Check({"miEditCurveOn", "miEditCurveOff"}, false);
}

struct TToolMode {
    const char *Button;
    TGlyphMode Mode;
};

// A tool is checked only on an exact match with the current mode, so a mode missing from this
// table leaves all of these buttons unchecked. The zoom buttons are handled apart, since they
// share one mode and differ by direction.
constexpr TToolMode ToolModes[] = {
    {"btnSelection", GM_None},        {"btnFreehand", GM_FreehandStart}, {"btnHand", GM_HandStart},
    {"acDrawingTextTool", GM_TextToolStarted}, {"btnMeasure", GM_MeasureStart}, {"btnMSIKnife", GM_KnifeStart},
    {"btnPaintBucket", GM_PaintBucket},
};

// The View menu's zoom items show what their toolbar buttons show.
constexpr std::pair<const char *, const char *> ZoomMirrors[] = {{"miViewZoomIn", "btnZoomIn"},
                                                                 {"miViewZoomOut", "btnZoomOut"},
                                                                 {"miViewZoomtoSelection", "btnZoomSelected"},
                                                                 {"miViewFitonScreen", "btnCenter"}};

// The tools and toggles of the Drawing and Grid toolbars, by the active panel.
void DrawingToolbarRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    static constexpr std::initializer_list<const char *> Tools = {
        "btnSelection", "btnFreehand", "btnHand", "acDrawingTextTool", "btnMeasure", "btnPaintBucket", "btnZoomSelected"};
    static constexpr std::initializer_list<const char *> Toggles = {
        "btnShowGrid",    "btnSnapToGrid",    "btnShowUserDefinedGuidelines", "btnSnapToUserDefinedGuidelines",
        "btnLockUserDefinedGuidelines", "btnShowAnchors", "btnLockAnchors", "btnAnchorsShow", "btnAnchorsLock",
        "btnShowConnectionsBetweenPoints", "btnShowFirstAndLastPoints", "btnShowMetrics", "btnLockMetrics",
        "miViewGrid", "miViewSnaptoGrid", "miViewGuidelines", "miViewSnaptoGuidelines", "miViewLockGuidelines",
        "miViewMetrics", "miLockMetrics", "miShowAnchors", "miLockAnchors"};
    // Runs at every exit of this function, the two early returns included, so the menu items copy
    // the final state of their buttons. The guard has to stay a named variable; a temporary would
    // fire at once, before any button is set.
    const auto mirror = qScopeGuard([&aRules] {
        for (const auto &[item, button] : ZoomMirrors)
            aRules.Mirror(item, button);
    });
    // The overview is tested first and wins if a glyph state is passed as well. Zooming stays
    // available there, but the buttons are unchecked because they don't stand for an active tool.
    if (c.O) {
        aRules.Enable({"btnZoomIn", "btnZoomOut", "btnCenter"}, true);
        aRules.Check({"btnZoomIn", "btnZoomOut", "btnCenter"}, false);
        aRules.Enable(Tools, false);
        aRules.Enable(Toggles, false);
        aRules.Enable({"btnPreviousGlyph", "btnNextGlyph"}, false);
        return;
    }
    if (!c.L) {
        aRules.Enable(Tools, false);
        aRules.Enable(Toggles, false);
        aRules.Enable({"btnZoomIn", "btnZoomOut", "btnCenter", "btnFilledOutline", "miViewFillOutline",
                       "miViewOpenContours"},
                      false);
        // With a glyph panel but no valid layer, both stepping buttons stay enabled; the first and
        // last glyph are considered only further down.
        aRules.Enable({"btnPreviousGlyph", "btnNextGlyph"}, c.G);
        return;
    }
    // L is set only when a glyph state was passed, so the pointer can be dereferenced from here
    // on.
    const TGlyphCommandState &glyph = *aInputs.Glyph;
    aRules.Enable({"btnSelection", "btnFreehand", "btnHand", "acDrawingTextTool", "btnMeasure", "btnZoomIn", "btnZoomOut",
                   "btnCenter", "btnShowGrid", "btnShowUserDefinedGuidelines", "btnLockUserDefinedGuidelines",
                   "btnShowAnchors", "btnLockAnchors", "btnAnchorsShow", "btnAnchorsLock", "btnShowMetrics",
                   "btnLockMetrics"},
                  true);
    aRules.Enable({"miViewGrid", "miViewGuidelines", "miViewLockGuidelines", "miViewMetrics", "miLockMetrics",
                   "miShowAnchors", "miLockAnchors"},
                  true);
    aRules.Enable({"btnPreviousGlyph"}, !aInputs.FirstGlyph);
    aRules.Enable({"btnNextGlyph"}, !aInputs.LastGlyph);
    // The paint bucket is the one tool here that needs color editing.
    aRules.Enable({"btnPaintBucket"}, c.C);
    for (const TToolMode &tool : ToolModes)
        aRules.Check({tool.Button}, glyph.GlyphMode == tool.Mode);
    aRules.Check({"miEditMSIKnife"}, glyph.GlyphMode == GM_KnifeStart);
    // Both zoom directions share one mode, so the direction decides which button is checked: 1 for
    // in, 2 for out. Any other direction checks neither.
    const bool zoomTool = glyph.GlyphMode == GM_ZoomInStart;
    aRules.Check({"btnZoomIn"}, zoomTool && glyph.ZoomDirection == 1);
    aRules.Check({"btnZoomOut"}, zoomTool && glyph.ZoomDirection == 2);
    aRules.Check({"btnCenter"}, glyph.AutoCenterAndZoom);
    aRules.Enable({"btnZoomSelected"}, glyph.HasSelection);
    // Color editing switches off snapping and the point displays, while showing the grid and
    // guidelines stays possible.
    aRules.Enable({"btnSnapToGrid", "btnSnapToUserDefinedGuidelines", "btnShowConnectionsBetweenPoints",
                   "btnShowFirstAndLastPoints", "miViewSnaptoGrid", "miViewSnaptoGuidelines"},
                  !c.C);
    aRules.Check({"btnShowConnectionsBetweenPoints"}, aInputs.ShowConnections);
    aRules.Check({"btnShowFirstAndLastPoints"}, aInputs.ShowFirstAndLastPoints);
    aRules.Check({"btnShowMetrics", "miViewMetrics"}, aInputs.Project.MetricsShow);
    aRules.Check({"btnLockMetrics", "miLockMetrics"}, aInputs.Project.MetricsLock);
}

void FileAndSelectionRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    // Depends on modified documents alone, not on the current document or panel.
    aRules.Enable({"miFileSaveAll", "btnSaveAll"}, aInputs.AnyModified);
    aRules.Enable({"miFileClose", "miFileCloseAll", "miFilePrint", "acSearch", "acSearchNext", "acSearchPrevious",
                   "miFileExportUFO", "miFileExportDesignspace"},
                  c.D);
    static const char *const tagItems[] = {"miEditSelectTaggedGlyphs1", "miEditSelectTaggedGlyphs2",
                                           "miEditSelectTaggedGlyphs3", "miEditSelectTaggedGlyphs4",
                                           "miEditSelectTaggedGlyphs5"};
    static const char *const tagDefaults[] = {"Important", "Incomplete", "Completed", "Review", "Workspace"};
    // Names missing from the settings fall back to the defaults by position. With two names
    // stored, the third item shows Completed, the fourth Review and the fifth Workspace.
    for (int i = 0; i < 5; ++i) {
        aRules.Caption(tagItems[i], i < aInputs.TagNames.size() ? aInputs.TagNames.at(i) : QString::fromLatin1(tagDefaults[i]));
        aRules.Enable({tagItems[i]}, aInputs.HasTagSettings);
    }
    // Exactly one of the three branches runs. The overview can delete only with glyphs selected,
    // whereas the glyph panel decides for itself through CanDelete.
    if (c.O) {
        aRules.Enable({"miEditDelete"}, c.n > 0);
        aRules.Enable({"miEditSelectAll", "miEditSelectComposites", "miEditSelectTaggedGlyphs", "miEditClearSelection",
                       "miEditInvertSelection"},
                      true);
    } else if (c.G) {
        aRules.Enable({"miEditDelete"}, aInputs.Glyph->CanDelete);
        aRules.Enable({"miEditSelectAll", "miEditClearSelection", "miEditInvertSelection"}, true);
        aRules.Enable({"miEditSelectComposites"}, false);
    } else {
        aRules.Enable({"miEditDelete", "miEditSelectAll", "miEditSelectComposites", "miEditSelectTaggedGlyphs",
                       "miEditClearSelection", "miEditInvertSelection"},
                      false);
    }
}

void GlyphEditingRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    // E and P are both false during color editing, so mono is never checked together with one of
    // the color modes.
    aRules.Check({"miColorModeMono", "miViewColorModeMono"}, c.E || c.P);
    aRules.Check({"miColorModeCOLR", "miViewColorModeCOLR"}, c.C && aInputs.Glyph->SelectionMode == smColorCOLR);
    aRules.Check({"miColorModeSVG", "miViewColorModeSVG"}, c.C && aInputs.Glyph->SelectionMode == smColorSVG);
    // These menu items need only a glyph panel, while btnPoint and btnContour also ask for a valid
    // layer.
    aRules.Set("miViewModePoint", c.G, c.P);
    aRules.Set("miViewModeContour", c.G, c.E);
    aRules.Enable({"miViewModeColor"}, c.G);
    // Works on glyphs selected in the overview, on color layers, or on a master layer that has an
    // outline. Making simple, below, leaves out the color case.
    aRules.Enable({"miEditMakeEmpty", "btnMakeEmpty"}, c.S || c.C || c.H);
    aRules.Enable({"miEditMakeSimple", "miEditConvertContours", "btnMakeSimple"}, c.S || c.H);
    aRules.Enable({"miEditOptimizeContours", "miEditMSIContoursMerge", "miEditMSIContoursExclusion",
                   "miEditMSIContoursIntersect", "btnOptimizeContours", "btnMSIMerge", "btnMSIExclusion",
                   "btnMSIIntersect"},
                  c.K);
    aRules.Enable({"miEditMSIKnife", "btnMSIKnife"}, c.H);
    aRules.Enable({"btnPointsForceG1", "btnPointsForceAlign", "btnPointsForceHarmonize", "btnPointsForceRound"}, c.Q);
    aRules.Enable({"miEditCurveOn", "miEditCurveOff", "miInsertPoints"}, c.p1);
    aRules.Enable({"miEditCompositesNew", "miEditCustomFormula", "btnCompositesNew", "btnCustomFormula"}, c.S || c.M);
    // The overview imports into its selected glyph too.
    aRules.Enable({"miToolsImportImage", "btnImportImage"}, c.S || c.M);
    aRules.Enable({"miAddCGM", "btnAddCGM"}, c.A);
    aRules.Enable({"miEditJoinContours"}, c.J);
    aRules.Enable({"miEditSplitContours"}, c.T);
    aRules.Enable({"miEditChangeDirection", "btnChangeDirection"}, c.e1);
    // Z and H split the master layer into empty and non-empty, so together they allow drawing on
    // any master layer outside color editing.
    aRules.Enable({"miInsertFreeDraw", "miInsertContour", "btnNewRectangle", "btnNewEllipse", "btnFreeDraw",
                   "btnNewContour"},
                  c.Z || c.H);
    // Checked only while the mode is exactly GM_UserDefinedContour; the dragging variant of that
    // mode leaves it unchecked.
    aRules.Check({"miInsertContour", "btnNewContour"}, c.G && aInputs.Glyph->GlyphMode == GM_UserDefinedContour);
    aRules.Enable({"btnFlip", "btnMirror", "btnRotateLeft", "btnRotateRight"}, c.H);
    aRules.Enable({"btnSearchList", "miInsertCharacter", "miInsertGlyphs", "btnInsertCharacters", "btnInsertGlyphs"},
                  c.O);
    // The jump to the very front shares the flag of the single step, since both are pointless once
    // the selection is already there.
    aRules.Enable({"btnBringToFront", "btnBringForward"}, c.F);
    aRules.Enable({"btnSendToBack", "btnSendBackward"}, c.B);
    aRules.Enable({"btnAlignLeft", "btnAlignCenter", "btnAlignRight", "btnAlignTop", "btnAlignMiddle", "btnAlignBottom"},
                  c.e2 || c.p2);
    // Distributing needs three items, because with two there is nothing between the outer ones to
    // space out. Aligning, above, works from two.
    aRules.Enable({"btnDistributeHorizontally", "btnDistributeVertically"}, c.e3 || c.p3);
}

void FontAndToolsRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    aRules.Enable({"miFormatSettings", "miOpenTypeDesigner", "miFontOpenTypeDesigner", "miFontAnchorManager", "miUVS",
                   "miFontTestTTFOTF", "miFontTestWOFF", "miFontInstall", "miSortDesignMode", "miSortCodepoints",
                   "miSortName", "miSortGlyphType", "miSortAlphanumeric", "miSortFromFile", "miFontProblemReport",
                   "miFontProperties", "miFontInformation", "miToolsTransform", "miToolsAutoMetrics", "miToolsAutoKern",
                   "miToolsGlyphNamesClear", "miToolsGlyphNamesGenerate", "miToolsGlyphNamesEdit",
                   "miToolsGlyphNamesSearchReplace", "btnPrint", "btnPrint2", "btnClose", "btnSave", "btnSaveAs",
                   "btnFontTestTTFOTF", "btnFontTestWoff", "btnFontInstall", "btnFontProperties", "btnValidate",
                   "btnOpenTypeDesigner", "btnGlyphTransformer"},
                  c.D);
    // With a document exactly one of the two conversions is offered, the one leading away from the
    // current kind; without a document both are off.
    aRules.Enable({"miToolsConvertFontToUnicode"}, c.D && aInputs.SymbolFont);
    aRules.Enable({"miToolsConvertFontToSymbol"}, c.D && !aInputs.SymbolFont);
}

void CutAndCopyRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    bool cut = false, copy = false;
    if (c.O) {
        // The overview has one flag for both commands. The glyph panel reports them separately, so
        // copying can be allowed where cutting is not.
        cut = copy = aInputs.Overview->AllowCutCopy;
    } else if (c.G) {
        cut = aInputs.Glyph->AllowCut;
        copy = aInputs.Glyph->AllowCopy;
    }
    aRules.Enable({"miEditCut", "miHSCut", "btnCut"}, cut);
    aRules.Enable({"acEditCopy"}, copy);
}

void PasteRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    bool paste = false, pasteSpecial = false;
    if (c.O) {
        paste = aInputs.Overview->AllowPaste;
        pasteSpecial = aInputs.Overview->AllowPasteSpecial;
    } else if (c.G) {
        paste = aInputs.Glyph->AllowPaste;
        // Only the glyph panel branch writes this button, so in the other cases the paste rules
        // add no entry for it.
        aRules.Enable({"btnBackgroundPaste"}, aInputs.Glyph->AllowBackgroundPaste);
    }
    aRules.Enable({"miEditPaste", "btnPaste"}, paste);
    aRules.Enable({"miEditPasteSpecial"}, pasteSpecial);
}

void UndoRules(const TCommandInputs &aInputs, TRuleSet &aRules)
{
    const TCommandConditions &c = aInputs.Conditions;
    QString undo = SnippetText(SUndo);
    QString redo = SnippetText(SRedo);
    bool canUndo = false, canRedo = false;
    // The glyph state may be null, so the mode is read only when G holds; otherwise GM_None passes
    // the test below.
    const TGlyphMode mode = c.G ? aInputs.Glyph->GlyphMode : GM_None;
    // While a contour or free drawing is in progress undo and redo are off, even if the inputs
    // carry names for them.
    if (c.D && !IsDrawingContour(mode) && !IsFreeDrawing(mode)) {
        canUndo = aInputs.UndoName.has_value();
        canRedo = aInputs.RedoName.has_value();
        // The name is appended only after has_value was checked. With an UndoName of Move the
        // caption is the SUndo text, a space and Move.
        if (canUndo)
            undo += QLatin1Char(' ') + *aInputs.UndoName;
        if (canRedo)
            redo += QLatin1Char(' ') + *aInputs.RedoName;
    }
    // The caption is written even when the command is disabled, so the name of an earlier step
    // doesn't linger on the item.
    for (const char *name : {"miEditUndo", "btnUndo"}) {
        aRules.Enable({name}, canUndo);
        aRules.Caption(name, undo);
    }
    for (const char *name : {"miEditRedo", "btnRedo", "miHSRedo"}) {
        aRules.Enable({name}, canRedo);
        aRules.Caption(name, redo);
    }
}

} // namespace

// GeneralRules has to come before DrawingToolbarRules, which overrides some of its entries. The
// conditions are taken as given in the inputs and not computed here.
TCommandStates ComputeCommandStates(const TCommandInputs &aInputs)
{
    TCommandStates states;
    TRuleSet rules(states);
    GeneralRules(aInputs, rules);
    const TCommandConditions &c = aInputs.Conditions;
    // During a drag the result ends with the entries of the general rules. Callers must expect the
    // other names to be absent, which is not the same as disabled.
    if (c.G && IsDragging(aInputs.Glyph->GlyphMode))
        return states;
    ViewRules(aInputs, rules);
    DrawingToolbarRules(aInputs, rules);
    FileAndSelectionRules(aInputs, rules);
    GlyphEditingRules(aInputs, rules);
    FontAndToolsRules(aInputs, rules);
    CutAndCopyRules(aInputs, rules);
    PasteRules(aInputs, rules);
    UndoRules(aInputs, rules);
    return states;
}

// Returns only the entries of one clipboard group, using the same rules as the full computation,
// so a partial update agrees with a full one for the same inputs. There is no check for dragging
// here.
TCommandStates ComputeClipboardStates(const TCommandInputs &aInputs, TClipboardUpdate aUpdate)
{
    TCommandStates states;
    TRuleSet rules(states);
    if (aUpdate == TClipboardUpdate::CutAndCopy)
        CutAndCopyRules(aInputs, rules);
    else
        PasteRules(aInputs, rules);
    return states;
}

// Builds the flags from the broad to the narrow, each step using those before it. Either pointer
// may be null, and without a document both are ignored.
TCommandConditions ComputeCommandConditions(bool aDocument, const TOverviewCommandState *aOverview, int aSelectedGlyphs,
                                            const TGlyphCommandState *aGlyph)
{
    TCommandConditions c;
    c.D = aDocument;
    c.O = c.D && aOverview;
    // The selection count is dropped when there is no overview, so S can't be true without an
    // overview to dereference.
    c.n = c.O ? aSelectedGlyphs : 0;
    c.S = c.O && c.n > 0;
    c.G = c.D && aGlyph;
    c.L = c.G && aGlyph->ValidLayer;
    // Without a valid layer none of the editing flags below is touched.
    if (c.L) {
        c.C = aGlyph->ColorEdit;
        // Color editing excludes E, P and M, and with M also Z and H, so everything built on these
        // is off while colors are edited.
        c.E = !c.C && aGlyph->SelectionMode == smElement;
        c.P = !c.C && aGlyph->SelectionMode == smPoint;
        c.M = !c.C && aGlyph->MasterLayer;
        c.Z = c.M && aGlyph->EmptyOutline;
        c.H = c.M && !aGlyph->EmptyOutline;
        // The counts are minimums: with two elements selected e1 and e2 are true and e3 is false.
        // The point flags below follow the same pattern in point mode.
        c.e1 = c.H && c.E && aGlyph->SelectedElements >= 1;
        c.e2 = c.H && c.E && aGlyph->SelectedElements >= 2;
        c.e3 = c.H && c.E && aGlyph->SelectedElements >= 3;
        const int points = aGlyph->SelectedPoints;
        c.p1 = c.H && c.P && points >= 1;
        c.p2 = c.H && c.P && points >= 2;
        c.p3 = c.H && c.P && points >= 3;
        // Joining takes exactly two or four points, so three selected points set p3 but not J.
        // Splitting is narrower still: exactly two points, both on one contour.
        c.J = c.H && c.P && (points == 2 || points == 4);
        c.T = c.H && c.P && points == 2 && aGlyph->PointsOnOneContour;
        c.Q = c.H && c.P;
        // Has to come after C, E and H are set, since it reads all three.
        OrderConditions(*aGlyph, c);
    }
    // Sits outside the layer block because the overview can allow it without a glyph panel. S is
    // tested first and implies that the overview pointer is set.
    c.A = (c.S && aOverview->AllowAddComposite) || c.M;
    c.K = c.S || c.H;
    return c;
}

// Modes in which ComputeCommandStates stops after the general rules.
bool IsDragging(TGlyphMode aMode)
{
    return aMode == GM_MovePointsStarted || aMode == GM_MoveElementsStarted || aMode == GM_FreeDrawStarted;
}

// GM_FreeDrawStarted also counts as dragging, so a full computation reaches the undo rules only in
// the other two modes.
bool IsFreeDrawing(TGlyphMode aMode)
{
    return aMode == GM_FreeDrawStart || aMode == GM_FreeDrawStarted || aMode == GM_FreeDrawRestart;
}

// The dragging variant is not part of IsDragging, so all rule groups still run during it and only
// undo and redo are held back.
bool IsDrawingContour(TGlyphMode aMode)
{
    return aMode == GM_UserDefinedContour || aMode == GM_UserDefinedContourDragging;
}

} // namespace vt::shell
