/*
 * Resolves what the glyph panels show in stages, from document to manager to selection to layer,
 * and returns early with what it has by then. A result can therefore carry a Manager without a
 * Glyph, but a Glyph comes only together with a usable Layer.
 */
#include "gui/panels/ActiveGlyph.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/shell/ActivePanelInfo.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"

namespace vt {

TActiveGlyph FindActiveGlyph(shell::TActiveFormInfo *aActiveFormInfo)
{
    TActiveGlyph result;
    shell::IFrameFont *document = aActiveFormInfo ? aActiveFormInfo->ActiveDocument() : nullptr;
    if (!document)
        return result;
    result.Manager = &document->FontManager();
    // Has to come before the selection is read, or the list could still describe an earlier one.
    aActiveFormInfo->SyncActiveSelection();
    const TSelectedGlyphList &selected = result.Manager->SelectedGlyphList();
    TFontContainer &font = result.Manager->FontContainer();
    const TBaseLayer *shown = aActiveFormInfo->BaseLayer();
    if (selected.Count() == 0 || !font.ValidGlyphId(selected.Items(0)) || !shown)
        return result;
    TGlyphContainer *glyph = font.Items(selected.Items(0));
    result.Layer = glyph->Layers().InstanceNeededEx(*shown);
    if (result.Layer && result.Layer->Layer())
        result.Glyph = glyph;
    else
        result.Layer.reset();
    return result;
}

} // namespace vt
