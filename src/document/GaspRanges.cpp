/*
 * Keeps gasp limits and behaviours as an ordered list, fills it with defaults by weight, and moves
 * it to and from a binary stream and the variation metrics. Loading, assigning and generating
 * empty the list and rebuild it through AddGaspRange, so indexes and selection restart. The
 * metrics exchange pairs values by list position, so sorting between the two calls changes which
 * value a range gets.
 */
#include "document/GaspRanges.h"

#include "layout/FeatureSetStream.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

namespace {
// The metrics keep ten gasp values.
constexpr int kMetricsGaspCount = 10;
constexpr qint32 kGaspRecordVersion = 1;
} // namespace

TGaspRange &TGaspRanges::AddGaspRange(int aMaxPPEM, int aBehavior)
{
    TGaspRange range;
    range.RangeMaxPPEM = aMaxPPEM;
    range.RangeGaspBehavior = aBehavior;
    // The returned reference holds only until the list next grows or is cleared.
    return fItems.emplace_back(range);
}

void TGaspRanges::Assign(const TGaspRanges &aSource)
{
    // Clearing first would empty the source of a self-assignment.
    if (&aSource == this)
        return;
    fItems.clear();
    for (const TGaspRange &range : aSource.fItems)
        AddGaspRange(range.RangeMaxPPEM, range.RangeGaspBehavior);
}

void TGaspRanges::ClearSelection()
{
    for (TGaspRange &range : fItems)
        range.Selected = false;
}

void TGaspRanges::RebuildIds()
{
    for (size_t i = 0; i < fItems.size(); ++i)
        fItems[i].Index = int(i);
}

void TGaspRanges::SortRangesByLimit()
{
    RebuildIds();
    // std::sort is not stable, so the fresh Index breaks ties; afterwards Index still holds the
    // places from before the sort until RebuildIds runs again.
    std::sort(fItems.begin(), fItems.end(), [](const TGaspRange &a, const TGaspRange &b) {
        return a.RangeMaxPPEM != b.RangeMaxPPEM ? a.RangeMaxPPEM < b.RangeMaxPPEM : a.Index < b.Index;
    });
}

void TGaspRanges::Generate(int aWeightClass)
{
    fItems.clear();
    // Weight 300 gives 9, 400 to 699 gives 8, and 700 or more gives 7.
    const int firstLimit = aWeightClass < 400 ? 9 : aWeightClass >= 700 ? 7 : 8;
    AddGaspRange(firstLimit, 10);
    AddGaspRange(17, 5);
    AddGaspRange(0xFFFF, 15);
}

void TGaspRanges::ProcessMetrics(const TVariationMetrics &aMetrics)
{
    for (int i = 0; i < std::min(Count(), kMetricsGaspCount); ++i)
        fItems[size_t(i)].RangeMaxPPEM = aMetrics.GetGasp(i);
}

void TGaspRanges::UpdateMetrics(TVariationMetrics &aMetrics) const
{
    for (int i = 0; i < std::min(Count(), kMetricsGaspCount); ++i)
        aMetrics.SetGasp(i, fItems[size_t(i)].RangeMaxPPEM);
}

void TGaspRanges::SaveToStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, kGaspRecordVersion);
    fss::WriteI32(aStream, Count());
    for (const TGaspRange &range : fItems) {
        fdt::WriteUInt16(aStream, quint16(range.RangeMaxPPEM));
        fdt::WriteUInt16(aStream, quint16(range.RangeGaspBehavior));
    }
}

void TGaspRanges::LoadFromStream(QIODevice &aStream)
{
    fItems.clear();
    fss::ReadI32(aStream); // the version is not checked
    const qint32 count = fss::ReadCount(aStream, 4);
    for (qint32 i = 0; i < count; ++i) {
        // Read in its own statement because the evaluation order of function arguments is
        // unspecified and the limit comes first in the stream.
        const quint16 limit = fdt::ReadUInt16(aStream);
        AddGaspRange(limit, fdt::ReadUInt16(aStream));
    }
}

} // namespace vt
