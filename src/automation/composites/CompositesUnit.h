// Installs the recipe databases and the anchor-based composer for the
// composite completion of the document layer, at start and in the tool.
#pragma once

namespace vt {

void InitializeCompositesUnit();
void FinalizeCompositesUnit();

} // namespace vt
