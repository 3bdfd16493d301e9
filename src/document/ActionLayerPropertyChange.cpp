/*
 * Turns one text into a change of a single glyph metric. PerformFont sorts the text into a reset,
 * an integer or an expression, and ApplyToLayer acts on that result, so it relies on the sorting
 * having run first. A layer gets the metric's target, then the expression text or the number that
 * goes with it; a reset stores the target alone.
 */
#include "document/ActionLayerPropertyChange.h"

#include "document/ActionFields.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

QStringList GlyphPropertyNames()
{
    return {QStringLiteral("gpUndefined"), QStringLiteral("gpNote"), QStringLiteral("gpName"),
            QStringLiteral("gpCodePoints"), QStringLiteral("gpLigaCount"), QStringLiteral("gpLSB"),
            QStringLiteral("gpRSB"), QStringLiteral("gpAW"), QStringLiteral("gpTSB"),
            QStringLiteral("gpBSB"), QStringLiteral("gpAH")};
}

void TActionLayerPropertyChange::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fGlyphProperty"), fGlyphProperty, GlyphPropertyNames());
    aFields.Bind(QStringLiteral("fValueStr"), fValueStr);
}

QString TActionLayerPropertyChange::GetName() const
{
    switch (fGlyphProperty) {
    case gpLSB:
        return QStringLiteral("Set Left Side-bearing");
    case gpRSB:
        return QStringLiteral("Set Right Side-bearing");
    case gpAW:
        return QStringLiteral("Set Advance Width");
    case gpTSB:
        return QStringLiteral("Set Top Side-bearing");
    case gpBSB:
        return QStringLiteral("Set Bottom Side-bearing");
    case gpAH:
        return QStringLiteral("Set Advance Height");
    default:
        return QStringLiteral("Set Layer Property");
    }
}

void TActionLayerPropertyChange::PerformFont(QIODevice &aStream)
{
    bool isNumber = false;
    // A sign is accepted, so "-20" gives -20, while "12.5" and an empty text fail to convert and
    // end up in the expression branch.
    const int value = fValueStr.toInt(&isNumber);
    if (fValueStr == QLatin1String("#")) {
        fExpressionTarget = etReset;
    } else if (isNumber) {
        fExpressionTarget = etValue;
        // Written in this branch alone: after "#" or an expression ValueInt() still answers the
        // previous number, so it has a meaning only together with etValue.
        fValueInt = value;
    } else {
        fExpressionTarget = etLayer;
    }
    TActionFontBaseMetrics::PerformFont(aStream);
}

void TActionLayerPropertyChange::ApplyToLayer(TGlyphLayerMaster &aLayer)
{
    TOutlineMetrics &metrics = aLayer.Metrics();
    TExpressionDestination metric = edLSB;
    switch (fGlyphProperty) {
    case gpLSB:
        metric = edLSB;
        break;
    case gpRSB:
        metric = edRSB;
        // For a given outline the right side-bearing and the advance width fix each other, so
        // setting one turns the other into a plain value; otherwise both could claim to drive the
        // same distance.
        metrics.SetTarget(edAW, etValue);
        break;
    case gpAW:
        metric = edAW;
        metrics.SetTarget(edRSB, etValue);
        break;
    case gpTSB:
        metric = edTSB;
        break;
    case gpBSB:
        metric = edBSB;
        break;
    case gpAH:
        metric = edAH;
        break;
    default:
        // A property without a metric leaves the layer untouched, since no target has been set
        // yet.
        return;
    }
    metrics.SetTarget(metric, fExpressionTarget);
    if (fExpressionTarget == etLayer) {
        metrics.SetExpression(metric, fValueStr);
        return;
    }
    // A reset ends here: its target is stored and fValueInt must not be applied.
    if (fExpressionTarget != etValue)
        return;
    switch (metric) {
    case edLSB:
        MoveToLeftSideBearing(metrics, fValueInt);
        break;
    case edRSB:
        metrics.SetRSBValueVX14(fValueInt);
        break;
    case edAW:
        metrics.InitAW(fValueInt);
        break;
    case edTSB:
        metrics.SetTSBValueVX14(fValueInt);
        break;
    case edBSB:
        metrics.SetBSBValueVX14(fValueInt);
        break;
    case edAH:
        metrics.InitAH(fValueInt);
        break;
    }
}

} // namespace vt
