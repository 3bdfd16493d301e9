// The expectations every language's walker offers on top of the generic
// cursor: tests and checks by keyword and token type. A language gives its
// token class and a traits class naming its type and keyword enumerations,
// the end and keyword types, and the texts its expectation errors use. The
// tests never make the end token current; the expectations fail there with
// the end-of-file error.
#pragma once

#include "featurecode/tokenizer.walker.h"

namespace vt {

template <class T, class Traits>
class TTypedTokenWalker : public TTokenWalker<T> {
public:
    using TTokenType = typename Traits::TTokenType;
    using TKeyword = typename Traits::TKeyword;
    using TTokenWalker<T>::TTokenWalker;
    using TTokenWalker<T>::Pivot;

    bool NextIfKeyword(TKeyword aKeyword)
    {
        return NextIf([aKeyword](const T &aToken) { return IsKeyword(aToken, aKeyword); });
    }
    bool NextIfType(TTokenType aType)
    {
        return NextIf([aType](const T &aToken) { return aToken.TokenType() == aType; });
    }
    bool NextIfNotType(TTokenType aType)
    {
        return NextIf([aType](const T &aToken) { return aToken.TokenType() != aType; });
    }

    void CheckPivotKeyword(TKeyword aKeyword) const
    {
        if (!IsKeyword(*Pivot(), aKeyword))
            this->Errors().RaiseExpectError(*Pivot(), Traits::KeywordText(aKeyword));
    }
    void CheckPivotKeyword() const
    {
        if (Pivot()->TokenType() != Traits::kKeywordType)
            this->Errors().RaiseExpectError(*Pivot(), QStringLiteral("keyword"));
    }
    void CheckPivotType(TTokenType aType) const { CheckPivotType(aType, Traits::TypeSymbol(aType)); }
    void CheckPivotType(TTokenType aType, const QString &aTypeDesc) const
    {
        if (Pivot()->TokenType() != aType)
            this->Errors().RaiseExpectError(*Pivot(), aTypeDesc);
    }

    void NextExpectKeyword(TKeyword aKeyword)
    {
        this->NextCheckEOF();
        CheckPivotKeyword(aKeyword);
    }
    void NextExpectType(TTokenType aType) { NextExpectType(aType, Traits::TypeSymbol(aType)); }
    void NextExpectType(TTokenType aType, const QString &aTypeDesc)
    {
        this->NextCheckEOF();
        CheckPivotType(aType, aTypeDesc);
    }
    void SkipNextExpectType(TTokenType aType)
    {
        NextExpectType(aType);
        this->Next();
    }

    // The token after the pivot unless that is the end token.
    T *PeekNext() const
    {
        if (!Pivot())
            return nullptr;
        T *next = this->Tokens().NextOf(Pivot());
        return next && next->TokenType() != Traits::kEndOfData ? next : nullptr;
    }
    bool AtEnd() const { return Pivot() && Pivot()->TokenType() == Traits::kEndOfData; }

private:
    static bool IsKeyword(const T &aToken, TKeyword aKeyword)
    {
        return aToken.TokenType() == Traits::kKeywordType && aToken.Keyword() == aKeyword;
    }

    // The next token when it passes aTest; the pivot moves to it.
    template <class F>
    bool NextIf(F aTest)
    {
        // Setting the pivot to itself runs the cancellation check.
        this->SetPivot(Pivot());
        if (!Pivot())
            this->Next();
        T *next = PeekNext();
        if (!next || !aTest(*next))
            return false;
        this->Next();
        return true;
    }
};

} // namespace vt
