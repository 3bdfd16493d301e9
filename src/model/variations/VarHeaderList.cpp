/*
 * Turns accumulated variation deltas into finished metric values and measures how far one header's
 * anchor deltas lie from another's. Both interpolations let each header add its share to a zeroed
 * sum at the target's location, then put the rounded total on top of the default object's values.
 */
#include "model/variations/VarHeaderList.h"

#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

void TFontMetricsHeaders::InterpolateFromDeltas(TVariationMetrics &aTarget, bool aAllowExtrapolation) const
{
    QList<float> sums(kVariationMetricsCount, 0.0f);
    for (const auto &header : *this)
        header->Apply(sums, aTarget.Tuple(), aAllowExtrapolation);
    // The defaults go in before the deltas, because copying them afterwards would wipe the result.
    // When fDefault is not of this type, the deltas add to what aTarget already holds.
    if (const auto *defaults = dynamic_cast<const TVariationMetrics *>(fDefault))
        aTarget.Assign(*defaults);
    for (int i = 0; i < kVariationMetricsCount; ++i)
        aTarget.ProcessDelta(TTag(VariationMetricsTags[std::size_t(i)]), qint32(RoundToInt(sums[i])));
}

void TFontMetricsExHeaders::InterpolateFromDeltas(TMetricsExtended &aTarget, bool aAllowExtrapolation) const
{
    QList<float> sums(4, 0.0f);
    for (const auto &header : *this)
        header->Apply(sums, aTarget.Tuple(), aAllowExtrapolation);
    if (const auto *defaults = dynamic_cast<const TMetricsExtended *>(fDefault))
        aTarget.Assign(*defaults);
    aTarget.SetAscender(aTarget.Ascender() + qint32(RoundToInt(sums[0])));
    aTarget.SetDescender(aTarget.Descender() + qint32(RoundToInt(sums[1])));
    aTarget.SetLineGap(aTarget.LineGap() + qint32(RoundToInt(sums[2])));
    // The angle is fractional, so its sum is added unrounded.
    aTarget.SetItalicAngle(aTarget.ItalicAngle() + sums[3]);
}

double TAnchorVariationHeadersEx::MaxDeviation(int aIndex1, int aIndex2, double aScalar) const
{
    const TAnchorVariationHeaderEx &s = *Items(aIndex1);
    const TAnchorVariationHeaderEx &r = *Items(aIndex2);
    double deviation = 0;
    for (qsizetype i = 0; i < s.fDeltas.size(); ++i) {
        // Every anchor of s needs a partner in r; surplus anchors in r are ignored.
        if (i >= r.fDeltas.size())
            RaiseArgumentOutOfRange();
        deviation = std::max({deviation, std::abs(s.fDeltas[i].X - aScalar * r.fDeltas[i].X),
                              std::abs(s.fDeltas[i].Y - aScalar * r.fDeltas[i].Y)});
    }
    return deviation;
}

} // namespace vt
