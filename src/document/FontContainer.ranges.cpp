// Character ranges, encoding and glyph definitions: the per-range character
// counts, the OS/2 Unicode-range and code-page bits of the font's character
// map, the switch between a Unicode and a symbol font, and the check of glyph
// definition lines.
#include "document/FontContainer.h"

#include "document/ComplexGlyphName.h"
#include "document/utils.loop.h"
#include "model/vocabulary/CodePagesUnit.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <QRegularExpression>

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

// Bits set when a single character lies in their ranges: non-plane 0
// (versions 2 and later), the private use area, the private use planes
// (versions 3 and later).
constexpr int kBitNonPlane0 = 57;
constexpr int kBitPrivateUse = 60;
constexpr int kBitPrivateUsePlanes = 90;

void SetBit(TUnicodeRanges &aRanges, int aBit)
{
    quint32 *words[] = {&aRanges.Range1, &aRanges.Range2, &aRanges.Range3, &aRanges.Range4};
    *words[aBit / 32] |= quint32(1) << (aBit % 32);
}

} // namespace

TCharRangeInfo TFontContainer::GetCharacterRangeEx(qint64 aCodepointStart, qint64 aCodepointEnd,
                                                  QList<TCharacterContainer *> *aCharacterRange) const
{
    TCharRangeInfo info;
    if (fIsSymbol)
        return info;
    // Control codes never count for a range.
    const int first = CharacterIndexByCodepoint(std::max<qint64>(aCodepointStart, 32), 1);
    const int last = CharacterIndexByCodepoint(aCodepointEnd, 0);
    for (int i = std::max(first, 0); i <= last && i < fCharacters->Count(); ++i) {
        TCharacterContainer *character = fCharacters->GetItem(i);
        if (character->IsUndefined())
            ++info.CountUndefined;
        else
            ++info.CountDefined;
        if (aCharacterRange)
            aCharacterRange->append(character);
    }
    return info;
}

int TFontContainer::CharacterRangeCount(qint64 aCodepointStart, qint64 aCodepointEnd) const
{
    return GetCharacterRangeEx(aCodepointStart, aCodepointEnd, nullptr).CountDefined;
}

int TFontContainer::GetCharacterRange(qint64 aCodepointStart, qint64 aCodepointEnd,
                                      QList<TCharacterContainer *> &aCharacterRange) const
{
    return GetCharacterRangeEx(aCodepointStart, aCodepointEnd, &aCharacterRange).CountDefined;
}

bool TFontContainer::SupportsCharacterRange(qint64 aFirst, qint64 aLast) const
{
    if (aLast < aFirst)
        return false;
    return CharacterRangeCount(aFirst, aLast) >= double(aLast - aFirst + 1) * 0.01;
}

TUnicodeRanges TFontContainer::CalculatedUnicodeRanges() const
{
    TUnicodeRanges ranges;
    const auto anyIn = [this](qint64 aFirst, qint64 aLast) {
        const int index = CharacterIndexByCodepoint(aFirst, 1);
        return index >= 0 && index < fCharacters->Count() && fCharacters->GetItem(index)->Codepoint() <= aLast;
    };
    // A symbol font follows the table of OS/2 version 1, which has neither
    // the non-plane-0 nor the private-use-plane bit; its ranges count no
    // characters, so only the presence bit of the private use area can be set.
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

// Encoding -------------------------------------------------------------------

void TFontContainer::SetIsSymbol(bool aValue)
{
    if (aValue == fIsSymbol)
        return;
    fIsSymbol = aValue;
    fHaveGlyphIndexesChanged = true;
    BeginUpdate();
    try {
        // From the last entry: a removed character leaves the entries before
        // it where they are.
        for (int i = fCharacters->Count() - 1; i >= 0; --i) {
            TCharacterContainer *character = fCharacters->GetItem(i);
            const int codepoint = character->Codepoint() > 0x10FFFF ? -1 : int(character->Codepoint());
            const int converted = aValue ? UnicodeToSymbolCodePoint(codepoint) : SymbolCodePointToUnicode(codepoint);
            if (converted <= 0)
                RemoveCharacter(character);
            else
                character->SetCodepoint(converted);
        }
        fHaveEncodingChanged = true;
        fCharacters->MarkUnsorted();
        fCharacters->RemoveDuplicates();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TFontContainer::convertEncoding(bool aSymbol)
{
    SetIsSymbol(aSymbol);
    TPanose panose;
    panose.FamilyType = aSymbol ? 5 : 2;
    if (aSymbol) {
        panose.Weight = 1;
        panose.Contrast = 1;
    }
    // Class 12 (symbolic), subclass 0.
    const int familyClass = aSymbol ? 0x0C00 : 0;
    for (int i = 0; i < fVarInstances->Count(); ++i) {
        fVarInstances->Items(i)->SetPanose(panose);
        fVarInstances->Items(i)->SetFamilyClass(familyClass);
    }
    AutoCalcCharRanges();
}

void TFontContainer::ConvertToSymbolEx()
{
    convertEncoding(true);
}

void TFontContainer::ConvertToUnicodeEx()
{
    convertEncoding(false);
}

// Glyph definitions ----------------------------------------------------------

int TFontContainer::CheckGlyphDefinitions(QStringList &aStrings, bool aUpdateInput, bool aKeepMissing,
                                          bool aRanges) const
{
    QStringList definitions;
    if (!ExpandGlyphRanges(aStrings, definitions, aRanges) && aUpdateInput)
        aStrings = QStringList{CompressToRanges(definitions)};
    int count = 0;
    for (const QString &line : definitions) {
        const TLigatureDefinition definition(line);
        TGlyphContainer *glyph = nullptr;
        if (definition.fGlyphName.isEmpty() || GlyphByName(definition.fGlyphName, glyph) != aKeepMissing)
            ++count;
    }
    return count;
}

} // namespace vt
