// TObjectVarHeaderList<T>: the variation headers of one item with the default
// object their deltas are relative to. After an interpolator has built one
// header per master, DoCombineEx folds a header into another whose region,
// extended along one axis, reproduces it within a quarter unit at its peak.
#pragma once

#include "model/variations/OwningList.h"
#include "model/variations/VariationHeaders.h"

#include <algorithm>
#include <cmath>

namespace vt {

template <class T>
class TObjectVarHeaderList : public TOwningList<T> {
public:
    explicit TObjectVarHeaderList(const TObjectEx *aDefault = nullptr) : fDefault(aDefault) {}

    // How far header aIndex1's deltas are from header aIndex2's scaled by aScalar.
    virtual double MaxDeviation(int aIndex1, int aIndex2, double aScalar) const = 0;

    // By decreasing distance of the peak from the default location.
    void SortForCombine()
    {
        this->Sort([](const T &a, const T &b) {
            return a.fPeakTuple.DistanceToDefault() > b.fPeakTuple.DistanceToDefault();
        });
    }

    void DoCombineEx()
    {
        if (this->Count() < 2)
            return;
        SortForCombine();
        for (int i = this->Count() - 1; i >= 0; --i) {
            if (this->Items(i)->fIncompatible)
                continue;
            for (int j = 0; j < this->Count(); ++j) {
                if (j == i || this->Items(j)->fIncompatible)
                    continue;
                if (CanCombine(j, i)) {
                    this->Delete(i);
                    break;
                }
            }
        }
    }

    // Whether header aIndex2 folds into header aIndex1; when it does, header
    // aIndex1's region is extended to cover it.
    bool CanCombine(int aIndex1, int aIndex2)
    {
        T &r = *this->Items(aIndex1);
        const T &s = *this->Items(aIndex2);
        const int ax = SingleDifferingAxis(r, s);
        if (ax < 0)
            return false;
        auto same = [](double a, double b) { return std::abs(a - b) < kTolerance; };
        auto at = [](const TVarTuple &t, int i) { return i < t.Count() ? t[i] : 0.0; };
        auto test = [&](const TVarTuple &start, const TVarTuple &peak, const TVarTuple &end) {
            const TVariationRegion region(start, peak, end, nullptr);
            const double l = region.CalcAxisScalar(s.fPeakTuple, false);
            return DeviationAcceptable(MaxDeviation(aIndex2, aIndex1, l), l);
        };
        const double rs = at(r.fStartTuple, ax), rp = at(r.fPeakTuple, ax), re = at(r.fEndTuple, ax);
        const double ss = at(s.fStartTuple, ax), sp = at(s.fPeakTuple, ax), se = at(s.fEndTuple, ax);
        if (same(re, sp) && (same(rs, ss) || same(rp, ss)) && test(r.fStartTuple, r.fPeakTuple, s.fEndTuple)) {
            r.fEndTuple = s.fEndTuple;
            return true;
        }
        if (same(rs, sp) && (same(re, se) || same(rp, se)) && test(s.fStartTuple, r.fPeakTuple, r.fEndTuple)) {
            r.fStartTuple = s.fStartTuple;
            return true;
        }
        if (rs < 0 && same(rp, 0) && same(re, 0) && same(ss, 0) && same(sp, 0) && se > 0
            && MaxDeviation(aIndex2, aIndex1, 1.0) < 0.25) {
            r.fEndTuple[ax] = se;
            return true;
        }
        return false;
    }

    // The one coordinate on which the regions differ, else -1.
    static int SingleDifferingAxis(const T &r, const T &s)
    {
        const int count = std::max({r.fStartTuple.Count(), r.fPeakTuple.Count(), r.fEndTuple.Count(),
                                    s.fStartTuple.Count(), s.fPeakTuple.Count(), s.fEndTuple.Count()});
        auto at = [](const TVarTuple &t, int i) { return i < t.Count() ? t[i] : 0.0; };
        int axis = -1;
        for (int i = 0; i < count; ++i) {
            const bool differs = std::abs(at(r.fStartTuple, i) - at(s.fStartTuple, i)) >= kTolerance
                || std::abs(at(r.fPeakTuple, i) - at(s.fPeakTuple, i)) >= kTolerance
                || std::abs(at(r.fEndTuple, i) - at(s.fEndTuple, i)) >= kTolerance;
            if (!differs)
                continue;
            if (axis >= 0)
                return -1;
            axis = i;
        }
        return axis;
    }

    static bool DeviationAcceptable(double aDeviation, double aScalar) { return aDeviation < 0.25 * aScalar; }

    bool Useless() const
    {
        for (const auto &header : *this) {
            if (!header->Useless())
                return false;
        }
        return true;
    }

    const TObjectEx *fDefault;

protected:
    static constexpr double kTolerance = 1e-7;
};

// Headers whose deltas are a TIntegerList.
template <class T>
class TObjectVarIntegerHeaderList : public TObjectVarHeaderList<T> {
public:
    using TObjectVarHeaderList<T>::TObjectVarHeaderList;
    double MaxDeviation(int aIndex1, int aIndex2, double aScalar) const override
    {
        const T &s = *this->Items(aIndex1);
        const T &r = *this->Items(aIndex2);
        double deviation = 0;
        for (int i = 0; i < s.fDeltas.Count(); ++i)
            deviation = std::max(deviation, std::abs(s.fDeltas[i] - aScalar * r.fDeltas.Items(i)));
        return deviation;
    }
};

// Headers whose deltas are Singles.
template <class T>
class TObjectVarSingleHeaderList : public TObjectVarHeaderList<T> {
public:
    using TObjectVarHeaderList<T>::TObjectVarHeaderList;
    double MaxDeviation(int aIndex1, int aIndex2, double aScalar) const override
    {
        const T &s = *this->Items(aIndex1);
        const T &r = *this->Items(aIndex2);
        double deviation = 0;
        for (qsizetype i = 0; i < s.fDeltas.size(); ++i) {
            if (i >= r.fDeltas.size())
                RaiseArgumentOutOfRange();
            deviation = std::max(deviation, std::abs(s.fDeltas[i] - aScalar * r.fDeltas[i]));
        }
        return deviation;
    }
};

class TVariationMetrics;
class TMetricsExtended;

// The 38 font-wide metric values; the default is the default master's metrics.
class TFontMetricsHeaders : public TObjectVarIntegerHeaderList<TFontMetricsHeader> {
public:
    using TObjectVarIntegerHeaderList::TObjectVarIntegerHeaderList;
    void InterpolateFromDeltas(TVariationMetrics &aTarget, bool aAllowExtrapolation) const;
};

class TFontMetricsExHeaders : public TObjectVarSingleHeaderList<TFontMetricsExHeader> {
public:
    using TObjectVarSingleHeaderList::TObjectVarSingleHeaderList;
    void InterpolateFromDeltas(TMetricsExtended &aTarget, bool aAllowExtrapolation) const;
};

// The four fields of a GPOS value; evaluated by the layout's value layers.
class TGPOSValueHeaders : public TObjectVarIntegerHeaderList<TGPOSValueHeader> {
public:
    using TObjectVarIntegerHeaderList::TObjectVarIntegerHeaderList;
};

// The anchors of an anchor layer; evaluated by the layout's anchor layers.
class TAnchorVariationHeadersEx : public TObjectVarHeaderList<TAnchorVariationHeaderEx> {
public:
    using TObjectVarHeaderList::TObjectVarHeaderList;
    double MaxDeviation(int aIndex1, int aIndex2, double aScalar) const override;
};

} // namespace vt
