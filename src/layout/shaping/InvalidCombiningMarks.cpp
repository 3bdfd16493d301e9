/*
 * Holds the mark tables of four scripts and counts how many marks of each class have followed a
 * base. ForScript picks the checker, whose constructor hands its table to the shared base class. A
 * caller resets the checker at a base, adds the marks one by one and asks IsValid after them. The
 * position of a class in its table is also the position of its counter, so reordering a table
 * changes what a counter means.
 */
#include "layout/shaping/InvalidCombiningMarks.h"

#include "model/vocabulary/OpenTypeTags.h"

#include <algorithm>

namespace vt {

namespace {

// Classes in the order of the counters: DIAC1 .. DIAC8.
const std::vector<QList<qint32>> kArabic = {
    {0x064B, 0x064C, 0x064E, 0x064F, 0x0652, 0x0657, 0x0658, 0x06E1},
    {0x064D, 0x0650, 0x0656},
    {0x0651},
    {0x0659, 0x06DF, 0x06E0, 0x06E2, 0x06E4, 0x06E7, 0x06E8, 0x06EB, 0x06EC},
    {0x06E3, 0x06EA, 0x06ED},
    {0x0670},
    {0x0653},
    {0x0654, 0x0655},
};

// DIAC, CANT1 .. CANT10, DAGESH, DOTABV, HOLAM, METEG, PATAH, QAMATS, RAFE, SHINSIN.
const std::vector<QList<qint32>> kHebrew = {
    {0x05BB},
    {0x0599, 0x05A1, 0x05A9, 0x05AE},
    {0x0597, 0x05A8, 0x05AC},
    {0x05A7, 0x05AB},
    {0x0598, 0x059C, 0x059E, 0x059F},
    {0x059D, 0x05A0},
    {0x059B, 0x05A5},
    {0x0591, 0x05A3, 0x05A6},
    {0x0596, 0x05A4, 0x05AA},
    {0x059A, 0x05AD},
    {0x05AF},
    {0x05BC},
    {0x05C4},
    {0x05B9},
    {0x05BD},
    {0x05B7},
    {0x05B8},
    {0x05BF},
    {0x05C1, 0x05C2},
};

// ABOVE1 .. ABOVE4, BELOW1, BELOW2, AM.
const std::vector<QList<qint32>> kThai = {
    {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37},
    {0x0E47, 0x0E4D},
    {0x0E48, 0x0E49, 0x0E4A, 0x0E4B},
    {0x0E4C, 0x0E4E},
    {0x0E38, 0x0E39},
    {0x0E3A},
    {0x0E33},
};

// ABOVE1, ABOVE2, BELOW1, BELOW2.
const std::vector<QList<qint32>> kLao = {
    {0x0EB1, 0x0EB4, 0x0EB5, 0x0EB6, 0x0EB7, 0x0EBB, 0x0ECD},
    {0x0EC8, 0x0EC9, 0x0ECA, 0x0ECB, 0x0ECC},
    {0x0EBC},
    {0x0EB8, 0x0EB9},
};

} // namespace

// The table is held by reference, so it has to outlive the checker; the constants above do. Each
// class gets one counter, starting at zero.
TAbstractInvalidCombiningMarks::TAbstractInvalidCombiningMarks(const TMarkClasses &aClasses)
    : fClasses(aClasses), fCounters(aClasses.size(), 0)
{
}

void TAbstractInvalidCombiningMarks::Reset()
{
    std::fill(fCounters.begin(), fCounters.end(), 0);
}

void TAbstractInvalidCombiningMarks::AddMark(qint32 aCodepoint)
{
    for (size_t i = 0; i < fClasses.size(); ++i) {
        if (fClasses[i].contains(aCodepoint)) {
            ++fCounters[i];
            return;
        }
    }
}

bool TAbstractInvalidCombiningMarks::IsValid() const
{
    // Thai 0E34 and 0E48 are in different classes and pass; 0E48 and 0E49 share one, whose counter
    // reaches 2 and fails. Counts only grow, so a failed check stays failed until Reset.
    return std::all_of(fCounters.begin(), fCounters.end(), [](int aCount) { return aCount < 2; });
}

std::unique_ptr<TAbstractInvalidCombiningMarks> TAbstractInvalidCombiningMarks::ForScript(quint32 aScript)
{
    // The tag has four characters, so Lao needs its trailing space to match. Callers must handle
    // the null result.
    switch (aScript) {
    case TagSignature('a', 'r', 'a', 'b'):
        return std::make_unique<TInvalidCombiningMarksArabic>();
    case TagSignature('h', 'e', 'b', 'r'):
        return std::make_unique<TInvalidCombiningMarksHebrew>();
    case TagSignature('t', 'h', 'a', 'i'):
        return std::make_unique<TInvalidCombiningMarksThai>();
    case TagSignature('l', 'a', 'o', ' '):
        return std::make_unique<TInvalidCombiningMarksLao>();
    default:
        return nullptr;
    }
}

TInvalidCombiningMarksArabic::TInvalidCombiningMarksArabic() : TAbstractInvalidCombiningMarks(kArabic) {}

bool TInvalidCombiningMarksArabic::IsValid() const
{
    // A vowel above and a vowel below on one letter do not combine.
    return TAbstractInvalidCombiningMarks::IsValid() && !(fCounters[0] > 0 && fCounters[1] > 0);
}

TInvalidCombiningMarksHebrew::TInvalidCombiningMarksHebrew() : TAbstractInvalidCombiningMarks(kHebrew) {}
TInvalidCombiningMarksThai::TInvalidCombiningMarksThai() : TAbstractInvalidCombiningMarks(kThai) {}
TInvalidCombiningMarksLao::TInvalidCombiningMarksLao() : TAbstractInvalidCombiningMarks(kLao) {}

} // namespace vt
