/*
 * Hooks the file's recipe database and a factory for composers into the document layer, and
 * unhooks them again at the end.
 */
#include "automation/composites/CompositesUnit.h"

#include "automation/composites/AnchorComposites.h"
#include "automation/composites/CommonComposites.h"
#include "automation/composites/GlyphComposerManager.h"

namespace vt {

void InitializeCompositesUnit()
{
    TCommonCompositesInstance::SetInstance(&TCommonComposites::Instance());
    TGlyphComposerManager::SetFactory(
        [](TFontContainer &aFont) { return std::make_unique<TGlyphComposerManager1>(aFont); });
}

void FinalizeCompositesUnit()
{
    TGlyphComposerManager::SetFactory(nullptr);
    // The pointer is cleared before the database it refers to is freed.
    TCommonCompositesInstance::SetInstance(nullptr);
    TCommonComposites::FreeInstance();
    TAnchorComposites::FreeInstance();
}

} // namespace vt
