// TOpticalKerningThread: class kerning of a font's Latin glyphs from optical
// measurements. Building groups the glyphs into automatic classes of glyphs
// that space alike ("Kern_First…", "Kern_Second…") and writes one class pair
// per adjustment into the lookup's first subtable; updating recomputes the
// value of every class pair the lookup already has. The lookup's feature set
// receives the classes; the creator owns the engine.
#pragma once

#include "automation/metrics/OpticalMetrics.h"
#include "framework/threading.progressthread.h"

#include <functional>

namespace vt {

class TGPOSPairLookup;

// Both on the calling thread; aStopped is asked after the engine's own stop
// checks so that a cancel ends the run at once.
void BuildOpticalKerning(TOpticalMetrics &aEngine, TGPOSPairLookup &aLookup, const std::function<bool()> &aStopped);
void UpdateOpticalKerning(TOpticalMetrics &aEngine, TGPOSPairLookup &aLookup);

class TOpticalKerningThread : public TProgressThreadEx {
public:
    TOpticalKerningThread(TOpticalMetrics &aEngine, TGPOSPairLookup &aLookup, bool aPerformOnExistingLookup);

    // Raises the aborted error after a stop, so the run ends as cancelled.
    void DoWork() override;

private:
    bool stopRequested();

    TOpticalMetrics &fOpticalMetrics;
    TGPOSPairLookup &fLookup;
    bool fPerformOnExistingLookup;
};

} // namespace vt
