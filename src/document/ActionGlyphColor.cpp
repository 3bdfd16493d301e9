/*
 * Changes a glyph's colour layers and SVG document, saving what is replaced so that undo can swap
 * it back. Actions that touch just the SVG document use swapSVG, while those that clear the colour
 * use saveColor and swapColor for both parts. The swap helpers write the present state before
 * reading the stored one, so the output is a record of the same form as the input.
 */
#include "document/ActionGlyphColor.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"

namespace vt {

namespace {

void swapSVG(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    // Writing comes first because loading replaces the document that the opposite direction needs.
    aGlyph.ColorSVGDocumentToStreamEx(aOut);
    aGlyph.ColorSVGDocumentFromStreamEx(aIn);
}

void saveColor(QIODevice &aStream, const TGlyphContainer &aGlyph)
{
    aGlyph.SaveColorDataToStream(aStream);
    aGlyph.ColorSVGDocumentToStreamEx(aStream);
}

void swapColor(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    saveColor(aOut, aGlyph);
    // The reads follow the order of saveColor, colour data before the SVG document; changing one
    // side alone would misread the record.
    aGlyph.LoadColorDataFromStream(aIn);
    aGlyph.ColorSVGDocumentFromStreamEx(aIn);
    // The selection was made on the layers just replaced, so it isn't kept.
    aGlyph.ColorGlyphSelection().Clear();
    aGlyph.ChangeStates({gsPropertyChanged}, {});
}

} // namespace

void TActionGlyphCOLRtoSVG::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fSingleLine"), fSingleLine);
}

bool TActionGlyphCOLRtoSVG::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    // The SVG document is the sole content of this record, matching what swapSVG reads back.
    aGlyph.ColorSVGDocumentToStreamEx(aStream);
    aGlyph.ConvertCOLRtoSVG(false, fSingleLine, fFontContainer->ColorPaletteIndex(),
                            fFontContainer->UnitsPerEm() / 32);
    return true;
}

void TActionGlyphCOLRtoSVG::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    swapSVG(aGlyph, aIn, aOut);
}

bool TActionGlyphDecolorize::IncludeGlyph(TGlyphContainer &aGlyph)
{
    // A glyph that has no colour would have nothing to record or clear.
    return aGlyph.HasColor();
}

bool TActionGlyphDecolorize::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    saveColor(aStream, aGlyph);
    aGlyph.ClearColor();
    aGlyph.ColorGlyphSelection().Clear();
    aGlyph.ChangeStates({gsPropertyChanged}, {});
    return true;
}

void TActionGlyphDecolorize::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    swapColor(aGlyph, aIn, aOut);
}

bool TActionGlyphColorize::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    // The SVG document goes with the colour too, so it is recorded beside
    // the colour layers.
    saveColor(aStream, aGlyph);
    aGlyph.ClearColor();
    aGlyph.ColorGlyphSelection().Clear();
    // The old layers are cleared first, so the glyph itself becomes its one layer, drawn with the
    // current palette entry.
    aGlyph.EditColorGlyphs().Add(&aGlyph, fFontContainer->ColorPaletteEntryIndex());
    aGlyph.ChangeStates({gsPropertyChanged}, {});
    return true;
}

void TActionGlyphColorize::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    swapColor(aGlyph, aIn, aOut);
}

void TActionGlyphColorSVGFromStream::DescribeFields(TActionFields &aFields)
{
    // Text given for the field is stored as UTF-8 bytes, whereas SetStream takes bytes as they
    // are.
    aFields.Add(QStringLiteral("fStream"), [this](const QString &aText) { fStream = aText.toUtf8(); });
}

bool TActionGlyphColorSVGFromStream::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    aGlyph.ColorSVGDocumentToStreamEx(aStream);
    aGlyph.SetColorSVGDocument(fStream);
    aGlyph.ChangeStates({gsPropertyChanged}, {});
    return true;
}

void TActionGlyphColorSVGFromStream::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    swapSVG(aGlyph, aIn, aOut);
}

} // namespace vt
