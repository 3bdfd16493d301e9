// The byte scanners shared by the PDF reader and the EPS reader: each works on
// the bytes of a document and a position it advances, and stops at the end of
// the data whatever the text says.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vt::PDFUnit {

// A number token: an optional "-", then digits and periods.
struct TNumberToken {
    bool IsInteger = true;
    qint64 ValueAsInteger = 0;
    double ValueAsReal = 0;

    double Value() const { return IsInteger ? double(ValueAsInteger) : ValueAsReal; }
};

// Whether aText stands at the position.
bool StartsAt(const QByteArray &aData, qsizetype aPos, QByteArrayView aText);
bool IsWhitespace(char aByte);
// True when at least one whitespace byte was skipped.
bool SkipWhitespace(const QByteArray &aData, qsizetype &aPos);
// False (and the position unchanged) when no digit follows the last period.
bool ReadNumber(const QByteArray &aData, qsizetype &aPos, TNumberToken &aNumber);
// The run of bytes 33..126, at most aMaximumLength of them (-1: no limit).
QByteArray ReadToken(const QByteArray &aData, qsizetype &aPos, qsizetype aMaximumLength = -1);

enum class TSearchDirection { Forward, Backward };
// The position of aText at or after aStart (forward) or at or before it
// (backward); -1 when there is none.
qsizetype FindText(const QByteArray &aData, qsizetype aStart, const QByteArray &aText, TSearchDirection aDirection);

// A run of digits as a non-negative integer (saturating).
bool ReadInteger(const QByteArray &aData, qsizetype &aPos, qint64 &aValue);
bool IsDelimiter(char aByte);
// The run up to whitespace or a delimiter; bytes above 127 belong to it.
QByteArray ReadName(const QByteArray &aData, qsizetype &aPos);
// "/" and such a run; false when no slash stands at the position.
bool ReadSlashName(const QByteArray &aData, qsizetype &aPos, QByteArray &aName);
// At "(" or "<": the raw bytes up to the matching bracket of that kind,
// nested pairs counted, escapes and hexadecimal digits left as they are.
bool ReadString(const QByteArray &aData, qsizetype &aPos, QByteArray &aString);
// At "%": to the next byte 0, 10 or 13.
void SkipComment(const QByteArray &aData, qsizetype &aPos);
// Forward to the key inside the outermost dictionary (or before it); false
// when the dictionary ends first.
bool FindKey(const QByteArray &aData, qsizetype &aPos, const QByteArray &aKey);
// Whitespace, integer, whitespace, integer, whitespace, "R".
bool ReadReference(const QByteArray &aData, qsizetype &aPos, qint64 &aObject, qint64 &aGeneration);
// Integer, whitespace, integer, whitespace, "obj".
bool ReadObjectHeader(const QByteArray &aData, qsizetype &aPos, qint64 &aObject, qint64 &aGeneration);

} // namespace vt::PDFUnit
