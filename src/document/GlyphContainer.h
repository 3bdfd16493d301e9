// TGlyphContainer: one glyph of a font: its name, the code points mapped to
// it, its states and its layers, one per font master (with the glyph-level
// metric expressions and selections that TLayeredGlyph keeps).
#pragma once

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/CharacterSelection.h"

#include "framework/utils.exceptions.h"

namespace vt {

class TFontContainer;

class TGlyphContainer : public TObjectEx, public TLayeredGlyph {
public:
    // A new glyph has a layer for the font's default master.
    TGlyphContainer(TFontContainer *aFontContainer, const QString &aName);
    ~TGlyphContainer() override;

    TFontContainer *fFontContainer;
    QString fName;
    TCharacterSelection fCodepoints;
    TGlyphContainerStates fStates;

    int GetGlyphIndex() const { return fGlyphIndex; }
    int GetFirstCodePoint() const;
    // States change only through here: (states + aEnter) - aLeave.
    void ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) override;

    // TGlyphContainerLookups
    QString GlyphName() const override { return fName; }
    int GlyphIndex() const override { return fGlyphIndex; }
    TGlyphContainerStates GlyphStates() const override { return fStates; }
    qint32 PreferredCodePoint() const override { return GetFirstCodePoint(); }

    // TLayeredGlyph
    TLayeredFont *LayeredFont() const override;

private:
    friend class TFontContainer;

    int fGlyphIndex = 0; // written by the font container when it renumbers
};

} // namespace vt
