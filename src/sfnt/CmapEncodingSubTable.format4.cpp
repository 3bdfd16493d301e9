// Format 4: segments of consecutive BMP characters, each either a delta
// segment (glyph = character + idDelta) or an array segment (one glyph per
// character in the glyph array), closed by the 0xFFFF terminator. The writer
// cuts the sorted mappings into segments: runs whose characters and glyphs
// both count up become delta segments; short runs inside consecutive
// characters are gathered into array segments until a run of 9 or more
// starts, which pays for its own segment.
#include "sfnt/CmapEncodingSubTable.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

namespace {

constexpr qint64 kHeaderSize = 16; // the fixed fields and reservedPad
constexpr qint64 kMaxLength = 0xFFFF;
constexpr int kOwnSegmentRun = 9;

struct TSegment {
    int StartCode = 0;
    int EndCode = 0;
    size_t First = 0; // index of the first mapping
    bool IsArray = false;
    int GlyphSlots() const { return IsArray ? EndCode - StartCode + 1 : 0; }
};

using TMappingList = std::vector<TCharacterToGlyphIndexMapping>;

int Code(const TMappingList &aList, size_t aIndex)
{
    return aList[aIndex].Character & 0xFFFF;
}

// Mapping aIndex + 1 continues the characters, and with aGlyphsToo the glyphs.
bool Continues(const TMappingList &aList, size_t aIndex, bool aGlyphsToo)
{
    if (aIndex + 1 >= aList.size() || Code(aList, aIndex + 1) != Code(aList, aIndex) + 1)
        return false;
    return !aGlyphsToo || aList[aIndex + 1].GlyphIndex == aList[aIndex].GlyphIndex + 1;
}

// Builds the segment that starts at mapping aFirst; aNext is where the next one starts.
TSegment BuildSegment(const TMappingList &aList, size_t aFirst, size_t &aNext)
{
    size_t last = aFirst;
    while (Continues(aList, last, true))
        ++last;
    if (last > aFirst && Code(aList, last) == 0xFFFF)
        --last;
    TSegment segment;
    segment.First = aFirst;
    if (last - aFirst < 3 && Continues(aList, last, false)) {
        segment.IsArray = true;
        last = aFirst;
        while (Continues(aList, last, false))
            ++last;
        if (last - aFirst > 8) {
            // Cut before the first run of glyphs long enough for a delta segment.
            for (size_t runStart = aFirst; runStart <= last;) {
                size_t runEnd = runStart;
                while (runEnd < last && Continues(aList, runEnd, true))
                    ++runEnd;
                if (runEnd - runStart + 1 >= kOwnSegmentRun && runStart > aFirst) {
                    last = runStart - 1;
                    break;
                }
                runStart = runEnd + 1;
            }
        }
    }
    segment.StartCode = Code(aList, aFirst);
    segment.EndCode = Code(aList, last);
    if (segment.StartCode != 0xFFFF && segment.EndCode == 0xFFFF)
        segment.EndCode = 0xFFFE;
    aNext = last + 1;
    return segment;
}

std::vector<TSegment> BuildSegments(const TMappingList &aList)
{
    std::vector<TSegment> segments;
    for (size_t next = 0; next < aList.size();)
        segments.push_back(BuildSegment(aList, next, next));
    return segments;
}

// How many of the segments fit beside the terminator within 64 KB.
size_t SegmentsThatFit(const std::vector<TSegment> &aSegments)
{
    qint64 total = kHeaderSize + 8; // with the terminator
    for (size_t i = 0; i < aSegments.size(); ++i) {
        total += 8 + 2 * qint64(aSegments[i].GlyphSlots());
        if (total > kMaxLength)
            return i;
    }
    return aSegments.size();
}

} // namespace

bool TCmapEncodingSubTable::FitsFormat4()
{
    CharacterToGlyphIndexMappings.SortTheMappings();
    const std::vector<TSegment> segments = BuildSegments(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList);
    return SegmentsThatFit(segments) == segments.size();
}

