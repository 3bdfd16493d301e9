/*
 * Moves points and records the touched ones so that the move can be taken back. ChangeLayer writes
 * the point selection and hands the stream to DoMovePoints for the rest of the record.
 * RestoreLayer reads that record while writing one of the same layout to aOut, so its output can
 * be replayed by the same routine.
 */
#include "document/ActionOutlineMovePoints.h"

#include "document/ActionFields.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <cmath>

namespace vt {

void TActionOutlineMovePoints::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fOffset"), fOffset);
    aFields.BindSet(QStringLiteral("fActions"), fActions,
                    {QStringLiteral("paKeepG1"), QStringLiteral("paKeepC1"), QStringLiteral("paKeepOnInLine"),
                     QStringLiteral("paMoveForceG1"), QStringLiteral("paMoveForceC1"), QStringLiteral("paSetForceG1"),
                     QStringLiteral("paForceAlign"), QStringLiteral("paSetForceHarmonize"),
                     QStringLiteral("paSetForceRound"), QStringLiteral("paSet"), QStringLiteral("paSetPosX"),
                     QStringLiteral("paSetPosY"), QStringLiteral("paSetOnCurve"), QStringLiteral("paSetOffCurve")});
}

namespace {

// Whole units, halves to the even neighbour.
double roundHalfEven(double aValue)
{
    // Follows the current rounding mode, which by default turns 2.5 into 2 and 3.5 into 4.
    return std::nearbyint(aValue);
}

// Every point record is two element and point indexes and a stored point.
constexpr qint64 kPointRecordSize = 4 + 4 + 17;

} // namespace

QString TActionOutlineMovePoints::GetName() const
{
    QString caption = QStringLiteral("Move Points");
    // These two tests want the exact set: paForceAlign together with another action does not get
    // this caption.
    if (fActions == TPointActions{paForceAlign})
        caption = QStringLiteral("Smooth and Align Curves");
    else if (fActions == TPointActions{paSetForceG1})
        caption = QStringLiteral("Smooth Curves");
    // A set position outranks the curve captions below, hence the early return.
    if (fActions.Contains(paSetPosX) || fActions.Contains(paSetPosY))
        return QStringLiteral("Move Points");
    if (fActions.Contains(paSetOnCurve))
        caption = QStringLiteral("On-Curve Points");
    // Tested last, so it wins when both the on-curve and the off-curve action are present.
    if (fActions.Contains(paSetOffCurve))
        caption = QStringLiteral("Off-Curve Points");
    return caption;
}

bool TActionOutlineMovePoints::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlineMovePoints::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // Rounding with nothing selected applies to all points. They are copied into fPointSelection
    // because both the record and the move take their points from there.
    if (fActions.Contains(paSetForceRound) && fPointSelection.IsEmpty()) {
        aLayer.Selection().SelectAllPoints();
        fPointSelection.Assign(aLayer.Selection().PointSelection());
    }
    fPointSelection.SaveToStream(aStream);
    aLayer.Outline()->Elements().DoMovePoints(fPointSelection, roundHalfEven(fOffset.X), roundHalfEven(fOffset.Y),
                                              fActions, &aStream);
}

void TActionOutlineMovePoints::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TPointSelection &selection = aLayer.Selection().PointSelection();
    // The current selection has to be written before the stored one replaces it.
    selection.SaveToStream(aOut);
    TPointSelection stored;
    stored.LoadFromStream(aIn);
    selection.Assign(stored);
    const qint32 count = fdt::ReadInteger(aIn);
    // Refuses a count the stream cannot hold before any point is changed: 3 points need 3 * 25 =
    // 75 bytes. The product is taken in 64 bits so that a large count cannot overflow it; a
    // negative remaining size skips the size test.
    const qint64 remaining = fdt::StreamRemaining(aIn);
    if (count < 0 || (remaining >= 0 && qint64(count) * kPointRecordSize > remaining))
        throw EStreamReadError(QStringLiteral("Stream read error"));
    fdt::WriteInteger(aOut, count);
    TOutlineElements &elements = aLayer.Outline()->Elements();
    for (qint32 i = 0; i < count; ++i) {
        const qint32 element = fdt::ReadInteger(aIn);
        const qint32 point = fdt::ReadInteger(aIn);
        TTrueTypePoint *node = nullptr;
        if (!elements.GetNode(element, point, node))
            RaiseArgumentOutOfRange();
        fdt::WriteInteger(aOut, element);
        fdt::WriteInteger(aOut, point);
        // The current point is saved first, since loading overwrites it in place.
        node->SaveToStream(aOut);
        node->LoadFromStream(aIn);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
}

} // namespace vt
