// TVariationRegion: where in the normalized design space a set of deltas
// applies, per location index a start, a peak and an end coordinate.
//
// Two scalar rules: the plain rule of the OpenType variation model (used when
// headers are built and when fonts evaluate their stores) and an extrapolating
// rule that continues the outermost slope beyond the last master, used when an
// instance is generated outside the masters' span.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

class TVariationAxes;

class TVariationRegion : public TObjectEx {
public:
    TVariationRegion() = default;
    TVariationRegion(const TVarTuple &aStartTuple, const TVarTuple &aPeakTuple, const TVarTuple &aEndTuple,
                     const TVariationAxes *aVariationAxes);

    void Assign(const TVariationRegion &aSource);
    // Start, peak and end equal by TVarTuple equality.
    bool EqualsEx(const TVariationRegion &aOther) const;
    // Plain rule unless extrapolation is asked for and the axes are known.
    double CalcAxisScalar(const TVarTuple &aTuple, bool aAllowExtrapolation) const;
    // Whether aOther's range lies within this region's on every coordinate
    // but aIgnoreIndex.
    bool HoldsRegion(const TVariationRegion &aOther, int aIgnoreIndex) const;
    // The tuple farther from the default location and the closer one.
    bool GetExtremeTuples(const TVarTuple *&aTupleFar, const TVarTuple *&aTupleClose) const;

    // Not owned; may be null (the extrapolating rule then falls back to the
    // plain one).
    const TVariationAxes *fVariationAxes = nullptr;
    TVarTuple fStartTuple;
    TVarTuple fPeakTuple;
    TVarTuple fEndTuple;

private:
    double PlainScalar(const TVarTuple &aTuple) const;
    double ExtrapolatingScalar(const TVarTuple &aTuple) const;
};

} // namespace vt
