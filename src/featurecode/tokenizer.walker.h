// The parser's cursor over its token list: it steps the pivot along the
// tokens, never past the end token, splices further tokens in after the
// pivot, reports how far the parse has come and refuses to move once
// cancelled.
#pragma once

#include "featurecode/parser.errors.h"
#include "featurecode/tokenizer.h"

namespace vt {

VT_DECLARE_EXCEPTION(ETokenWalkerException, Exception);
VT_DECLARE_EXCEPTION(ETokenWalkerEOFException, ETokenWalkerException);
VT_DECLARE_EXCEPTION(ETokenWalkerCancelled, ETokenWalkerException);

template <class T>
class TTokenWalker : public TObjectEx {
public:
    TTokenWalker(TTokenList<T> &aTokens, TParserErrorHandler<T> &aErrors) : fTokens(aTokens), fErrors(aErrors)
    {
        ComputeLastLine();
    }

    TExceptionClass ExceptionClass() const override { return &ThrowAs<ETokenWalkerException>; }

    T *Pivot() const { return fPivot; }
    void SetPivot(T *aValue)
    {
        CheckCancelled();
        fPivot = aValue;
    }

    // True while the new pivot is not the end token; at the end token the
    // pivot stays. A list that fills itself is read on as the pivot moves;
    // its last token is the end token only once it is complete.
    bool Next()
    {
        CheckCancelled();
        if (!fPivot)
            fPivot = fTokens.Head();
        else if (T *next = fTokens.NextOf(fPivot))
            fPivot = next;
        return !(fTokens.Complete() && fPivot == fTokens.Last());
    }

    void NextCheckEOF()
    {
        if (!Next())
            RaiseQualifiedError(&ThrowAs<ETokenWalkerEOFException>, QStringLiteral("Unexpected EOF"));
    }

    bool Prev()
    {
        CheckCancelled();
        if (!fPivot || !fPivot->PrevItem())
            return false;
        fPivot = static_cast<T *>(fPivot->PrevItem());
        return true;
    }

    void Cancel() { fCancelled = true; }

    // The pivot's line as a percentage of the last line.
    int GetProgress() const
    {
        // A list of only the end token has no last line to divide by.
        if (fLastLine == 0)
            return 100;
        return (fPivot ? fPivot->Line() : 0) * 100 / fLastLine;
    }

    // Moves every token of aTokens, in their order, to directly after the
    // pivot (to the front without one); aTokens is empty afterwards.
    void InsertTokens(TTokenList<T> &aTokens)
    {
        while (T *token = aTokens.Last()) {
            token->Unlink();
            fTokens.AddAfter(fPivot, token);
        }
        ComputeLastLine();
    }

    int LastLine() const { return fLastLine; }

protected:
    TParserErrorHandler<T> &Errors() const { return fErrors; }
    TTokenList<T> &Tokens() const { return fTokens; }

private:
    void CheckCancelled() const
    {
        if (fCancelled)
            RaiseQualifiedError(&ThrowAs<ETokenWalkerCancelled>, QStringLiteral("TokenWalker cancelled"));
    }

    void ComputeLastLine()
    {
        if (!fTokens.Complete()) {
            fLastLine = fTokens.FeedLastLine();
            return;
        }
        const T *last = fTokens.Last();
        const auto *beforeEnd = last ? static_cast<const T *>(last->PrevItem()) : nullptr;
        fLastLine = beforeEnd ? beforeEnd->Line() : 0;
    }

    T *fPivot = nullptr;
    TTokenList<T> &fTokens;
    TParserErrorHandler<T> &fErrors;
    bool fCancelled = false;
    int fLastLine = 0;
};

} // namespace vt
