/*
 * Moves the font header between the stream, its fields and the model. On the way in,
 * GlobalMetricsImport hands on what LoadFromStream read; on the way out, MetricsExport fills the
 * fields that SaveToStream then writes. MetricsExport leaves the checksum adjustment and
 * indexToLocFormat alone, so these need their values from elsewhere before saving.
 */
#include "sfnt/TableHead.h"

#include "model/variations/VarInstances.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QDateTime>

namespace vt {

namespace {
// Raw 16.16 form: the high 16 bits hold the whole part, so 0x00010000 is 1.0.
const TFixedRec kVersion1 = TFixedRec::FromRaw(0x00010000);
// Seconds from 1904-01-01 to 1970-01-01.
constexpr qint64 kUnixEpochInLongDateTime = 2082844800;
} // namespace

qint64 LongDateTimeNowUTC()
{
    // Unix time 0 becomes 2082844800, which is 24107 days of 86400 seconds.
    return QDateTime::currentSecsSinceEpoch() + kUnixEpochInLongDateTime;
}

TTableHead::TTableHead(const TTag &aTag) : TFontTable(aTag), fVersion(kVersion1), fFontRevision(kVersion1)
{
    RequireTag("TTableHead", "head");
    // One clock reading serves both, so a new table starts with equal dates.
    Created = Modified = LongDateTimeNowUTC();
}

void TTableHead::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    // FromRaw takes the 32 bits as they stand, without scaling, and SaveToStream hands them back
    // through Raw().
    fVersion = TFixedRec::FromRaw(aReader.ReadFixed());
    fFontRevision = TFixedRec::FromRaw(aReader.ReadFixed());
    fCheckSumAdjustment = aReader.ReadUInt32();
    fMagicNumber = aReader.ReadUInt32();
    fFlags = aReader.ReadUInt16();
    fUnitsPerEm = aReader.ReadUInt16();
    Created = aReader.ReadLongDateTime();
    Modified = aReader.ReadLongDateTime();
    xMin = aReader.ReadInt16();
    yMin = aReader.ReadInt16();
    xMax = aReader.ReadInt16();
    yMax = aReader.ReadInt16();
    MacStyle = aReader.ReadUInt16();
    LowestRecPPEM = aReader.ReadUInt16();
    fFontDirectionHint = aReader.ReadInt16();
    IndexToLocFormat = aReader.ReadInt16();
    fGlyphDataFormat = aReader.ReadInt16();
}

void TTableHead::SaveToStream(TByteWriter &aWriter)
{
    // These four are set in the fields, not just in the output, so the accessors return the fixed
    // values after a save whatever was loaded.
    fVersion = kVersion1;
    fMagicNumber = cMagicNumber;
    fFontDirectionHint = 2;
    fGlyphDataFormat = 0;
    aWriter.WriteFixed(fVersion.Raw());
    aWriter.WriteFixed(fFontRevision.Raw());
    aWriter.WriteUInt32(fCheckSumAdjustment);
    aWriter.WriteUInt32(fMagicNumber);
    aWriter.WriteUInt16(fFlags);
    aWriter.WriteUInt16(fUnitsPerEm);
    aWriter.WriteLongDateTime(Created);
    aWriter.WriteLongDateTime(Modified);
    aWriter.WriteInt16(xMin);
    aWriter.WriteInt16(yMin);
    aWriter.WriteInt16(xMax);
    aWriter.WriteInt16(yMax);
    aWriter.WriteUInt16(MacStyle);
    aWriter.WriteUInt16(LowestRecPPEM);
    aWriter.WriteInt16(fFontDirectionHint);
    aWriter.WriteInt16(IndexToLocFormat);
    aWriter.WriteInt16(fGlyphDataFormat);
}

void TTableHead::GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const
{
    aGlobalMetrics.SetFontRevision(fFontRevision);
    aGlobalMetrics.SetUnitsPerEm(fUnitsPerEm);
    aGlobalMetrics.SetCreated(Created);
    aGlobalMetrics.SetModified(Modified);
    aGlobalMetrics.SetLowestRecPPEM(LowestRecPPEM);
    aGlobalMetrics.SetFlags(fFlags);
}

void TTableHead::MetricsExport(const TGlobalMetrics &aGlobalMetrics, const TVarInstance &aVarInstance,
                               const TCalculatedProperties &aCalculatedProperties)
{
    fFontRevision = aGlobalMetrics.FontRevision();
    fUnitsPerEm = quint16(aGlobalMetrics.UnitsPerEm());
    Created = aGlobalMetrics.Created();
    Modified = aGlobalMetrics.Modified();
    fFlags = quint16(aGlobalMetrics.Flags());
    // A floor, not a default: 0 becomes 7, while 9 stays 9.
    LowestRecPPEM = quint16(qMax(aGlobalMetrics.LowestRecPPEM(), 7));
    // macStyle bit <- fsSelection bit: bold 5, italic 0, underline 1, outline 3.
    const quint32 selection = quint32(aVarInstance.Selection());
    // Cleared first because the loop only sets bits; bits above 3 therefore end up zero.
    MacStyle = 0;
    // The array index is the macStyle bit and the element is the fsSelection bit it comes from. A
    // selection of 0x21 has bits 5 and 0 set, which gives macStyle 1 + 2 = 3.
    const int fromSelection[] = {5, 0, 1, 3};
    for (int bit = 0; bit < 4; ++bit)
        if (IsBitSet(selection, fromSelection[bit]))
            MacStyle |= quint16(1u << bit);
    const TDoubleRect &box = aCalculatedProperties.BoundingBoxInfo.BoundingBox;
    // Rounding comes before clamping, and clamping before the cast, which would otherwise wrap:
    // 40000.2 becomes 40000, then 32767.
    xMin = qint16(ClampInt16(RoundToInt(box.Left)));
    // Top feeds yMin and Bottom feeds yMax, so the box must hold the smaller y in Top. Swapping
    // the two to match their names would turn the box upside down.
    yMin = qint16(ClampInt16(RoundToInt(box.Top)));
    xMax = qint16(ClampInt16(RoundToInt(box.Right)));
    yMax = qint16(ClampInt16(RoundToInt(box.Bottom)));
}

} // namespace vt
