/*
 * Converts axis values between user and design space along a list of value pairs, and keeps that
 * list sorted, compact and storable. Both directions run through one interpolation routine and
 * differ only in which coordinate is searched and which is answered. The search takes the list
 * order as given, so maps added out of order need FixOrder before a conversion. Loading appends
 * the pairs in their stored order and does not sort them.
 */
#include "model/variations/AxisValueMaps.h"

#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

namespace {

// One walk serves both directions: aKey picks the coordinate looked up, aResult
// the one answered.
template <class Key, class Result>
double Interpolate(const QList<TAxisValueMap> &aMaps, double aValue, Key aKey, Result aResult)
{
    if (aMaps.size() < 2)
        return aValue;
    qsizetype i = 1;
    // The walk stops at the last segment even for a larger value: with keys 100, 400, 900 the
    // value 1000 ends at i = 2, the segment from 400 to 900.
    while (i < aMaps.size() - 1 && aKey(aMaps[i]) < aValue)
        ++i;
    const TAxisValueMap &lo = aMaps[i - 1];
    const TAxisValueMap &hi = aMaps[i];
    if (SameValueCoarse(aValue, aKey(hi)))
        return aResult(hi);
    // Two maps with the same key span no distance; answering here keeps the division below from
    // dividing by zero.
    if (SameValueCoarse(aKey(lo), aKey(hi)))
        return aResult(lo);
    // With maps (400, 80) and (900, 180), the value 650 gives 80 + 100 * 250 / 500 = 130.
    return aResult(lo) + (aResult(hi) - aResult(lo)) * (aValue - aKey(lo)) / (aKey(hi) - aKey(lo));
}

double From(const TAxisValueMap &m) { return m.fromCoordinate; }
double To(const TAxisValueMap &m) { return m.toCoordinate; }

} // namespace

double TAxisValueMaps::FromTo(double aValue) const
{
    return Interpolate(*this, aValue, From, To);
}

double TAxisValueMaps::ToFrom(double aValue) const
{
    return Interpolate(*this, aValue, To, From);
}

void TAxisValueMaps::FixOrder()
{
    std::stable_sort(begin(), end(), [](const TAxisValueMap &a, const TAxisValueMap &b) {
        if (a.fromCoordinate != b.fromCoordinate)
            return a.fromCoordinate < b.fromCoordinate;
        return a.toCoordinate < b.toCoordinate;
    });
}

void TAxisValueMaps::RemoveDuplicates()
{
    // Walking backwards, a removal shifts only entries already visited. Only neighbours are
    // compared, so equal maps must already be adjacent.
    for (int i = Count() - 1; i >= 1; --i) {
        const TAxisValueMap &m = at(i);
        const TAxisValueMap &before = at(i - 1);
        if (SameValueFine(m.fromCoordinate, before.fromCoordinate) && SameValueFine(m.toCoordinate, before.toCoordinate))
            removeAt(i);
    }
}

bool TAxisValueMaps::NonLinear() const
{
    return std::any_of(cbegin(), cend(),
                       [](const TAxisValueMap &m) { return !SameValueCoarse(m.toCoordinate, m.fromCoordinate); });
}

void TAxisValueMaps::Optimize()
{
    FixOrder();
    RemoveDuplicates();
    if (!NonLinear())
        clear();
}

void TAxisValueMaps::ClearIfTrivial()
{
    if (Count() < 4)
        clear();
}

void TAxisValueMaps::LoadFromProjectStream(QIODevice &aStream)
{
    clear();
    const qint32 count = ReadCheckedCount(aStream, 16);
    reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        // Read into a local first, because C++ leaves the evaluation order of function arguments
        // open and both reads advance the stream.
        const double from = fdt::ReadDouble(aStream);
        AddMap(from, fdt::ReadDouble(aStream));
    }
}

void TAxisValueMaps::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, qint32(Count()));
    for (const TAxisValueMap &m : *this) {
        fdt::WriteDouble(aStream, m.fromCoordinate);
        fdt::WriteDouble(aStream, m.toCoordinate);
    }
}

} // namespace vt
