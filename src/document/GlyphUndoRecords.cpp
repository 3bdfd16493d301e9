#include "document/GlyphUndoRecords.h"

#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

constexpr qint32 kAtTheEnd = -1;
constexpr qint32 kNoEntry = -2;

} // namespace

void SaveGlyphAnchorsToStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph, const QList<int> &aMoving)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    aFont.GetFeatureSet().RebuildIds();
    TAnchorContainer *container = anchors.ByGlyph(aGlyph);
    if (!container) {
        fdt::WriteInteger(aStream, kNoEntry);
        return;
    }
    qint32 next = kAtTheEnd;
    for (int i = anchors.IndexOf(container) + 1; i < anchors.Count() && next == kAtTheEnd; ++i)
        if (anchors[i]->Glyph() != aGlyph && !aMoving.contains(anchors[i]->Glyph()))
            next = anchors[i]->Glyph();
    fdt::WriteInteger(aStream, next);
    container->VarAnchorSetList().SaveToProjectStream(aStream);
}

void LoadGlyphAnchorsFromStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    const qint32 next = fdt::ReadInteger(aStream);
    anchors.DeleteByGlyph(aGlyph);
    if (next != kNoEntry) {
        aFont.GetFeatureSet().RebuildIds();
        anchors.ForceByGlyph(aGlyph)->LoadFromStreamVX14(aStream, anchors);
        // Before the entry that followed it; a damaged place keeps it last.
        if (TAnchorContainer *following = next >= 0 ? anchors.ByGlyph(next) : nullptr)
            anchors.Move(anchors.Count() - 1, anchors.IndexOf(following));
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
