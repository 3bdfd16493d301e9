// TActionOutlineDeletePoints: deletes the selected points (smart deletion
// keeps the curve's shape where it can). A layer's record is the point
// selection, then per element whether its contour was unchanged (0),
// changed (1) or removed (2), with the old contour for the last two.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineDeletePoints : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    bool Smart() const { return fSmart; }
    void SetSmart(bool aValue) { fSmart = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
    void ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    void replay(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut, bool aUndo);

    bool fSmart = false;
};

} // namespace vt
