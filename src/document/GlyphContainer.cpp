#include "document/GlyphContainer.h"

#include "document/FontContainer.h"
#include "model/variations/FontMasters.h"

#include <algorithm>

namespace vt {

TGlyphContainer::TGlyphContainer(TFontContainer *aFontContainer, const QString &aName)
    : fFontContainer(aFontContainer), fName(aName)
{
    CreateLayers();
    Layers().AddMaster(aFontContainer->fFontMasters->DefaultMaster());
}

TGlyphContainer::~TGlyphContainer() = default;

int TGlyphContainer::GetFirstCodePoint() const
{
    if (fCodepoints.IsEmpty())
        return -1;
    return *std::min_element(fCodepoints.begin(), fCodepoints.end());
}

void TGlyphContainer::ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave)
{
    fStates = (fStates + aEnter) - aLeave;
}

TLayeredFont *TGlyphContainer::LayeredFont() const
{
    return fFontContainer;
}

} // namespace vt
