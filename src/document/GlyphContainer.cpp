#include "document/GlyphContainer.h"

#include "document/FontContainer.h"

#include <algorithm>

namespace vt {

TGlyphContainer::TGlyphContainer(TFontContainer *aFontContainer, const QString &aName)
    : fFontContainer(aFontContainer), fName(aName), fOutline(std::make_unique<TOutlineBase>(static_cast<TOutlineOwner *>(this)))
{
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

TOutlineInstance TGlyphContainer::InstanceNeededEx(const TBaseLayer *) const
{
    return TOutlineInstance(fOutline.get());
}

TOutlineBase *TGlyphContainer::FindByLayer(const TBaseLayer *aBaseLayer) const
{
    return aBaseLayer ? nullptr : fOutline.get();
}

TFontGlyphLookups *TGlyphContainer::FontGlyphs() const
{
    return fFontContainer;
}

} // namespace vt
