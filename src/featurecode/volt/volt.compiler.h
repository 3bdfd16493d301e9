// The compiler front of VOLT projects: its tokenizer and its parser with
// the options that say how project glyph names meet the font's glyphs. A
// successful compile also writes the glyph types and component counts of
// the project's glyph definitions (and, when asked, their names) into the
// font; a failed one leaves the font as it was.
#pragma once

#include "featurecode/otlf.compiler.base.h"
#include "featurecode/volt/volt.parser.h"

namespace vt {

class TVOLTCompiler : public TAbstractOTLFCompiler<TVOLTToken> {
public:
    using TAbstractOTLFCompiler<TVOLTToken>::TAbstractOTLFCompiler;

    TVOLTParserOptions VOLTOptions() const { return fVOLTOptions; }
    void SetVOLTOptions(TVOLTParserOptions aOptions) { fVOLTOptions = aOptions; }

protected:
    std::unique_ptr<TTokenizer<TVOLTToken>> CreateTokenizer() override { return std::make_unique<TVOLTTokenizer>(); }
    std::unique_ptr<TAbstractOTLFParser<TVOLTToken>> CreateParser() override;
    void DoCompileFeatureSet(std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet) override;

private:
    void WriteGlyphUpdates();

    TVOLTParserOptions fVOLTOptions;
    TVOLTGlyphUpdates fGlyphUpdates;
};

} // namespace vt
