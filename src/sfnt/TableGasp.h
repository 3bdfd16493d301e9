// TTableGasp: grid-fitting and scan-conversion ranges, kept sorted by
// rangeMaxPPEM. Behaviour bits: 1 grid-fit, 2 grey-scale, 4 symmetric
// grid-fit, 8 symmetric smoothing; the last two need version 1, so a version 0
// table holding them is written as version 1.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTable.h"

#include <memory>
#include <vector>

namespace vt {

class TVariationMetrics;

class TTableGasp : public TFontTable {
public:
    explicit TTableGasp(const TTag &aTag = "gasp");

    // A version other than 0 and 1 gives no ranges, without a message.
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    // Before the first range with a greater rangeMaxPPEM: equal values keep
    // their insertion order.
    TGaspRange *Add(std::unique_ptr<TGaspRange> aRange);
    TGaspRange *AddRange(int aMaxPPEM, int aBehavior);
    TGaspRange *Get(int aIndex) const { return FList.at(size_t(aIndex)).get(); }
    int Count() const { return int(FList.size()); }
    void Delete(int aIndex);
    void Remove(TGaspRange *aRange);
    void Clear() { FList.clear(); }
    // Version 0, one range up to 0xFFFF with grey-scale and symmetric smoothing.
    void SetSingleGrayRange();
    // The default master's thresholds gsp0 to gsp9 take rangeMaxPPEM of the
    // first ten ranges (as many as exist).
    void VariationMetricsImport(TVariationMetrics &aMetrics) const;
    // The first ten ranges take their rangeMaxPPEM from gsp0 to gsp9; later
    // ranges and the behaviours stay.
    void MetricsExport(const TVariationMetrics &aVariationMetrics);

    quint16 Version() const { return FVersion; }
    void SetVersion(quint16 aValue) { FVersion = aValue; }

private:
    std::vector<std::unique_ptr<TGaspRange>> FList;
    quint16 FVersion = 0;
};

} // namespace vt
