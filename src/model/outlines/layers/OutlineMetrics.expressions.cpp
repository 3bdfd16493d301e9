// Linked metrics: the six expressions of a layer evaluated in a fixed order,
// and the callback that answers the names an expression uses (other glyphs'
// metrics and ink boxes, components, font metrics, the metric's own value).
#include "model/outlines/layers/OutlineMetrics.h"

#include "model/outlines/OutlineContours.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cmath>

namespace vt {

namespace {

// The position of each name is its metric's TExpressionDestination value: keywordIndex results are
// compared with a destination and passed to metricValue, and an empty function name is replaced by
// kKeywords[aDestination]. Reordering the list would silently answer with the wrong metric.
const QString kKeywords[] = {QStringLiteral("lsb"), QStringLiteral("rsb"), QStringLiteral("aw"),
                             QStringLiteral("tsb"), QStringLiteral("bsb"), QStringLiteral("ah")};

int keywordIndex(const QString &aFunction)
{
    for (int i = 0; i < 6; ++i)
        if (aFunction == kKeywords[i])
            return i;
    return -1;
}

double metricValue(const TOutlineMetrics &aMetrics, int aMetric)
{
    // Side bearings are the slanted ones and nothing is rounded here, unlike in answerSelf.
    switch (aMetric) {
    case edLSB:
        return aMetrics.ValueLSBSlanted();
    case edRSB:
        return aMetrics.ValueRSBSlanted();
    case edAW:
        return aMetrics.ValueAW();
    case edTSB:
        return aMetrics.ValueTSB();
    case edBSB:
        return aMetrics.ValueBSB();
    default:
        return aMetrics.ValueAH();
    }
}

// The ink-box keywords: left, right, width, top (yMax), bottom (yMin), height.
bool inkBoxValue(const QString &aFunction, const TDoubleRect &aInk, double &aValue)
{
    // In this rectangle Bottom holds the larger y and Top the smaller one. For ink from y = -200
    // to y = 700, "bt" gives 700, "bb" gives -200 and "bh" gives 700 - (-200) = 900.
    if (aFunction == QLatin1String("bl"))
        aValue = aInk.Left;
    else if (aFunction == QLatin1String("br"))
        aValue = aInk.Right;
    else if (aFunction == QLatin1String("bw"))
        aValue = aInk.Right - aInk.Left;
    else if (aFunction == QLatin1String("bt"))
        aValue = aInk.Bottom;
    else if (aFunction == QLatin1String("bb"))
        aValue = aInk.Top;
    else if (aFunction == QLatin1String("bh"))
        aValue = aInk.Bottom - aInk.Top;
    else
        return false;
    return true;
}

} // namespace

// Each result is applied before the next expression is evaluated, so a later expression that reads
// this layer sees the values the earlier ones have set. The order of the enum is therefore part of
// the outcome.
void TOutlineMetrics::UpdateLinkedMetrics()
{
    fExpressionValid.fill(true);
    std::array<bool, 6> linked{};
    std::array<int, 6> results{};
    // A metric counts as linked as soon as it has an expression, even if that expression later
    // fails. An advance is thus refused between two linked side bearings whether or not both could
    // be evaluated.
    for (int m = edLSB; m <= edAH; ++m)
        linked[std::size_t(m)] = !ExpressionInEffect(TExpressionDestination(m)).isEmpty();

    for (int m = edLSB; m <= edAH; ++m) {
        const auto metric = TExpressionDestination(m);
        if (!linked[metric])
            continue;
        // An advance between two linked side bearings would contradict them.
        if ((metric == edAW && linked[edLSB] && linked[edRSB]) || (metric == edAH && linked[edTSB] && linked[edBSB])) {
            // Bearings of 50 and 60 around a box 500 wide already fix the advance at 610, so an
            // expression giving 600 could not hold beside them. It is marked invalid without being
            // evaluated.
            fExpressionValid[metric] = false;
            continue;
        }
        TBasicExpression expression(
            [this](TBasicExpression &aSender, TExpressionDestination aDestination, const QString &aFunction,
                   const QStringList &aParams, bool &aValid, double &aValue) {
                ExpressionCallback(aSender, aDestination, aFunction, aParams, aValid, aValue);
            },
            metric);
        // A failed expression leaves the metric at its present value, and the remaining metrics
        // are still processed.
        if (!expression.Process(ExpressionInEffect(metric))) {
            fExpressionValid[metric] = false;
            continue;
        }
        const int value = expression.Value();
        // Kept for the advance cases below, which need the linked right or bottom bearing again
        // after the advance has changed. An entry stays 0 if its expression failed, hence the
        // validity test before it is used.
        results[metric] = value;
        switch (metric) {
        case edLSB:
            SetLSBValueVX14(value);
            break;
        case edRSB:
            SetRSBValueVX14(value);
            break;
        case edAW:
            // The code below reads fAdvanceWidth back instead of using value, because a negative
            // advance becomes 0. With an advance of 600, a right box edge at 580 and a linked
            // bearing of 40, the shift is 600 - 580 - 40 = -20, which puts the edge at 560.
            InitAW(value);
            // The advance moved the right side: a linked right side bearing
            // wins over the outline's position when the left one is free.
            if (linked[edRSB] && fExpressionValid[edRSB] && !linked[edLSB])
                ApplyHorizontalOffset(fAdvanceWidth - slantedBox().Right - results[edRSB]);
            break;
        case edTSB:
            SetTSBValueVX14(value);
            break;
        case edBSB:
            SetBSBValueVX14(value);
            break;
        case edAH:
            // The vertical counterpart adjusts the stored offset instead of moving the outline.
            // With a height of 1000, a lowest y of -200 and a linked bottom bearing of 100, the
            // offset becomes 1000 - 200 - 100 = 700. From 700 down to -200 is 900, which leaves
            // the 100.
            InitAH(value);
            if (linked[edBSB] && fExpressionValid[edBSB] && !linked[edTSB])
                SetVerticalOffset(fAdvanceHeight + slantedBox().Top - results[edBSB]);
            break;
        }
    }
}

bool TOutlineMetrics::answerSelf(TExpressionDestination aDestination, double &aValue) const
{
    // The current value counts only once the composite members were
    // positioned in this update.
    if (!fParent->Glyph()->GlyphStates().Contains(gsAutoAttachProcessed))
        return false;
    // The answers are the integer forms, except for the advance width, which is handed over as
    // stored.
    switch (aDestination) {
    case edLSB:
        aValue = IntValueLSBSlanted();
        break;
    case edRSB:
        aValue = IntValueRSBSlanted();
        break;
    case edAW:
        aValue = fAdvanceWidth;
        break;
    case edTSB:
        aValue = IntValueTSB();
        break;
    case edBSB:
        aValue = IntValueBSB();
        break;
    case edAH:
        aValue = IntValueAH();
        break;
    }
    return true;
}

// Takes the metric of the component's own glyph and corrects it by the distance between the
// component's box and the box of the whole outline, so that the component keeps its bearing when
// other elements reach further out. The caller must have checked that the layer has an outline.
bool TOutlineMetrics::answerComponent(TExpressionDestination aDestination, const QString &aFunction,
                                      TBaseGlyphLayer &aLayer, const QString &aGlyphName, double aScale,
                                      double &aValue) const
{
    TOutlineBase *own = outline();
    TOutlineElements &elements = own->Elements();
    int index = -1;
    if (aFunction == QLatin1String("base")) {
        index = 0;
    } else {
        if (aGlyphName.isEmpty())
            return false;
        // If a glyph occurs several times, the right and bottom bearings follow its last
        // occurrence and the other metrics its first.
        const bool last = aDestination == edRSB || aDestination == edBSB;
        index = last ? elements.FindLast(aGlyphName) : elements.FindFirst(aGlyphName);
    }
    TOutlineComponent *component = nullptr;
    if (index < 0 || !elements.ElementAsComponent(index, component))
        return false;

    const TLayeredFont *font = fParent->Font();
    const double angle = font->ItalicAngle(fParent->GetBaseLayer()) * M_PI / 180;
    TOutlineContours contours;
    component->CopyDecomposed(contours);
    // This box covers the component alone, skewed by the italic angle in radians, so that its
    // sides compare with the slanted box of the outline.
    TDoubleRect m{};
    contours.VisualBoundingBoxRangeSkewed(m, 0, 0, angle);
    const TDoubleRect r = own->BoundingBoxRevSlanted();
    const TDoubleRect i = own->BoundingBoxInk();
    const TOutlineMetrics &g = aLayer.Metrics();
    const double s = aScale;
    switch (aDestination) {
    case edLSB:
        // A negative scale mirrors the component, so its left side is the source glyph's right
        // side. With scale 1, a source bearing of 50, an outline starting at 80 and the component
        // at 100, the result is 50 + 80 - 100 = 30.
        aValue = (s >= 0 ? g.ValueLSBSlanted() * s : g.ValueRSBSlanted() * -s) + r.Left - m.Left;
        break;
    case edRSB:
        aValue = (s >= 0 ? g.ValueRSBSlanted() * s : g.ValueLSBSlanted() * -s) - r.Right + m.Right;
        break;
    case edAW:
        aValue = g.ValueAW();
        break;
    case edTSB:
        // With a source bearing of 100, an outline top of 750 and a component top of 700, the
        // result is 100 - 750 + 700 = 50.
        aValue = g.ValueTSB() - i.Bottom + m.Bottom;
        break;
    case edBSB:
        aValue = g.ValueBSB() + i.Top - m.Top;
        break;
    case edAH:
        aValue = g.ValueAH();
        break;
    }
    return true;
}

bool TOutlineMetrics::answerSnap(TExpressionDestination aDestination, const QStringList &aParams,
                                 const TBaseLayer *aLocation, double &aValue) const
{
    if ((aDestination != edTSB && aDestination != edBSB) || aParams.isEmpty() || !aLocation)
        return false;
    const std::unique_ptr<TMetricsInstance> instance = fParent->Font()->FontMasters().MetricsNeeded(*aLocation);
    const TVariationMetrics &metrics = instance->Metrics();
    const QString &name = aParams.at(0);
    // "baseline" and "origin" have no branch of their own and keep this 0; an unknown name gives
    // no answer.
    double metric = 0;
    if (name == QLatin1String("typoascender"))
        metric = metrics.TypoAscender();
    else if (name == QLatin1String("typodescender"))
        metric = metrics.TypoDescender();
    else if (name == QLatin1String("xheight"))
        metric = metrics.xHeight();
    else if (name == QLatin1String("capheight"))
        metric = metrics.CapHeight();
    else if (name != QLatin1String("baseline") && name != QLatin1String("origin"))
        return false;
    const TDoubleRect ink = inkBox();
    // The bearing is the distance from the ink to the named line. An x-height of 500 over ink that
    // ends at 480 gives a top bearing of 20; ink reaching down to -10 gives a bottom bearing of
    // -10 against the baseline.
    aValue = aDestination == edTSB ? metric - ink.Bottom : ink.Top - metric;
    return true;
}

void TOutlineMetrics::ExpressionCallback(TBasicExpression &, TExpressionDestination aDestination,
                                         const QString &aFunction, const QStringList &aParams, bool &aValid,
                                         double &aValue)
{
    // Every early return below therefore means "no answer".
    aValid = false;
    if (!fParent || !outline())
        return;
    QString function = aFunction == QLatin1String("umm") ? QStringLiteral("comp") : aFunction;
    if (function == QLatin1String("self")) {
        if (aParams.isEmpty())
            aValid = answerSelf(aDestination, aValue);
        return;
    }
    // Without a function name the metric being evaluated is meant: the parameter "n" alone in a
    // right bearing expression reads the right bearing of n.
    if (function.isEmpty())
        function = kKeywords[aDestination];
    if (aParams.size() > 2)
        return;
    const QString glyphName = aParams.value(0);
    TLayeredFont *font = fParent->Font();
    const TBaseLayer *location = fParent->GetBaseLayer();
    // The second parameter names a master whose location replaces that of this layer. An unknown
    // master gives no answer instead of falling back to the layer's own location.
    if (aParams.size() == 2) {
        TFontMaster *master = nullptr;
        if (!font->FontMasters().FindByName(aParams.at(1), master))
            return;
        location = master;
    }
    if (!location)
        return;
    // Must come before the glyph lookup, since the first parameter is a font metric's name here
    // and not a glyph's.
    if (function == QLatin1String("snap")) {
        aValid = answerSnap(aDestination, aParams, location, aValue);
        return;
    }

    TLayeredGlyph *glyph = fParent->Glyph();
    double scale = 1;
    if (function == QLatin1String("base")) {
        TOutlineComponent *first = nullptr;
        if (!outline()->Elements().ElementAsComponent(0, first))
            return;
        // The cast yields null for any other kind of glyph, which the test below catches.
        glyph = dynamic_cast<TLayeredGlyph *>(first->Component().fGlyph);
        scale = first->Component().xScale;
    } else if (!glyphName.isEmpty()) {
        glyph = font->LayeredGlyphNamed(glyphName);
    }
    if (!glyph)
        return;
    // The glyph may have linked metrics itself, so they are updated before its layer is fetched
    // and read.
    glyph->UpdateLinkedMetrics(false);
    // The instance must stay in scope as long as layer is used.
    const std::unique_ptr<TLayerInstance> instance = glyph->Layers().InstanceNeededEx(*location);
    TGlyphLayerNew &layer = *instance->Layer();

    const int keyword = keywordIndex(function);
    // The self-reference test compares layers by address, so the same metric of this glyph at
    // another master can still be answered.
    if (keyword >= 0) {
        // A metric defined by itself has no answer.
        if (&layer == fParent && keyword == aDestination)
            return;
        aValue = metricValue(layer.Metrics(), keyword);
        aValid = true;
    } else if (function == QLatin1String("comp") || function == QLatin1String("base")) {
        aValid = answerComponent(aDestination, function, layer, glyphName, scale, aValue);
    } else {
        aValid = layer.Outline() && inkBoxValue(function, layer.Outline()->BoundingBoxInk(), aValue);
    }
}

} // namespace vt
