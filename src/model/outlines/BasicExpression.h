// TBasicExpression: one metric expression such as "lsb(o)+10" or
// "min(rsb(n), rsb(o))", parsed and evaluated in one pass. It knows numbers,
// the four arithmetic operators, parentheses and the built-ins min, max, abs
// and round; every other name goes to a callback, which the glyph metrics
// supply. A failure of any kind (syntax, an unanswered name, division by
// zero) makes Process answer false; no message is raised.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vt {

// The metric an expression computes.
enum TExpressionDestination : quint8 { edLSB, edRSB, edAW, edTSB, edBSB, edAH };

enum TExpressionTokenType : quint8 {
    etUnknown, etEOS, etSpace, etComma, etNumber, etCallback, etPlus, etMinus, etMultiply, etDivide, etMin,
    etMax, etAbs, etRound, etLeftParenthesis, etRightParenthesis
};

class TBasicExpression;

// Answers a name the expression does not know: aFunction is empty for a bare
// or quoted name (then aParams holds the name). Set aValid to answer.
using TBasicExpressionCallback =
    std::function<void(TBasicExpression &aSender, TExpressionDestination aDestination, const QString &aFunction,
                       const QStringList &aParams, bool &aValid, double &aValue)>;

class TBasicExpression : public TObjectEx {
public:
    TBasicExpression(TBasicExpressionCallback aCallback, TExpressionDestination aDestination);

    // True when the whole input evaluated; Value then holds the result,
    // rounded to the nearest integer (ties to even).
    bool Process(const QString &aInput);
    int Value() const { return fValue; }
    TExpressionDestination Destination() const { return fDestination; }

private:
    double expression();
    double term();
    double factor();
    double askCallback();
    void expect(TExpressionTokenType aTokenType);
    void nextToken();
    void scanIdentifier();
    void scanFunctionParameters();
    // One parameter run at the scan position; false on a missing closing quote.
    bool scanParameter(QString &aParameter);
    void skipSpaces();
    QChar charAt(int aPos) const;
    void fail() { fFailed = true; }

    TExpressionDestination fDestination;
    TBasicExpressionCallback fCallback;
    QString fInput;
    bool fFailed = false;
    int fValue = 0;
    QString fFunction;
    int fParamCount = 0;
    QStringList fCallbackParams;
    TExpressionTokenType fTokenType = etUnknown;
    double fNumber = 0;
    int fNextCharPos = 0; // 0-based scan position in fInput
    int fTokenStart = 0;
    int fTokenLength = 0;
};

} // namespace vt
