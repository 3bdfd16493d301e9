// The compiler front of feature files: its tokenizer and its parser, with
// the path include files are found against and the font that table blocks
// write to.
#pragma once

#include "featurecode/fea/fea.parser.h"
#include "featurecode/otlf.compiler.base.h"
#include "layout/LayoutFont.h"

namespace vt {

class TFEACompiler : public TAbstractOTLFCompiler<TFEAToken> {
public:
    using TAbstractOTLFCompiler<TFEAToken>::TAbstractOTLFCompiler;

    void SetFEAPath(const QString &aPath) { fFEAPath = aPath; }
    void SetFontContainer(TFontContainer *aFont) { fFontContainer = aFont; }

protected:
    std::unique_ptr<TTokenizer<TFEAToken>> CreateTokenizer() override { return std::make_unique<TFEATokenizer>(); }
    std::unique_ptr<TAbstractOTLFParser<TFEAToken>> CreateParser() override
    {
        auto parser = std::make_unique<TFEAParser>(Tokens(), &Output());
        parser->SetFEAPath(fFEAPath);
        parser->SetFontContainer(fFontContainer);
        parser->SetGlyphTypes(&fGlyphTypes);
        parser->SetLigatureComponents(&fLigatureComponents);
        return parser;
    }
    // A failed compile leaves the font's glyph types and ligature component
    // counts as they were; a count is raised, never lowered, since the
    // user may have chosen more components than the rules name.
    void DoCompileFeatureSet(std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet) override
    {
        fGlyphTypes.clear();
        fLigatureComponents.clear();
        TAbstractOTLFCompiler<TFEAToken>::DoCompileFeatureSet(aFeatureSet);
        TLayoutFont *font = fFeatureSet->Font();
        if (!font)
            return;
        for (int glyph = 0; glyph < fGlyphTypes.size(); ++glyph)
            font->SetGlyphOTType(glyph, fGlyphTypes[glyph]);
        for (auto it = fLigatureComponents.cbegin(); it != fLigatureComponents.cend(); ++it)
            if (font->LigaCompCount(it.key()) < it.value())
                font->SetLigaCompCount(it.key(), it.value());
    }

private:
    QString fFEAPath;
    TFontContainer *fFontContainer = nullptr;
    TFEAParser::TGlyphTypes fGlyphTypes;
    TFEAParser::TLigatureComponents fLigatureComponents;
};

} // namespace vt
