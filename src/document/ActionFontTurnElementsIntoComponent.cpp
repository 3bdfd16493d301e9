/*
 * Splits the selected elements of one glyph off into a new glyph and leaves a member referring to
 * that glyph behind. PerformFont writes the inherited record for the added glyph first, then the
 * source glyph's index and its old layers. Undo and redo let the base class handle the first part,
 * which leaves the input at the second part for swapLayers. The layers being replaced are captured
 * by the callers, because the right moment differs between undo and redo.
 */
#include "document/ActionFontTurnElementsIntoComponent.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/GlyphUndoRecords.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

namespace vt {

namespace {

QByteArray layersOf(const TGlyphContainer &aGlyph)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aGlyph.Layers().SaveToStreamVX14(buffer);
    return buffer.data();
}

} // namespace

void TActionFontTurnElementsIntoComponent::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fGlyphName"), fGlyphName);
}

bool TActionFontTurnElementsIntoComponent::Perform()
{
    return true;
}

void TActionFontTurnElementsIntoComponent::PerformFont(QIODevice &aStream)
{
    if (fSelectedGlyphList->Count() == 0) {
        // With nothing selected the record still has both parts: no added glyphs, then index -1,
        // at which swapLayers stops.
        fdt::WriteInteger(aStream, 0);
        fdt::WriteInteger(aStream, -1);
        return;
    }
    TFontContainer &font = *fFontContainer;
    const int a = fSelectedGlyphList->Items(0);
    // For a source glyph at index 7 this writes 1, 8 and 7: one added glyph, its index, then the
    // source's own index.
    fdt::WriteInteger(aStream, 1);
    fdt::WriteInteger(aStream, a + 1);
    fdt::WriteInteger(aStream, a);
    TGlyphContainer *added = font.InsertGlyph(a + 1);
    font.UpdateIndexes();
    // Looked up after the insertion; the new glyph goes behind the source, so index a still names
    // the source.
    TGlyphContainer &glyph = *font.Items(a);
    glyph.Layers().SaveToStreamVX14(aStream);
    added->SetName(font.ForceUniqueGlyphName(added, fGlyphName));

    TGlyphLayerMaster *main = glyph.Layers().DefaultMaster();
    // Held by value, since the loop clears the selection of the layers it visits while later
    // layers still need these indexes.
    const TElementSelection selection = main ? main->Selection().ElementSelection() : TElementSelection();
    for (int i = 0; i < glyph.Layers().Count(); ++i) {
        TGlyphLayerMaster &layer = *glyph.Layers().Items(i);
        TGlyphLayerMaster &target = *added->Layers().ForceMaster(layer.Master(), false);
        target.Metrics().Assign(layer.Metrics());
        TOutlineElements &elements = layer.Outline()->Elements();
        TOutlineElements &moved = target.Outline()->Elements();
        moved.Clear();
        // Marks left from earlier would otherwise be deleted together with the moved elements.
        elements.ClearMarks();
        for (int s = 0; s < selection.Count(); ++s) {
            const int e = selection.Items(s);
            // The indexes come from the default master, and another layer may have fewer elements:
            // with 0 and 3 selected, a layer of two elements gives up just element 0.
            if (!elements.ValidIndex(e))
                continue;
            moved.AddElement(*elements[e]);
            // Elements are marked here and deleted after the loop, so the remaining selected
            // indexes stay valid.
            elements[e]->MarkForDeletion();
        }
        elements.DeleteMarkedElements();
        layer.Outline()->AddGlyphMember(added);
        layer.Selection().Clear();
        target.Outline()->Changed();
        layer.Outline()->Changed();
    }
}

void TActionFontTurnElementsIntoComponent::swapLayers(QIODevice &aIn, QIODevice &aOut, const QByteArray &aCurrent)
{
    const qint32 index = fdt::ReadInteger(aIn);
    fdt::WriteInteger(aOut, index);
    if (index < 0)
        return;
    // The index comes from the stream, so it is checked before it is used to reach a glyph.
    if (!fFontContainer->ValidGlyphId(index))
        RaiseArgumentOutOfRange();
    fFontContainer->UpdateIndexes();
    aOut.write(aCurrent);
    fFontContainer->Items(index)->Layers().LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
}

void TActionFontTurnElementsIntoComponent::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    // The glyph's layers refer to the new glyph by index: they are written
    // while it still stands after the glyph.
    const qint64 start = aIn.pos();
    const qint32 count = fdt::ReadInteger(aIn);
    const qint32 first = count > 0 ? fdt::ReadInteger(aIn) : 0;
    // The count and first index are only peeked at; the base class reads the same record again
    // from its start.
    aIn.seek(start);
    const int a = first - 1;
    const QByteArray current = fFontContainer->ValidGlyphId(a) ? layersOf(*fFontContainer->Items(a)) : QByteArray();
    TActionFontAddGlyphs::UndoFont(aIn, aOut);
    swapLayers(aIn, aOut, current);
}

void TActionFontTurnElementsIntoComponent::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    // The new glyph must be back before the stored layers that refer to it are loaded. The stream
    // then stands at the source glyph's index, which is peeked at to capture the current layers.
    TActionFontAddGlyphs::RedoFont(aIn, aOut);
    const qint64 at = aIn.pos();
    const qint32 index = fdt::ReadInteger(aIn);
    aIn.seek(at);
    const QByteArray current =
        fFontContainer->ValidGlyphId(index) ? layersOf(*fFontContainer->Items(index)) : QByteArray();
    swapLayers(aIn, aOut, current);
}

} // namespace vt
