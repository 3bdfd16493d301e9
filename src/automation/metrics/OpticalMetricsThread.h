// TOpticalMetricsThread: optical left and right side bearings for the
// letters, figures and common symbols of a Latin font, computed in sixteen
// steps of pair measurements (lowercase first, then uppercase, figures,
// symbols and the other Latin letters against the basic ones) while the main
// thread waits in the progress dialog. The creator owns the engine and the
// result list and writes the results into the glyphs afterwards.
#pragma once

#include "automation/metrics/OpticalMetrics.h"
#include "framework/threading.progressthread.h"

#include <functional>

namespace vt {

// The whole calculation on the calling thread; aStopped tells whether a
// stop was asked (then the final corrections are skipped).
void CalculateOpticalSideBearings(TOpticalMetrics &aEngine, TCharMetricsObjectList &aResults,
                                  const std::function<bool()> &aStopped);

class TOpticalMetricsThread : public TProgressThreadEx {
public:
    TOpticalMetricsThread(TOpticalMetrics &aEngine, TCharMetricsObjectList &aResults);

    void DoWork() override;

private:
    bool stopRequested();

    TOpticalMetrics &fOpticalMetrics;
    TCharMetricsObjectList &fCharMetricsList;
};

} // namespace vt
