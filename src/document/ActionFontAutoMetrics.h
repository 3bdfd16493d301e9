// The automatic metrics of the selected glyphs (or the whole font):
// TActionFontAutoMetrics by fixed bearings, a fixed width (the outline stays
// centred), a fixed height, or optically computed side-bearings; and
// TActionFontOpticalMetrics, which applies side-bearings the caller computed
// to every glyph of the font. The optical side-bearings come from the glyph
// automation through the calculator it installs at start; without one the
// optical option ends as failed before anything changes.
#pragma once

#include "document/ActionFontBaseMetrics.h"
#include "document/CharMetricsObjectList.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

class TBaseLayer;
class TDocumentUI;

class TOpticalMetricsCalculator {
public:
    virtual ~TOpticalMetricsCalculator();
    // Fills aResults with the optical side-bearings of aFont at aLayer (nil:
    // the default master) for the optical factor and figure spacing stored
    // by the wizard, running under aUI's progress dialog; false when the run
    // was cancelled or failed.
    virtual bool Calculate(TFontContainer &aFont, const TBaseLayer *aLayer, int aFactor, int aFigures,
                           TDocumentUI &aUI, TCharMetricsObjectList &aResults) = 0;
};

// Not owned; null uninstalls.
void InstallOpticalMetricsCalculator(TOpticalMetricsCalculator *aCalculator);
TOpticalMetricsCalculator *OpticalMetricsCalculator();

// The optical rule: the glyph's preferred code point's entry, when the list
// has one, replaces both side-bearings and clears the metric expressions.
void ApplyOpticalMetrics(TGlyphLayerMaster &aLayer, const TCharMetricsObjectList *aList);

class TActionFontAutoMetrics : public TActionFontBaseMetrics {
public:
    using TActionFontBaseMetrics::TActionFontBaseMetrics;

    void SetAutoMetricsOption(TAutoMetricsOption aValue) { fAutoMetricsOption = aValue; }
    void SetAutoMetricsData(const TAutoMetricsData &aValue) { fAutoMetricsData = aValue; }
    void SetWholeFont(bool aValue) { fWholeFont = aValue; }
    void SetApplyTo(TSelectionTarget aValue) { fApplyTo = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override { return QStringLiteral("Auto Metrics"); }
    void Prepare() override;
    bool Perform() override;
    void PerformFont(QIODevice &aStream) override;
    void ApplyToLayer(TGlyphLayerMaster &aLayer) override;

private:
    TSelectionTarget fApplyTo = stActiveLayer;
    TAutoMetricsOption fAutoMetricsOption = amoFixedBearings;
    TAutoMetricsData fAutoMetricsData;
    bool fWholeFont = false;
    TCharMetricsObjectList fCharMetricsList;
};

class TActionFontOpticalMetrics : public TActionFontBaseMetrics {
public:
    using TActionFontBaseMetrics::TActionFontBaseMetrics;

    // The caller keeps the list and frees it after the action.
    void SetCharMetricsList(const TCharMetricsObjectList *aList) { fCharMetricsList = aList; }

    void Prepare() override;
    void PerformFont(QIODevice &aStream) override;
    void ApplyToLayer(TGlyphLayerMaster &aLayer) override { ApplyOpticalMetrics(aLayer, fCharMetricsList); }

private:
    const TCharMetricsObjectList *fCharMetricsList = nullptr;
};

// Every glyph of the font selected (the whole-font metrics actions).
void SelectWholeFont(TFontContainer &aFont, TSelectedGlyphList &aSelection);

} // namespace vt
