/*
 * Tests and checks the tokens around the parser's pivot. The NextIf functions look one token ahead
 * and step onto it only when it matches. The NextExpect functions move first and check afterwards,
 * so a mismatch is reported with the pivot already on the offending token. The CheckPivot
 * functions leave the pivot where it is and need one to be set, since they dereference it.
 */
#include "featurecode/otlfd/otlfd.walker.h"

namespace vt {

TOTLFDToken *TOTLFDTokenWalker::PeekNext() const
{
    if (!Pivot())
        return nullptr;
    auto *next = static_cast<TOTLFDToken *>(Pivot()->NextItem());
    return next && next->TokenType() != ttEndOfData ? next : nullptr;
}

template <class F>
bool TOTLFDTokenWalker::NextIf(F aTest)
{
    // Setting the pivot to itself runs the cancellation check.
    SetPivot(Pivot());
    // With no pivot yet, the first token becomes current untested and aTest sees the second one;
    // the pivot then stays on the first token even when the result is false.
    if (!Pivot())
        Next();
    TOTLFDToken *next = PeekNext();
    if (!next || !aTest(*next))
        return false;
    Next();
    return true;
}

bool TOTLFDTokenWalker::NextIfKeyword(TOTLFKeyword aKeyword)
{
    return NextIf([aKeyword](const TOTLFDToken &aToken) { return aToken.IsKeyword(aKeyword); });
}

bool TOTLFDTokenWalker::NextIfType(TOTLFTokenType aTokenType)
{
    return NextIf([aTokenType](const TOTLFDToken &aToken) { return aToken.TokenType() == aTokenType; });
}

bool TOTLFDTokenWalker::NextIfNotType(TOTLFTokenType aTokenType)
{
    return NextIf([aTokenType](const TOTLFDToken &aToken) { return aToken.TokenType() != aTokenType; });
}

void TOTLFDTokenWalker::CheckPivotKeyword(TOTLFKeyword aKeyword) const
{
    if (!Pivot()->IsKeyword(aKeyword))
        Errors().RaiseExpectError(*Pivot(), OTLFKeywordText(aKeyword));
}

void TOTLFDTokenWalker::CheckPivotKeyword() const
{
    if (Pivot()->TokenType() != ttKeyword)
        Errors().RaiseExpectError(*Pivot(), QStringLiteral("keyword"));
}

void TOTLFDTokenWalker::CheckPivotOperand(TOTLFOperand aOperand) const
{
    // The type is compared first, so Operand() is read only from a token of type ttOperand.
    if (Pivot()->TokenType() != ttOperand || Pivot()->Operand() != aOperand)
        Errors().RaiseExpectError(*Pivot(), OTLFOperandText(aOperand));
}

void TOTLFDTokenWalker::CheckPivotType(TOTLFTokenType aType) const
{
    CheckPivotType(aType, OTLFTokenTypeSymbol(aType));
}

void TOTLFDTokenWalker::CheckPivotType(TOTLFTokenType aType, const QString &aTypeDesc) const
{
    if (Pivot()->TokenType() != aType)
        Errors().RaiseExpectError(*Pivot(), aTypeDesc);
}

void TOTLFDTokenWalker::NextExpectKeyword(TOTLFKeyword aKeyword)
{
    NextCheckEOF();
    CheckPivotKeyword(aKeyword);
}

void TOTLFDTokenWalker::NextExpectOperator(TOTLFOperand aOperand)
{
    NextCheckEOF();
    CheckPivotOperand(aOperand);
}

void TOTLFDTokenWalker::NextExpectType(TOTLFTokenType aTokenType)
{
    NextExpectType(aTokenType, OTLFTokenTypeSymbol(aTokenType));
}

void TOTLFDTokenWalker::NextExpectType(TOTLFTokenType aTokenType, const QString &aTypeDesc)
{
    NextCheckEOF();
    CheckPivotType(aTokenType, aTypeDesc);
}

void TOTLFDTokenWalker::SkipNextExpectType(TOTLFTokenType aTokenType)
{
    NextExpectType(aTokenType);
    // The result of Next() is ignored, so the pivot may come to rest on the end token here without
    // an error.
    Next();
}

} // namespace vt
