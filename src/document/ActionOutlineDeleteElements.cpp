#include "document/ActionOutlineDeleteElements.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

bool TActionOutlineDeleteElements::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->Elements().Count() > 0;
}

void TActionOutlineDeleteElements::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection selection;
    selection.Assign(fElementSelection);
    selection.SortByIndex();
    selection.SaveToStream(aStream);
    for (int i = 0; i < selection.Count(); ++i)
        elements.SaveElementToStream(aStream, selection.Items(i));
    elements.DeleteElements(selection);
    aLayer.Selection().ClearSelections();
    aLayer.Outline()->Changed();
}

// Ascending indexes: each element goes back where it stood among those
// before it.
void TActionOutlineDeleteElements::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    for (int i = 0; i < stored.Count(); ++i) {
        elements.LoadElementFromStream(aIn, stored.Items(i));
        elements.SaveElementToStream(aOut, stored.Items(i));
    }
    aLayer.Outline()->Changed();
    aLayer.Selection().ClearSelections();
    aLayer.Selection().ElementSelection().Assign(stored);
}

// The stored forms are those of the elements that stand there now; they are
// read to keep the record in step and deleted with the rest.
void TActionOutlineDeleteElements::ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    for (int i = 0; i < stored.Count(); ++i) {
        const int index = stored.Items(i);
        elements.SaveElementToStream(aOut, index);
        elements.Delete(index);
        elements.LoadElementFromStream(aIn, index);
    }
    elements.DeleteElements(stored);
    aLayer.Selection().ClearSelections();
    aLayer.Outline()->Changed();
}

} // namespace vt
