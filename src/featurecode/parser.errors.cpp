/*
 * Words the parser's messages and routes them to the output and, for errors, into an exception.
 * The syntax, end-of-file and expectation errors all end in the RaiseSyntaxError() that takes a
 * finished message, so its order of reporting and throwing holds for each of them. Internal errors
 * take a path of their own, and hints only reach the output.
 */
#include "featurecode/parser.errors.h"

namespace vt {

void TParserErrorHandlerBase::RaiseSyntaxError(const TAbstractToken *aToken, const QString &aMessage) const
{
    fOutput->AddError(aToken, QStringLiteral("Syntax error: ") + aMessage);
    QString text = QStringLiteral("Syntax error ");
    if (aToken)
        text += Format(QStringLiteral("line %d at position %d "), {aToken->Line(), aToken->Col()});
    RaiseQualifiedError(&ThrowAs<EParserException>, text + aMessage);
}

void TParserErrorHandlerBase::RaiseSyntaxError(const TAbstractToken *aToken, const QString &aFormat,
                                               const FormatArgs &aArgs) const
{
    RaiseSyntaxError(aToken, Format(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseEOFError(const TAbstractToken *aToken) const
{
    RaiseSyntaxError(aToken, QStringLiteral("Declaration expected but end of file found"));
}

void TParserErrorHandlerBase::RaiseExpectError(const TAbstractToken &aToken, const QString &aMessage) const
{
    RaiseSyntaxError(&aToken, QStringLiteral("\"%s\" expected but %s found"), {aMessage, aToken.Description()});
}

void TParserErrorHandlerBase::RaiseExpectError(const TAbstractToken &aToken, const QString &aFormat,
                                               const FormatArgs &aArgs) const
{
    RaiseExpectError(aToken, Format(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseUnExpectError(const TAbstractToken &aToken) const
{
    RaiseSyntaxError(&aToken, QStringLiteral("Unexpected %s"), {aToken.Description()});
}

void TParserErrorHandlerBase::RaiseInternalError(const QString &aMessage) const
{
    const QString text = QStringLiteral("Internal error: ") + aMessage;
    fOutput->AddError(nullptr, text);
    // This type is not an EParserException, so a handler for syntax errors lets it pass.
    RaiseQualifiedError(&ThrowAs<EInternalParserError>, text);
}

void TParserErrorHandlerBase::RaiseInternalError(const QString &aFormat, const FormatArgs &aArgs) const
{
    RaiseInternalError(Format(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseWarning(const TAbstractToken *aToken, const QString &aMessage) const
{
    // When AddWarning() returns false the parse ends here with an exception; otherwise the caller
    // simply goes on.
    if (!fOutput->AddWarning(aToken, aMessage))
        RaiseSyntaxError(aToken, aMessage);
}

void TParserErrorHandlerBase::RaiseWarning(const TAbstractToken *aToken, const QString &aFormat,
                                           const FormatArgs &aArgs) const
{
    RaiseWarning(aToken, Format(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseHint(const TAbstractToken *aToken, const QString &aMessage) const
{
    fOutput->AddHint(aToken, aMessage);
}

void TParserErrorHandlerBase::RaiseHint(const TAbstractToken *aToken, const QString &aFormat,
                                        const FormatArgs &aArgs) const
{
    RaiseHint(aToken, Format(aFormat, aArgs));
}

} // namespace vt
