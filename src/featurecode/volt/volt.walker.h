// The VOLT parser's cursor: the typed expectations, with the keyword
// expectation worded as VOLT's type names are.
#pragma once

#include "featurecode/tokenizer.walker.typed.h"
#include "featurecode/volt/volt.tokenizer.h"

namespace vt {

struct TVOLTWalkerTraits {
    using TTokenType = TVoltTokenType;
    using TKeyword = TVOLTKeyword;
    static constexpr TVoltTokenType kEndOfData = volt::ttEndOfData;
    static constexpr TVoltTokenType kKeywordType = volt::ttKeyword;
    static QString TypeSymbol(TVoltTokenType aType) { return VOLTTokenTypeSymbol(aType); }
    static QString KeywordText(TVOLTKeyword aKeyword) { return VOLTKeywordText(aKeyword); }
};

class TVOLTTokenWalker : public TTypedTokenWalker<TVOLTToken, TVOLTWalkerTraits> {
public:
    using TBase = TTypedTokenWalker<TVOLTToken, TVOLTWalkerTraits>;
    using TBase::TTypedTokenWalker;
    using TBase::CheckPivotKeyword;
    using TBase::NextExpectKeyword;

    // Any keyword; the expectation names the type as "<keyword>".
    void CheckPivotKeyword() const { CheckPivotType(volt::ttKeyword); }
    void NextExpectKeyword()
    {
        NextCheckEOF();
        CheckPivotKeyword();
    }
    // Steps on and expects a keyword; any other keyword than the choices
    // gives the expectation error with aChoices.
    TVOLTKeyword NextExpectOneOf(std::initializer_list<TVOLTKeyword> aKeywords, const QString &aChoices)
    {
        NextExpectKeyword();
        for (TVOLTKeyword keyword : aKeywords)
            if (Pivot()->Keyword() == keyword)
                return keyword;
        Errors().RaiseExpectError(*Pivot(), aChoices);
    }
};

} // namespace vt
