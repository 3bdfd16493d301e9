/*
 * Carries the horizontal header between the stream, its fields and the model. After loading,
 * VariationMetricsImport passes on the line and caret metrics; before saving, MetricsExport
 * refills all the fields, so nothing loaded survives an export. Loading and saving alone keep the
 * values as read.
 */
#include "sfnt/TableHhea.h"

#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

TTableHhea::TTableHhea(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableHhea", "hhea");
}

void TTableHhea::LoadFromStream(TByteReader &aReader)
{
    // The fields are read in file order, a 32-bit version and sixteen 16-bit values, 36 bytes in
    // all. SaveToStream must mirror any change to this order.
    aReader.Seek(0);
    fVersion = aReader.ReadFixed();
    Ascender = aReader.ReadInt16();
    Descender = aReader.ReadInt16();
    LineGap = aReader.ReadInt16();
    AdvanceWidthMax = aReader.ReadUInt16();
    MinLeftSideBearing = aReader.ReadInt16();
    MinRightSideBearing = aReader.ReadInt16();
    xMaxExtent = aReader.ReadInt16();
    CaretSlopeRise = aReader.ReadInt16();
    CaretSlopeRun = aReader.ReadInt16();
    CaretOffset = aReader.ReadInt16();
    // Kept as read, so a plain load and save returns the same reserved values; MetricsExport
    // zeroes them.
    FReserved1 = aReader.ReadInt16();
    FReserved2 = aReader.ReadInt16();
    FReserved3 = aReader.ReadInt16();
    FReserved4 = aReader.ReadInt16();
    FMetricDataFormat = aReader.ReadInt16();
    NumberOfHMetrics = aReader.ReadUInt16();
}

void TTableHhea::SaveToStream(TByteWriter &aWriter)
{
    aWriter.WriteFixed(fVersion);
    aWriter.WriteInt16(Ascender);
    aWriter.WriteInt16(Descender);
    aWriter.WriteInt16(LineGap);
    aWriter.WriteUInt16(AdvanceWidthMax);
    aWriter.WriteInt16(MinLeftSideBearing);
    aWriter.WriteInt16(MinRightSideBearing);
    aWriter.WriteInt16(xMaxExtent);
    aWriter.WriteInt16(CaretSlopeRise);
    aWriter.WriteInt16(CaretSlopeRun);
    aWriter.WriteInt16(CaretOffset);
    aWriter.WriteInt16(FReserved1);
    aWriter.WriteInt16(FReserved2);
    aWriter.WriteInt16(FReserved3);
    aWriter.WriteInt16(FReserved4);
    aWriter.WriteInt16(FMetricDataFormat);
    aWriter.WriteUInt16(NumberOfHMetrics);
}

// Ascender, descender and line gap go to the extended metrics, the caret values to the variation
// metrics. The maximum advance, bearings and extent are not passed on, since MetricsExport takes
// them from the calculated properties.
void TTableHhea::VariationMetricsImport(TVariationMetrics &aMetrics, TMetricsExtended &aMetricsExtended) const
{
    aMetricsExtended.SetAscender(Ascender);
    aMetricsExtended.SetDescender(Descender);
    aMetricsExtended.SetLineGap(LineGap);
    aMetrics.SetCaretSlopeRise(CaretSlopeRise);
    aMetrics.SetCaretSlopeRun(CaretSlopeRun);
    aMetrics.SetCaretOffset(CaretOffset);
}

void TTableHhea::MetricsExport(const TGlobalMetrics &, const TVariationMetrics &aVariationMetrics,
                               int aNumberOfHMetrics, const TCalculatedProperties &aCalculatedProperties,
                               const TMetricsExtended &aMetricsExtended)
{
    // Version 1.0 as a raw 16.16 number, the form WriteFixed is given here.
    fVersion = 0x00010000;
    Ascender = qint16(aMetricsExtended.Ascender());
    Descender = qint16(aMetricsExtended.Descender());
    LineGap = qint16(aMetricsExtended.LineGap());
    // Clamped to the unsigned range, as the field is unsigned: 70000 becomes 65535.
    AdvanceWidthMax = quint16(ClampUInt16(aCalculatedProperties.AdvanceWidthMax));
    // Bearings and extent can be negative, so they use the signed range: -40000 becomes -32768
    // instead of wrapping to a positive number.
    MinLeftSideBearing = qint16(ClampInt16(aCalculatedProperties.MinLeftSideBearing));
    MinRightSideBearing = qint16(ClampInt16(aCalculatedProperties.MinRightSideBearing));
    xMaxExtent = qint16(ClampInt16(aCalculatedProperties.MaxXExtent));
    CaretSlopeRise = qint16(aVariationMetrics.CaretSlopeRise());
    CaretSlopeRun = qint16(aVariationMetrics.CaretSlopeRun());
    CaretOffset = qint16(aVariationMetrics.CaretOffset());
    FReserved1 = FReserved2 = FReserved3 = FReserved4 = 0;
    FMetricDataFormat = 0;
    // The count comes from the caller and must agree with the hmtx table written beside this one,
    // because readers use it to find where the full advance and bearing pairs end.
    NumberOfHMetrics = quint16(aNumberOfHMetrics);
}

} // namespace vt
