/*
 * Holds a glyph's colour layers as an ordered list of glyph and palette entry pairs, and measures
 * and paints them in that order. Editing methods check their indexes before touching the list and
 * end in changed(), which calls the owner's handler if one is set. The list also occupies the
 * selection's change handler for its whole life, but its editing methods do not themselves adjust
 * the selected layer indexes.
 */
#include "document/ColorGlyphs.h"

#include "document/FontPalettes.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

namespace vt {

TColorGlyphs::TColorGlyphs(TElementSelection &aSelection) : fSelection(aSelection)
{
    fSelection.OnItemChange = [this] {
        // The state is entered before the handler runs, so a handler that reads States() already
        // sees the change.
        fStates.Include(lsSelectionChanged);
        if (fOnSelectionChange)
            fOnSelectionChange();
    };
}

TColorGlyphs::~TColorGlyphs()
{
    // The handler captured this, so it must be disconnected before the list goes; the selection
    // lives on and would otherwise call into a destroyed object.
    fSelection.OnItemChange = nullptr;
}

const TColorGlyph &TColorGlyphs::Items(int aIndex) const
{
    checkIndex(aIndex);
    return fColorGlyphs.at(aIndex);
}

void TColorGlyphs::Add(TGlyphContainer *aGlyph, qint32 aPaletteEntryIndex)
{
    fColorGlyphs.append({aGlyph, aPaletteEntryIndex});
    changed();
}

void TColorGlyphs::Insert(int aIndex, TGlyphContainer *aGlyph, qint32 aPaletteEntryIndex)
{
    // Unlike checkIndex(), this lets aIndex equal Count(), which appends.
    if (aIndex < 0 || aIndex > Count())
        RaiseArgumentOutOfRange();
    fColorGlyphs.insert(aIndex, {aGlyph, aPaletteEntryIndex});
    changed();
}

void TColorGlyphs::Delete(int aIndex)
{
    checkIndex(aIndex);
    fColorGlyphs.removeAt(aIndex);
    changed();
}

void TColorGlyphs::Clear()
{
    if (fColorGlyphs.isEmpty())
        return;
    fColorGlyphs.clear();
    changed();
}

void TColorGlyphs::ChangeGlyphOrder(int aFrom, int aTo)
{
    checkIndex(aFrom);
    checkIndex(aTo);
    // aTo is the layer's final position: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    fColorGlyphs.move(aFrom, aTo);
    changed();
}

void TColorGlyphs::SetPaletteEntryIndex(int aIndex, qint32 aPaletteEntryIndex)
{
    checkIndex(aIndex);
    fColorGlyphs[aIndex].fPaletteEntryIndex = aPaletteEntryIndex;
    changed();
}

void TColorGlyphs::Assign(const TColorGlyphs &aSource)
{
    // Built from the reporting methods, so OnChange fires more than once: copying three layers
    // over a non-empty list reports four times, first with the list empty.
    Clear();
    for (const TColorGlyph &c : aSource)
        Add(c.fGlyph, c.fPaletteEntryIndex);
}

bool TColorGlyphs::Contains(const TGlyphContainer *aGlyph) const
{
    for (const TColorGlyph &c : fColorGlyphs)
        if (c.fGlyph == aGlyph)
            return true;
    return false;
}

bool TColorGlyphs::UsesEntry(qint32 aPaletteEntryIndex) const
{
    for (const TColorGlyph &c : fColorGlyphs)
        if (c.fPaletteEntryIndex == aPaletteEntryIndex)
            return true;
    return false;
}

bool TColorGlyphs::HasMemberChanges() const
{
    // Each layer's glyph is followed without a null check, so entries must hold a live glyph.
    for (const TColorGlyph &c : fColorGlyphs)
        if (c.fGlyph->fStates.Contains(gsOutlineChanged))
            return true;
    return false;
}

TDoubleRect TColorGlyphs::GetBoundingBox(const TBaseLayer *aLayer) const
{
    TDoubleRect box{};
    // Tells the first box found from the zero box. A union that began with the zero box would pull
    // in the origin: ink from 100 to 300 would come out as 0 to 300.
    bool any = false;
    for (const TColorGlyph &c : fColorGlyphs) {
        const TOutlineInstance instance = c.fGlyph->InstanceNeededEx(aLayer);
        if (!instance.Outline())
            continue;
        const TDoubleRect ink = instance.Outline()->BoundingBoxInk();
        box = any ? UnionDoubleRect(box, ink) : ink;
        any = true;
    }
    return box;
}

void TColorGlyphs::DrawOnBitmap(QImage &aCanvas, TOutlineDrawOptions aOptions, const TFontPalette &aPalette,
                                TOutlinePositionScaleTransformData aTransform) const
{
    if (fColorGlyphs.isEmpty()) {
        DrawItDirect::DrawGlyphBackground(aCanvas, aOptions, aTransform);
        return;
    }
    for (const TColorGlyph &c : fColorGlyphs) {
        // aOptions is this call's own copy, so the colour set for each layer does not reach the
        // caller. Without FillOutline the caller's FillColor stays.
        if (aOptions.FillOutline)
            aOptions.FillColor = aPalette.GetColor(c.fPaletteEntryIndex);
        const TOutlineInstance instance = c.fGlyph->InstanceNeededEx(aTransform.Layer);
        if (instance.Outline())
            DrawItDirect::DrawOutline(aCanvas, instance.Outline()->Elements(), aOptions, aTransform);
        // The background and the metrics lines belong under the first layer only.
        aOptions.FillBackground = false;
        aOptions.ShowMetrics = false;
    }
}

void TColorGlyphs::changed()
{
    if (fOnChange)
        fOnChange();
}

void TColorGlyphs::checkIndex(int aIndex) const
{
    if (!ValidIndex(aIndex))
        RaiseArgumentOutOfRange();
}

} // namespace vt
