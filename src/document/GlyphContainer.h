// TGlyphContainer: one glyph of a font: its name, the code points mapped to
// it, its states and its outline. Until glyphs carry one layer per master, a
// glyph has a single layer whose outline answers every location.
#pragma once

#include "model/outlines/OutlineBase.h"
#include "model/vocabulary/CharacterSelection.h"

#include "framework/utils.exceptions.h"

#include <memory>

namespace vt {

class TFontContainer;

class TGlyphContainer : public TObjectEx, public TGlyphContainerLookups, private TOutlineOwner {
public:
    TGlyphContainer(TFontContainer *aFontContainer, const QString &aName);
    ~TGlyphContainer() override;

    TFontContainer *fFontContainer;
    QString fName;
    TCharacterSelection fCodepoints;
    TGlyphContainerStates fStates;

    int GetGlyphIndex() const { return fGlyphIndex; }
    int GetFirstCodePoint() const;
    // States change only through here: (states + aEnter) - aLeave.
    void ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave);

    // TGlyphContainerLookups
    QString GlyphName() const override { return fName; }
    int GlyphIndex() const override { return fGlyphIndex; }
    TGlyphContainerStates GlyphStates() const override { return fStates; }
    qint32 PreferredCodePoint() const override { return GetFirstCodePoint(); }
    TOutlineBase *MainOutline() const override { return fOutline.get(); }
    TOutlineInstance InstanceNeededEx(const TBaseLayer *aBaseLayer) const override;
    TOutlineBase *FindByLayer(const TBaseLayer *aBaseLayer) const override;
    TFontGlyphLookups *FontGlyphs() const override;

private:
    friend class TFontContainer;

    // TOutlineOwner: the glyph's single layer.
    TGlyphContainerLookups *OwnerGlyph() const override { return const_cast<TGlyphContainer *>(this); }
    const TBaseLayer *OwnerBaseLayer() const override { return nullptr; }

    int fGlyphIndex = 0; // written by the font container when it renumbers
    std::unique_ptr<TOutlineBase> fOutline;
};

} // namespace vt
