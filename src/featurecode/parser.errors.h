// The parsers' one way to complain: the handler words the message, sends it
// to the compiler output and, for errors, raises the exception that ends the
// parse.
#pragma once

#include "featurecode/compiler.output.h"

namespace vt {

// A syntax or semantic error that ends the parse; the compilers catch it.
VT_DECLARE_EXCEPTION(EParserException, Exception);
// An inconsistency inside the compiler; it reaches the compiler's caller.
VT_DECLARE_EXCEPTION(EInternalParserError, Exception);

class TParserErrorHandlerBase : public TObjectEx {
public:
    explicit TParserErrorHandlerBase(TCompilerOutputBase *aOutput) : fOutput(aOutput) {}

    // The output hears "Syntax error: <text>" at the token; the exception
    // carries the position in words instead.
    [[noreturn]] void RaiseSyntaxError(const TAbstractToken *aToken, const QString &aMessage) const;
    [[noreturn]] void RaiseSyntaxError(const TAbstractToken *aToken, const QString &aFormat,
                                       const FormatArgs &aArgs) const;
    [[noreturn]] void RaiseEOFError(const TAbstractToken *aToken) const;
    [[noreturn]] void RaiseExpectError(const TAbstractToken &aToken, const QString &aMessage) const;
    [[noreturn]] void RaiseExpectError(const TAbstractToken &aToken, const QString &aFormat,
                                       const FormatArgs &aArgs) const;
    [[noreturn]] void RaiseUnExpectError(const TAbstractToken &aToken) const;
    [[noreturn]] void RaiseInternalError(const QString &aMessage) const;
    [[noreturn]] void RaiseInternalError(const QString &aFormat, const FormatArgs &aArgs) const;
    // Raised as a syntax error when warnings count as errors.
    void RaiseWarning(const TAbstractToken *aToken, const QString &aMessage) const;
    void RaiseWarning(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs) const;
    void RaiseHint(const TAbstractToken *aToken, const QString &aMessage) const;
    void RaiseHint(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs) const;

private:
    TCompilerOutputBase *fOutput;
};

template <class T>
class TParserErrorHandler : public TParserErrorHandlerBase {
public:
    explicit TParserErrorHandler(TCompilerOutput<T> *aOutput) : TParserErrorHandlerBase(aOutput) {}
};

} // namespace vt
