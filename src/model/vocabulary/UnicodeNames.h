// The Unicode character data of "UnicodeData.txt": one TUnicodeMapping per line,
// sorted by code point, with look-up, name search and the canonical two-part
// decompositions (TCanonicals) that the shaping engine composes and
// decomposes with; plus the mark-reordering routines of that engine and the
// test for characters that draw nothing.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

enum class TGeneralCategory {
    gcUppercaseLetter, gcLowercaseLetter, gcTitlecaseLetter, gcModifierLetter, gcOtherLetter,
    gcNonspacingMark, gcSpacingMark, gcEnclosingMark,
    gcDecimalNumber, gcLetterNumber, gcOtherNumber,
    gcConnectorPunctuation, gcDashPunctuation, gcOpenPunctuation, gcClosePunctuation,
    gcInitialPunctuation, gcFinalPunctuation, gcOtherPunctuation,
    gcMathSymbol, gcCurrencySymbol, gcModifierSymbol, gcOtherSymbol,
    gcSpaceSeparator, gcLineSeparator, gcParagraphSeparator,
    gcControl, gcFormat, gcSurrogate, gcPrivateUse, gcUnassigned
};
using enum TGeneralCategory;

enum class TBidiClass {
    bcUnknown, bcLeftToRight, bcRightToLeft, bcArabicLetter, bcEuropeanNumber, bcEuropeanSeparator,
    bcEuropeanTerminator, bcArabicNumber, bcCommonSeparator, bcNonspacingMark, bcBoundaryNeutral,
    bcParagraphSeparator, bcSegmentSeparator, bcWhiteSpace, bcOtherNeutral, bcLeftToRightEmbedding,
    bcLeftToRightOverride, bcRightToLeftEmbedding, bcRightToLeftOverride, bcPopDirectionalFormat,
    bcLeftToRightIsolate, bcRightToLeftIsolate, bcFirstStrongIsolate, bcPopDirectionalIsolate
};
using enum TBidiClass;

enum class TDecompositionType {
    dtNone, dtCanonical, dtFont, dtNoBreak, dtInitial, dtMedial, dtFinal, dtIsolated, dtCircle,
    dtSuperscript, dtSubscript, dtVertical, dtWide, dtNarrow, dtSmall, dtSquare, dtFraction, dtCompatibility
};
using enum TDecompositionType;

// The two-letter General_Category code ("Lu") and the description the program shows.
QString GeneralCategoryCode(TGeneralCategory aCategory);
QString GeneralCategoryDescription(TGeneralCategory aCategory);
// An unknown code gives gcUnassigned.
TGeneralCategory GeneralCategoryFromCode(QStringView aCode);
// The Bidi_Class code ("AL"); empty for bcUnknown. An unknown code gives bcUnknown.
QString BidiClassCode(TBidiClass aClass);
TBidiClass BidiClassFromCode(QStringView aCode);
// The tag of a decomposition type ("<super>"); empty for dtNone and dtCanonical.
QString DecompositionTypeTag(TDecompositionType aType);

// One character of the Unicode data.
class TUnicodeMapping {
public:
    qint32 UnicodeValue = 0;
    QString UnicodeName;
    qint32 CanonicalCombiningClass = 0;
    TGeneralCategory GeneralCategory = gcUnassigned;
    TBidiClass BidiClass = bcUnknown;
    TDecompositionType DecompositionType = dtNone;
    qint32 DecompositionMapping1 = 0;
    qint32 DecompositionMapping2 = 0;
    qint32 DecompositionMapping3 = 0;
    qint32 DecompositionMapping4 = 0;
    qint32 UppercaseMapping = -1;
    qint32 LowercaseMapping = -1;

    bool IsControl() const { return GeneralCategory == gcControl; }
    bool IsLowerCase() const { return GeneralCategory == gcLowercaseLetter; }
    bool RequiresZeroAW() const { return GeneralCategory == gcNonspacingMark; }
    // Letters, spacing marks, numbers, most punctuation, symbols and spaces must
    // have an advance width; Lm, Mn, Me, Po, Sk and the separators and others need not.
    bool RequiresPositiveAW() const;
};

// A character and the first two code points of its canonical decomposition.
class TCanonical {
public:
    TCanonical(qint32 aUnicodeValue, qint32 aMapping1, qint32 aMapping2)
        : fUnicodeValue(aUnicodeValue), fDecompositionMapping1(aMapping1), fDecompositionMapping2(aMapping2) {}
    qint32 UnicodeValue() const { return fUnicodeValue; }
    qint32 DecompositionMapping1() const { return fDecompositionMapping1; }
    qint32 DecompositionMapping2() const { return fDecompositionMapping2; }

private:
    qint32 fUnicodeValue;
    qint32 fDecompositionMapping1;
    qint32 fDecompositionMapping2;
};

