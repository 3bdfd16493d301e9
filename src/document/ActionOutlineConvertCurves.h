// TActionOutlineConvertCurves: converts contours to quadratic or cubic
// curves (tolerance 0.5). A layer's record is the whole outline and its
// element selection; a whole glyph's is every layer's outline, converted so
// that compatible layers stay compatible. Undo swaps the outlines.
#pragma once

#include "document/FontActions.h"

namespace vt {

class TActionOutlineConvertCurves : public TActionBase {
public:
    using TActionBase::TActionBase;

    TBezierCurve ConvertTo() const { return fConvertTo; }
    void SetConvertTo(TBezierCurve aValue) { fConvertTo = aValue; }

    // "Curves to Quadratic", "Curves to Cubic".
    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;
    bool GetAutoSelectAll() const override { return true; }
    void PrepareGlyph(TGlyphContainer &aGlyph) override;
    void PrepareLayer(TGlyphLayerMaster &aLayer) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TBezierCurve fConvertTo = bcQuadraticTTF;
};

} // namespace vt
