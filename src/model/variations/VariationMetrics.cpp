/*
 * Stores font-wide metrics and moves them between memory and the project stream. The tagged values
 * sit in one array; a tag is turned into a position by a scan of the tag table, and lookups,
 * deltas and loading all take that route. Primary variants hold no location of their own but ask
 * their master for it.
 */
#include "model/variations/VariationMetrics.h"

#include "model/variations/FontMaster.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

// The order must match TVariationMetric, which indexes the same array: hcrs stands at position 8,
// as vm_hcrs does. Saving follows this order too, while loading goes by tag.
const std::array<const char *, kVariationMetricsCount> VariationMetricsTags = {
    "hasc", "hdsc", "hlgp", "hcla", "hcld", "vasc", "vdsc", "vlgp", "hcrs", "hcrn",
    "hcof", "vcrs", "vcrn", "vcof", "xhgt", "cpht", "sbxs", "sbys", "sbxo", "sbyo",
    "spxs", "spys", "spxo", "spyo", "strs", "stro", "unds", "undo", "gsp0", "gsp1",
    "gsp2", "gsp3", "gsp4", "gsp5", "gsp6", "gsp7", "gsp8", "gsp9",
};

TVariationMetrics::TVariationMetrics()
{
    fValues[vm_hcrs] = 1;
    fValues[vm_vcrs] = 1;
}

int TVariationMetrics::TagIndex(const TTag &aTag)
{
    const quint32 wanted = TagToUInt32(aTag);
    for (int i = 0; i < kVariationMetricsCount; ++i) {
        if (TagToUInt32(TTag(VariationMetricsTags[std::size_t(i)])) == wanted)
            return i;
    }
    return -1;
}

qint32 TVariationMetrics::Value(const TTag &aTag) const
{
    const int index = TagIndex(aTag);
    return index < 0 ? 0 : fValues[std::size_t(index)];
}

void TVariationMetrics::ProcessDelta(const TTag &aTag, qint32 aDelta)
{
    const int index = TagIndex(aTag);
    if (index >= 0)
        fValues[std::size_t(index)] += aDelta;
}

qint32 TVariationMetrics::GetGasp(int aIndex) const
{
    if (aIndex < 0 || aIndex > 9)
        return 0;
    // Relies on the ten gsp positions being adjacent: index 3 reads position 28 + 3 = 31.
    return fValues[std::size_t(vm_gsp0 + aIndex)];
}

void TVariationMetrics::SetGasp(int aIndex, qint32 aValue)
{
    if (aIndex >= 0 && aIndex <= 9)
        fValues[std::size_t(vm_gsp0 + aIndex)] = aValue;
}

void TVariationMetrics::LoadFromProjectStream(QIODevice &aStream)
{
    // ProcessDelta adds, so the array has to start at 0 for the results to equal the stored
    // values; a tag that occurs twice is summed.
    Clear();
    const qint32 count = ReadCheckedCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        // Read in a statement of its own because C++ does not fix the order in which arguments are
        // evaluated, and the tag precedes its value in the stream.
        const TTag tag = fdt::ReadTag(aStream);
        ProcessDelta(tag, fdt::ReadInteger(aStream));
    }
}

void TVariationMetrics::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, kVariationMetricsCount);
    for (int i = 0; i < kVariationMetricsCount; ++i) {
        fdt::WriteTag(aStream, TTag(VariationMetricsTags[std::size_t(i)]));
        fdt::WriteInteger(aStream, fValues[std::size_t(i)]);
    }
}

void TMetricsExtended::Assign(const TMetricsExtended &aMetricsEx)
{
    fAscender = aMetricsEx.fAscender;
    fDescender = aMetricsEx.fDescender;
    fLineGap = aMetricsEx.fLineGap;
    fItalicAngle = aMetricsEx.fItalicAngle;
}

void TMetricsExtended::LoadFromProjectStream(QIODevice &aStream)
{
    fAscender = fdt::ReadInteger(aStream);
    fDescender = fdt::ReadInteger(aStream);
    fLineGap = fdt::ReadInteger(aStream);
    fItalicAngle = fdt::ReadDouble(aStream);
}

void TMetricsExtended::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, fAscender);
    fdt::WriteInteger(aStream, fDescender);
    fdt::WriteInteger(aStream, fLineGap);
    fdt::WriteDouble(aStream, fItalicAngle);
}

const TVarTuple &TVariationMetricsPrimary::Tuple() const
{
    // Asked anew on each call, so a change of the master's location is followed; the master must
    // outlive this object.
    return fMaster->Tuple();
}

const TVarTuple &TVariationMetricsExPrimary::Tuple() const
{
    return fMaster->Tuple();
}

void TVarValueRecord::Assign(const TVarValueRecord &aSource)
{
    deltaSetOuterIndex = aSource.deltaSetOuterIndex;
    deltaSetInnerIndex = aSource.deltaSetInnerIndex;
}

bool TVarValueRecord::EqualIndexes(const TVarValueRecord &aOther) const
{
    return deltaSetOuterIndex == aOther.deltaSetOuterIndex && deltaSetInnerIndex == aOther.deltaSetInnerIndex;
}

} // namespace vt
