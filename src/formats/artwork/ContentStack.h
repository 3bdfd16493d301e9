// TContentStack: the scanner of PostScript-style drawing text (PDF content
// streams, EPS and Illustrator bodies). It reads up to the next operator,
// keeps the numbers before it on an operand stack of 48 and classifies the
// operator by one table that covers the PDF content operators and the
// PostScript and Illustrator path operators.
#pragma once

#include <QByteArray>
#include <array>

namespace vt {

enum class TOperatorType {
    otUnknown,
    otNotSupported,
    otBeginTextObject,
    otEndTextObject,
    otDo,
    otsh,
    otClip,
    otGraphicsStateSave,
    otGraphicsStateRestore,
    otGraphicsStateOther,
    otColorOther,
    otMarkedContentOther,
    otTranslate,
    otScale,
    otRotate,
    otConcat,
    otRectangle,
    otMove,
    otLine,
    otCurve,
    otRCurve,
    otCurveV,
    otCurveY,
    otClosePath,
    otFillPath,
    otPathPaintingOther
};

// The type of an operator as written (case-sensitive); "C" is a relative
// curve in Illustrator's procedure set that says so.
TOperatorType ClassifyOperator(const QByteArray &aOperator, bool aRelativeCurve);

class TContentStack {
public:
    static constexpr int kCapacity = 48;

    explicit TContentStack(bool aRelativeCurve) : fRelativeCurve(aRelativeCurve) {}

    // Operands cleared, cursor to the first byte; the data is not copied and
    // must outlive the scan.
    void SetStream(const QByteArray &aStream);
    void Clear() { fCount = 0; }
    bool EndOfStream() const { return fOffset >= fStream->size(); }
    // A full stack is emptied instead, and the value dropped.
    void Push(double aValue);
    // 0 when the stack is empty.
    double Pop();
    int NumberOfItems() const { return fCount; }
    // True when an operator was found; its operands are on the stack.
    bool GoToNextOperator();
    const QByteArray &TheOperator() const { return fOperator; }
    TOperatorType TheOperatorType() const { return fOperatorType; }

private:
    char nextChar() { return (*fStream)[fOffset++]; }
    void leftTrim();
    // True when the token was an operator.
    bool classifyToken(QByteArray &aToken);
    void skipComment();
    void skipString();
    void skipName();
    void skipAngle();

    const QByteArray *fStream = nullptr;
    qsizetype fOffset = 0;
    std::array<double, kCapacity> fItems{};
    int fCount = 0;
    QByteArray fOperator;
    TOperatorType fOperatorType = TOperatorType::otUnknown;
    bool fRelativeCurve;
};

} // namespace vt
