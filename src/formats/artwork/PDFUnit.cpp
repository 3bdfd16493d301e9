/*
 * Reads the small pieces of PDF and PostScript text, such as numbers, names, strings and object
 * references, from a byte array. The readers take the position by reference and move it past what
 * they have read, so that calls chain from one piece to the next. Those that can fail leave the
 * position where it was when they do, and a caller can try another reading at the same place.
 * FindKey is different: it moves the position to the key, or to where the search ended.
 */
#include "formats/artwork/PDFUnit.h"

#include <algorithm>
#include <limits>

namespace vt::PDFUnit {

bool StartsAt(const QByteArray &aData, qsizetype aPos, QByteArrayView aText)
{
    // sliced must not get a position outside the data, so the range is tested first. A position at
    // the very end is valid and matches no text but an empty one.
    return aPos >= 0 && aPos <= aData.size() && QByteArrayView(aData).sliced(aPos).startsWith(aText);
}

bool IsWhitespace(char aByte)
{
    return aByte == 0 || aByte == 9 || aByte == 10 || aByte == 12 || aByte == 13 || aByte == 32;
}

bool SkipWhitespace(const QByteArray &aData, qsizetype &aPos)
{
    const qsizetype start = aPos;
    while (aPos < aData.size() && IsWhitespace(aData[aPos]))
        ++aPos;
    return aPos > start;
}

bool ReadNumber(const QByteArray &aData, qsizetype &aPos, TNumberToken &aNumber)
{
    qsizetype pos = aPos;
    const bool negative = pos < aData.size() && aData[pos] == '-';
    if (negative)
        ++pos;
    const qsizetype first = pos;
    qsizetype lastPeriod = -1;
    while (pos < aData.size() && ((aData[pos] >= '0' && aData[pos] <= '9') || aData[pos] == '.')) {
        if (aData[pos] == '.')
            lastPeriod = pos;
        ++pos;
    }
    // Refuses a lone "-" and a period at the end, as in "5.", while ".5" is read.
    if (pos == first || lastPeriod == pos - 1)
        return false;
    const QByteArray token = aData.mid(first, pos - first);
    aNumber = TNumberToken{};
    if (lastPeriod < 0) {
        // Digit runs beyond 64 bits are no offsets or counts any file can
        // mean; they saturate instead of wrapping.
        qint64 value = 0;
        for (char c : token)
            value = value > (std::numeric_limits<qint64>::max() - 9) / 10 ? std::numeric_limits<qint64>::max()
                                                                         : value * 10 + (c - '0');
        aNumber.ValueAsInteger = negative ? -value : value;
    } else {
        aNumber.IsInteger = false;
        // A token with several periods reads up to its second one.
        const qsizetype second = token.indexOf('.', token.indexOf('.') + 1);
        // "1.2.3" has its second period at index 3, so "1.2" is converted, yet aPos moves past the
        // whole token.
        const double value = (second < 0 ? token : token.left(second)).toDouble();
        aNumber.ValueAsReal = negative ? -value : value;
    }
    aPos = pos;
    return true;
}

QByteArray ReadToken(const QByteArray &aData, qsizetype &aPos, qsizetype aMaximumLength)
{
    const qsizetype start = aPos;
    // Blanks, control bytes and bytes above 126 end the token; delimiters do not, unlike in
    // ReadName.
    while (aPos < aData.size() && aData[aPos] >= 33 && aData[aPos] <= 126 &&
           (aMaximumLength < 0 || aPos - start < aMaximumLength))
        ++aPos;
    return aData.mid(start, aPos - start);
}

qsizetype FindText(const QByteArray &aData, qsizetype aStart, const QByteArray &aText, TSearchDirection aDirection)
{
    if (aDirection == TSearchDirection::Forward)
        return aData.indexOf(aText, std::max<qsizetype>(0, aStart));
    // The last position where aText still fits. A negative start is turned away because Qt would
    // count it from the end of the data.
    const qsizetype last = aData.size() - aText.size();
    if (last < 0 || aStart < 0)
        return -1;
    return aData.lastIndexOf(aText, std::min(aStart, last));
}

} // namespace vt::PDFUnit

