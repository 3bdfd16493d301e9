/*
 * Appends glyphs, given by index, as components of a layer and selects exactly those that were
 * accepted. The record has the form that the base class reads back: a boolean, then the element
 * selection.
 */
#include "document/ActionOutlineAddComponents.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TActionOutlineAddComponents::DescribeFields(TActionFields &aFields)
{
    TActionOutlineAddElementsBase::DescribeFields(aFields);
    aFields.Bind(QStringLiteral("fGlyphList"), fGlyphList);
}

void TActionOutlineAddComponents::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TGlyphLayerSelection &selection = aLayer.Selection();
    selection.ClearSelections();
    TOutlineBase &outline = *aLayer.Outline();
    for (int index : fGlyphList) {
        if (index < 0 || index >= fFontContainer->Count())
            continue;
        // A new component is the last element, so its index is known only after the call succeeds.
        if (outline.AddGlyphMember(fFontContainer->Items(index)))
            selection.AddElementSelection(outline.Elements().Count() - 1);
    }
    // True is written even if each index was skipped; the stored selection is then empty.
    fdt::WriteBoolean(aStream, true);
    selection.ElementSelection().SaveToStream(aStream);
    outline.Changed();
    // The new components bring their anchors to the glyph.
    fFontContainer->Items(aLayer.GlyphIndex())->ChangeStates({gsAnchorChanged}, {});
}

} // namespace vt
