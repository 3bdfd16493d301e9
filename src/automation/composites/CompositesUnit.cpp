#include "automation/composites/CompositesUnit.h"

#include "automation/composites/AnchorComposites.h"
#include "automation/composites/CommonComposites.h"

namespace vt {

void InitializeCompositesUnit()
{
    TCommonCompositesInstance::SetInstance(&TCommonComposites::Instance());
}

void FinalizeCompositesUnit()
{
    TCommonCompositesInstance::SetInstance(nullptr);
    TCommonComposites::FreeInstance();
    TAnchorComposites::FreeInstance();
}

} // namespace vt
