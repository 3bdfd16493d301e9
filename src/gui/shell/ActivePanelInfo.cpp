/*
 * Remembers the active frame and answers questions about its document from a cache. Activate and
 * Closed change the stored frames and go through Invalidate, which raises the counter and marks
 * the cache stale. The next query through Refresh makes the active frame sync its selection before
 * fDocument is set again. Frames are held as plain pointers and not owned, so Closed has to be
 * called before a frame is destroyed.
 */
#include "gui/shell/ActivePanelInfo.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/variations/BaseLayerInstance.h"

namespace vt::shell {

bool TActiveFormInfo::Activate(IFrameGlyph *aFrame)
{
    // Compared before the fields are overwritten. The result only tells the caller whether the
    // panel changed; the cache is invalidated either way.
    const bool changed = !(fActiveForm == tafGlyph && fFrameGlyph == aFrame);
    Invalidate();
    // Has to precede the next assignment, as it compares the new document's frame with the
    // previous one.
    fSameFont = aFrame->FrameFont() == fFrameFont;
    fFrameFont = aFrame->FrameFont();
    fFrameGlyph = aFrame;
    fActiveForm = tafGlyph;
    return changed;
}

bool TActiveFormInfo::Activate(IFrameFont *aFrame)
{
    const bool changed = !(fActiveForm == tafFont && fFrameFont == aFrame);
    Invalidate();
    fSameFont = aFrame == fFrameFont;
    fFrameFont = aFrame;
    fFrameGlyph = nullptr;
    fActiveForm = tafFont;
    return changed;
}

void TActiveFormInfo::Closed(IFrameGlyph *aFrame)
{
    if (aFrame && aFrame == fFrameGlyph)
        Reset();
}

void TActiveFormInfo::Closed(IFrameFont *aFrame)
{
    // Also true while a glyph window of this font is active, since its activation stored the same
    // overview frame.
    if (aFrame && aFrame == fFrameFont)
        Reset();
}

void TActiveFormInfo::Reset()
{
    Invalidate();
    fActiveForm = tafNone;
    fFrameFont = nullptr;
    fFrameGlyph = nullptr;
    fSameFont = false;
    fDocument = nullptr;
}

void TActiveFormInfo::Invalidate()
{
    fUpdateRequired = true;
    ++fCounter;
}

TActiveForm TActiveFormInfo::ActiveForm()
{
    Refresh();
    return fActiveForm;
}

int32_t TActiveFormInfo::Counter()
{
    Refresh();
    return fCounter;
}

bool TActiveFormInfo::IsAvailable() const
{
    switch (fActiveForm) {
    case tafFont:
        return fFrameFont->IsAvailable();
    case tafGlyph:
        return fFrameFont && fFrameFont->IsAvailable() && fFrameGlyph->IsAvailable();
    case tafNone:
        break;
    }
    return false;
}

IFrameFont *TActiveFormInfo::ActiveDocument()
{
    Refresh();
    return fDocument;
}

void TActiveFormInfo::SyncActiveSelection()
{
    Refresh();
    if (fActiveForm == tafFont)
        fFrameFont->SyncNeeded();
    else if (fActiveForm == tafGlyph)
        fFrameGlyph->SyncNeeded();
}

void TActiveFormInfo::InvalidateFontPanels()
{
    if (!IsAvailable())
        return;
    fFrameFont->UpdateTheOverview();
    fFrameFont->InvalidateGlyphWindows();
}

TBaseLayer *TActiveFormInfo::BaseLayer()
{
    IFrameFont *document = ActiveDocument();
    if (!document)
        return nullptr;
    if (fActiveForm == tafGlyph)
        return fFrameGlyph->BaseLayer();
    return document->FontManager().FontContainer().LayerInstance().Layer();
}

void TActiveFormInfo::UpdateLayer(TBaseLayer *aLayer)
{
    IFrameFont *document = ActiveDocument();
    if (!document)
        return;
    // Resolved before the branches, so a null argument passes the currently shown layer on again.
    TBaseLayer *layer = aLayer ? aLayer : BaseLayer();
    if (document->FontManager().FontContainer().SyncCoordinates()) {
        document->UpdateLayer(layer);
        document->InvalidateGlyphWindows();
    } else if (fActiveForm == tafGlyph) {
        fFrameGlyph->UpdateLayer(layer);
    } else {
        document->UpdateLayer(layer);
    }
    Invalidate();
}

// The panels push their selection into the controller here, so a query after
// an invalidation sees what the user selected last.
void TActiveFormInfo::Refresh()
{
    if (!fUpdateRequired)
        return;
    // Cleared before SyncNeeded runs, so a query made from inside it returns at once, with
    // fDocument still null, instead of syncing again.
    fUpdateRequired = false;
    fDocument = nullptr;
    if (!fFrameFont || !fFrameFont->IsAvailable() || fActiveForm == tafNone)
        return;
    if (fActiveForm == tafFont)
        fFrameFont->SyncNeeded();
    else
        fFrameGlyph->SyncNeeded();
    fDocument = fFrameFont;
}

} // namespace vt::shell
