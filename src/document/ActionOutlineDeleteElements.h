// TActionOutlineDeleteElements: deletes the selected elements. A layer's
// record is the selection sorted by index and each selected element's stored
// form; undo puts them back at their indexes and selects them.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineDeleteElements : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
    void ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