void TCmapEncodingSubTable::ReadFormat4(TByteReader &aReader)
{
    aReader.Skip(2); // length: the arrays say where the data are
    FSubTableLanguage = aReader.ReadUInt16();
    const int segCountX2 = aReader.ReadUInt16();
    const quint16 searchRange = aReader.ReadUInt16();
    const quint16 entrySelector = aReader.ReadUInt16();
    const quint16 rangeShift = aReader.ReadUInt16();
    int segCount = segCountX2 / 2;
    const TBinarySearchHeader expected = CalcBinarySearchHeader(segCount, 2);
    const auto integrity = [](const char *aField, int aRead, int aExpected) {
        if (aRead != aExpected)
            TWarningCollector::Add(QStringLiteral("Integrity: Cmap SubtableFormat4 %1 not correct (%2 should be %3).")
                                       .arg(QLatin1String(aField)).arg(aRead).arg(aExpected));
    };
    integrity("SearchRange", searchRange, expected.searchRange);
    integrity("EntrySelector", entrySelector, expected.entrySelector);
    integrity("RangeShift", rangeShift, expected.rangeShift);
    if (segCount == 0)
        RaiseFontException(QStringLiteral("Cmap Format 4 NumberOfSegments=0 !"));
    // Four arrays of 16-bit values and reservedPad.
    segCount = int(ClampCmapCount(aReader, segCount, 8, "segCountX2"));
    const qint64 endCodes = aReader.Position();
    const qint64 startCodes = endCodes + 2 * segCount + 2;
    const qint64 idDeltas = startCodes + 2 * segCount;
    const qint64 idRangeOffsets = idDeltas + 2 * segCount;
    aReader.Seek(endCodes + 2 * segCount);
    if (const quint16 pad = aReader.ReadUInt16(); pad != 0)
        TWarningCollector::Add(QStringLiteral("[cmap encoding format 4] ReservedPad in cmap should be 0 but is %1").arg(pad));
    for (int s = 0; s < segCount; ++s) {
        aReader.Seek(endCodes + 2 * s);
        const int endCode = aReader.ReadUInt16();
        aReader.Seek(startCodes + 2 * s);
        const int startCode = aReader.ReadUInt16();
        // Only a real terminator is left out: a font whose last segment is
        // something else would lose those characters.
        if (s == segCount - 1 && startCode == 0xFFFF && endCode == 0xFFFF)
            break;
        aReader.Seek(idDeltas + 2 * s);
        const int idDelta = aReader.ReadUInt16();
        const qint64 rangeField = idRangeOffsets + 2 * s;
        aReader.Seek(rangeField);
        const int idRangeOffset = aReader.ReadUInt16();
        for (int c = startCode; c <= endCode; ++c) {
            int glyph = (c + idDelta) & 0xFFFF;
            if (idRangeOffset != 0) {
                const qint64 at = rangeField + idRangeOffset + 2 * qint64(c - startCode);
                glyph = 0;
                if (at + 2 <= aReader.Size()) {
                    aReader.Seek(at);
                    glyph = aReader.ReadUInt16();
                }
                if (glyph != 0)
                    glyph = (glyph + idDelta) & 0xFFFF;
            }
            if (!AddRead(c, glyph))
                return;
        }
    }
}

void TCmapEncodingSubTable::WriteFormat4(TByteWriter &aWriter) const
{
    const TMappingList &list = CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    std::vector<TSegment> segments = BuildSegments(list);
    segments.resize(SegmentsThatFit(segments));
    segments.push_back({0xFFFF, 0xFFFF, 0, false});
    const int count = int(segments.size());
    const TBinarySearchHeader header = CalcBinarySearchHeader(count, 2);

    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(4);
    aWriter.WriteUInt16(0); // length
    aWriter.WriteUInt16(quint16(FSubTableLanguage));
    aWriter.WriteUInt16(quint16(2 * count));
    aWriter.WriteUInt16(header.searchRange);
    aWriter.WriteUInt16(header.entrySelector);
    aWriter.WriteUInt16(header.rangeShift);
    for (const TSegment &s : segments)
        aWriter.WriteUInt16(quint16(s.EndCode));
    aWriter.WriteUInt16(0); // reservedPad
    for (const TSegment &s : segments)
        aWriter.WriteUInt16(quint16(s.StartCode));
    for (int i = 0; i < count; ++i) {
        const TSegment &s = segments[size_t(i)];
        const bool terminator = i == count - 1;
        aWriter.WriteUInt16(terminator ? 1 : s.IsArray ? 0 : quint16(list[s.First].GlyphIndex - s.StartCode));
    }
    int slotsWritten = 0;
    for (int i = 0; i < count; ++i) {
        const TSegment &s = segments[size_t(i)];
        aWriter.WriteUInt16(s.IsArray ? quint16(2 * (count - i + slotsWritten)) : 0);
        slotsWritten += s.GlyphSlots();
    }
    for (const TSegment &s : segments)
        for (int k = 0; k < s.GlyphSlots(); ++k)
            aWriter.WriteUInt16(list[s.First + size_t(k)].GlyphIndex);
    aWriter.PatchUInt16(start + 2, quint16(aWriter.Position() - start));
}

} // namespace vt
