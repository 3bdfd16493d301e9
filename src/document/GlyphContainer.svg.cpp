// A glyph's colour layers as an SVG document: the layers become paths in
// painting order inside a group that turns font units (y up) into SVG's
// y-down coordinates.
#include "document/GlyphContainer.h"

#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"

namespace vt {

namespace {

QString Hex2(int aByte)
{
    return QStringLiteral("%1").arg(aByte, 2, 16, QLatin1Char('0')).toUpper();
}

// aName="..." for the entry; " aName-opacity" follows a colour that is not
// opaque. An entry the palette lacks paints the foreground colour, as 0xFFFF.
QString ColorAttribute(const QString &aName, const TFontPalette *aPalette, qint32 aEntry,
                       bool aIncludePaletteVariables)
{
    if (aEntry == kForegroundPaletteEntry || !aPalette || aEntry < 0 || aEntry >= aPalette->Count())
        return aName + QStringLiteral("=\"currentColor\"");
    const TAlphaColor color = aPalette->fColors.at(aEntry);
    const int alpha = int(color >> 24);
    const QString rgb = Hex2((color >> 16) & 0xFF) + Hex2((color >> 8) & 0xFF) + Hex2(color & 0xFF);
    QString text = aIncludePaletteVariables
                       ? QStringLiteral("%1=\"var(--color%2, #%3)\"").arg(aName).arg(aEntry).arg(rgb)
                       : QStringLiteral("%1=\"#%2\"").arg(aName, rgb);
    if (alpha != 255)
        text += QStringLiteral(" %1-opacity=\"%2\"").arg(aName, QString::number(alpha / 255.0, 'f', 8));
    return text;
}

} // namespace

QByteArray TGlyphContainer::ColorLayersToSVG(bool aIncludePaletteVariables, bool aSingleLine, int aPaletteIndex,
                                             int aStrokeWidth) const
{
    if (ColorGlyphs().IsEmpty())
        return QByteArray();
    const TFontPalette *palette = nullptr;
    if (fFontContainer && fFontContainer->Palettes().ValidIndex(aPaletteIndex))
        palette = &fFontContainer->Palettes().at(std::size_t(aPaletteIndex));
    // Checked before anything is built, so that a caller's document survives.
    for (const TColorGlyph &c : ColorGlyphs())
        if (!palette && c.fPaletteEntryIndex != kForegroundPaletteEntry)
            RaiseArgumentOutOfRange();

    QStringList lines{QStringLiteral("<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">"
                                     "<g transform=\"scale(1,-1)\">")};
    for (const TColorGlyph &c : ColorGlyphs()) {
        // A layer glyph without outline elements (a space, a glyph still to
        // be drawn) adds no path.
        const TOutlineBase *outline = c.fGlyph->MainOutline();
        if (!outline || outline->Elements().Count() == 0)
            continue;
        const QString attributes =
            aSingleLine ? QStringLiteral("fill=\"none\" ") +
                              ColorAttribute(QStringLiteral("stroke"), palette, c.fPaletteEntryIndex,
                                             aIncludePaletteVariables) +
                              QStringLiteral(" stroke-width=\"%1\" stroke-linecap=\"round\" "
                                             "stroke-linejoin=\"round\"")
                                  .arg(aStrokeWidth)
                        : ColorAttribute(QStringLiteral("fill"), palette, c.fPaletteEntryIndex,
                                         aIncludePaletteVariables);
        lines << outline->ToPath(aSingleLine, attributes);
    }
    lines << QStringLiteral("</g></svg>");
    QByteArray document;
    for (const QString &line : lines)
        document += line.toLatin1() + "\r\n";
    return document;
}

void TGlyphContainer::ConvertCOLRtoSVG(bool aIncludePaletteVariables, bool aSingleLine, int aPaletteIndex,
                                       int aStrokeWidth)
{
    SetColorSVGDocument(ColorLayersToSVG(aIncludePaletteVariables, aSingleLine, aPaletteIndex, aStrokeWidth));
    ChangeStates({gsPropertyChanged}, {});
}

} // namespace vt
