// The feature-file parser's cursor: the typed expectations plus the tag
// reader of script, language and feature statements.
#pragma once

#include "featurecode/fea/fea.tokenizer.h"
#include "featurecode/tokenizer.walker.typed.h"

namespace vt {

struct TFEAWalkerTraits {
    using TTokenType = TFEATokenType;
    using TKeyword = TFEAKeyword;
    static constexpr TFEATokenType kEndOfData = fea::ttEndOfData;
    static constexpr TFEATokenType kKeywordType = fea::ttKeyword;
    static QString TypeSymbol(TFEATokenType aType) { return FEATokenTypeSymbol(aType); }
    static QString KeywordText(TFEAKeyword aKeyword) { return FEAKeywordText(aKeyword); }
};

class TFEATokenWalker : public TTypedTokenWalker<TFEAToken, TFEAWalkerTraits> {
public:
    using TTypedTokenWalker<TFEAToken, TFEAWalkerTraits>::TTypedTokenWalker;

    // Steps on; a value longer than four characters is no tag of kind aDesc
    // ("script", "language"). The token type is not tested.
    void NextExpectTag(const QString &aDesc)
    {
        NextCheckEOF();
        if (Pivot()->Value().size() > 4)
            Errors().RaiseSyntaxError(Pivot(), QStringLiteral("\"%s\" is not a valid %s tag"),
                                      {Pivot()->Value(), aDesc});
    }
};

} // namespace vt
