/*
 * Provides the calculator object that runs the optical side-bearing engine in a worker thread
 * behind a progress dialog, and installs or removes it as the one the document uses.
 */
#include "automation/metrics/OpticalMetricsUnit.h"

#include "automation/metrics/OpticalMetricsThread.h"
#include "document/ActionFontAutoMetrics.h"
#include "document/DocumentUI.h"
#include "framework/localization/LanguageManager.h"

namespace vt {

namespace {

constexpr int kDefaultOpticalFactor = 27;

const TSnippetRec kGeneratingMetrics{QStringLiteral("Metrics.GeneratingMetrics"),
                                     QStringLiteral("Generating metrics")};

class TOpticalSideBearings : public TOpticalMetricsCalculator {
public:
    bool Calculate(TFontContainer &aFont, const TBaseLayer *aLayer, int aFactor, int aFigures, TDocumentUI &aUI,
                   TCharMetricsObjectList &aResults) override
    {
        // A stored 0 becomes 27 here, so the engine gets the share 0.27 and the fault factor 27.
        const int factor = EffectiveOpticalFactor(aFactor);
        TOpticalMetrics engine(aFont, aLayer);
        engine.SetUpemPerc(factor / 100.0);
        engine.SetFaultFactor1(factor);
        engine.SetFigures(aFigures);
        // The worker refers to the engine and is declared after it, so it is destroyed first.
        TOpticalMetricsThread worker(engine, aResults);
        TActionStatus status;
        aUI.RunProgress(worker, SnippetText(kGeneratingMetrics), false, status);
        return status.Succeeded();
    }
};

TOpticalSideBearings gCalculator;

} // namespace

int EffectiveOpticalFactor(int aStoredFactor)
{
    return aStoredFactor < 1 ? kDefaultOpticalFactor : aStoredFactor;
}

void InitializeOpticalMetricsUnit()
{
    InstallOpticalMetricsCalculator(&gCalculator);
}

void FinalizeOpticalMetricsUnit()
{
    // Takes back the pointer to gCalculator, so that nobody reaches the object through it after
    // shutdown.
    InstallOpticalMetricsCalculator(nullptr);
}

} // namespace vt
