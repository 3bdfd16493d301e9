/*
 * Evaluates one metric formula by recursive descent, without building a tree. Process loads the
 * first token, then expression, term and factor each start from the current token and leave the
 * next one waiting, so nextToken has to run before any of them. The scanner passes its findings on
 * through shared fields (token type, number, function name, parameters), which the following
 * nextToken may overwrite or clear. Failure is a sticky flag: scanning and evaluating can go on
 * after it, and Process looks at it once they return.
 */
#include "model/outlines/BasicExpression.h"

#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Letters of any script pass, but digits must be ASCII and cannot come first. The hyphen belongs
// to a name, so "a-10" is read as one name, whereas "lsb(o)-10" subtracts.
bool isParameterChar(QChar c, bool aFirst)
{
    return c.isLetter() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_') ||
           (!aFirst && isDigit(c));
}

} // namespace

TBasicExpression::TBasicExpression(TBasicExpressionCallback aCallback, TExpressionDestination aDestination)
    : fDestination(aDestination), fCallback(std::move(aCallback))
{
}

bool TBasicExpression::Process(const QString &aInput)
{
    // The shorthands are tested at the very first character, so a leading space turns them off.
    // "+=10" becomes "self()+10", and self then reaches the callback like other unknown function
    // names.
    fInput = aInput;
    // Shorthands for "the current value plus/minus" and a leading "=".
    if (fInput.startsWith(QLatin1String("+=")))
        fInput.replace(0, 2, QStringLiteral("self()+"));
    else if (fInput.startsWith(QLatin1String("-=")))
        fInput.replace(0, 2, QStringLiteral("self()-"));
    else if (fInput.startsWith(QLatin1Char('=')))
        fInput.remove(0, 1);

    fFailed = false;
    fNextCharPos = 0;
    // A std::exception thrown on the way, by the callback for instance, becomes an ordinary
    // failure, and fValue keeps its earlier number.
    try {
        nextToken();
        const double result = expression();
        if (!fFailed)
            fValue = int(RoundToInt(result));
    } catch (const std::exception &) {
        fFailed = true;
    }
    // The end of input must be reached too: "3 4" evaluates to 3 without failing, but a number is
    // left over, so the answer is false. fValue has been written by then, so read Value only after
    // a true answer.
    return !fFailed && fTokenType == etEOS;
}

// Folds from the left: "10-4-3" gives 6 and then 3. Both operands come from term, which is why
// products bind tighter than sums.
double TBasicExpression::expression()
{
    double value = term();
    while (!fFailed && (fTokenType == etPlus || fTokenType == etMinus)) {
        // The operator is noted before nextToken replaces fTokenType.
        const bool plus = fTokenType == etPlus;
        nextToken();
        const double right = term();
        value = plus ? value + right : value - right;
    }
    return value;
}

// Also folds from the left, so "12/2*3" is 18.
double TBasicExpression::term()
{
    double value = factor();
    while (!fFailed && (fTokenType == etMultiply || fTokenType == etDivide)) {
        const bool multiply = fTokenType == etMultiply;
        nextToken();
        const double right = factor();
        if (multiply)
            value *= right;
        else if (right == 0)
            fail(); // the left value stands
        else
            value /= right;
    }
    return value;
}

// Signs are handled at this level, so they bind tighter than the operators and may follow one:
// "2*-3" gives -6.
double TBasicExpression::factor()
{
    switch (fTokenType) {
    case etNumber: {
        const double value = fNumber;
        nextToken();
        return value;
    }
    case etCallback: {
        // The callback is asked before nextToken, which clears fFunction and fCallbackParams.
        const double value = askCallback();
        nextToken();
        return value;
    }
    case etPlus:
        nextToken();
        return factor();
    case etMinus:
        nextToken();
        return -factor();
    case etMin:
    case etMax: {
        const bool isMin = fTokenType == etMin;
        nextToken();
        expect(etLeftParenthesis);
        const double a = expression();
        expect(etComma);
        const double b = expression();
        expect(etRightParenthesis);
        return isMin ? std::min(a, b) : std::max(a, b);
    }
    case etAbs:
    case etRound: {
        const bool isAbs = fTokenType == etAbs;
        nextToken();
        expect(etLeftParenthesis);
        const double a = expression();
        expect(etRightParenthesis);
        // Ties go to the even neighbour here as well: "round(2.5)" gives 2.
        return isAbs ? std::fabs(a) : double(RoundToInt(a));
    }
    case etLeftParenthesis: {
        nextToken();
        const double value = expression();
        expect(etRightParenthesis);
        return value;
    }
    default:
        fail();
        return 0;
    }
}

// A number left by the callback counts only if it also set the valid flag; without a callback,
// each name fails.
double TBasicExpression::askCallback()
{
    bool valid = false;
    double value = 0;
    if (fCallback)
        fCallback(*this, fDestination, fFunction, fCallbackParams, valid, value);
    if (!valid) {
        fail();
        return 0;
    }
    return value;
}

// A missing separator marks the failure, but evaluation goes on.
void TBasicExpression::expect(TExpressionTokenType aTokenType)
{
    if (fTokenType == aTokenType)
        nextToken();
    else
        fail();
}

// Past the end this gives a null QChar, which matches none of the character tests, so the scanning
// loops stop there without a bounds check of their own.
QChar TBasicExpression::charAt(int aPos) const
{
    return aPos < fInput.size() ? fInput.at(aPos) : QChar();
}

