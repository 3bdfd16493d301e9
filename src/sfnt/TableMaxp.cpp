/*
 * Reads, writes and fills the font's size limits, with one ordered list of field pointers driving
 * the load, the save and the copy. Hinting limits can pass through the global metrics between
 * import and export, while the outline and component limits come from the calculated properties.
 * The version decides at save time whether the limits are written at all.
 */
#include "sfnt/TableMaxp.h"

#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

TTableMaxp::TTableMaxp(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableMaxp", "maxp");
}

// Taking Self as a template parameter serves const and non-const tables alike: a const table
// yields pointers to const fields, as Assign needs for its source.
template <class Self> auto TTableMaxp::Limits(Self &aSelf) -> std::array<decltype(&aSelf.maxPoints), 13>
{
    // The order is the file layout; moving an entry would shift values between fields on both load
    // and save.
    return {&aSelf.maxPoints,          &aSelf.maxContours,          &aSelf.maxCompositePoints,
            &aSelf.maxCompositeContours, &aSelf.maxZones,           &aSelf.maxTwilightPoints,
            &aSelf.maxStorage,         &aSelf.maxFunctionDefs,      &aSelf.maxInstructionDefs,
            &aSelf.maxStackElements,   &aSelf.maxSizeOfInstructions, &aSelf.maxComponentElements,
            &aSelf.maxComponentDepth};
}

void TTableMaxp::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    fVersion = aReader.ReadFixed();
    fNumGlyphs = aReader.ReadUInt16();
    // Version 0.5 is 0x00005000, so its upper half is 0 and the limits are cleared. With a major
    // number other than 0 or 1 the fields keep the values they had.
    const qint16 major = qint16(quint32(fVersion) >> 16);
    for (quint16 *field : Limits(*this)) {
        if (major == 0)
            *field = 0;
        else if (major == 1)
            *field = aReader.ReadUInt16();
    }
    // Saving a loaded table therefore writes the long form unless the version is set again.
    fVersion = cVersion10;
}

void TTableMaxp::SaveToStream(TByteWriter &aWriter)
{
    if (fVersion != cVersion05 && fVersion != cVersion10)
        RaiseFontExceptionFmt(QStringLiteral("Unknown maxp table version (%d,%d)"),
                              {int(qint16(quint32(fVersion) >> 16)), int(quint32(fVersion) & 0xFFFF)});
    aWriter.WriteFixed(fVersion);
    aWriter.WriteUInt16(fNumGlyphs);
    // The limits may hold values even in a 0.5 table; they are just not written.
    if (fVersion == cVersion05)
        return;
    for (quint16 *field : Limits(*this))
        aWriter.WriteUInt16(*field);
}

// Point, contour and component limits are left out because ExportData takes them from the
// calculated properties.
void TTableMaxp::GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const
{
    aGlobalMetrics.SetMaxZones(maxZones);
    aGlobalMetrics.SetMaxTwilightPoints(maxTwilightPoints);
    aGlobalMetrics.SetMaxStorage(maxStorage);
    aGlobalMetrics.SetMaxFunctionDefs(maxFunctionDefs);
    aGlobalMetrics.SetMaxInstructionDefs(maxInstructionDefs);
    aGlobalMetrics.SetMaxStackElements(maxStackElements);
    aGlobalMetrics.SetMaxSizeOfInstructions(maxSizeOfInstructions);
}

void TTableMaxp::ExportData(const TGlobalMetrics &aGlobalMetrics, const TCalculatedProperties &aCalculatedProperties,
                            int aNumGlyphs, bool aIsCFF, bool aKeepHinting)
{
    fVersion = aIsCFF ? cVersion05 : cVersion10;
    fNumGlyphs = quint16(aNumGlyphs);
    maxPoints = quint16(aCalculatedProperties.MaxPoints);
    maxContours = quint16(aCalculatedProperties.MaxContours);
    maxCompositePoints = quint16(aCalculatedProperties.MaxCompositePoints);
    maxCompositeContours = quint16(aCalculatedProperties.MaxCompositeContours);
    if (aKeepHinting) {
        maxZones = quint16(aGlobalMetrics.MaxZones());
        maxTwilightPoints = quint16(aGlobalMetrics.MaxTwilightPoints());
        maxStorage = quint16(aGlobalMetrics.MaxStorage());
        maxFunctionDefs = quint16(aGlobalMetrics.MaxFunctionDefs());
        maxInstructionDefs = quint16(aGlobalMetrics.MaxInstructionDefs());
        maxStackElements = quint16(aGlobalMetrics.MaxStackElements());
        // Unlike its neighbours this comes from the calculated properties, not from the imported
        // global value.
        maxSizeOfInstructions = quint16(aCalculatedProperties.MaxSizeOfInstructions);
    } else {
        maxZones = 1;
        maxTwilightPoints = maxStorage = maxFunctionDefs = maxInstructionDefs = maxStackElements = 0;
        maxSizeOfInstructions = 0;
    }
    // Only 1 and 2 are valid zone counts; 0 or 5 from the global metrics becomes 1.
    if (maxZones == 0 || maxZones > 2)
        maxZones = 1;
    maxComponentElements = quint16(aCalculatedProperties.MaxComponentElements);
    maxComponentDepth = quint16(aCalculatedProperties.MaxComponentDepth);
}

void TTableMaxp::Assign(const TTableMaxp &aTable)
{
    fVersion = aTable.fVersion;
    fNumGlyphs = aTable.fNumGlyphs;
    const auto source = Limits(aTable);
    const auto target = Limits(*this);
    for (size_t i = 0; i < target.size(); ++i)
        *target[i] = *source[i];
}

} // namespace vt
