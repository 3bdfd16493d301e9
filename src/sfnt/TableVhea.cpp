/*
 * Moves the vertical header between its stored form, the public fields and the variation metrics.
 * Loading and saving pass through the fields in the same order, so a change to one must be
 * mirrored in the other. The import hands on only the line metrics and the caret, which the export
 * later takes back; the extremes come from the calculated properties instead. The number of long
 * metrics is just carried here, since only vmtx can compute it.
 */
#include "sfnt/TableVhea.h"

#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

TTableVhea::TTableVhea(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableVhea", "vhea");
}

void TTableVhea::LoadFromStream(TByteReader &aReader)
{
    // The seek makes the load independent of where the reader was left.
    aReader.Seek(0);
    FTableVersionNumber = aReader.ReadFixed();
    VertTypoAscender = aReader.ReadInt16();
    VertTypoDescender = aReader.ReadInt16();
    VertTypoLineGap = aReader.ReadInt16();
    // Unlike the signed distances around it, this maximum is unsigned: read as signed, 40000 would
    // become -25536.
    advanceHeightMax = aReader.ReadUInt16();
    minTopSideBearing = aReader.ReadInt16();
    minBottomSideBearing = aReader.ReadInt16();
    yMaxExtent = aReader.ReadInt16();
    CaretSlopeRise = aReader.ReadInt16();
    CaretSlopeRun = aReader.ReadInt16();
    CaretOffset = aReader.ReadInt16();
    // The reserved words are kept as read, so saving a loaded table gives them back unchanged.
    FReserved1 = aReader.ReadInt16();
    FReserved2 = aReader.ReadInt16();
    FReserved3 = aReader.ReadInt16();
    FReserved4 = aReader.ReadInt16();
    FMetricDataFormat = aReader.ReadInt16();
    NumOfLongVerMetrics = aReader.ReadUInt16();
}

void TTableVhea::SaveToStream(TByteWriter &aWriter)
{
    aWriter.WriteFixed(FTableVersionNumber);
    aWriter.WriteInt16(VertTypoAscender);
    aWriter.WriteInt16(VertTypoDescender);
    aWriter.WriteInt16(VertTypoLineGap);
    aWriter.WriteUInt16(advanceHeightMax);
    aWriter.WriteInt16(minTopSideBearing);
    aWriter.WriteInt16(minBottomSideBearing);
    aWriter.WriteInt16(yMaxExtent);
    aWriter.WriteInt16(CaretSlopeRise);
    aWriter.WriteInt16(CaretSlopeRun);
    aWriter.WriteInt16(CaretOffset);
    aWriter.WriteInt16(FReserved1);
    aWriter.WriteInt16(FReserved2);
    aWriter.WriteInt16(FReserved3);
    aWriter.WriteInt16(FReserved4);
    aWriter.WriteInt16(FMetricDataFormat);
    // This writes whatever the field holds, so the count from vmtx must be in place before the
    // header is saved.
    aWriter.WriteUInt16(NumOfLongVerMetrics);
}

void TTableVhea::VariationMetricsImport(TVariationMetrics &aMetrics) const
{
    aMetrics.SetVertTypoAscender(VertTypoAscender);
    aMetrics.SetVertTypoDescender(VertTypoDescender);
    aMetrics.SetVertTypoLineGap(VertTypoLineGap);
    aMetrics.SetVertCaretSlopeRise(CaretSlopeRise);
    aMetrics.SetVertCaretSlopeRun(CaretSlopeRun);
    aMetrics.SetVertCaretOffset(CaretOffset);
}

void TTableVhea::MetricsExport(const TVariationMetrics &aVariationMetrics,
                               const TCalculatedProperties &aCalculatedProperties)
{
    VertTypoAscender = qint16(aVariationMetrics.VertTypoAscender());
    VertTypoDescender = qint16(aVariationMetrics.VertTypoDescender());
    VertTypoLineGap = qint16(aVariationMetrics.VertTypoLineGap());
    // The calculated values are held to the range of their fields before they are narrowed: a
    // MaxYExtent of 40000 ends as 32767 and does not wrap to -25536.
    advanceHeightMax = quint16(ClampUInt16(aCalculatedProperties.AdvanceHeightMax));
    minTopSideBearing = qint16(ClampInt16(aCalculatedProperties.MinTopSideBearing));
    minBottomSideBearing = qint16(ClampInt16(aCalculatedProperties.MinBottomSideBearing));
    yMaxExtent = qint16(ClampInt16(aCalculatedProperties.MaxYExtent));
    CaretSlopeRise = qint16(aVariationMetrics.VertCaretSlopeRise());
    CaretSlopeRun = qint16(aVariationMetrics.VertCaretSlopeRun());
    CaretOffset = qint16(aVariationMetrics.VertCaretOffset());
}

} // namespace vt
