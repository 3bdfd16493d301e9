// TTableHmtx: horizontal metrics, one entry per glyph. The file holds
// numberOfHMetrics full records, then side bearings only; the glyphs after the
// last full record repeat its advance. Reading needs numGlyphs (maxp) and
// numberOfHMetrics (hhea); writing computes numberOfHMetrics, which the
// caller copies into hhea.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTable.h"

#include <vector>

namespace vt {

class TTableHmtx : public TFontTable {
public:
    explicit TTableHmtx(const TTag &aTag = "hmtx");

    // Raises FontException "hmtx numberOfHMetrics is zero while numGlyphs>0 !!".
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    void InitializeNumGlyphs(int aNumGlyphs) { fNumGlyphs = quint16(aNumGlyphs); }
    quint16 NumGlyphs() const { return fNumGlyphs; }
    quint16 numberOfHMetrics() const { return FnumberOfHMetrics; }
    void SetNumberOfHMetrics(quint16 aValue) { FnumberOfHMetrics = aValue; }
    bool AllowRepeatLastWidth() const { return fAllowRepeatLastWidth; }
    void SetAllowRepeatLastWidth(bool aValue) { fAllowRepeatLastWidth = aValue; }

    int Count() const { return int(HmtxMetricsList.size()); }
    // Raise FontException for an index at or beyond the entry count.
    int GetHorizontalMetricsWidth(int aIndex) const;
    int GetHorizontalMetricsLeftSide(int aIndex) const;
    // A negative width is stored as 0.
    void SetHorizontalMetricsWidth(int aIndex, int aValue);
    void SetHorizontalMetricsLeftSide(int aIndex, int aValue);
    void AddHorizontalMetrics(int aLeftSideBearing, int aAdvanceWidth);
    void Add(const THmtxMetrics &aEntry) { HmtxMetricsList.push_back(aEntry); }
    void Insert(int aGlyphIndex);
    void Delete(int aIndex);
    void Swap(int aIndex1, int aIndex2);
    void Clear() { HmtxMetricsList.clear(); }

    // At least 2 whenever there are two entries or more: the trailing run of
    // equal advances starts at entry 1 at the earliest.
    void UpdateNumberOfHMetrics();
    // The truncated average of all advances / of the non-zero ones; 0 for none.
    int CalculatedAvgCharWidthVersion012() const;
    int CalculatedAvgCharWidthVersion3() const;

    std::vector<THmtxMetrics> HmtxMetricsList;

private:
    const THmtxMetrics &Entry(int aIndex, const char *aOperation) const;

    quint16 FnumberOfHMetrics = 0;
    quint16 fNumGlyphs = 0;
    bool fAllowRepeatLastWidth = true;
};

// The count of full metric records for a list of advances, shared by hmtx
// and vmtx.
int CountOfLongMetrics(const std::vector<quint16> &aAdvances);

} // namespace vt
