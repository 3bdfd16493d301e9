// Splitting overlapping feature variations. A shaping engine applies only
// the first variation whose conditions hold at a location, so where two
// variations overlap the lookups of the later one would be lost. The split
// cuts the overlapping ranges apart on each axis and gives the overlap both
// lookup lists; variations left with equal conditions are merged.
#include "layout/OpenTypeFeatureSet.h"

#include "layout/LayoutFont.h"
#include "model/variations/VariationAxes.h"

#include <cmath>

namespace vt {

namespace {

constexpr double kTolerance = 1e-7;

bool Same(double a, double b) { return std::abs(a - b) <= kTolerance; }

struct TRange {
    double Min;
    double Max;
};

// A variation without a condition on the axis holds over the whole axis.
TRange RangeOn(const TOpenTypeFeatureVariation &aVariation, const TVariationAxis *aAxis)
{
    if (const TVarCondition *c = aVariation.Conditions().FindByAxis(aAxis))
        return {c->MinValue(), c->MaxValue()};
    return {aAxis->minValue, aAxis->maxValue};
}

// Neither maximum at or below the other's minimum.
bool Overlap(TRange p, TRange q)
{
    auto atOrBelow = [](double a, double b) { return a < b || Same(a, b); };
    return !atOrBelow(p.Max, q.Min) && !atOrBelow(q.Max, p.Min);
}

// Only where the two condition boxes share a region on every axis does a
// split on one axis move lookups to where they would otherwise not apply.
bool BoxesMeet(const TOpenTypeFeatureVariation &aP, const TOpenTypeFeatureVariation &aQ, const TVariationAxes &aAxes)
{
    for (int i = 0; i < aAxes.Count(); ++i)
        if (!Overlap(RangeOn(aP, aAxes[i]), RangeOn(aQ, aAxes[i])))
            return false;
    return true;
}

TOpenTypeFeature *FirstSubstitute(const TOpenTypeFeatureVariation &aVariation)
{
    return aVariation.Substitutions().IsEmpty() ? nullptr : aVariation.Substitutions()[0]->FeatureTo();
}

// aTo's first substitute feature takes the lookups of aFrom's.
void GiveLookups(const TOpenTypeFeatureVariation &aFrom, TOpenTypeFeatureVariation &aTo)
{
    TOpenTypeFeature *from = FirstSubstitute(aFrom);
    TOpenTypeFeature *to = FirstSubstitute(aTo);
    if (!from || !to || from == to)
        return;
    for (const auto &lookup : from->Lookups())
        to->Lookups().AddUnique(lookup.get());
}

void SetRange(TOpenTypeFeatureVariation &aVariation, const TVariationAxis *aAxis, double aMin, double aMax)
{
    TVarCondition *c = aVariation.Conditions().FindByAxis(aAxis);
    c->SetMinValue(aMin);
    c->SetMaxValue(aMax);
}

class TVariationSplitter {
public:
    explicit TVariationSplitter(TOpenTypeFeatureSet &aSet) : fSet(aSet) {}

    void SplitOnAxis(TOpenTypeFeatureVariation &aP, TOpenTypeFeatureVariation &aQ, const TVariationAxis *aAxis)
    {
        const TVarCondition *cp = aP.Conditions().FindByAxis(aAxis);
        const TVarCondition *cq = aQ.Conditions().FindByAxis(aAxis);
        if (!cp || !cq)
            return;
        const double a = cp->MinValue(), b = cp->MaxValue(), c = cq->MinValue(), d = cq->MaxValue();
        if (!Overlap({a, b}, {c, d}) || !BoxesMeet(aP, aQ, *fSet.Font()->Axes()))
            return;
        if (Same(a, c)) {
            if (Same(b, d))
                return; // equal ranges merge at the end
            if (d > b) {
                SetRange(aQ, aAxis, b, d);
                GiveLookups(aQ, aP);
            } else {
                SetRange(aP, aAxis, d, b);
                GiveLookups(aP, aQ);
            }
        } else if (c > a) {
            if (Same(d, b)) {
                SetRange(aP, aAxis, a, c);
            } else if (d > b) {
                AddSplitVariation(aQ, aAxis, b, d);
                SetRange(aQ, aAxis, c, b);
                SetRange(aP, aAxis, a, c);
            } else {
                AddSplitVariation(aP, aAxis, d, b);
                SetRange(aP, aAxis, a, c);
            }
            GiveLookups(aP, aQ);
        } else {
            if (Same(d, b)) {
                SetRange(aQ, aAxis, c, a);
            } else if (d > b) {
                AddSplitVariation(aQ, aAxis, b, d);
                SetRange(aQ, aAxis, c, a);
            } else {
                AddSplitVariation(aP, aAxis, d, b);
                SetRange(aP, aAxis, a, d);
                SetRange(aQ, aAxis, c, a);
            }
            GiveLookups(aQ, aP);
        }
    }

private:
    // The part [aMin, aMax] of aSource on the axis, with aSource's lookups:
    // added to a variation of those conditions, else a new variation.
    void AddSplitVariation(const TOpenTypeFeatureVariation &aSource, const TVariationAxis *aAxis, double aMin,
                           double aMax)
    {
        if (aSource.Substitutions().IsEmpty())
            return;
        TVarConditions key(&fSet);
        key.Assign(aSource.Conditions());
        TVarCondition *c = key.FindByAxis(aAxis);
        c->SetMinValue(aMin);
        c->SetMaxValue(aMax);
        if (TOpenTypeFeatureVariation *existing = fSet.Variations().FindByConditions(key)) {
            GiveLookups(aSource, *existing);
            return;
        }
        const TVarFeatureSubstitution *first = aSource.Substitutions()[0];
        TOpenTypeFeature *feature = fSet.AddFeature(first->FeatureTo()->Tag());
        fSet.Features().ForceUniqueName(feature);
        for (const auto &lookup : first->FeatureTo()->Lookups())
            feature->Lookups().Add(lookup.get());
        TOpenTypeFeatureVariation *variation = fSet.Variations().AddVariation();
        variation->Conditions().Assign(key);
        variation->Substitutions().AddSubstitution(first->FeatureFrom(), feature);
    }

    TOpenTypeFeatureSet &fSet;
};

} // namespace

void TOpenTypeFeatureSet::SplitOverlappingVariations()
{
    const TVariationAxes *axes = fFont ? fFont->Axes() : nullptr;
    if (!axes)
        return;
    TVariationSplitter splitter(*this);
    // The count is read afresh: variations the splits append take part too.
    for (int p = 0; p < fVariations.Count(); ++p)
        for (int q = p + 1; q < fVariations.Count(); ++q)
            for (int i = 0; i < axes->Count(); ++i)
                splitter.SplitOnAxis(*fVariations[p], *fVariations[q], (*axes)[i]);
    for (int p = 0; p < fVariations.Count(); ++p) {
        for (int q = fVariations.Count() - 1; q > p; --q) {
            if (!fVariations[q]->Conditions().Matches(fVariations[p]->Conditions()))
                continue;
            GiveLookups(*fVariations[q], *fVariations[p]);
            fVariations.Delete(q);
        }
    }
    UpdateReferenceCountersIfIdle();
}

} // namespace vt
