/*
 * Computes how strongly a region's deltas act at a location, as a product of one factor per axis,
 * and compares regions. CalcAxisScalar picks between two rules that share the test for ignored
 * axes and the tent shape between start, peak and end. They differ outside that range: the plain
 * rule gives 0, while the extrapolating rule prolongs the slope of a region that touches the end
 * of an axis.
 */
#include "model/variations/VariationRegion.h"

#include "model/variations/VariationAxes.h"

#include <cmath>

namespace vt {

namespace {

constexpr double kScalarTolerance = 1e-4;
constexpr double kBoundTolerance = 1e-7;

bool Near(double a, double b, double tolerance = kScalarTolerance)
{
    return std::abs(a - b) < tolerance;
}

double At(const TVarTuple &aTuple, int aIndex)
{
    // A tuple that is too short reads as 0, the default location, in its missing coordinates. The
    // index must not be negative.
    return aIndex < aTuple.Count() ? aTuple[aIndex] : 0.0;
}

// The cases in which a region ignores an axis: malformed order, a peak at 0,
// or a range that crosses 0 with a non-zero peak.
bool AxisIgnored(double s, double p, double e)
{
    if (s > p || p > e)
        return true;
    if (s < 0 && e > 0 && p != 0)
        return true;
    // An ignored axis contributes the factor 1, so it does not limit where the region applies.
    return Near(p, 0);
}

} // namespace

TVariationRegion::TVariationRegion(const TVarTuple &aStartTuple, const TVarTuple &aPeakTuple,
                                   const TVarTuple &aEndTuple, const TVariationAxes *aVariationAxes)
    : fVariationAxes(aVariationAxes), fStartTuple(aStartTuple), fPeakTuple(aPeakTuple), fEndTuple(aEndTuple)
{
}

void TVariationRegion::Assign(const TVariationRegion &aSource)
{
    fVariationAxes = aSource.fVariationAxes;
    fStartTuple = aSource.fStartTuple;
    fPeakTuple = aSource.fPeakTuple;
    fEndTuple = aSource.fEndTuple;
}

bool TVariationRegion::EqualsEx(const TVariationRegion &aOther) const
{
    return fStartTuple.Equals(aOther.fStartTuple) && fPeakTuple.Equals(aOther.fPeakTuple)
        && fEndTuple.Equals(aOther.fEndTuple);
}

double TVariationRegion::CalcAxisScalar(const TVarTuple &aTuple, bool aAllowExtrapolation) const
{
    if (aAllowExtrapolation && fVariationAxes)
        return ExtrapolatingScalar(aTuple);
    return PlainScalar(aTuple);
}

double TVariationRegion::PlainScalar(const TVarTuple &aTuple) const
{
    double scalar = 1.0;
    for (int i = 0; i < aTuple.Count(); ++i) {
        const double s = At(fStartTuple, i), p = At(fPeakTuple, i), e = At(fEndTuple, i);
        const double v = aTuple[i];
        if (AxisIgnored(s, p, e))
            continue;
        if (v < s || v > e)
            return 0.0;
        // Besides giving the peak its full factor, this skips the divisions below when the peak
        // coincides with start or end, where p - s or e - p is 0.
        if (Near(v, p))
            continue;
        // With start 0, peak 0.5 and end 1, the location 0.75 gives (1 - 0.75) / (1 - 0.5) = 0.5.
        scalar *= (v < p) ? (v - s) / (p - s) : (e - v) / (e - p);
    }
    return scalar;
}

double TVariationRegion::ExtrapolatingScalar(const TVarTuple &aTuple) const
{
    double scalar = 1.0;
    for (const auto &axis : *fVariationAxes) {
        if (!axis->axisUsed)
            continue;
        const int i = axis->LocationIndex();
        const double s = At(fStartTuple, i), p = At(fPeakTuple, i), e = At(fEndTuple, i);
        const double v = At(aTuple, i);
        if (AxisIgnored(s, p, e))
            continue;
        if (s - v > kBoundTolerance) {
            // Below the region: only a region that reaches the axis's lower
            // extreme continues its slope.
            const bool flat = Near(axis->minValue, axis->defaultValue);
            if (!Near(s, flat ? 0.0 : -1.0))
                return 0.0;
            const double w = flat ? v + 1 : v;
            scalar *= Near(s, p) ? (w - e) / (p - e) : (w - s) / (p - s);
        } else if (!(v > e)) {
            if (Near(v, p))
                continue;
            scalar *= (v < p) ? (v - s) / (p - s) : (e - v) / (e - p);
        } else {
            const bool flat = Near(axis->maxValue, axis->defaultValue);
            if (!Near(e, flat ? 0.0 : 1.0))
                return 0.0;
            const double w = flat ? v - 1 : v;
            // On an axis with range above its default, start 0 with peak and end at 1 gives 1.5
            // for the location 1.5. With peak 0.5 and end 1, the location 1.2 gives -0.4, so
            // factors above 1 and below 0 are both possible.
            scalar *= Near(e, p) ? (w - s) / (p - s) : (w - e) / (p - e);
        }
    }
    return scalar;
}

bool TVariationRegion::HoldsRegion(const TVariationRegion &aOther, int aIgnoreIndex) const
{
    const int count = fStartTuple.Count();
    if (count != aOther.fStartTuple.Count() || fEndTuple.Count() != aOther.fEndTuple.Count()
        || fEndTuple.Count() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        // An aIgnoreIndex of -1 leaves no coordinate out.
        if (i == aIgnoreIndex)
            continue;
        if (aOther.fStartTuple[i] < fStartTuple[i] - kBoundTolerance
            || aOther.fEndTuple[i] > fEndTuple[i] + kBoundTolerance)
            return false;
    }
    return true;
}

bool TVariationRegion::GetExtremeTuples(const TVarTuple *&aTupleFar, const TVarTuple *&aTupleClose) const
{
    // On a tie the start tuple counts as the far one. Both pointers lead into this region and last
    // no longer than it does.
    if (fEndTuple.DistanceToDefault() > fStartTuple.DistanceToDefault()) {
        aTupleFar = &fEndTuple;
        aTupleClose = &fStartTuple;
    } else {
        aTupleFar = &fStartTuple;
        aTupleClose = &fEndTuple;
    }
    return true;
}

} // namespace vt
