/*
 * Splits a page description stream into operators and their numeric operands. GoToNextOperator
 * reads on from fOffset, pushes each number it meets and stops at the first operator, whose text
 * and type it stores. The caller then pops the operands, last one first, before asking for the
 * next operator, because each call starts with an empty stack. Comments, strings, names and angle
 * bracket data are skipped without leaving operands.
 */
#include "formats/artwork/ContentStack.h"

#include "formats/artwork/PDFUnit.h"
#include "framework/ValueFormat.h"

#include <QHash>

namespace vt {

namespace {

const QHash<QByteArray, TOperatorType> &operatorTable()
{
    using enum TOperatorType;
    static const QHash<QByteArray, TOperatorType> table = [] {
        QHash<QByteArray, TOperatorType> t;
        const auto add = [&t](std::initializer_list<const char *> aNames, TOperatorType aType) {
            for (const char *name : aNames)
                t.insert(name, aType);
        };
        add({"BT"}, otBeginTextObject);
        add({"ET"}, otEndTextObject);
        add({"Do"}, otDo);
        add({"sh"}, otsh);
        add({"clp", "W", "W*"}, otClip);
        add({"q", "gsave"}, otGraphicsStateSave);
        add({"Q", "grestore"}, otGraphicsStateRestore);
        add({"w", "J", "j", "M", "d", "ri", "i", "gs"}, otGraphicsStateOther);
        add({"CS", "cs", "SC", "SCN", "sc", "scn", "G", "g", "RG", "rg", "K", "k"}, otColorOther);
        add({"MP", "DP", "BMC", "BDC", "EMC"}, otMarkedContentOther);
        add({"translate"}, otTranslate);
        add({"scale"}, otScale);
        add({"rotate"}, otRotate);
        add({"cm", "concat"}, otConcat);
        add({"re"}, otRectangle);
        add({"m", "mo", "moveto"}, otMove);
        add({"l", "L", "li", "lineto"}, otLine);
        add({"c", "cv", "curveto"}, otCurve);
        add({"rcurveto"}, otRCurve);
        add({"v", "V"}, otCurveV);
        add({"y", "Y"}, otCurveY);
        add({"h", "cp", "closepath"}, otClosePath);
        // Stroking, filling and doing both share one type; only the text in fOperator still tells
        // them apart.
        add({"s", "S", "stroke", "f", "F", "f*", "B", "B*", "b", "b*"}, otFillPath);
        add({"n"}, otPathPaintingOther);
        return t;
    }();
    return table;
}

bool startsOperator(char aFirst)
{
    const char c = char(std::tolower(quint8(aFirst)));
    return (c >= 'a' && c <= 'z') || c == '"' || c == '\'' || c == '*' || c == '@' || c == '_';
}

} // namespace

// Operator names are case sensitive. "C" is missing from the table because its meaning depends on
// aRelativeCurve; a name found in neither place gives otNotSupported.
TOperatorType ClassifyOperator(const QByteArray &aOperator, bool aRelativeCurve)
{
    if (aOperator == "C")
        return aRelativeCurve ? TOperatorType::otRCurve : TOperatorType::otCurve;
    return operatorTable().value(aOperator, TOperatorType::otNotSupported);
}

void TContentStack::SetStream(const QByteArray &aStream)
{
    // Only the address is kept, so the byte array must outlive the scanning.
    fStream = &aStream;
    fOffset = 0;
    Clear();
}

// A push onto a full stack drops everything, the new value included, and the next number starts
// again from empty.
void TContentStack::Push(double aValue)
{
    if (fCount == kCapacity) {
        Clear();
        return;
    }
    fItems[size_t(fCount++)] = aValue;
}

// Missing operands read as 0, so an operator with too few of them still gets values.
double TContentStack::Pop()
{
    return fCount == 0 ? 0 : fItems[size_t(--fCount)];
}

void TContentStack::leftTrim()
{
    while (!EndOfStream() && ((*fStream)[fOffset] == '\n' || (*fStream)[fOffset] == '\r' || (*fStream)[fOffset] == ' '))
        ++fOffset;
}

// Returns true only for an operator. A number is pushed and gives false: "10 20 m" pushes 10 and
// 20, then m ends the scan and Pop yields 20 before 10. The token is emptied in every case, ready
// for the next characters.
bool TContentStack::classifyToken(QByteArray &aToken)
{
    qsizetype first = 0, last = aToken.size();
    while (first < last && quint8(aToken[first]) <= 32)
        ++first;
    while (last > first && quint8(aToken[last - 1]) <= 32)
        --last;
    const QByteArray token = aToken.mid(first, last - first);
    aToken.clear();
    if (token.isEmpty())
        return false;
    if (startsOperator(token[0])) {
        fOperator = token;
        fOperatorType = ClassifyOperator(token, fRelativeCurve);
        return true;
    }
    double value = 0;
    // Anything else that is no number is dropped.
    if (TryStrToFloatInvariant(QString::fromLatin1(token), value))
        Push(value);
    return false;
}

// The rest of the line; binary sections announced in a "%%BeginBinary"
// comment are skipped up to their "%%EndBinary" line.
void TContentStack::skipComment()
{
    const qsizetype start = fOffset;
    while (!EndOfStream() && (*fStream)[fOffset] != '\n' && (*fStream)[fOffset] != '\r')
        ++fOffset;
    // The first percent sign is already consumed, so start lies on the second one of a "%%"
    // comment.
    if (!PDFUnit::StartsAt(*fStream, start, "%BeginBinary"))
        return;
    while (!EndOfStream()) {
        // Steps over the line break where the last scan stopped; without it the loop would stay on
        // the same spot.
        leftTrim();
        const qsizetype line = fOffset;
        while (!EndOfStream() && (*fStream)[fOffset] != '\n' && (*fStream)[fOffset] != '\r')
            ++fOffset;
        const qsizetype percent = fStream->indexOf('%', line);
        if (percent >= 0 && percent < fOffset && PDFUnit::StartsAt(*fStream, percent + 1, "%EndBinary"))
            return;
    }
}

void TContentStack::skipString()
{
    while (!EndOfStream()) {
        const char c = nextChar();
        // An escaped character is passed over, so the parenthesis in "\)" does not end the string.
        if (c == '\\' && !EndOfStream())
            ++fOffset;
        else if (c == ')')
            return;
    }
}

void TContentStack::skipName()
{
    while (!EndOfStream() && !PDFUnit::IsWhitespace(nextChar())) {
    }
}

void TContentStack::skipAngle()
{
    if (EndOfStream())
        return;
    if ((*fStream)[fOffset] == '>') {
        ++fOffset;
        return;
    }
    const bool ascii85 = (*fStream)[fOffset] == '~';
    // The search for "~>" begins after the opening tilde, so that "<~>" is not taken as already
    // closed. Without an end mark the rest of the stream is skipped.
    const qsizetype end = fStream->indexOf(ascii85 ? "~>" : ">", fOffset + (ascii85 ? 1 : 0));
    fOffset = end < 0 ? fStream->size() : end + (ascii85 ? 2 : 1);
}

bool TContentStack::GoToNextOperator()
{
    Clear();
    leftTrim();
    fOperator.clear();
    QByteArray token;
    while (!EndOfStream()) {
        const char c = nextChar();
        if (PDFUnit::IsWhitespace(c)) {
            if (classifyToken(token))
                return true;
            continue;
        }
        if (!PDFUnit::IsDelimiter(c)) {
            token.append(c);
            continue;
        }
        // An operator the delimiter ends keeps its operands: the delimiter
        // is handled by the next scan.
        if (classifyToken(token)) {
            --fOffset;
            return true;
        }
        switch (c) {
        case '%':
            skipComment();
            break;
        case '(':
            skipString();
            break;
        case '/':
            skipName();
            break;
        case '<':
            skipAngle();
            break;
        case '[':
            // Numbers before an array are dropped, those inside and after it stay: "[3 2] 0 d"
            // reaches d with 3, 2 and 0.
            Clear();
            break;
        default:
            break;
        }
    }
    // The last token may end with the stream instead of a space or delimiter; false means that no
    // operator is left.
    return classifyToken(token);
}

} // namespace vt
