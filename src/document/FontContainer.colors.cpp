// The font's palettes and colour layers: the current palette and entry, the
// default palette, entry insertion and deletion across all palettes and
// layers, the best entry for a new layer, and the colour-layer-to-SVG
// conversion over the font.
#include "document/FontContainer.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

// The colour searched for in the first palette, both when the selection is reset and when a new
// layer has no earlier colour to follow.
constexpr TAlphaColor kOpaqueBlue = 0xFF0000FF;

} // namespace

// Reading repairs the stored index: one that no longer fits, as after the last palette in the list
// is deleted, falls back to 0. Without palettes the answer is 0 as well, so it does not prove that
// a palette exists.
int TFontContainer::ColorPaletteIndex() const
{
    if (!fPalettes.ValidIndex(fColorPaletteIndex))
        fColorPaletteIndex = 0;
    return fColorPaletteIndex;
}

void TFontContainer::SetColorPaletteIndex(int aValue)
{
    // Compares with the repaired index, so setting the palette already in effect raises no change
    // notice.
    if (aValue == ColorPaletteIndex())
        return;
    BeginUpdate();
    fColorPaletteIndex = aValue;
    FontSettingsChanged();
    EndUpdate();
}

qint32 TFontContainer::ColorPaletteEntryIndex() const
{
    if (!fPalettes.ValidEntryIndex(fColorPaletteEntryIndex))
        fColorPaletteEntryIndex = 0;
    return fColorPaletteEntryIndex;
}

// Unlike a change of palette, this only moves the selection and announces nothing.
void TFontContainer::SetColorPaletteEntryIndex(qint32 aValue)
{
    if (aValue != ColorPaletteEntryIndex())
        fColorPaletteEntryIndex = aValue;
}

void TFontContainer::AddDefaultPalette()
{
    fPalettes.push_back(DefaultFontPalette());
}

void TFontContainer::InitPalette()
{
    // Palettes already present are kept, and only the selection is reset.
    if (fPalettes.empty())
        AddDefaultPalette();
    ResetPaletteSelection();
}

void TFontContainer::ResetPaletteSelection()
{
    fColorPaletteIndex = 0;
    // Most fonts have no palette at all: the selection then rests at entry 0.
    fColorPaletteEntryIndex = fPalettes.empty() ? 0 : fPalettes.front().FindClosestColor(kOpaqueBlue);
}

TFontPalette &TFontContainer::InsertPalette(int aIndex)
{
    // An index equal to the count is allowed and appends the palette.
    if (aIndex < 0 || aIndex > int(fPalettes.size()))
        RaiseArgumentOutOfRange();
    return *fPalettes.insert(fPalettes.begin() + aIndex, TFontPalette{});
}

void TFontContainer::DeletePalette(int aIndex)
{
    if (!fPalettes.ValidIndex(aIndex))
        RaiseArgumentOutOfRange();
    fPalettes.erase(fPalettes.begin() + aIndex);
}

// Layers refer to colours by number, so entries from aIndex on move up with the colours. Inserting
// at 2 turns a layer's 2 into 3 and leaves 1 alone. The foreground entry is a marker, not a
// position, and is not shifted.
void TFontContainer::InsertPaletteColor(int aIndex, TAlphaColor aColor)
{
    // Checked in every palette first, so that all keep one entry count.
    for (const TFontPalette &palette : fPalettes)
        if (aIndex < 0 || aIndex > palette.Count())
            RaiseArgumentOutOfRange();
    for (TFontPalette &palette : fPalettes)
        palette.fColors.insert(aIndex, aColor);
    for (const auto &glyph : fItems)
        for (int i = 0; i < glyph->ColorGlyphs().Count(); ++i) {
            const qint32 entry = glyph->ColorGlyphs().Items(i).fPaletteEntryIndex;
            if (entry >= aIndex && entry != kForegroundPaletteEntry)
                glyph->EditColorGlyphs().SetPaletteEntryIndex(i, entry + 1);
        }
}

