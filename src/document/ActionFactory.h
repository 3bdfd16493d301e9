// The action factory: one creator per action type, in type order. A type
// whose class is not built yet has none, and creating it raises "Unknown
// action type".
#pragma once

#include "document/FontActions.h"

#include <memory>

namespace vt {

std::unique_ptr<TActionBase> CreateActionOfType(TFontContainer *aFontContainer, TActionType aActionType,
                                                TSelectionTarget aTarget);

} // namespace vt
