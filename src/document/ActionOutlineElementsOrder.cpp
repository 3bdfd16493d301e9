/*
 * Moves the selected elements within the outline's element list, where index 0 is the front and
 * the last index is the back. PerformLayer holds the selected elements by pointer, because each
 * move shifts the indexes of others, and asks for the current index just before every move. It
 * then writes three parts to the layer's record: the index stream, the selection before and the
 * selection after. UndoLayer must read them in that same order, and writes a record of the same
 * shape for the opposite direction.
 */
#include "document/ActionOutlineElementsOrder.h"

#include "document/ActionFields.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <vector>

namespace vt {

QString TActionOutlineOrderBase::GetName() const
{
    return OrderActionCaption(fOrderAction);
}

void TActionOutlineOrderBase::DescribeFields(TActionFields &aFields)
{
    // These six names match the six cases PerformLayer switches on, so a new order action needs an
    // entry here as well as a case there.
    aFields.BindEnum(QStringLiteral("fOrderAction"), fOrderAction,
                     {QStringLiteral("oaBringToFront"), QStringLiteral("oaSendToBack"), QStringLiteral("oaBringForward"),
                      QStringLiteral("oaSendBackward"), QStringLiteral("oaUp"), QStringLiteral("oaDown")});
}

bool TActionOutlineElementsOrder::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->Elements().Count() > 0 && !fElementSelection.IsEmpty();
}

void TActionOutlineElementsOrder::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    // The index stream records each element's position from before the moves.
    elements.ForceValidIndexes();
    // The action's selection is copied because it serves every layer and must not be re-sorted or
    // changed here. Ascending order matters below: each case walks the elements up or down from
    // it.
    TElementSelection before;
    before.Assign(fElementSelection);
    before.SortByIndex();
    std::vector<TOutlineElement *> selected;
    for (int i = 0; i < before.Count(); ++i)
        if (elements.ValidIndex(before.Items(i)))
            selected.push_back(elements.Items(before.Items(i)));
    const int last = elements.Count() - 1;
    const int n = int(selected.size());
    switch (fOrderAction) {
    case oaBringToFront:
        // Going upwards with target k keeps the selected elements in their mutual order. With A B
        // C D E and B, D selected, B goes to 0 (B A C D E), then D goes to 1 (B D A C E).
        for (int k = 0; k < n; ++k)
            elements.MoveEx(elements.IndexOf(selected[std::size_t(k)]), k);
        break;
    case oaSendToBack:
        // The mirror case starts with the rearmost element. With A B C D E and B, D selected, D
        // goes to 4 (A B C E D), then B goes to 3 (A C E B D).
        for (int k = 0; k < n; ++k)
            elements.MoveEx(elements.IndexOf(selected[std::size_t(n - 1 - k)]), last - k);
        break;
    case oaBringForward:
        // The front one must step first. With A B C and B, C selected, B goes to 0 and C to 1,
        // giving B C A; starting with C would swap the two and then swap them back.
        for (TOutlineElement *e : selected)
            if (const int i = elements.IndexOf(e); i > 0)
                elements.MoveEx(i, i - 1);
        break;
    case oaSendBackward:
        // Walking from the rear keeps neighbours from undoing each other's step, as above but
        // towards the last index.
        for (int k = n - 1; k >= 0; --k)
            if (const int i = elements.IndexOf(selected[std::size_t(k)]); i < last)
                elements.MoveEx(i, i + 1);
        break;
    case oaUp:
    // These two leave the order as it is, yet the record below is still written, so undo finds its
    // three parts.
    case oaDown:
        break;
    }
    // The new indexes can be taken only now, when all moves are done.
    TElementSelection after;
    for (TOutlineElement *e : selected)
        after.AddSelection(elements.IndexOf(e));
    elements.SaveIndexesToStream(aStream);
    before.SaveToStream(aStream);
    after.SaveToStream(aStream);
    aLayer.Outline()->Changed();
    aLayer.Selection().ElementSelection().Assign(after);
}

// Restoring the order numbers the elements by their places before; writing
// the index stream afterwards records how to get back to those places.
void TActionOutlineElementsOrder::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    elements.RestoreIndexesFromStream(aIn);
    elements.SaveIndexesToStream(aOut);
    TElementSelection before;
    before.LoadFromStream(aIn);
    TElementSelection after;
    after.LoadFromStream(aIn);
    // The two selections are written in swapped order, so running this method again on the new
    // record selects what was selected before the undo.
    after.SaveToStream(aOut);
    before.SaveToStream(aOut);
    aLayer.Outline()->Changed();
    aLayer.Selection().ElementSelection().Assign(before);
}

} // namespace vt
