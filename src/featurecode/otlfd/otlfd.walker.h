// The OTLFD parser's cursor: tests and expectations by keyword, operator
// and token type on top of the generic walker. The tests never make the end
// token current; the expectations fail there with the end-of-file error.
#pragma once

#include "featurecode/otlfd/otlfd.tokenizer.h"
#include "featurecode/tokenizer.walker.h"

namespace vt {

class TOTLFDTokenWalker : public TTokenWalker<TOTLFDToken> {
public:
    using TTokenWalker<TOTLFDToken>::TTokenWalker;

    bool NextIfKeyword(TOTLFKeyword aKeyword);
    bool NextIfType(TOTLFTokenType aTokenType);
    bool NextIfNotType(TOTLFTokenType aTokenType);

    void CheckPivotKeyword(TOTLFKeyword aKeyword) const;
    void CheckPivotKeyword() const;
    void CheckPivotOperand(TOTLFOperand aOperand) const;
    void CheckPivotType(TOTLFTokenType aType) const;
    void CheckPivotType(TOTLFTokenType aType, const QString &aTypeDesc) const;

    void NextExpectKeyword(TOTLFKeyword aKeyword);
    void NextExpectOperator(TOTLFOperand aOperand);
    void NextExpectType(TOTLFTokenType aTokenType);
    void NextExpectType(TOTLFTokenType aTokenType, const QString &aTypeDesc);
    void SkipNextExpectType(TOTLFTokenType aTokenType);

    // The token after the pivot unless that is the end token.
    TOTLFDToken *PeekNext() const;
    bool AtEnd() const { return Pivot() && Pivot()->TokenType() == ttEndOfData; }

private:
    // The next token when it passes aTest; the pivot moves to it.
    template <class F>
    bool NextIf(F aTest);
};

} // namespace vt
