/*
 * Changes which glyph a component places. Perform and undo both end in replace, which records the
 * element index and the glyph placed so far before it changes the member, so the record of one run
 * is the input of the next. PerformLayer first has to turn the component's number into an element
 * index, while UndoLayer reads that index from the record.
 */
#include "document/ActionOutlineReplaceGlyphMember.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TActionOutlineReplaceGlyphMember::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fGlyphIndex"), fGlyphIndex);
    aFields.Bind(QStringLiteral("fMemberIndex"), fMemberIndex);
}

bool TActionOutlineReplaceGlyphMember::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasComposites();
}

void TActionOutlineReplaceGlyphMember::replace(TGlyphLayerMaster &aLayer, int aElementIndex, int aGlyphIndex,
                                               QIODevice &aStream)
{
    TOutlineComponent *component = nullptr;
    // Both indexes are checked before anything is written, so a bad one leaves no partial record.
    if (!aLayer.Outline()->Elements().ElementAsComponent(aElementIndex, component) || aGlyphIndex < 0 ||
        aGlyphIndex >= fFontContainer->Count())
        RaiseArgumentOutOfRange();
    TCompositeMember &member = component->Component();
    fdt::WriteInteger(aStream, aElementIndex);
    // A member with no glyph attached is recorded by its GlyphIndexOrg instead.
    fdt::WriteInteger(aStream, member.fGlyph ? member.fGlyph->GlyphIndex() : member.GlyphIndexOrg);
    TGlyphContainer *glyph = fFontContainer->Items(aGlyphIndex);
    // A glyph never places itself, directly or through its components.
    const int own = aLayer.GlyphIndex();
    // If glyph 7 uses glyph 5, placing 7 in 5 is refused with a warning. The record is already
    // written by then, so the stream stays complete.
    if (aGlyphIndex == own || glyph->Layers().UsesGlyph(own))
        AddWarning(QStringLiteral("Glyph %1 would place itself").arg(own));
    else
        member.SetGlyph(glyph);
    aLayer.Outline()->Elements().Changed();
    aLayer.Outline()->Changed();
}

void TActionOutlineReplaceGlyphMember::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    int element = -1;
    // Only components are counted: for contour, component, contour, component, an fMemberIndex of
    // 1 gives element 3. The index stays -1 when there are too few components.
    for (int i = 0, components = 0; i < elements.Count() && element < 0; ++i)
        if (elements.Items(i)->AsComponent() && components++ == fMemberIndex)
            element = i;
    replace(aLayer, element, fGlyphIndex, aStream);
}

void TActionOutlineReplaceGlyphMember::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    const qint32 element = fdt::ReadInteger(aIn);
    const qint32 glyph = fdt::ReadInteger(aIn);
    replace(aLayer, element, glyph, aOut);
}

} // namespace vt
