/*
 * Keeps one advance and one left side bearing per glyph in memory, and folds the trailing run of
 * equal advances only when bytes are written. Loading relies on fNumGlyphs and FnumberOfHMetrics
 * being set beforehand. Saving goes by the list itself and recomputes FnumberOfHMetrics, so a
 * count fetched before the save may be stale. Insert and Delete keep fNumGlyphs in step with the
 * list; the adding methods leave it alone.
 */
#include "sfnt/TableHmtx.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <utility>

namespace vt {

// Walks back from the last entry while the advances stay equal. The first entry of that run is the
// last full record, hence first + 1. For 500, 600, 700, 700, 700 first goes from 4 down to 2 and
// the result is 3; for 600, 600, 600 the stop at 1 gives 2.
int CountOfLongMetrics(const std::vector<quint16> &aAdvances)
{
    const int count = int(aAdvances.size());
    if (count < 2)
        return count;
    const quint16 last = aAdvances.back();
    int first = count - 1;
    while (first > 1 && aAdvances[size_t(first - 1)] == last)
        --first;
    return first + 1;
}

TTableHmtx::TTableHmtx(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableHmtx", "hmtx");
}

void TTableHmtx::LoadFromStream(TByteReader &aReader)
{
    HmtxMetricsList.clear();
    if (FnumberOfHMetrics == 0 && fNumGlyphs != 0)
        RaiseFontException(QStringLiteral("hmtx numberOfHMetrics is zero while numGlyphs>0 !!"));
    // Values are read at their computed positions: a short table gives zeros.
    HmtxMetricsList.reserve(fNumGlyphs);
    // Lives outside the loop so that glyphs past the full records inherit the last advance read.
    quint16 advance = 0;
    for (int i = 0; i < fNumGlyphs; ++i) {
        THmtxMetrics entry;
        if (i < FnumberOfHMetrics) {
            aReader.Seek(qMin<qint64>(4 * i, aReader.Size()));
            advance = aReader.ReadUInt16();
            entry.leftSideBearing = aReader.ReadInt16();
        } else {
            // With 3 full records, the bearing of glyph 5 lies at 4 * 3 + 2 * 2 = 16.
            aReader.Seek(qMin<qint64>(4 * qint64(FnumberOfHMetrics) + 2 * (i - FnumberOfHMetrics), aReader.Size()));
            entry.leftSideBearing = aReader.ReadInt16();
        }
        entry.advanceWidth = advance;
        HmtxMetricsList.push_back(entry);
    }
}

void TTableHmtx::UpdateNumberOfHMetrics()
{
    std::vector<quint16> advances;
    advances.reserve(HmtxMetricsList.size());
    for (const THmtxMetrics &entry : HmtxMetricsList)
        advances.push_back(entry.advanceWidth);
    FnumberOfHMetrics = quint16(CountOfLongMetrics(advances));
}

void TTableHmtx::SaveToStream(TByteWriter &aWriter)
{
    // Must come before the loop, which uses the count to decide which entries get an advance.
    UpdateNumberOfHMetrics();
    for (int i = 0; i < Count(); ++i) {
        if (i < FnumberOfHMetrics)
            aWriter.WriteUInt16(HmtxMetricsList[size_t(i)].advanceWidth);
        aWriter.WriteInt16(HmtxMetricsList[size_t(i)].leftSideBearing);
    }
}

const THmtxMetrics &TTableHmtx::Entry(int aIndex, const char *aOperation) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseFontException(QString::fromLatin1(aOperation));
    return HmtxMetricsList[size_t(aIndex)];
}

int TTableHmtx::GetHorizontalMetricsWidth(int aIndex) const
{
    return Entry(aIndex, "GetHorizontalMetricsWidth").advanceWidth;
}

int TTableHmtx::GetHorizontalMetricsLeftSide(int aIndex) const
{
    return Entry(aIndex, "GetHorizontalMetricsLeftSide").leftSideBearing;
}

void TTableHmtx::SetHorizontalMetricsWidth(int aIndex, int aValue)
{
    // Called for its bounds check alone; the const reference it returns cannot be written through.
    Entry(aIndex, "SetHorizontalMetricsWidth");
    HmtxMetricsList[size_t(aIndex)].advanceWidth = quint16(qMax(aValue, 0));
}

void TTableHmtx::SetHorizontalMetricsLeftSide(int aIndex, int aValue)
{
    Entry(aIndex, "SetHorizontalMetricsLeftSide");
    HmtxMetricsList[size_t(aIndex)].leftSideBearing = qint16(aValue);
}

void TTableHmtx::AddHorizontalMetrics(int aLeftSideBearing, int aAdvanceWidth)
{
    // The record holds the advance first, the reverse of the parameter order.
    HmtxMetricsList.push_back({quint16(aAdvanceWidth), qint16(aLeftSideBearing)});
}

void TTableHmtx::Insert(int aGlyphIndex)
{
    // An index equal to Count() is valid and appends.
    if (aGlyphIndex < 0 || aGlyphIndex > Count())
        RaiseArgumentOutOfRange();
    HmtxMetricsList.insert(HmtxMetricsList.begin() + aGlyphIndex, THmtxMetrics());
    ++fNumGlyphs;
}

void TTableHmtx::Delete(int aIndex)
{
    Entry(aIndex, "Delete");
    HmtxMetricsList.erase(HmtxMetricsList.begin() + aIndex);
    --fNumGlyphs;
}

void TTableHmtx::Swap(int aIndex1, int aIndex2)
{
    Entry(aIndex1, "Swap");
    Entry(aIndex2, "Swap");
    std::swap(HmtxMetricsList[size_t(aIndex1)], HmtxMetricsList[size_t(aIndex2)]);
}

int TTableHmtx::CalculatedAvgCharWidthVersion012() const
{
    if (HmtxMetricsList.empty())
        return 0;
    qint64 sum = 0;
    for (const THmtxMetrics &entry : HmtxMetricsList)
        sum += entry.advanceWidth;
    return int(sum / qint64(HmtxMetricsList.size()));
}

int TTableHmtx::CalculatedAvgCharWidthVersion3() const
{
    // Zero advances count in neither sum nor divisor: 500, 601 and 0 give 1101 / 2 = 550 here, but
    // 1101 / 3 = 367 in the version 0 to 2 average.
    qint64 sum = 0;
    qint64 count = 0;
    for (const THmtxMetrics &entry : HmtxMetricsList) {
        if (entry.advanceWidth == 0)
            continue;
        sum += entry.advanceWidth;
        ++count;
    }
    return count == 0 ? 0 : int(sum / count);
}

} // namespace vt
