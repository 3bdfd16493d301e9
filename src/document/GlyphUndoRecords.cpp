#include "document/GlyphUndoRecords.h"

#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void SaveGlyphAnchorsToStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    aFont.GetFeatureSet().RebuildIds();
    TAnchorContainer *container = anchors.ByGlyph(aGlyph);
    fdt::WriteInteger(aStream, container ? anchors.IndexOf(container) : -1);
    if (container)
        container->VarAnchorSetList().SaveToProjectStream(aStream);
}

void LoadGlyphAnchorsFromStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    const qint32 position = fdt::ReadInteger(aStream);
    anchors.DeleteByGlyph(aGlyph);
    if (position >= 0) {
        aFont.GetFeatureSet().RebuildIds();
        anchors.ForceByGlyph(aGlyph)->LoadFromStreamVX14(aStream, anchors);
        // Back to the place the entry had; a damaged position keeps it last.
        if (position < anchors.Count())
            anchors.Move(anchors.Count() - 1, position);
    }
    aFont.AnchorsChanged();
}

TGlyphContainer &ReadRecordGlyph(QIODevice &aStream, TFontContainer &aFont)
{
    const qint32 index = fdt::ReadInteger(aStream);
    if (!aFont.ValidGlyphId(index))
        RaiseArgumentOutOfRange();
    aFont.UpdateIndexes();
    return *aFont.Items(index);
}

} // namespace vt
