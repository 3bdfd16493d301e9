// Glyph-name ranges: a pair of names such as a-z, zero-nine, one.sc-three.sc,
// 001-012, uni0041-uni005A or u1F600-u1F64F read as a range of one of four
// kinds, the names in between generated, a whole text of names and ranges
// expanded into a list, and, the other way round, runs in a list of names
// found so that they can be written as ranges again.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vt {

class TGlyphClass;

enum TLoopType { ltNone, ltChar, ltDigit, ltNumber, ltHex };

struct TLoopInfo {
    TLoopType vLoopType = ltNone;
    // 1 for letters; the number of digits for numbers and hexadecimal codes.
    qint32 vLength = 0;
    // A character code (ltChar), the code of a digit character (ltDigit), a
    // number (ltNumber) or a code point (ltHex).
    qint32 vFirst = -1;
    qint32 vLast = -1;
    // "uni", "u", "$" or "0x" for hexadecimal ranges, else empty.
    QString vBefore;
    // The names' common suffix from their first dot on.
    QString vAfter;

    void Init() { *this = TLoopInfo(); }
    // The range's name for value aValue.
    QString Name(qint32 aValue) const;
};

// A run found in a list: its kind (ltNone: no run) and the index of its last name.
struct TLoopRun {
    TLoopType fKind = ltNone;
    int fLast = -1;
};

// Classifies the pair; answers whether it is a range.
bool DetectLoop(const QString &aFirst, const QString &aLast, TLoopInfo &aInfo);
// "zero" to "nine" for '0' to '9', else empty.
QString DigitName(QChar aChar);
// The code of '0' to '9' for "zero" to "nine" (exact, lower case), else -1.
int DigitFromName(const QString &aName);

// The names of a text into aList, one per item: names are separated by
// blanks, tabs, commas and line breaks; a quoted name may hold any of them,
// a doubled quote inside standing for one quote; "a-c" and "a - c" stand for
// every name of the range; without aRanges they are the one name "a-c". Of
// several names of one glyph (A and uni0041) the first is kept. False when the
// list grew beyond 9,999 names; the names read until then stay in aList.
bool ExpandGlyphRanges(const QString &aStrings, QStringList &aList, bool aRanges = true);
// The lines of aStrings as one text.
bool ExpandGlyphRanges(const QStringList &aStrings, QStringList &aList, bool aRanges = true);

// The longest run of at least three names from aStart that are consecutive
// members of one range.
bool FindRangeRunEnd(const QStringList &aList, int aStart, TLoopRun &aRun);
// The same over the names of a glyph class's glyphs; hexadecimal runs are not
// joined there, as the feature languages expand no hexadecimal ranges.
bool FindRangeRunEnd(const TGlyphClass &aClass, const std::function<QString(int)> &aGlyphName, int aStart,
                     TLoopRun &aRun);
// A glyph class's members as the feature languages write them: each run
// found by FindRangeRunEnd as "first-last", every name as aWrittenName
// writes the glyph.
QStringList GlyphClassMembersWithRanges(const TGlyphClass &aClass, const std::function<QString(int)> &aGlyphName,
                                        const std::function<QString(int)> &aWrittenName);
// The names separated by blanks, runs written as "first-last".
QString CompressToRanges(const QStringList &aList);
// The name as it is written in such a text: quoted (quotes doubled) unless
// it consists of A-Z, a-z, 0-9, '.', '_', '+' and '='.
QString QuoteGlyphName(const QString &aName);

} // namespace vt
