// TActionFontCompleteComposites: completes the selected composite glyphs by
// the glyph composer (anchor based, optionally moving existing members), by
// the composite recipes, or "Auto" (the composer first, the recipes for the
// glyphs it left whose default-master layer is empty). A recipe builds every
// layer from components of its members in recipe units scaled to the em,
// places "Next" members after their base and "Auto" members as marks over
// or under it, applies the recipe's alignments, then its side-bearings and
// advance width. A layer is replaced only when every member can be placed.
//
// Record: i32 n, per selected glyph its index and glyph stream; the anchor
// class count before and after; every glyph anchor of the font. Undo (and
// redo) swaps the glyphs and the anchors back and removes or re-creates the
// anchor classes the completion added.
#pragma once

#include "document/CompositeRecipes.h"
#include "document/FontActions.h"

namespace vt {

class TFontMaster;

class TActionFontCompleteComposites : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetAction(TCompleteCompositesAction aValue) { fAction = aValue; }
    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

    // The work of PerformFont between the parts of the record.
    void PerformCompleteCompositesNew();

private:
    // True when some layer of the glyph needs building.
    bool needsBuilding(TGlyphContainer &aGlyph, TCommonComposite &aRecipe);
    void resolveMembers(TGlyphContainer &aGlyph, TCommonComposite &aRecipe);
    // Answers whether every member was placed; the layer is left alone
    // otherwise.
    bool buildLayer(TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer, TCommonComposite &aRecipe);
    void placeMark(TGlyphLayerMaster &aLayer, TCommonComposite &aRecipe, int aMember);
    void align(TGlyphLayerMaster &aLayer, const TCommonCompositeAlign &aAlign);
    void applyMetrics(TGlyphLayerMaster &aLayer, TCommonComposite &aRecipe);
    int units(double aValue) const;
    void takeMasterMetrics(const TFontMaster *aMaster);

    TCompleteCompositesAction fAction = ccCompositeData;
    int fTypoAscender = 0;
    int fTypoDescender = 0;
    int fWinAscent = 0;
    int fWinDescent = 0;
    int fxHeight = 0;
    int fCapHeight = 0;
};

// The spacing accents that stand for combining marks in recipes, mapped to
// U+0302 (above) or U+0323 (below); others map to themselves.
qint32 CombiningMarkForSpacing(qint32 aCodePoint);

} // namespace vt
