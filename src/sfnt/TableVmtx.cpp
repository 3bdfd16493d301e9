/*
 * Expands the stored vertical metrics to one full entry per glyph and packs them again on saving.
 * The file leaves out the advance height of trailing glyphs that repeat the last one, so loading
 * carries that value forward and saving counts anew how many entries need their own. The accessors
 * share one bounds-checked lookup, Entry.
 */
#include "sfnt/TableVmtx.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/TableHmtx.h"

#include <utility>

namespace vt {

TTableVmtx::TTableVmtx(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableVmtx", "vmtx");
}

void TTableVmtx::LoadFromStream(TByteReader &aReader)
{
    VmtxMetricsList.clear();
    // Without one full record there is no advance to carry forward. A font without glyphs passes
    // and leaves the list empty.
    if (fNumOfLongVerMetrics == 0 && fNumGlyphs != 0)
        RaiseFontException(QStringLiteral("vmtx numOfLongVerMetrics is zero while numGlyphs>0 !!"));
    // One pass front to back: full records, then top side bearings; a short
    // table gives zeros.
    aReader.Seek(0);
    VmtxMetricsList.reserve(fNumGlyphs);
    // This keeps the last advance read: with 5 glyphs and 3 long records, glyphs 3 and 4 take the
    // height of glyph 2.
    quint16 advance = 0;
    for (int i = 0; i < fNumGlyphs; ++i) {
        TVmtxMetrics entry;
        if (i < fNumOfLongVerMetrics)
            advance = aReader.ReadUInt16();
        entry.advanceHeight = advance;
        entry.topSideBearing = aReader.ReadInt16();
        VmtxMetricsList.push_back(entry);
    }
}

void TTableVmtx::UpdateNumberOfVMetrics()
{
    std::vector<quint16> advances;
    advances.reserve(VmtxMetricsList.size());
    for (const TVmtxMetrics &entry : VmtxMetricsList)
        advances.push_back(entry.advanceHeight);
    // For a lossless reload the count must cover the first glyph of the final run of equal
    // heights: 1000, 500, 1000, 1000 needs 3 records.
    fNumOfLongVerMetrics = quint16(CountOfLongMetrics(advances));
}

void TTableVmtx::SaveToStream(TByteWriter &aWriter)
{
    // Entries may have changed since loading, so the old count cannot be used.
    UpdateNumberOfVMetrics();
    for (int i = 0; i < Count(); ++i) {
        if (i < fNumOfLongVerMetrics)
            aWriter.WriteUInt16(VmtxMetricsList[size_t(i)].advanceHeight);
        aWriter.WriteInt16(VmtxMetricsList[size_t(i)].topSideBearing);
    }
}

const TVmtxMetrics &TTableVmtx::Entry(int aIndex, const char *aOperation) const
{
    // The operation name passed in becomes the whole text of the exception.
    if (aIndex < 0 || aIndex >= Count())
        RaiseFontException(QString::fromLatin1(aOperation));
    return VmtxMetricsList[size_t(aIndex)];
}

TVmtxMetrics &TTableVmtx::Entry(int aIndex, const char *aOperation)
{
    // std::as_const selects the const overload; without it this function would call itself
    // forever.
    return const_cast<TVmtxMetrics &>(std::as_const(*this).Entry(aIndex, aOperation));
}

int TTableVmtx::GetVerticalMetricsHeight(int aIndex) const
{
    return Entry(aIndex, "GetVerticalMetricsHeight").advanceHeight;
}

int TTableVmtx::GetVerticalMetricsTopSide(int aIndex) const
{
    return Entry(aIndex, "GetVerticalMetricsTopSide").topSideBearing;
}

void TTableVmtx::SetVerticalMetricsHeight(int aIndex, int aValue)
{
    // Without the lower bound, -1 would be stored as 65535.
    Entry(aIndex, "SetVerticalMetricsHeight").advanceHeight = quint16(qMax(aValue, 0));
}

void TTableVmtx::SetVerticalMetricsTopSide(int aIndex, int aValue)
{
    Entry(aIndex, "SetVerticalMetricsTopSide").topSideBearing = qint16(aValue);
}

void TTableVmtx::AddVerticalMetrics(int aTopSideBearing, int aAdvanceHeight)
{
    VmtxMetricsList.push_back({quint16(aAdvanceHeight), qint16(aTopSideBearing)});
}

} // namespace vt
