// TActionTagChange: sets the colour tag of the selected glyphs (target
// stGlyphs), of every layer of them (stAllLayers across layers) or of the
// shown layers. With fToggle, a run whose every glyph or layer already
// carries the action's index tag removes the tag instead. A layer given the
// tag index its glyph carries loses its own tag and shows the glyph's.
//
// Record: per glyph its tag and then each layer's tag; per layer the layer's
// tag. Undo writes the current tags in the same order and loads the stored.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/TagSettings.h"

namespace vt {

class TActionTagChange : public TActionBase {
public:
    TActionTagChange(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget);

    TTagObject &TagObject() { return fTagObject; }
    void SetToggle(bool aValue) { fToggle = aValue; }

    // fTagObject: "none", an index ("2") or a custom colour ("#RRGGBB",
    // "#AARRGGBB").
    void DescribeFields(TActionFields &aFields) override;
    void Prepare() override;
    void PrepareGlyph(TGlyphContainer &aGlyph) override;
    void PrepareLayer(TGlyphLayerMaster &aLayer) override;
    bool Perform() override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TTagObject fTagObject;
    bool fAllSame = false;
    bool fToggle = false;
};

} // namespace vt