// The reverse of InsertPaletteColor: deleting entry 2 turns a layer's 3 into 2 and leaves 1 and
// the foreground marker alone. All palettes are checked before any layer is renumbered, so a bad
// index changes nothing.
void TFontContainer::DeletePaletteColor(int aIndex)
{
    for (const TFontPalette &palette : fPalettes)
        if (aIndex < 0 || aIndex >= palette.Count())
            RaiseArgumentOutOfRange();
    for (const auto &glyph : fItems)
        for (int i = 0; i < glyph->ColorGlyphs().Count(); ++i) {
            const qint32 entry = glyph->ColorGlyphs().Items(i).fPaletteEntryIndex;
            if (entry > aIndex && entry != kForegroundPaletteEntry)
                glyph->EditColorGlyphs().SetPaletteEntryIndex(i, entry - 1);
        }
    for (TFontPalette &palette : fPalettes)
        palette.fColors.removeAt(aIndex);
}

// Both ids are checked before either glyph is fetched, so a bad one raises and adds no layer.
void TFontContainer::AddColorLayer(int aBaseGlyph, int aLayerGlyph, qint32 aPaletteEntryIndex)
{
    if (!ValidGlyphId(aBaseGlyph) || !ValidGlyphId(aLayerGlyph))
        RaiseArgumentOutOfRange();
    Items(aBaseGlyph)->EditColorGlyphs().Add(Items(aLayerGlyph), aPaletteEntryIndex);
}

void TFontContainer::ClearColorGlyphs()
{
    for (const auto &glyph : fItems)
        if (!glyph->ColorGlyphs().IsEmpty())
            glyph->EditColorGlyphs().Clear();
}

// Glyphs are appended to aGlyphs, and the answer tells whether that list has anything in it, so it
// must be passed in empty.
bool TFontContainer::ColorInUse(qint32 aEntry, TGlyphContainerList &aGlyphs) const
{
    for (const auto &glyph : fItems)
        if (glyph->ColorGlyphs().UsesEntry(aEntry))
            aGlyphs.push_back(glyph.get());
    return !aGlyphs.empty();
}

// Base glyphs are searched in glyph order and the first layer that shows the wanted glyph decides,
// even if later ones give it another colour.
qint32 TFontContainer::GetBestColorIndex(int aGlyphIndex) const
{
    const TGlyphContainer *wanted = Items(aGlyphIndex);
    // A glyph already used as a colour layer keeps the colour it has there.
    for (const auto &glyph : fItems)
        for (const TColorGlyph &layer : glyph->ColorGlyphs())
            if (layer.fGlyph == wanted)
                return layer.fPaletteEntryIndex;
    // Without palettes the foreground colour is the one valid entry.
    return fPalettes.empty() ? kForegroundPaletteEntry : fPalettes.front().FindClosestColor(kOpaqueBlue);
}

void TFontContainer::RemoveDeletedGlyphsFromColor()
{
    for (const auto &glyph : fItems)
        glyph->RemoveDeletedGlyphsFromColor();
}

// A glyph that already has an SVG document keeps it, so a second run does not convert it again.
void TFontContainer::ConvertCOLRtoSVG(bool aIncludePaletteVariables, bool aSingleLine)
{
    const int palette = ColorPaletteIndex();
    // The stroke scales with the em and drops the fraction: 1000 units give 31, 2048 give 64.
    // ColorGlyphToSVG uses the same ratio, so both draw alike.
    const int strokeWidth = UnitsPerEm() / 32;
    for (const auto &glyph : fItems)
        if (glyph->ColorSVGDocument().isEmpty())
            glyph->ConvertCOLRtoSVG(aIncludePaletteVariables, aSingleLine, palette, strokeWidth);
}

QByteArray TFontContainer::ColorGlyphToSVG(int aGlyphIndex, bool aIncludePaletteVariables, bool aSingleLine) const
{
    return Items(aGlyphIndex)->ColorLayersToSVG(aIncludePaletteVariables, aSingleLine, ColorPaletteIndex(),
                                                UnitsPerEm() / 32);
}

// Data of version 1 or lower is read in the palette layout just before the current one. The
// selection is reset afterwards because the old indices belonged to the palettes held before.
void TFontContainer::LoadPalettesFromStream(QIODevice &aStream, int aVersion)
{
    fPalettes.LoadFromStream(aStream, aVersion > 1 ? kCurrentPaletteVersion : kCurrentPaletteVersion - 1);
    ResetPaletteSelection();
}

} // namespace vt
