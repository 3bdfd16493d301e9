// Installs the optical side-bearing calculator for the document's automatic
// metrics, at start and in the tool.
#pragma once

namespace vt {

// The optical factor a run uses: a stored factor below 1 (the settings'
// default 0 would set every pair ink to ink) counts as 27.
int EffectiveOpticalFactor(int aStoredFactor);

void InitializeOpticalMetricsUnit();
void FinalizeOpticalMetricsUnit();

} // namespace vt