// The canonical pairs in code-point order.
class TCanonicals {
public:
    void Clear();
    void Add(qint32 aUnicodeValue, qint32 aMapping1, qint32 aMapping2);
    int Count() const { return int(fItems.size()); }
    const TCanonical *Item(int aIndex) const { return fItems.at(aIndex).get(); }
    // The first pair of the character, or none.
    const TCanonical *ByCodePoint(qint32 aCodePoint) const;
    // The first pair that decomposes into the two code points, or none.
    const TCanonical *Find(qint32 aDecompositionMapping1, qint32 aDecompositionMapping2) const;

private:
    std::vector<std::unique_ptr<TCanonical>> fItems;
    QHash<qint32, int> fByCodePoint;   // first index of each character
    QHash<quint64, int> fByMapping;    // first index of each pair of code points
};

class TUnicodeNames {
public:
    TUnicodeNames();
    ~TUnicodeNames();
    TUnicodeNames(const TUnicodeNames &) = delete;
    TUnicodeNames &operator=(const TUnicodeNames &) = delete;

    void Clear();
    int Count() const { return int(fItems.size()); }
    const TUnicodeMapping *Item(int aIndex) const { return fItems.at(aIndex).get(); }
    TCanonicals &Canonicals() { return *fCanonicals; }
    const TCanonicals &Canonicals() const { return *fCanonicals; }

    // A missing or unreadable file leaves the list empty.
    void LoadFromFile(const QString &Filename);
    void LoadFromStream(QIODevice &fsData);
    void LoadFromBytes(const QByteArray &aData);

    const TUnicodeMapping *GetUnicodeCodePointInfo(qint64 Index) const;
    QString GetUnicode(qint64 Index) const;
    QString GetCharacterDescription(qint64 aCharMapping, bool aIsSymbol) const;
    QString GetCharacterGeneralCategory(qint64 aCharMapping, bool aIsSymbol) const;
    int SearchPartOfName(const QString &SearchString, qint64 PreviousUnicodeValue, bool MatchCase,
                         bool FindWholeWordsOnly, bool SearchBackward) const;

private:
    void ParseLine(const char *aBegin, const char *aEnd);

    std::vector<std::unique_ptr<TUnicodeMapping>> fItems;
    std::unique_ptr<TCanonicals> fCanonicals;
};

// The process-wide instance; the reference-data module creates, loads and owns it.
extern TUnicodeNames *GlobalUnicodeNames;

// Characters that draw nothing (spaces, controls, format characters, joiners,
// variation selectors); their glyphs are not reported as missing an outline.
// The category test uses the given data, or GlobalUnicodeNames.
bool IsNonVisualChar(qint32 aCodePoint, const TUnicodeNames *aNames);
bool IsNonVisualChar(qint32 aCodePoint);

// The canonical combining class of a code point in the given data (or
// GlobalUnicodeNames); -1 when the data has no entry for it.
qint32 CombiningClassOf(qint32 aCodePoint, const TUnicodeNames *aNames);

// Mark ordering of a cluster: a list of entries with the code point in Value
// and its position before reordering in Index (a TStableIntegerList).
//
// NFCReorder: a stable sort by canonical combining class, class 0 first;
// entries of equal class, and entries without Unicode data, keep their order.
template <class TList>
void NFCReorder(TList &aList, const TUnicodeNames *aNames = nullptr)
{
    auto before = [&](const auto &a, const auto &b) {
        const qint32 ca = CombiningClassOf(a.Value, aNames), cb = CombiningClassOf(b.Value, aNames);
        if (ca >= 0 && cb >= 0 && ca != cb)
            return ca < cb;
        return a.Index < b.Index;
    };
    // Insertion sort: clusters are short, and the comparison is not a strict
    // ordering once entries without data take part.
    for (qsizetype i = 1; i < aList.size(); ++i) {
        auto entry = aList[i];
        qsizetype j = i;
        while (j > 0 && before(entry, aList[j - 1])) {
            aList[j] = aList[j - 1];
            --j;
        }
        aList[j] = entry;
    }
}

// Whether a code point is one of the Arabic modifier combining marks that
// are moved to the front of their class.
bool IsArabicModifierCombiningMark(qint32 aCodePoint);

// ReorderArabicMarks, on a non-empty cluster whose first entry is the base:
// shadda (class 33) first, then the modifier combining marks of classes 230
// and 220 ahead of the other marks; the base stays in front with Index -1.
template <class TList>
void ReorderArabicMarks(TList &aList, const TUnicodeNames *aNames = nullptr)
{
    if (aList.isEmpty())
        return;
    auto base = aList.takeFirst();

    // Shadda first, keeping the order of several.
    TList shaddas, others;
    for (const auto &mark : aList)
        (CombiningClassOf(mark.Value, aNames) == 33 ? shaddas : others).append(mark);
    aList = shaddas + others;

    for (const qint32 cls : {230, 220}) {
        qsizetype target = 0;
        bool armed = true;
        for (qsizetype i = 0; i < aList.size(); ++i) {
            const qint32 cc = CombiningClassOf(aList[i].Value, aNames);
            if (cc != cls) {
                target = 0;
                armed = true;
            } else if (armed) {
                if (IsArabicModifierCombiningMark(aList[i].Value)) {
                    aList.move(i, target);
                    ++target;
                } else {
                    armed = false;
                }
            }
        }
    }
    base.Index = -1;
    aList.prepend(base);
}

} // namespace vt
