// TTableHhea: the horizontal header (36 bytes), read and written field by
// field as stored. numberOfHMetrics is what hmtx needs to be read, and what
// hmtx computes when it is written.
#pragma once

#include "sfnt/FontTable.h"

namespace vt {

class TGlobalMetrics;
class TMetricsExtended;
class TVariationMetrics;
struct TCalculatedProperties;

class TTableHhea : public TFontTable {
public:
    explicit TTableHhea(const TTag &aTag = "hhea");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    // Ascender, descender and line gap to the extended metrics, the caret to
    // hcrs, hcrn and hcof.
    void VariationMetricsImport(TVariationMetrics &aMetrics, TMetricsExtended &aMetricsExtended) const;
    // The extremes come from the calculated properties, clamped to their
    // fields; numberOfHMetrics is set from hmtx afterwards.
    void MetricsExport(const TGlobalMetrics &aGlobalMetrics, const TVariationMetrics &aVariationMetrics,
                       int aNumberOfHMetrics, const TCalculatedProperties &aCalculatedProperties,
                       const TMetricsExtended &aMetricsExtended);

    qint32 fVersion = 0x00010000;
    qint16 FReserved1 = 0;
    qint16 FReserved2 = 0;
    qint16 FReserved3 = 0;
    qint16 FReserved4 = 0;
    qint16 FMetricDataFormat = 0;
    qint16 CaretSlopeRise = 1;
    qint16 CaretSlopeRun = 0;
    qint16 CaretOffset = 0;
    qint16 Ascender = 1854;
    qint16 Descender = -434;
    qint16 LineGap = 67;
    quint16 AdvanceWidthMax = 0;
    qint16 MinLeftSideBearing = 0;
    qint16 MinRightSideBearing = 0;
    qint16 xMaxExtent = 0;
    quint16 NumberOfHMetrics = 0;
};

} // namespace vt
