/*
 * Condenses a glyph controller's current state into a plain value that says what is selected and
 * which edits are allowed. Mode and zoom are filled in for any controller; the rest needs a valid
 * layer. The result is a snapshot, so it has to be taken again after the controller changes.
 */
#include "gui/glyphedit/GlyphCommandState.h"

#include "document/ColorGlyphs.h"
#include "document/GlyphContainer.h"
#include "gui/glyphedit/ControllerGlyph.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

#include <algorithm>

namespace vt {

shell::TGlyphCommandState GlyphCommandState(const TControllerGlyph &aController)
{
    shell::TGlyphCommandState state;
    state.GlyphMode = aController.GlyphMode();
    state.ZoomDirection = aController.InitialZoomMode() == IZM_ZoomIn ? 1 : aController.InitialZoomMode() == IZM_ZoomOut ? 2 : 0;
    state.AutoCenterAndZoom = aController.AutoCenterAndZoomGlyphOn();
    // The active layer is asked for only when the glyph is valid; the null check in ValidLayer
    // also protects the dereferences further down.
    TBaseGlyphLayer *layer = aController.ValidGlyph() ? aController.ActiveLayer() : nullptr;
    state.ValidLayer = aController.ValidLayer() && layer;
    if (!state.ValidLayer)
        return state;
    state.SelectionMode = aController.SelectionMode();
    state.ColorEdit = aController.InColorEditMode();
    state.MasterLayer = aController.ActiveLayerIsMaster();
    const TOutlineBase *outline = layer->Outline();
    // A layer without an outline counts as empty, with 0 elements.
    state.EmptyOutline = !outline || outline->IsEmpty();
    state.ElementCount = outline ? outline->Elements().Count() : 0;
    const TGlyphLayerSelection &selection = layer->Selection();
    const TElementSelection &elements = selection.ElementSelection();
    state.SelectedElements = aController.NumberOfSelectedElements();
    state.FirstElementSelected = elements.Contains(0);
    // The count check keeps an empty outline from asking for index -1.
    state.LastElementSelected = state.ElementCount > 0 && elements.Contains(state.ElementCount - 1);
    const TPointSelection &points = selection.PointSelection();
    state.SelectedPoints = aController.NumberOfSelectedPoints();
    // all_of is true for an empty list, hence the IsEmpty test first. Points on elements 2, 2, 2
    // give true; 2, 2, 3 give false.
    state.PointsOnOneContour =
        !points.IsEmpty() && std::all_of(points.List().cbegin(), points.List().cend(), [&](const TPointSelectionItem &aItem) {
            return aItem.ElementIndex == points.Items(0).ElementIndex;
        });
    // Outside colour-edit mode these fields keep their initial values.
    if (state.ColorEdit) {
        const TElementSelection &colors = selection.ColorGlyphSelection();
        const int layers = aController.GlyphContainer()->ColorGlyphs().Count();
        state.SelectedColorLayers = colors.Count();
        state.FirstColorLayerSelected = colors.Contains(0);
        state.LastColorLayerSelected = layers > 0 && colors.Contains(layers - 1);
    }
    state.CanDelete = aController.CanDelete();
    state.AllowCut = aController.AllowCutToClipboard();
    state.AllowCopy = aController.AllowCopyToClipboard();
    state.AllowPaste = aController.AllowPasteOutlineFromClipboard() || aController.AllowPasteImageFromClipboard();
    state.AllowBackgroundPaste = aController.AllowPasteImageFromClipboard();
    // Has to follow the colour block, since selected colour layers alone also count as a
    // selection.
    state.HasSelection = state.SelectedPoints > 0 || state.SelectedElements > 0 || state.SelectedColorLayers > 0;
    state.GlyphIndex = aController.GlyphIndex();
    return state;
}

} // namespace vt
