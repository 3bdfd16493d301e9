// glyf-roundtrip and glif: the TrueType glyph codec and the GLIF lines of
// outline elements, run over whole fonts for the oracle tests.
#include "GlyfCodec.h"
#include "VtCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vt::tool {

namespace {

// Only head, glyf and loca are replaced in the loaded font before it is saved; the other tables
// stay as loaded. The default name file serves because the names are not written out. Hinting is
// kept unless --no-hinting is given.
void runGlyfRoundtrip(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    DecodeGlyf(sfnt, TGlyphNameFile(), font);
    SaveWithGlyf(sfnt, font, !aArguments.HasFlag(QStringLiteral("--no-hinting")), aArguments.Positional()[1]);
}

void runGlif(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    DecodeGlyf(sfnt, TGlyphNameFile(aArguments.Value(QStringLiteral("--names"))), font);
    QJsonObject glyphs;
    // Each glyph gets an entry, with an empty array if it has no elements, so a reader can tell an
    // empty glyph from an absent one.
    for (int i = 0; i < font.Count(); ++i) {
        const TOutlineElements &elements = font[i]->MainOutline()->Elements();
        QStringList lines;
        for (int e = 0; e < elements.Count(); ++e)
            elements[e]->ExportToUFO(lines);
        // JSON keys are strings and QJsonObject sorts them as such, so "10" comes before "2" in
        // the file; look glyphs up by key, not by position.
        glyphs.insert(QString::number(i), QJsonArray::fromStringList(lines));
    }
    WriteWholeFile(aArguments.Positional()[1], QJsonDocument(glyphs).toJson(QJsonDocument::Compact));
}

const VtCommandRegistrar glyfRoundtrip({
    QStringLiteral("glyf-roundtrip"),
    QStringLiteral("IN.ttf OUT.ttf [--no-hinting]"),
    QStringLiteral("decodes every glyph of glyf and encodes it again (long loca, no overlap flag)"),
    {},
    runGlyfRoundtrip,
});

const VtCommandRegistrar glif({
    QStringLiteral("glif"),
    QStringLiteral("IN.ttf OUT.json [--names FILE]"),
    QStringLiteral("writes each glyph's outline elements as GLIF lines, by glyph index"),
    {QStringLiteral("--names")},
    runGlif,
});

} // namespace

} // namespace vt::tool
