// "color": the colour glyphs of a font as the program sees them after opening
// it: each glyph's normalised draw mode, its colour layers (glyph index and
// palette entry, painted first to last), the size of its SVG document and
// whether its colour layers disagree with it in offset or advance.
#include "OpenedDocument.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace vt::tool {

namespace {

// A JSON string literal, escaped as the JSON writer escapes it.
QByteArray jsonString(const QString &aText)
{
    const QByteArray array = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The keys in a fixed order, which a JSON object would sort.
QByteArray glyphJson(TGlyphContainer &aGlyph)
{
    QByteArray layers;
    for (const TColorGlyph &layer : aGlyph.ColorGlyphs()) {
        if (!layers.isEmpty())
            layers += ',';
        layers += '[' + QByteArray::number(layer.fGlyph->GetGlyphIndex()) + ',' +
                  QByteArray::number(layer.fPaletteEntryIndex) + ']';
    }
    const bool colr = aGlyph.ModeNormalized(gdmColorIfAvailable) == gdmColorCOLR;
    return "{\"index\":" + QByteArray::number(aGlyph.GetGlyphIndex()) + ",\"name\":" + jsonString(aGlyph.Name()) +
           ",\"mode\":" + (colr ? "\"colr\"" : "\"svg\"") + ",\"layers\":[" + layers +
           "],\"svgBytes\":" + QByteArray::number(aGlyph.ColorSVGDocument().size()) +
           ",\"colorMetricsIssues\":" + (aGlyph.HasColorMetricsIssues() ? "true" : "false") + '}';
}

void RunColor(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    TdmGlobalNon referenceData;
    referenceData.InitFontData();
    TOpenedDocument document;
    document.Open(aArguments.Positional()[0]);
    if (!document.status.Succeeded()) {
        const QStringList messages = document.ui.Messages();
        throw VtError(messages.isEmpty() ? document.Failure() : document.Failure() + u'\n' + messages.join(u'\n'));
    }
    TFontContainer &font = document.manager->FontContainer();
    QByteArray glyphs;
    for (int i = 0; i < font.Count(); ++i) {
        TGlyphContainer &glyph = *font[i];
        if (!glyph.HasColor())
            continue;
        if (!glyphs.isEmpty())
            glyphs += ',';
        glyphs += glyphJson(glyph);
    }
    std::fputs(("{\"glyphs\":[" + glyphs + "]}\n").constData(), stdout);
}

const VtCommandRegistrar colorRegistrar({
    QStringLiteral("color"),
    QStringLiteral("FONT[#N]"),
    QStringLiteral("opens FONT as \"open\" does and prints {glyphs:[{index,name,mode,layers:[[GLYPH,ENTRY],...],"
                   "svgBytes,colorMetricsIssues}]} for each glyph with colour layers or an SVG document, in glyph "
                   "order; a failed load exits 1 with the open's text on stderr"),
    {},
    RunColor,
});

} // namespace

} // namespace vt::tool