namespace vt::PDFUnit {

bool ReadInteger(const QByteArray &aData, qsizetype &aPos, qint64 &aValue)
{
    const qsizetype start = aPos;
    qint64 value = 0;
    while (aPos < aData.size() && aData[aPos] >= '0' && aData[aPos] <= '9') {
        // Saturates as ReadNumber does; further digits leave the maximum as it is.
        value = value > (std::numeric_limits<qint64>::max() - 9) / 10 ? std::numeric_limits<qint64>::max()
                                                                     : value * 10 + (aData[aPos] - '0');
        ++aPos;
    }
    if (aPos == start)
        return false;
    aValue = value;
    return true;
}

bool IsDelimiter(char aByte)
{
    switch (aByte) {
    case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

QByteArray ReadName(const QByteArray &aData, qsizetype &aPos)
{
    const qsizetype start = aPos;
    // Stopping at delimiters lets names follow one another without blanks: from "Type/Page" this
    // reads "Type". The name may be empty.
    while (aPos < aData.size() && !IsWhitespace(aData[aPos]) && !IsDelimiter(aData[aPos]))
        ++aPos;
    return aData.mid(start, aPos - start);
}

bool ReadSlashName(const QByteArray &aData, qsizetype &aPos, QByteArray &aName)
{
    if (aPos >= aData.size() || aData[aPos] != '/')
        return false;
    ++aPos;
    aName = ReadName(aData, aPos);
    return true;
}

bool ReadString(const QByteArray &aData, qsizetype &aPos, QByteArray &aString)
{
    if (aPos >= aData.size() || (aData[aPos] != '(' && aData[aPos] != '<'))
        return false;
    const char open = aData[aPos];
    const char close = open == '(' ? ')' : '>';
    const qsizetype start = ++aPos;
    int level = 1;
    // Brackets of the same kind nest: "(a(b)c)" yields "a(b)c", with aPos after the last bracket.
    // Without a closing bracket the rest of the data is taken.
    while (aPos < aData.size()) {
        if (aData[aPos] == open)
            ++level;
        else if (aData[aPos] == close && --level == 0)
            break;
        ++aPos;
    }
    aString = aData.mid(start, aPos - start);
    if (aPos < aData.size())
        ++aPos;
    return true;
}

void SkipComment(const QByteArray &aData, qsizetype &aPos)
{
    while (aPos < aData.size() && aData[aPos] != 0 && aData[aPos] != 10 && aData[aPos] != 13)
        ++aPos;
}

bool FindKey(const QByteArray &aData, qsizetype &aPos, const QByteArray &aKey)
{
    // Counts the open dictionaries, so aPos should stand at or before the outer "<<". In "<</A<</B
    // 1>>/B 2>>" the search for "/B" passes over the inner key at level 2 and stops at the outer
    // one.
    int level = 0;
    while (aPos < aData.size()) {
        if (StartsAt(aData, aPos, "<<")) {
            ++level;
            aPos += 2;
            continue;
        }
        if (StartsAt(aData, aPos, ">>")) {
            if (--level <= 0)
                return false;
            aPos += 2;
            continue;
        }
        if (level < 2 && StartsAt(aData, aPos, aKey))
            return true;
        ++aPos;
    }
    return false;
}

bool ReadReference(const QByteArray &aData, qsizetype &aPos, qint64 &aObject, qint64 &aGeneration)
{
    qsizetype pos = aPos;
    SkipWhitespace(aData, pos);
    // The outputs are written as the numbers are read, so they may have changed although the
    // result is false; aPos has not.
    if (!ReadInteger(aData, pos, aObject) || !SkipWhitespace(aData, pos) || !ReadInteger(aData, pos, aGeneration))
        return false;
    SkipWhitespace(aData, pos);
    if (pos >= aData.size() || aData[pos] != 'R')
        return false;
    aPos = pos + 1;
    return true;
}

bool ReadObjectHeader(const QByteArray &aData, qsizetype &aPos, qint64 &aObject, qint64 &aGeneration)
{
    qsizetype pos = aPos;
    // ReadName takes the whole word, so "obj<<" passes and "object" does not.
    if (!ReadInteger(aData, pos, aObject) || !SkipWhitespace(aData, pos) || !ReadInteger(aData, pos, aGeneration) ||
        !SkipWhitespace(aData, pos) || ReadName(aData, pos) != "obj")
        return false;
    aPos = pos;
    return true;
}

} // namespace vt::PDFUnit
