// TTableKern: the legacy kerning table as a flat list of horizontal glyph
// pairs. Every format 0 subtable is read (of a pair met twice the first
// stays); other formats are reported and skipped. Written as format 0
// subtables, pairs sorted by left, then right glyph. One subtable holds at
// most 10920 pairs (its 16-bit length field), so more pairs are spread over
// several disjoint subtables, which is reported.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTable.h"

#include <QSet>
#include <vector>

class QIODevice;

namespace vt {

class TTableKern : public TFontTable {
public:
    static constexpr int cMaxPairs = 65535;
    // (65535 - 14) / 6: the pairs whose subtable length still fits 16 bits.
    static constexpr int cMaxPairsPerSubtable = 10920;

    explicit TTableKern(const TTag &aTag = "kern");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;
    bool IsEmpty() const override { return fKerningPairListNew.empty(); }

    // Ignored once the list holds 65535 pairs, which is reported once.
    void AddKerningPairNew(quint16 aLeft, quint16 aRight, qint16 aValue);
    const TKerningPairEx &Get(int aIndex) const { return fKerningPairListNew.at(size_t(aIndex)); }
    int Count() const { return int(fKerningPairListNew.size()); }
    void Clear();
    void Remove(int aIndex);
    // -1 when no pair has these glyphs.
    int KerningPairIndex(quint16 aLeft, quint16 aRight) const;
    void SortPairs();
    // Keeps one pair of each (left, right), the first read, with a warning per
    // duplicate.
    void RemoveDuplicates();

    // A record of pairs (uint16 count, then left, right, value), big-endian:
    // from the last pair to the first, each pair with a glyph in aSelectedGlyphs.
    void SaveKerningPairsToStream(QIODevice &aStream, const QSet<int> &aSelectedGlyphs) const;
    void LoadKerningPairsFromStream(QIODevice &aStream);

    quint16 Version = 0;

private:
    void ReadFormat0(TByteReader &aReader);
    void WriteFormat0(TByteWriter &aWriter, int aFirst, int aCount) const;

    std::vector<TKerningPairEx> fKerningPairListNew;
    bool fPairsAreSorted = true;
    bool fCapReported = false;
};

} // namespace vt
