/*
 * Sets side-bearings, advance widths or heights on the layers of the selected glyphs. Prepare
 * widens the selection to the whole font where asked, Perform obtains the optical side-bearings if
 * that option is chosen, and PerformFont names the property concerned and hands over to the base
 * class. ApplyToLayer then changes a single layer. The optical option depends on this order,
 * because ApplyToLayer looks up its values in the list that Perform filled.
 */
#include "document/ActionFontAutoMetrics.h"

#include "document/ActionFields.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/BaseLayerInstance.h"

#include <cmath>

namespace vt {

namespace {

// Shared by all actions and not owned here: whoever installs a calculator has to keep it alive
// until it is replaced or uninstalled with null.
TOpticalMetricsCalculator *gOpticalMetricsCalculator = nullptr;

void setTargets(TOutlineMetrics &aMetrics, std::initializer_list<TExpressionDestination> aMetrics3)
{
    for (TExpressionDestination m : aMetrics3)
        aMetrics.SetTarget(m, etValue);
}

} // namespace

TOpticalMetricsCalculator::~TOpticalMetricsCalculator() = default;

void InstallOpticalMetricsCalculator(TOpticalMetricsCalculator *aCalculator)
{
    gOpticalMetricsCalculator = aCalculator;
}

TOpticalMetricsCalculator *OpticalMetricsCalculator()
{
    return gOpticalMetricsCalculator;
}

void SelectWholeFont(TFontContainer &aFont, TSelectedGlyphList &aSelection)
{
    for (int g = 0; g < aFont.Count(); ++g)
        aSelection.SetSelected(g, true);
}

void ApplyOpticalMetrics(TGlyphLayerMaster &aLayer, const TCharMetricsObjectList *aList)
{
    const TCharMetricsObject *entry = aList ? aList->CharMetricsByCodePoint(aLayer.Glyph()->PreferredCodePoint())
                                            : nullptr;
    // With no list, or no entry for the code point, the layer keeps its metrics and its
    // expressions; the expressions are cleared only when there are values to replace them.
    if (!entry)
        return;
    aLayer.Metrics().ClearExpressions();
    SetSideBearings(aLayer.Metrics(), entry->lsb, entry->rsb);
}

// --- TActionFontAutoMetrics ---

void TActionFontAutoMetrics::DescribeFields(TActionFields &aFields)
{
    // The names have to stay in the order of the enumeration, because BindEnum turns a name's
    // position into the value: amoFixedWidth is at position 2 and so becomes value 2.
    aFields.BindEnum(QStringLiteral("fAutoMetricsOption"), fAutoMetricsOption,
                     {QStringLiteral("amoOpticalMetrics"), QStringLiteral("amoFixedBearings"),
                      QStringLiteral("amoFixedWidth"), QStringLiteral("amoFixedHeight")});
    aFields.BindEnum(QStringLiteral("fApplyTo"), fApplyTo,
                     {QStringLiteral("stFont"), QStringLiteral("stFontGlyphs"), QStringLiteral("stGlyphs"),
                      QStringLiteral("stActiveLayer"), QStringLiteral("stAllLayers"),
                      QStringLiteral("stVisibleLayers")});
    aFields.Bind(QStringLiteral("fWholeFont"), fWholeFont);
    // Left and right side-bearing, advance width, vertical offset, advance height.
    aFields.Add(QStringLiteral("fAutoMetricsData"), [this](const QString &aText) {
        const QStringList parts = TActionFields::SplitList(aText);
        if (parts.size() != 5)
            TActionFields::RaiseInvalid(QStringLiteral("fAutoMetricsData"), aText);
        // The numbers are gathered locally first, so text such as "10,20,500,x,0" raises without
        // leaving the field half changed.
        int values[5];
        for (int i = 0; i < 5; ++i) {
            bool ok = false;
            values[i] = parts[i].toInt(&ok);
            if (!ok)
                TActionFields::RaiseInvalid(QStringLiteral("fAutoMetricsData"), aText);
        }
        fAutoMetricsData = {values[0], values[1], values[2], values[3], values[4]};
    });
}

void TActionFontAutoMetrics::Prepare()
{
    if (fWholeFont && fSelectedGlyphList)
        SelectWholeFont(*fFontContainer, *fSelectedGlyphList);
}

bool TActionFontAutoMetrics::Perform()
{
    // The fixed options need no calculation, so they go on at once.
    if (fAutoMetricsOption != amoOpticalMetrics)
        return true;
    TOpticalMetricsCalculator *calculator = OpticalMetricsCalculator();
    if (!calculator || !fUI) {
        AddWarning(QStringLiteral("Optical metrics are not available"));
        return false;
    }
    const TAppSettings &settings = fUI->Settings();
    // The list is a member, so entries from an earlier run would otherwise still be there.
    fCharMetricsList.Clear();
    const TBaseLayer *layer = fSelectedLayerInstance ? fSelectedLayerInstance->Layer() : nullptr;
    // Figures text that is not a number gives 0 through toInt. A false result from the calculator
    // is returned as this action's own result.
    return calculator->Calculate(*fFontContainer, layer, int(settings.AutoMetricsOpticalFactor),
                                 settings.AutoMetricsOpticalFigures.toInt(), *fUI, fCharMetricsList);
}

void TActionFontAutoMetrics::PerformFont(QIODevice &aStream)
{
    // The property has to be set before the base class runs: fixed height works on the vertical
    // metrics, the other three options on the horizontal ones.
    fGlyphProperty = fAutoMetricsOption == amoFixedHeight ? gpTSB : gpLSB;
    TActionFontBaseMetrics::PerformFont(aStream);
}

void TActionFontAutoMetrics::ApplyToLayer(TGlyphLayerMaster &aLayer)
{
    TOutlineMetrics &metrics = aLayer.Metrics();
    switch (fAutoMetricsOption) {
    case amoOpticalMetrics:
        ApplyOpticalMetrics(aLayer, &fCharMetricsList);
        break;
    case amoFixedBearings:
        setTargets(metrics, {edLSB, edRSB, edAW});
        SetSideBearings(metrics, fAutoMetricsData.LeftSideBearing, fAutoMetricsData.RightSideBearing);
        break;
    case amoFixedWidth: {
        // Width and bearing are read before anything is changed, as the shift is worked out from
        // the old values. Going from width 500 to 600 with a left bearing of 40 moves the outline
        // to 90, half of the added 100 on each side.
        const int width = int(std::lround(metrics.ValueAW()));
        const double left = metrics.ValueLSBSlanted();
        setTargets(metrics, {edLSB, edRSB, edAW});
        // Integer division truncates toward zero: the outline stays centred
        // and an odd difference of -1 moves nothing.
        MoveToLeftSideBearing(metrics, left + (fAutoMetricsData.AdvanceWidth - width) / 2);
        // Set after the move, so that the layer ends with exactly the requested width.
        metrics.InitAW(fAutoMetricsData.AdvanceWidth);
        break;
    }
    case amoFixedHeight:
        setTargets(metrics, {edTSB, edBSB, edAH});
        metrics.InitVerticalMetricsOffset(fAutoMetricsData.VerticalOffset, fAutoMetricsData.AdvanceHeight);
        break;
    }
}

// --- TActionFontOpticalMetrics ---

void TActionFontOpticalMetrics::Prepare()
{
    // There is no option here: the selection always grows to every glyph. Those without an entry
    // in the caller's list are left as they are by ApplyOpticalMetrics.
    if (fSelectedGlyphList)
        SelectWholeFont(*fFontContainer, *fSelectedGlyphList);
}

void TActionFontOpticalMetrics::PerformFont(QIODevice &aStream)
{
    fGlyphProperty = gpLSB;
    TActionFontBaseMetrics::PerformFont(aStream);
}

} // namespace vt
