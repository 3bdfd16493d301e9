// Character ranges: the OS/2 Unicode-range and code-page bits of the font's
// character map.
#include "document/FontContainer.h"

#include "model/vocabulary/CodePagesUnit.h"

namespace vt {

namespace {

struct TUnicodeRangeRow {
    int Bit;
    qint64 First;
    qint64 Last;
};

const TUnicodeRangeRow kUnicodeRangeRows[] = {
#include "model/vocabulary/generated/OS2UnicodeRanges.inc"
};

// Bits set when a single character lies in their ranges: non-plane 0,
// the private use area, the private use planes.
constexpr int kBitNonPlane0 = 57;
constexpr int kBitPrivateUse = 60;
constexpr int kBitPrivateUsePlanes = 90;

void SetBit(TUnicodeRanges &aRanges, int aBit)
{
    quint32 *words[] = {&aRanges.Range1, &aRanges.Range2, &aRanges.Range3, &aRanges.Range4};
    *words[aBit / 32] |= quint32(1) << (aBit % 32);
}

} // namespace

TUnicodeRanges TFontContainer::CalculatedUnicodeRanges() const
{
    TUnicodeRanges ranges;
    const auto anyIn = [this](qint64 aFirst, qint64 aLast) {
        int index = 0;
        Characters().Find(aFirst, index);
        return index < Characters().Count() && Characters().GetItem(index)->Codepoint() <= aLast;
    };
    // A symbol font's characters sit in the private use area only; of the
    // table of its OS/2 version 1 that leaves the presence bit.
    if (fIsSymbol) {
        if (anyIn(0xE000, 0xF8FF))
            SetBit(ranges, kBitPrivateUse);
        return ranges;
    }
    for (const TUnicodeRangeRow &row : kUnicodeRangeRows) {
        if (row.Bit == kBitNonPlane0 || row.Bit == kBitPrivateUse || row.Bit == kBitPrivateUsePlanes)
            continue;
        if (SupportsCharacterRange(row.First, row.Last))
            SetBit(ranges, row.Bit);
    }
    if (anyIn(0x10000, 0x10FFFF))
        SetBit(ranges, kBitNonPlane0);
    if (anyIn(0xE000, 0xF8FF))
        SetBit(ranges, kBitPrivateUse);
    if (anyIn(0xF0000, 0x10FFFF))
        SetBit(ranges, kBitPrivateUsePlanes);
    // The mathematical operators (bit 38) are claimed only together with
    // Greek (bit 7): a few operators alone do not make a font for them.
    if ((ranges.Range2 & (1u << 6)) != 0 && (ranges.Range1 & (1u << 7)) == 0)
        ranges.Range2 &= ~(1u << 6);
    return ranges;
}

void TFontContainer::AutoCalcCharRanges()
{
    const TUnicodeRanges ranges = CalculatedUnicodeRanges();
    fGlobalMetrics.SetUnicodeRange1(ranges.Range1);
    fGlobalMetrics.SetUnicodeRange2(ranges.Range2);
    fGlobalMetrics.SetUnicodeRange3(ranges.Range3);
    fGlobalMetrics.SetUnicodeRange4(ranges.Range4);
    if (!GlobalCodePages)
        return;
    fGlobalMetrics.SetCodePageRange1(GlobalCodePages->CalculatedCodePageRange1(*this, fGlobalMetrics.CodePageRange1()));
    fGlobalMetrics.SetCodePageRange2(GlobalCodePages->CalculatedCodePageRange2(*this));
}

} // namespace vt
