// The compiler front of the program's own feature definition language: its
// tokenizer and its parser, run by the generic feature-language compiler.
#pragma once

#include "featurecode/otlf.compiler.base.h"
#include "featurecode/otlfd/otlfd.parser.h"

namespace vt {

class TOTLFDCompiler : public TAbstractOTLFCompiler<TOTLFDToken> {
public:
    using TAbstractOTLFCompiler<TOTLFDToken>::TAbstractOTLFCompiler;

protected:
    std::unique_ptr<TTokenizer<TOTLFDToken>> CreateTokenizer() override { return std::make_unique<TOTLFDTokenizer>(); }
    std::unique_ptr<TAbstractOTLFParser<TOTLFDToken>> CreateParser() override
    {
        return std::make_unique<TOTLFDParser>(Tokens(), &Output());
    }
};

} // namespace vt
