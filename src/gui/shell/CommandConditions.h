// The conditions the main window's commands are enabled by, derived once per
// update from what the active overview or glyph window reports. Glyph windows
// fill TGlyphCommandState from their controller; the window reads only these
// cached answers, so an update never walks an outline.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace vt::shell {

// What an overview allows with its current selection.
struct TOverviewCommandState {
    bool AllowAddComposite = false;
    bool AllowCutCopy = false;
    bool AllowPaste = false;
    bool AllowPasteSpecial = false;
};

// What a glyph window's editing state allows.
struct TGlyphCommandState {
    bool ValidLayer = false;
    bool ColorEdit = false;
    TElementSelectionMode SelectionMode = smUnknown;
    bool MasterLayer = false;
    bool EmptyOutline = true;
    int SelectedElements = 0;
    int ElementCount = 0;
    // Of the elements, in outline order: whether the first and the last are selected.
    bool FirstElementSelected = false;
    bool LastElementSelected = false;
    int SelectedPoints = 0;
    // Every selected point lies on one contour.
    bool PointsOnOneContour = false;
    int SelectedColorLayers = 0;
    bool FirstColorLayerSelected = false;
    bool LastColorLayerSelected = false;
    TGlyphMode GlyphMode = GM_None;
    // Which way the armed zoom tool zooms: 1 in, 2 out, 0 neither.
    int ZoomDirection = 0;
    bool AutoCenterAndZoom = false;
    bool CanDelete = false;
    bool AllowCut = false;
    bool AllowCopy = false;
    bool AllowPaste = false;
    bool AllowBackgroundPaste = false;
    bool HasSelection = false;
    int GlyphIndex = -1;
};

// One letter each, as the rules name them.
struct TCommandConditions {
    bool D = false, O = false, S = false, A = false, G = false, L = false, C = false, E = false, P = false;
    bool M = false, Z = false, H = false, K = false, e1 = false, e2 = false, e3 = false, p1 = false, p2 = false,
         p3 = false, J = false, T = false, F = false, B = false, Q = false;
    int n = 0;
};

// aOverview is set when the active panel is an overview with an available
// document, aGlyph when it is a glyph window on a valid glyph of one.
TCommandConditions ComputeCommandConditions(bool aDocument, const TOverviewCommandState *aOverview, int aSelectedGlyphs,
                                            const TGlyphCommandState *aGlyph);

// The active document's editor settings the toggle buttons show.
struct TProjectViewState {
    bool GuidelinesSnap = false, GuidelinesShow = false, GuidelinesLock = false;
    bool GridShow = false, GridSnap = false;
    bool MaskVisible = false, MaskSnap = false, ElementsSnap = false;
    bool AutoUpdateMetrics = false;
    bool AnchorsShow = false, AnchorsLock = false;
    bool MetricsShow = false, MetricsLock = false;
};

// What the rules read besides the conditions.
struct TCommandInputs {
    TCommandConditions Conditions;
    const TOverviewCommandState *Overview = nullptr;
    const TGlyphCommandState *Glyph = nullptr;
    // The glyph window's glyph shows in its overview's first (last) cell.
    bool FirstGlyph = false;
    bool LastGlyph = false;
    int ThemeMode = 0;
    int CompleteCompositesAction = 0;
    bool FilledOutline = false;
    bool ShowRulers = false;
    bool ShowScrollbars = false;
    bool ShowConnections = false;
    bool ShowFirstAndLastPoints = false;
    TProjectViewState Project;
    bool SymbolFont = false;
    bool AnyModified = false;
    bool HasTagSettings = false;
    QStringList TagNames;
    // Empty when there is nothing to undo or redo.
    std::optional<QString> UndoName;
    std::optional<QString> RedoName;
};

// An item's state as the rules leave it; what a rule does not set stays.
struct TItemState {
    std::optional<bool> Enabled;
    std::optional<bool> Checked;
    std::optional<QString> Caption;
    // The item whose caption this one takes.
    std::optional<QString> CaptionOf;
};

using TCommandStates = std::map<QString, TItemState>;

// Every enabling rule, in order: a later rule for the same item wins. The
// rules after the general ones are left out while a glyph window drags.
TCommandStates ComputeCommandStates(const TCommandInputs &aInputs);

// The cut-and-copy update or the paste update alone, for the moments they run
// outside a full update: the text tool changed state, the clipboard changed.
enum class TClipboardUpdate { CutAndCopy, Paste };
TCommandStates ComputeClipboardStates(const TCommandInputs &aInputs, TClipboardUpdate aUpdate);

// Points or elements being dragged or a free drawing in progress: the update
// stops after the general rules.
bool IsDragging(TGlyphMode aMode);
// Free drawing in progress: undo and redo wait until it ends.
bool IsFreeDrawing(TGlyphMode aMode);
bool IsDrawingContour(TGlyphMode aMode);

} // namespace vt::shell
