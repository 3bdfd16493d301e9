/*
 * Reads, edits and writes the list of size ranges. Loading and the single-range setter both go
 * through AddRange to Add, which picks the sorted position, while MetricsExport overwrites
 * thresholds in place by index. Saving can raise the stored version, so it changes the table as
 * well as the stream.
 */
#include "sfnt/TableGasp.h"

#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

TTableGasp::TTableGasp(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableGasp", "gasp");
}

void TTableGasp::LoadFromStream(TByteReader &aReader)
{
    Clear();
    aReader.Seek(0);
    FVersion = aReader.ReadUInt16();
    if (FVersion > 1)
        return;
    // One record takes 4 bytes, two 16-bit values, which is the size the count is checked against.
    const qint64 numRanges = ClampCount(aReader, aReader.ReadUInt16(), 4, "numRanges");
    for (qint64 i = 0; i < numRanges; ++i) {
        // Read into a local first: C++ leaves the evaluation order of arguments open, so two reads
        // inside one call could swap threshold and behaviour.
        const int maxPPEM = aReader.ReadUInt16();
        AddRange(maxPPEM, aReader.ReadUInt16());
    }
}

void TTableGasp::SaveToStream(TByteWriter &aWriter)
{
    // A value above 3 has a bit beyond 1 and 2 set; 10, for example, is 8 + 2.
    const bool needsVersion1 = std::any_of(FList.begin(), FList.end(), [](const std::unique_ptr<TGaspRange> &r) {
        return r->RangeGaspBehavior > 3;
    });
    if (FVersion == 0 && needsVersion1)
        FVersion = 1;
    aWriter.WriteUInt16(FVersion);
    aWriter.WriteUInt16(quint16(FList.size()));
    for (const std::unique_ptr<TGaspRange> &range : FList) {
        aWriter.WriteUInt16(quint16(range->RangeMaxPPEM));
        aWriter.WriteUInt16(quint16(range->RangeGaspBehavior));
    }
}

TGaspRange *TTableGasp::Add(std::unique_ptr<TGaspRange> aRange)
{
    // The strict comparison puts a new 16 after an existing 16 in 8, 16, 20. With no greater
    // threshold the result is the end, so the range is appended.
    const auto at = std::find_if(FList.begin(), FList.end(), [&](const std::unique_ptr<TGaspRange> &r) {
        return r->RangeMaxPPEM > aRange->RangeMaxPPEM;
    });
    return FList.insert(at, std::move(aRange))->get();
}

TGaspRange *TTableGasp::AddRange(int aMaxPPEM, int aBehavior)
{
    auto range = std::make_unique<TGaspRange>();
    range->RangeMaxPPEM = aMaxPPEM;
    range->RangeGaspBehavior = aBehavior;
    return Add(std::move(range));
}

void TTableGasp::Delete(int aIndex)
{
    // Checked before erasing, since erasing at or past the end is undefined.
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    FList.erase(FList.begin() + aIndex);
}

void TTableGasp::Remove(TGaspRange *aRange)
{
    // Matches by address, not by value, so an equal range stays. The match is destroyed, and the
    // caller's pointer is then dangling.
    std::erase_if(FList, [&](const std::unique_ptr<TGaspRange> &r) { return r.get() == aRange; });
}

void TTableGasp::SetSingleGrayRange()
{
    Clear();
    FVersion = 0;
    // Behaviour 10 exceeds 3, so the version 0 set here becomes 1 on saving.
    AddRange(0xFFFF, 10);
}

namespace {
constexpr int kGaspThresholds = 10;
} // namespace

void TTableGasp::VariationMetricsImport(TVariationMetrics &aMetrics) const
{
    for (int i = 0; i < qMin(Count(), kGaspThresholds); ++i)
        aMetrics.SetGasp(i, Get(i)->RangeMaxPPEM);
}

void TTableGasp::MetricsExport(const TVariationMetrics &aVariationMetrics)
{
    for (int i = 0; i < qMin(Count(), kGaspThresholds); ++i)
        Get(i)->RangeMaxPPEM = aVariationMetrics.GetGasp(i);
}

} // namespace vt
