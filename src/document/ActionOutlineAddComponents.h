// TActionOutlineAddComponents: adds each existing glyph of a list as a
// component (a glyph that would place itself is left out) and selects the
// components added. Its record is always "added" with that selection, so
// undo and redo are those of every element-adding action.
#pragma once

#include "document/ActionOutlineAddElements.h"

#include <QList>

namespace vt {

class TActionOutlineAddComponents : public TActionOutlineAddElementsBase {
public:
    using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;

    void SetGlyphList(const QList<int> &aGlyphs) { fGlyphList = aGlyphs; }

    void DescribeFields(TActionFields &aFields) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;

private:
    QList<int> fGlyphList;
};

} // namespace vt
