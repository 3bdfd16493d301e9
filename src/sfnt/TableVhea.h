// TTableVhea: the vertical header (36 bytes), the layout of hhea with the
// vertical fields. The version is written as stored; a new table holds
// 0x00011000, version 1.1 in the table's own encoding.
#pragma once

#include "sfnt/FontTable.h"

namespace vt {

class TVariationMetrics;
struct TCalculatedProperties;

class TTableVhea : public TFontTable {
public:
    explicit TTableVhea(const TTag &aTag = "vhea");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    // vasc, vdsc, vlgp and the vertical caret take the table's values.
    void VariationMetricsImport(TVariationMetrics &aMetrics) const;
    // Version, reserved fields and metricDataFormat keep their values;
    // numOfLongVerMetrics is set from vmtx afterwards.
    void MetricsExport(const TVariationMetrics &aVariationMetrics, const TCalculatedProperties &aCalculatedProperties);

    qint32 TableVersionNumber() const { return FTableVersionNumber; }
    qint16 Reserved1() const { return FReserved1; }
    qint16 Reserved2() const { return FReserved2; }
    qint16 Reserved3() const { return FReserved3; }
    qint16 Reserved4() const { return FReserved4; }
    qint16 MetricDataFormat() const { return FMetricDataFormat; }

    qint16 VertTypoAscender = 1854;
    qint16 VertTypoDescender = -434;
    qint16 VertTypoLineGap = 67;
    quint16 advanceHeightMax = 0;
    qint16 minTopSideBearing = 0;
    qint16 minBottomSideBearing = 0;
    qint16 yMaxExtent = 0;
    qint16 CaretSlopeRise = 1;
    qint16 CaretSlopeRun = 0;
    qint16 CaretOffset = 0;
    quint16 NumOfLongVerMetrics = 0;

private:
    qint32 FTableVersionNumber = 0x00011000;
    qint16 FReserved1 = 0;
    qint16 FReserved2 = 0;
    qint16 FReserved3 = 0;
    qint16 FReserved4 = 0;
    qint16 FMetricDataFormat = 0;
};

} // namespace vt
