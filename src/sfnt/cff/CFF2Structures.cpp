/*
 * Parses the building blocks of a CFF2 table: indexes of variable-length items, dictionaries and
 * the map from glyphs to font dictionaries. TDICT pushes operands on its stack until an operator
 * arrives, then calls the virtual ProcessOperator, where each kind of dictionary pops what it
 * needs into its fields. The offsets found this way are only stored; the caller has to seek to
 * them. Malformed input raises an exception.
 */
#include "sfnt/cff/CFF2Structures.h"

#include "sfnt/cff/CFFObject.h"
#include "sfnt/cff/CFFOperators.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt::cff2 {

namespace {

[[noreturn]] void raiseInvalidIndex()
{
    RaiseFontException(QStringLiteral("Invalid CFF2 INDEX"));
}

} // namespace

void TIndex::LoadFromStream(TByteReader &aReader)
{
    fOffsets.clear();
    fData.clear();
    if (!aReader.CanRead(4))
        raiseInvalidIndex();
    const quint32 count = aReader.ReadUInt32();
    // An empty index consists of the count alone, with no offset size or offsets to read.
    if (count == 0) {
        fBias = 107;
        return;
    }
    // The bias lets small signed operands reach more subroutines and depends only on the count:
    // 1239 items give 107, 1240 give 1131, and 33900 give 32768.
    fBias = count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
    const int offSize = aReader.ReadUInt8();
    if (offSize == 0 || offSize > 4)
        RaiseFontException(QStringLiteral("Invalid INDEX OffsetSize"));
    // A 32-bit count is checked against the bytes before anything is reserved.
    if (!aReader.CanRead((qint64(count) + 1) * offSize))
        raiseInvalidIndex();
    // There is one offset more than there are items, because each item ends where the next begins.
    fOffsets.reserve(std::size_t(count) + 1);
    // Offsets count from 1 and may not fall. GetItemInfo relies on this for lengths that are never
    // negative; equal neighbours mark an empty item.
    quint32 previous = 1;
    for (qint64 i = 0; i <= qint64(count); ++i) {
        const quint32 offset = TCFFObject::ReadOffset(aReader, offSize);
        if ((i == 0 && offset != 1) || offset < previous)
            raiseInvalidIndex();
        fOffsets.push_back(offset);
        previous = offset;
    }
    // The last offset is one more than the size of the data, which must be present in full before
    // it is copied.
    if (!aReader.CanRead(qint64(previous) - 1))
        raiseInvalidIndex();
    fData = aReader.ReadBytes(qint64(previous) - 1);
}

void TIndex::GetItemInfo(int aIndex, qint64 &aPosition, qint64 &aLength) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    // Offsets 1, 5, 5, 12 put item 0 at 0 with length 4, leave item 1 empty and put item 2 at 4
    // with length 7.
    aPosition = qint64(fOffsets[std::size_t(aIndex)]) - 1;
    aLength = qint64(fOffsets[std::size_t(aIndex) + 1]) - fOffsets[std::size_t(aIndex)];
}

TDictOperand &TDictStack::push()
{
    if (fNumberOfItems >= Capacity)
        RaiseFontExceptionFmt(QStringLiteral("Stack index out of bounds (%d)"), {fNumberOfItems});
    return fItems[fNumberOfItems++];
}

// The reference points into the stack and holds its value only until the next push, so callers
// read it at once.
TDictOperand &TDictStack::pop()
{
    if (fNumberOfItems <= 0)
        RaiseFontExceptionFmt(QStringLiteral("Stack index out of bounds (%d)"), {fNumberOfItems - 1});
    return fItems[--fNumberOfItems];
}

void TDictStack::Push(qint32 aValue)
{
    // An integer is stored in both forms, so that PopFloat and PullTop can read Real without
    // checking the kind.
    push() = {true, aValue, double(aValue)};
}

void TDictStack::Push(double aValue)
{
    push() = {false, 0, aValue};
}

qint32 TDictStack::PopInteger()
{
    const TDictOperand &operand = pop();
    // Offsets, sizes and indexes must be written as integers; even a real with a whole value is
    // refused.
    if (!operand.IsInteger)
        RaiseFontException(QStringLiteral("Stack contains float, expect Integer"));
    return operand.Integer;
}

double TDictStack::PopFloat()
{
    return pop().Real;
}

void TDictStack::PullTop(int aCount, std::vector<double> &aNumbers)
{
    if (aCount < 0 || aCount > fNumberOfItems)
        RaiseFontExceptionFmt(QStringLiteral("Stack index out of bounds (%d)"), {fNumberOfItems - aCount});
    // The order of pushing is kept: from 1 2 3 4, a count of 3 gives 2 3 4 and leaves 1 on the
    // stack.
    aNumbers.clear();
    for (int i = fNumberOfItems - aCount; i < fNumberOfItems; ++i)
        aNumbers.push_back(fItems[i].Real);
    fNumberOfItems -= aCount;
}

