// The OTLFD parser's cursor: the typed expectations plus the one operator
// "->". The tests never make the end token current; the expectations fail
// there with the end-of-file error.
#pragma once

#include "featurecode/otlfd/otlfd.tokenizer.h"
#include "featurecode/tokenizer.walker.typed.h"

namespace vt {

struct TOTLFDWalkerTraits {
    using TTokenType = TOTLFTokenType;
    using TKeyword = TOTLFKeyword;
    static constexpr TOTLFTokenType kEndOfData = ttEndOfData;
    static constexpr TOTLFTokenType kKeywordType = ttKeyword;
    static QString TypeSymbol(TOTLFTokenType aType) { return OTLFTokenTypeSymbol(aType); }
    static QString KeywordText(TOTLFKeyword aKeyword) { return OTLFKeywordText(aKeyword); }
};

class TOTLFDTokenWalker : public TTypedTokenWalker<TOTLFDToken, TOTLFDWalkerTraits> {
public:
    using TTypedTokenWalker<TOTLFDToken, TOTLFDWalkerTraits>::TTypedTokenWalker;

    void CheckPivotOperand(TOTLFOperand aOperand) const
    {
        if (Pivot()->TokenType() != ttOperand || Pivot()->Operand() != aOperand)
            Errors().RaiseExpectError(*Pivot(), OTLFOperandText(aOperand));
    }
    void NextExpectOperator(TOTLFOperand aOperand)
    {
        NextCheckEOF();
        CheckPivotOperand(aOperand);
    }
};

} // namespace vt
