/*
 * Adds the weighted deltas of one region to running sums and tells whether a delta set is worth
 * keeping. Apply turns the location into a scalar through the region, returns early when that is
 * negligible, and otherwise adds delta times scalar at the same position of the caller's list. The
 * caller sizes that list beforehand; the results of several headers accumulate in it.
 */
#include "model/variations/VariationHeaders.h"

#include "model/variations/VariationMetrics.h"

#include <cmath>

namespace vt {

namespace {

constexpr double kZeroScalar = 1e-4;

// The scalar at aTuple, or 0 when it is too small to change anything.
double EffectiveScalar(const TVariationRegion &aRegion, const TVarTuple &aTuple, bool aAllowExtrapolation)
{
    const double scalar = aRegion.CalcAxisScalar(aTuple, aAllowExtrapolation);
    return std::abs(scalar) < kZeroScalar ? 0.0 : scalar;
}

} // namespace

bool TVarIntegerHeader::Useless() const
{
    for (int d : fDeltas) {
        if (d != 0)
            return false;
    }
    return true;
}

void TVarIntegerHeader::Apply(QList<float> &aSums, const TVarTuple &aTuple, bool aAllowExtrapolation) const
{
    const double scalar = EffectiveScalar(*this, aTuple, aAllowExtrapolation);
    if (scalar == 0)
        return;
    for (int i = 0; i < fDeltas.Count(); ++i)
        aSums[i] += float(fDeltas[i] * scalar);
}

int TGPOSValueHeader::GetSingleValue(int aValueFormat) const
{
    // Formats 4 to 7 map to positions 0 to 3, so format 6 reads the XAdvance delta.
    if (aValueFormat < 4 || aValueFormat > 7)
        return 0;
    return fDeltas.Items(aValueFormat - 4);
}

bool TVarSingleHeader::Useless() const
{
    for (float d : fDeltas) {
        // Fractions below half a unit count as nothing: 0.4 in every entry is useless, a single
        // -0.5 is not.
        if (std::abs(d) >= 0.5f)
            return false;
    }
    return true;
}

void TVarSingleHeader::Apply(QList<float> &aSums, const TVarTuple &aTuple, bool aAllowExtrapolation) const
{
    const double scalar = EffectiveScalar(*this, aTuple, aAllowExtrapolation);
    if (scalar == 0)
        return;
    for (int i = 0; i < fDeltas.size(); ++i)
        aSums[i] += float(fDeltas[i] * scalar);
}

void TFontMetricsExHeader::BuildDeltas(const TMetricsExtended &aMasterDefault, const TMetricsExtended &aMasterPeak)
{
    // Appends, so the list must be empty at the call for the four positions to hold. A peak
    // ascender of 820 over a default of 800 stores 20.
    fDeltas.append(float(aMasterPeak.Ascender() - aMasterDefault.Ascender()));
    fDeltas.append(float(aMasterPeak.Descender() - aMasterDefault.Descender()));
    fDeltas.append(float(aMasterPeak.LineGap() - aMasterDefault.LineGap()));
    fDeltas.append(float(aMasterPeak.ItalicAngle() - aMasterDefault.ItalicAngle()));
}

bool TAnchorVariationHeaderEx::Useless() const
{
    for (const TCoordinatePoint &d : fDeltas) {
        // One coordinate of one anchor is enough to keep the header.
        if (std::abs(d.X) >= 0.5 || std::abs(d.Y) >= 0.5)
            return false;
    }
    return true;
}

void TAnchorVariationHeaderEx::Apply(QList<TCoordinatePoint> &aSums, const TVarTuple &aTuple,
                                     bool aAllowExtrapolation) const
{
    const double scalar = EffectiveScalar(*this, aTuple, aAllowExtrapolation);
    if (scalar == 0)
        return;
    for (int i = 0; i < fDeltas.size(); ++i) {
        aSums[i].X += fDeltas[i].X * scalar;
        aSums[i].Y += fDeltas[i].Y * scalar;
    }
}

} // namespace vt
