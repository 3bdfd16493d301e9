// Format 14: Unicode variation sequences. Per selector a default table (ranges
// of bases drawn with their ordinary glyph) and a non-default table (bases
// with their own glyph); offsets count from the subtable start.
#include "sfnt/CmapEncodingSubTable.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// 2 bytes of format, 4 of length and 4 of record count.
constexpr qint64 kHeaderSize = 10;
// 3 bytes of selector and two offsets of 4 bytes each.
constexpr qint64 kSelectorRecordSize = 11;
// The additional count is stored in one byte, so a range covers 256 bases at most.
constexpr int kMaxAdditionalCount = 255;

// What one selector record is written from; an empty list gets no table.
struct TExportSel {
    int Selector = 0;
    std::vector<int> DefaultUVS;                      // bases
    std::vector<std::pair<int, qint32>> NonDefaultUVS; // base, glyph
};

// Compares each sequence with the last group only, so the items must be sorted by selector.
// Otherwise a selector that comes back later would get a second record.
std::vector<TExportSel> GroupBySelector(const TUnicodeVariationSequences &aSequences)
{
    std::vector<TExportSel> selectors;
    for (const TVariationSequence &s : aSequences.Items) {
        if (selectors.empty() || selectors.back().Selector != s.Selector)
            selectors.push_back({s.Selector, {}, {}});
        if (s.IsDefault())
            selectors.back().DefaultUVS.push_back(s.Base);
        else
            selectors.back().NonDefaultUVS.emplace_back(s.Base, s.GlyphIndex);
    }
    return selectors;
}

// Joins consecutive bases into ranges of a first base and the number that follow it. Bases 65, 66,
// 67 and 70 give 65 with 2 and 70 with 0; a run of 300 is split into 256 bases (count 255) and 44
// (count 43).
void WriteDefaultTable(TByteWriter &aWriter, const std::vector<int> &aBases)
{
    const qsizetype countAt = aWriter.Position();
    aWriter.WriteUInt32(0);
    quint32 ranges = 0;
    for (size_t i = 0; i < aBases.size();) {
        size_t j = i;
        while (j + 1 < aBases.size() && aBases[j + 1] == aBases[j] + 1 && int(j + 1 - i) <= kMaxAdditionalCount)
            ++j;
        aWriter.WriteUInt24(quint32(aBases[i]));
        aWriter.WriteUInt8(quint8(j - i));
        ++ranges;
        i = j + 1;
    }
    aWriter.PatchUInt32(countAt, ranges);
}

} // namespace

void TCmapEncodingSubTable::ReadFormat14(TByteReader &aReader)
{
    aReader.Skip(4); // length
    const qint64 records = ClampCmapCount(aReader, aReader.ReadUInt32(), kSelectorRecordSize, "numVarSelectorRecords");
    for (qint64 r = 0; r < records; ++r) {
        // Reading the two tables moves the reader away, so each record's position is computed
        // afresh.
        aReader.Seek(kHeaderSize + kSelectorRecordSize * r);
        const int selector = int(aReader.ReadUInt24());
        const qint64 defaultOffset = aReader.ReadUInt32();
        const qint64 nonDefaultOffset = aReader.ReadUInt32();
        for (const qint64 offset : {defaultOffset, nonDefaultOffset}) {
            // Offset 0 means that the table is absent and is no error. The 4 bytes are the table's
            // own count, which must fit before it can be read.
            if (offset != 0 && offset + 4 > aReader.Size())
                ReportCmapRepair(offset == defaultOffset ? "defaultUVSOffset" : "nonDefaultUVSOffset",
                                 QStringLiteral("the table of selector %1 lies outside the subtable; skipped")
                                     .arg(selector));
        }
        if (defaultOffset != 0 && defaultOffset + 4 <= aReader.Size()) {
            aReader.Seek(defaultOffset);
            const qint64 ranges = ClampCmapCount(aReader, aReader.ReadUInt32(), 4, "numUnicodeValueRanges");
            for (qint64 i = 0; i < ranges; ++i) {
                const int first = int(aReader.ReadUInt24());
                const int additional = aReader.ReadUInt8();
                // The end is included: an additional count of 2 gives three bases.
                for (int base = first; base <= first + additional; ++base) {
                    if (!CountRead())
                        return;
                    // A default sequence has no glyph of its own; the negated base is passed in
                    // its place.
                    fUnicodeVariationSequences.AddSequence(base, selector, -base);
                }
            }
        }
        if (nonDefaultOffset != 0 && nonDefaultOffset + 4 <= aReader.Size()) {
            aReader.Seek(nonDefaultOffset);
            const qint64 mappings = ClampCmapCount(aReader, aReader.ReadUInt32(), 5, "numUVSMappings");
            for (qint64 i = 0; i < mappings; ++i) {
                const int base = int(aReader.ReadUInt24());
                const int glyph = aReader.ReadUInt16();
                // One budget serves both tables of all selectors, so records that point to the
                // same table again and again are limited too.
                if (!CountRead())
                    return;
                if (fInitialNumGlyphs != 0 && glyph >= fInitialNumGlyphs)
                    TWarningCollector::Add(QStringLiteral("[cmap encoding format 14] A character maps to an invalid "
                                                          "glyphindex %1.").arg(glyph));
                else
                    fUnicodeVariationSequences.AddSequence(base, selector, glyph);
            }
        }
    }
}

// Writes the selector records first with offsets of 0, then the tables, and patches each offset
// when its table begins. An offset left at 0 is what ReadFormat14 takes as no table. The sort
// comes first because the grouping depends on it, and it reorders the stored sequences.
void TCmapEncodingSubTable::WriteFormat14(TByteWriter &aWriter)
{
    fUnicodeVariationSequences.SortForExport();
    const std::vector<TExportSel> selectors = GroupBySelector(fUnicodeVariationSequences);
    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(14);
    aWriter.WriteUInt32(0); // length
    aWriter.WriteUInt32(quint32(selectors.size()));
    const qsizetype recordsAt = aWriter.Position();
    for (size_t i = 0; i < selectors.size(); ++i) {
        aWriter.WriteUInt24(quint32(selectors[i].Selector));
        aWriter.WriteUInt32(0);
        aWriter.WriteUInt32(0);
    }
    for (size_t i = 0; i < selectors.size(); ++i) {
        const TExportSel &selector = selectors[i];
        // Record 1 starts 11 bytes after recordsAt. Its default offset follows the 3 selector
        // bytes at 14, and its non-default offset 4 bytes later at 18.
        const qsizetype record = recordsAt + kSelectorRecordSize * qsizetype(i);
        if (!selector.DefaultUVS.empty()) {
            aWriter.PatchUInt32(record + 3, quint32(aWriter.Position() - start));
            WriteDefaultTable(aWriter, selector.DefaultUVS);
        }
        if (!selector.NonDefaultUVS.empty()) {
            aWriter.PatchUInt32(record + 7, quint32(aWriter.Position() - start));
            aWriter.WriteUInt32(quint32(selector.NonDefaultUVS.size()));
            for (const auto &[base, glyph] : selector.NonDefaultUVS) {
                aWriter.WriteUInt24(quint32(base));
                aWriter.WriteUInt16(quint16(glyph));
            }
        }
    }
    // The length directly follows the 2 bytes of format here, without the reserved field of
    // formats 12 and 13.
    aWriter.PatchUInt32(start + 2, quint32(aWriter.Position() - start));
}

} // namespace vt
