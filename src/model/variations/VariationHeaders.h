// Variation headers: a region together with the deltas of one item that apply
// at full strength at the region's peak. Every variable quantity is its
// default value plus the sum of header delta times region scalar.
#pragma once

#include "model/variations/VariationRegion.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <QList>

namespace vt {

class TMetricsExtended;

class TVarBaseHeader : public TVariationRegion {
public:
    using TVariationRegion::TVariationRegion;
    // True when the deltas have no effect and the header may be dropped.
    virtual bool Useless() const = 0;

    // A master whose outline does not match the default one: no usable
    // deltas; it fails every outline evaluation where its scalar is not 0.
    bool fIncompatible = false;
};

class TVarIntegerHeader : public TVarBaseHeader {
public:
    using TVarBaseHeader::TVarBaseHeader;
    bool Useless() const override;
    // aSums[i] += delta[i] x scalar where the scalar is not 0.
    void Apply(QList<float> &aSums, const TVarTuple &aTuple, bool aAllowExtrapolation) const;

    TIntegerList fDeltas;
};

// One delta per font-wide metric value, in the metric table order.
class TFontMetricsHeader : public TVarIntegerHeader {
public:
    using TVarIntegerHeader::TVarIntegerHeader;
    static constexpr int kMetricCount = 38;
    int Delta(int aIndex) const { return fDeltas.Items(aIndex); }
};

// XPlacement, YPlacement, XAdvance, YAdvance.
class TGPOSValueHeader : public TVarIntegerHeader {
public:
    using TVarIntegerHeader::TVarIntegerHeader;
    // The delta a value-format entry selects (4..7: the device entries), else 0.
    int GetSingleValue(int aValueFormat) const;
};

class TVarSingleHeader : public TVarBaseHeader {
public:
    using TVarBaseHeader::TVarBaseHeader;
    bool Useless() const override;
    void Apply(QList<float> &aSums, const TVarTuple &aTuple, bool aAllowExtrapolation) const;

    QList<float> fDeltas;
};

// Ascender, descender, line gap and italic angle.
class TFontMetricsExHeader : public TVarSingleHeader {
public:
    using TVarSingleHeader::TVarSingleHeader;
    void BuildDeltas(const TMetricsExtended &aMasterDefault, const TMetricsExtended &aMasterPeak);
};

// One point delta per anchor of a ligature-indexed anchor list.
class TAnchorVariationHeaderEx : public TVarBaseHeader {
public:
    using TVarBaseHeader::TVarBaseHeader;
    bool Useless() const override;
    void Apply(QList<TCoordinatePoint> &aSums, const TVarTuple &aTuple, bool aAllowExtrapolation) const;
    TCoordinatePoint GetSingleDelta(int aComponentIndex) const { return fDeltas.at(aComponentIndex); }

    QList<TCoordinatePoint> fDeltas;
};

// The deltas of a component's xScale, yScale, scale01 and scale10.
struct TVarCompMatrix {
    double DeltaxScale = 0;
    double DeltayScale = 0;
    double Deltascale01 = 0;
    double Deltascale10 = 0;
};

} // namespace vt