void TDICT::LoadFromStream(TByteReader &aReader, qint64 aSize)
{
    fStack.Clear();
    // The end is fixed from the position at entry, so the reader must already stand at the
    // dictionary.
    const qint64 end = aReader.Position() + aSize;
    while (aReader.Position() < end && !aReader.AtEnd()) {
        const quint8 b0 = aReader.ReadUInt8();
        if (b0 == 28) {
            fStack.Push(qint32(aReader.ReadInt16()));
        } else if (b0 == 29) {
            fStack.Push(aReader.ReadInt32());
        } else if (b0 == 30) {
            bool ok = false;
            QString text;
            // Byte 30 starts a real number packed as decimal digits, whose length is known only
            // once it has been read.
            const double value = TCFFObject::ReadRealText(aReader, ok, text);
            if (!ok)
                RaiseFontException(QStringLiteral("Invalid CFFReal ") + text);
            fStack.Push(value);
        } else if (b0 >= 32 && b0 <= 254) {
            fStack.Push(TCFFObject::ReadInteger(b0, aReader));
        } else {
            const int op = b0 == 12 ? CFFEscape(aReader.ReadUInt8()) : b0;
            // False drops the operands, so those of an ignored operator cannot reach the next one;
            // true leaves them in place.
            if (!ProcessOperator(aReader, op))
                fStack.Clear();
            fNumbers.clear();
        }
    }
}

bool TTopDICT::ProcessOperator(TByteReader & /*aReader*/, int aOperator)
{
    switch (aOperator) {
    case 17:
        fCharStringINDEXOffset = fStack.PopInteger();
        return false;
    case 24:
        fVariationStoreOffset = fStack.PopInteger();
        return false;
    case CFFEscape(7): {
        // The values 0.001 0 0 0.001 0 0 pass; a skew, a shift or unequal scales raise.
        fStack.PullTop(6, fNumbers);
        const std::vector<double> &m = fNumbers;
        // Only a uniform scale is accepted; it is not applied.
        if (!(m[0] > 0 && m[3] == m[0] && m[1] == 0 && m[2] == 0 && m[4] == 0 && m[5] == 0))
            RaiseFontException(QStringLiteral("Invalid matrix"));
        return false;
    }
    case CFFEscape(36):
        fFontDICTINDEXOffset = fStack.PopInteger();
        return false;
    case CFFEscape(37):
        fFontDICTSelectOffset = fStack.PopInteger();
        return false;
    default:
        return false;
    }
}

bool TFontDICT::ProcessOperator(TByteReader & /*aReader*/, int aOperator)
{
    if (aOperator != 18)
        return false;
    // The size is written before the offset, so the offset is on top of the stack and must be
    // popped first.
    fPrivateDICTOffset = fStack.PopInteger();
    fPrivateDICTSize = fStack.PopInteger();
    return false;
}

bool TPrivateDICT::ProcessOperator(TByteReader & /*aReader*/, int aOperator)
{
    switch (aOperator) {
    case 19:
        fLocalSubrINDEXOffset = fStack.PopInteger();
        return false;
    case 22:
        // Charstrings start with this index unless they select another themselves.
        fVariationStoreIndex = fStack.PopInteger();
        return false;
    case 6: case 7: case 8: case 9: case 10: case 11: case 23:
    case CFFEscape(9): case CFFEscape(10): case CFFEscape(11): case CFFEscape(12): case CFFEscape(13):
    case CFFEscape(17): case CFFEscape(18):
        // Hint values and their blends are not kept.
        return true;
    default:
        return false;
    }
}

void TFontDICTSelect::LoadFromStream(TByteReader &aReader)
{
    fFormat = aReader.ReadUInt8();
    if (fFormat == 0) {
        // Format 0 has one byte per glyph, so the glyph count given to the constructor sets how
        // much is read.
        aReader.Require(fNumGlyphs, 1, "FDSelect");
        for (int i = 0; i < fNumGlyphs; ++i)
            fMappings.push_back(aReader.ReadUInt8());
        return;
    }
    if (fFormat != 3 && fFormat != 4)
        RaiseFontException(QStringLiteral("Invalid FontDICTSelect Format"));
    // Format 4 is format 3 with wider fields: a range takes 4 + 2 bytes instead of 2 + 1.
    const bool wide = fFormat == 4;
    const qint64 count = wide ? aReader.ReadUInt32() : aReader.ReadUInt16();
    aReader.Require(count, wide ? 6 : 3, "FDSelect");
    for (qint64 i = 0; i < count; ++i) {
        const qint64 first = wide ? aReader.ReadUInt32() : aReader.ReadUInt16();
        const int fd = wide ? aReader.ReadUInt16() : aReader.ReadUInt8();
        fRanges.push_back({first, fd});
    }
    // The sentinel is the glyph index just past the last range and so gives that range its end.
    fSentinel = wide ? aReader.ReadUInt32() : aReader.ReadUInt16();
}

int TFontDICTSelect::GetFontDICTIndex(int aGlyph) const
{
    if (fFormat == 0) {
        if (aGlyph >= 0 && aGlyph < int(fMappings.size()))
            return fMappings[std::size_t(aGlyph)];
    } else if (aGlyph >= 0 && aGlyph < fSentinel) {
        // The last range that starts at or before the glyph wins: with starts 0, 10 and 40, glyph
        // 25 falls in the second. Stopping at the first larger start relies on ranges in ascending
        // order. The value stays -1 if even the first range starts after the glyph.
        int found = -1;
        for (const TRange &range : fRanges) {
            if (range.First > aGlyph)
                break;
            found = range.FontDICT;
        }
        if (found < 0)
            RaiseFontException(QStringLiteral("TFontDICTSelect.GetFontDICTIndex failed"));
        return found;
    }
    // Both formats end here for a glyph they do not cover.
    RaiseFontExceptionFmt(QStringLiteral("Glyph index %d out of bounds"), {aGlyph});
}

} // namespace vt::cff2