void TBasicExpression::skipSpaces()
{
    while (fNextCharPos < fInput.size() && fInput.at(fNextCharPos) == QLatin1Char(' '))
        ++fNextCharPos;
}

void TBasicExpression::nextToken()
{
    skipSpaces();
    fTokenStart = fNextCharPos;
    fFunction.clear();
    fCallbackParams.clear();
    fParamCount = 0;
    if (fNextCharPos >= fInput.size()) {
        fTokenType = etEOS;
        fTokenLength = 0;
        return;
    }
    const QChar c = fInput.at(fNextCharPos);
    if (isDigit(c)) {
        int end = fNextCharPos;
        while (isDigit(charAt(end)))
            ++end;
        if (charAt(end) == QLatin1Char('.')) {
            ++end;
            while (isDigit(charAt(end)))
                ++end;
        }
        bool ok = false;
        // The C locale keeps the point as decimal separator, whatever the user's settings are.
        fNumber = QLocale::c().toDouble(QStringView(fInput).mid(fNextCharPos, end - fNextCharPos), &ok);
        if (!ok)
            fail();
        fTokenType = etNumber;
        fNextCharPos = end;
    } else if (c == QLatin1Char('"')) {
        // A quoted name standing alone may hold any character but the quote. A name such as
        // ".notdef" needs the quotes here, because an unquoted one must start with an ASCII
        // letter.
        const int close = fInput.indexOf(QLatin1Char('"'), fNextCharPos + 1);
        fTokenType = etCallback;
        if (close < 0) {
            fail();
            fNextCharPos = int(fInput.size());
        } else {
            fCallbackParams.append(fInput.mid(fNextCharPos + 1, close - fNextCharPos - 1));
            fParamCount = 1;
            fNextCharPos = close + 1;
        }
    } else if (isAsciiLetter(c)) {
        scanIdentifier();
    } else {
        // The string and the array run in parallel: "*" is at index 2 and picks etMultiply. A new
        // operator must go into both at the same place.
        static const QString singles = QStringLiteral("()*+,-/");
        static const TExpressionTokenType types[] = {etLeftParenthesis, etRightParenthesis, etMultiply, etPlus,
                                                     etComma, etMinus, etDivide};
        const qsizetype i = singles.indexOf(c);
        fTokenType = i >= 0 ? types[i] : etUnknown;
        ++fNextCharPos;
    }
    fTokenLength = fNextCharPos - fTokenStart;
}

// What follows the letters decides: "min" without "(" directly after it is an ordinary name. The
// built-ins are matched with case, so "Min(" goes to the callback.
void TBasicExpression::scanIdentifier()
{
    const int start = fNextCharPos;
    int end = start;
    while (isAsciiLetter(charAt(end)))
        ++end;
    if (charAt(end) != QLatin1Char('(')) {
        // Not a call: the name is read again as a parameter, so that glyph
        // names like "a.sc" or "uni00E9" come through whole.
        fTokenType = etCallback;
        QString name;
        if (!scanParameter(name))
            fail();
        if (!name.isEmpty())
            fCallbackParams.append(name);
        fParamCount = int(fCallbackParams.size());
        return;
    }
    const QString name = fInput.mid(start, end - start);
    fNextCharPos = end; // the "(" stays for the built-ins' grammar
    if (name == QLatin1String("min"))
        fTokenType = etMin;
    else if (name == QLatin1String("max"))
        fTokenType = etMax;
    else if (name == QLatin1String("abs"))
        fTokenType = etAbs;
    else if (name == QLatin1String("round"))
        fTokenType = etRound;
    else {
        fTokenType = etCallback;
        fFunction = name;
        ++fNextCharPos; // past "("
        scanFunctionParameters();
    }
}

// Empty parameters are dropped: "self()" yields an empty list and "f(a,,b)" yields two entries.
void TBasicExpression::scanFunctionParameters()
{
    for (;;) {
        QString parameter;
        if (!scanParameter(parameter)) {
            fail();
            return;
        }
        if (!parameter.isEmpty())
            fCallbackParams.append(parameter);
        const QChar c = charAt(fNextCharPos);
        // At the end of input this steps one past it; the null character then fails the test
        // below, which puts the position back.
        ++fNextCharPos;
        if (c == QLatin1Char(')'))
            break;
        if (c != QLatin1Char(',')) {
            fail();
            fNextCharPos = int(fInput.size());
            return;
        }
    }
    fParamCount = int(fCallbackParams.size());
}

bool TBasicExpression::scanParameter(QString &aParameter)
{
    skipSpaces();
    const bool quoted = charAt(fNextCharPos) == QLatin1Char('"');
    if (quoted)
        ++fNextCharPos;
    const int start = fNextCharPos;
    while (fNextCharPos < fInput.size() && isParameterChar(fInput.at(fNextCharPos), fNextCharPos == start))
        ++fNextCharPos;
    aParameter = fInput.mid(start, fNextCharPos - start);
    if (quoted) {
        if (charAt(fNextCharPos) != QLatin1Char('"'))
            return false;
        ++fNextCharPos;
    }
    // Trailing spaces are consumed so that the caller finds "," or ")" right at the scan position.
    skipSpaces();
    return true;
}

} // namespace vt
