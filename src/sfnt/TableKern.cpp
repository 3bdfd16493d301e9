/*
 * Turns kerning subtables into one flat pair list and back. Loading appends the pairs of each
 * readable subtable in file order, then sorts once and drops repeats; saving sorts again if needed
 * and cuts the list into slices. New pairs go through AddKerningPairNew, which enforces the cap
 * and marks the list unsorted, and fPairsAreSorted lets SortPairs skip work already done. A
 * second, simpler stream format carries the pairs that touch a chosen set of glyphs.
 */
#include "sfnt/TableKern.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QIODevice>

#include <algorithm>

namespace vt {

namespace {

// Version, length and coverage, 16 bits each.
constexpr qint64 kSubtableHeaderSize = 6;
constexpr qint64 kPairSize = 6;

// Value is left out of the comparison, so pairs with the same glyphs count as equal and end up
// side by side after sorting.
bool PairLess(const TKerningPairEx &a, const TKerningPairEx &b)
{
    return a.Left != b.Left ? a.Left < b.Left : a.Right < b.Right;
}

// A mismatch only gives a warning: the search fields are derived from the pair count and play no
// part in reading the pairs.
void CheckSearchValue(const char *aField, int aRead, int aExpected)
{
    if (aRead != aExpected)
        TWarningCollector::AddFmt(QStringLiteral("Integrity: Kern SubtableFormat0 %s not correct (%d should be %d)."),
                                  {aField, aRead, aExpected});
}

} // namespace

TTableKern::TTableKern(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableKern", "kern");
}

void TTableKern::LoadFromStream(TByteReader &aReader)
{
    Clear();
    aReader.Seek(0);
    Version = aReader.ReadUInt16();
    const qint64 nTables = ClampCount(aReader, aReader.ReadUInt16(), kSubtableHeaderSize, "nTables");
    for (qint64 i = 0; i < nTables && !aReader.AtEnd(); ++i) {
        const qint64 start = aReader.Position();
        const int version = aReader.ReadUInt16();
        const qint64 length = aReader.ReadUInt16();
        // The high byte of the coverage word is the format; the flags in the low byte are dropped.
        const int format = aReader.ReadUInt16() >> 8;
        // The length counts from the subtable's first byte, header included. It is the only guide
        // past a skipped format, but for 11000 pairs 14 + 66000 = 66014 is stored as 478, far
        // short of the last pair.
        qint64 end = start + length;
        if (format == 0 && version == 0) {
            ReadFormat0(aReader);
            // A wrapped length ends inside the pairs; the next subtable follows them.
            end = qMax(end, aReader.Position());
        } else if (format == 0) {
            TWarningCollector::AddFmt(QStringLiteral("Unsupported Kern SubtableVersion: FormatType %d SubtableVersion %d."),
                                      {format, version});
        } else if (format == 2) {
            TWarningCollector::AddFmt(QStringLiteral("Unsupported Kern FormatType %d Version %d."), {format, version});
        } else {
            TWarningCollector::AddFmt(QStringLiteral("Unknown Kern FormatType %d Version %d."), {format, version});
        }
        // A length shorter than the header cannot lead to the next subtable.
        if (length < kSubtableHeaderSize) {
            // Nothing is lost when this was the last subtable, so only an earlier one is reported.
            if (i + 1 < nTables)
                ReportRepair("subtable length", QStringLiteral("%1 is shorter than a subtable header; the subtables after it are not read").arg(length));
            break;
        }
        // An end beyond the table is cut to its size, and the AtEnd test then stops the loop.
        aReader.Seek(qMin(end, qint64(aReader.Size())));
    }
    // Runs after the last subtable so that a pair repeated in a different subtable is found too.
    RemoveDuplicates();
}

// The pairs are read from the table, not bounded by the subtable's length: a
// subtable of more than 10920 pairs has a length field that wrapped.
void TTableKern::ReadFormat0(TByteReader &aReader)
{
    const int nPairsRead = aReader.ReadUInt16();
    // Worked out from the count as stored, before clamping, because the search fields in the file
    // were made for that count.
    const TBinarySearchHeader expected = CalcBinarySearchHeader(nPairsRead, int(kPairSize));
    CheckSearchValue("SearchRange", aReader.ReadUInt16(), expected.searchRange);
    CheckSearchValue("EntrySelector", aReader.ReadUInt16(), expected.entrySelector);
    CheckSearchValue("RangeShift", aReader.ReadUInt16(), expected.rangeShift);
    const qint64 nPairs = ClampCount(aReader, nPairsRead, kPairSize, "nPairs");
    fKerningPairListNew.reserve(size_t(nPairs));
    for (qint64 i = 0; i < nPairs; ++i) {
        // Left and right are read in statements of their own because C++ does not fix the order in
        // which call arguments are evaluated.
        const quint16 left = aReader.ReadUInt16();
        const quint16 right = aReader.ReadUInt16();
        AddKerningPairNew(left, right, aReader.ReadInt16());
    }
}

// A subtable's 16-bit length holds 10920 pairs. More pairs are spread, in
// sorted order, over several format 0 subtables; their pairs are disjoint, so
// a shaper that adds the subtables' values gets the same kerning.
void TTableKern::SaveToStream(TByteWriter &aWriter)
{
    // Sorting must precede the slicing: it puts the pairs of each subtable in the order a binary
    // search needs.
    SortPairs();
    aWriter.WriteUInt16(Version);
    // Rounds up: 25000 pairs give 35919 / 10920 = 3 subtables, of 10920, 10920 and 3160 pairs. An
    // empty list gives 0 subtables and only the table header is written.
    const int nSubtables = (Count() + cMaxPairsPerSubtable - 1) / cMaxPairsPerSubtable;
    aWriter.WriteUInt16(quint16(nSubtables));
    if (nSubtables > 1)
        ReportRepair("nPairs", QStringLiteral("%1 pairs do not fit one subtable; they are written as %2 subtables")
                                   .arg(Count()).arg(nSubtables));
    for (int first = 0; first < Count(); first += cMaxPairsPerSubtable)
        WriteFormat0(aWriter, first, qMin(Count() - first, cMaxPairsPerSubtable));
}

// Expects a sorted list and at most cMaxPairsPerSubtable pairs; beyond that the length would wrap.
void TTableKern::WriteFormat0(TByteWriter &aWriter, int aFirst, int aCount) const
{
    aWriter.WriteUInt16(0);
    // The 14 bytes are the 6-byte header plus the pair count and three search fields. A full
    // subtable takes 14 + 6 * 10920 = 65534 bytes.
    aWriter.WriteUInt16(quint16(14 + kPairSize * aCount));
    // Coverage: format 0 in the high byte, the horizontal flag in the low one.
    aWriter.WriteUInt16(1);
    const TBinarySearchHeader search = CalcBinarySearchHeader(aCount, int(kPairSize));
    aWriter.WriteUInt16(quint16(aCount));
    aWriter.WriteUInt16(search.searchRange);
    aWriter.WriteUInt16(search.entrySelector);
    aWriter.WriteUInt16(search.rangeShift);
    for (int i = aFirst; i < aFirst + aCount; ++i) {
        const TKerningPairEx &pair = fKerningPairListNew[size_t(i)];
        aWriter.WriteUInt16(pair.Left);
        aWriter.WriteUInt16(pair.Right);
        aWriter.WriteInt16(pair.Value);
    }
}

void TTableKern::AddKerningPairNew(quint16 aLeft, quint16 aRight, qint16 aValue)
{
    // The cap also keeps the 16-bit count in SaveKerningPairsToStream from overflowing.
    if (Count() >= cMaxPairs) {
        if (!fCapReported)
            ReportRepair("pairs", QStringLiteral("more than %1 pairs; the rest are left out").arg(cMaxPairs));
        fCapReported = true;
        return;
    }
    fKerningPairListNew.push_back({aLeft, aRight, aValue});
    // Set even if the pair happens to fit the order; the next SortPairs settles it.
    fPairsAreSorted = false;
}

void TTableKern::Clear()
{
    fKerningPairListNew.clear();
    fPairsAreSorted = true;
    // Lets the next load report the cap again.
    fCapReported = false;
}

void TTableKern::Remove(int aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    // Erasing keeps the order of the rest, so fPairsAreSorted stays valid.
    fKerningPairListNew.erase(fKerningPairListNew.begin() + aIndex);
}

int TTableKern::KerningPairIndex(quint16 aLeft, quint16 aRight) const
{
    // A linear scan, since the list may be unsorted at this point. With duplicates present the
    // lowest index is returned.
    for (int i = 0; i < Count(); ++i)
        if (fKerningPairListNew[size_t(i)].Left == aLeft && fKerningPairListNew[size_t(i)].Right == aRight)
            return i;
    return -1;
}

// Stable, so of equal pairs the first read comes first.
void TTableKern::SortPairs()
{
    if (fPairsAreSorted)
        return;
    std::stable_sort(fKerningPairListNew.begin(), fKerningPairListNew.end(), PairLess);
    fPairsAreSorted = true;
}

void TTableKern::RemoveDuplicates()
{
    if (Count() < 2)
        return;
    // Equal pairs must be neighbours, because each pair is compared only with the last one kept.
    // Of (5, 7, -20) read before (5, 7, -40), the value -20 stays.
    SortPairs();
    std::vector<TKerningPairEx> kept;
    kept.reserve(fKerningPairListNew.size());
    for (const TKerningPairEx &pair : fKerningPairListNew) {
        if (!kept.empty() && kept.back().Left == pair.Left && kept.back().Right == pair.Right) {
            TWarningCollector::AddFmt(QStringLiteral("kern table has same kerning pair twice (%d, %d) (or more)."),
                                      {int(pair.Left), int(pair.Right)});
            continue;
        }
        kept.push_back(pair);
    }
    fKerningPairListNew = std::move(kept);
}

void TTableKern::SaveKerningPairsToStream(QIODevice &aStream, const QSet<int> &aSelectedGlyphs) const
{
    const qint64 countAt = aStream.pos();
    // Holds the place of the count, which is known only after filtering. The device must therefore
    // support seeking.
    fdt::WriteUInt16(aStream, 0);
    quint16 written = 0;
    for (auto pair = fKerningPairListNew.rbegin(); pair != fKerningPairListNew.rend(); ++pair) {
        if (!aSelectedGlyphs.contains(pair->Left) && !aSelectedGlyphs.contains(pair->Right))
            continue;
        fdt::WriteUInt16(aStream, pair->Left);
        fdt::WriteUInt16(aStream, pair->Right);
        fdt::WriteInt16(aStream, pair->Value);
        ++written;
    }
    const qint64 end = aStream.pos();
    aStream.seek(countAt);
    fdt::WriteUInt16(aStream, written);
    // Back to the end, so that whatever the caller writes next follows the pairs.
    aStream.seek(end);
}

// Appends to the pairs already held, without clearing, sorting or removing duplicates. A stream
// that ends early ends the loop before the stated count.
void TTableKern::LoadKerningPairsFromStream(QIODevice &aStream)
{
    const int count = fdt::ReadUInt16(aStream);
    for (int i = 0; i < count && !aStream.atEnd(); ++i) {
        const quint16 left = fdt::ReadUInt16(aStream);
        const quint16 right = fdt::ReadUInt16(aStream);
        AddKerningPairNew(left, right, fdt::ReadInt16(aStream));
    }
}

} // namespace vt
