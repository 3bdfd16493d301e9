/*
 * Runs a VOLT compile and carries its glyph data over to the font. The parser is lent
 * fGlyphUpdates, which the base compile can fill through it, and WriteGlyphUpdates then applies
 * the entries to the font.
 */
#include "featurecode/volt/volt.compiler.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"

namespace vt {

std::unique_ptr<TAbstractOTLFParser<TVOLTToken>> TVOLTCompiler::CreateParser()
{
    auto parser = std::make_unique<TVOLTParser>(Tokens(), &Output());
    parser->SetVOLTOptions(fVOLTOptions);
    parser->SetGlyphUpdates(&fGlyphUpdates);
    return parser;
}

void TVOLTCompiler::DoCompileFeatureSet(std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet)
{
    // Entries of an earlier compile must not be applied again.
    fGlyphUpdates.clear();
    TAbstractOTLFCompiler<TVOLTToken>::DoCompileFeatureSet(aFeatureSet);
    // Reached only when the base compile returns, so one that throws leaves the font untouched.
    WriteGlyphUpdates();
}

void TVOLTCompiler::WriteGlyphUpdates()
{
    auto *font = dynamic_cast<TFontContainer *>(fFeatureSet->Font());
    if (!font || fGlyphUpdates.empty())
        return;
    // One bracket, so that the font tells its listeners once.
    font->BeginUpdate();
    for (const TVOLTGlyphUpdate &update : fGlyphUpdates) {
        if (!update.Name.isEmpty())
            font->Items(update.Glyph)->SetName(update.Name);
        font->SetGlyphOTType(update.Glyph, update.Type);
        font->SetLigaCompCount(update.Glyph, update.Components);
    }
    font->EndUpdate();
}

} // namespace vt
