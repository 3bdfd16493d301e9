// TTableVmtx: vertical metrics, the layout of hmtx with advance heights and
// top side bearings. Reading needs numGlyphs (maxp) and numOfLongVerMetrics
// (vhea); writing computes the count, which the caller copies into vhea.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTable.h"

#include <vector>

namespace vt {

class TTableVmtx : public TFontTable {
public:
    explicit TTableVmtx(const TTag &aTag = "vmtx");

    // Raises FontException "vmtx numOfLongVerMetrics is zero while numGlyphs>0 !!".
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    void InitializeNumGlyphs(int aNumGlyphs) { fNumGlyphs = quint16(aNumGlyphs); }
    quint16 NumOfLongVerMetrics() const { return fNumOfLongVerMetrics; }
    void SetNumOfLongVerMetrics(quint16 aValue) { fNumOfLongVerMetrics = aValue; }

    int Count() const { return int(VmtxMetricsList.size()); }
    // Raise FontException for an index at or beyond the entry count.
    int GetVerticalMetricsHeight(int aIndex) const;
    int GetVerticalMetricsTopSide(int aIndex) const;
    // A negative height is stored as 0.
    void SetVerticalMetricsHeight(int aIndex, int aValue);
    void SetVerticalMetricsTopSide(int aIndex, int aValue);
    void AddVerticalMetrics(int aTopSideBearing, int aAdvanceHeight);
    void UpdateNumberOfVMetrics();
    void Clear() { VmtxMetricsList.clear(); }

    std::vector<TVmtxMetrics> VmtxMetricsList;

private:
    const TVmtxMetrics &Entry(int aIndex, const char *aOperation) const;
    TVmtxMetrics &Entry(int aIndex, const char *aOperation);

    quint16 fNumOfLongVerMetrics = 0;
    quint16 fNumGlyphs = 0;
};

} // namespace vt
