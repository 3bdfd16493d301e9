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
    const int position = anchors.IndexOf(container);
    qint32 next = kAtTheEnd;
    for (int i = position + 1; i < anchors.Count() && next == kAtTheEnd; ++i)
        if (anchors[i]->Glyph() != aGlyph && !aMoving.contains(anchors[i]->Glyph()))
            next = anchors[i]->Glyph();
    fdt::WriteInteger(aStream, next);
    // Where only moving glyphs follow, their indexes may mean other glyphs
    // when the record is read; the list position puts the entry back instead.
    fdt::WriteInteger(aStream, position);
    container->VarAnchorSetList().SaveToProjectStream(aStream);
}

void LoadGlyphAnchorsFromStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    const qint32 next = fdt::ReadInteger(aStream);
    anchors.DeleteByGlyph(aGlyph);
    if (next != kNoEntry) {
        const qint32 position = fdt::ReadInteger(aStream);
        aFont.GetFeatureSet().RebuildIds();
        anchors.ForceByGlyph(aGlyph)->LoadFromStreamVX14(aStream, anchors);
        // Before the entry that followed it, or back at its old position when
        // only moving glyphs followed; a damaged place keeps it last.
        const int last = anchors.Count() - 1;
        if (TAnchorContainer *following = next >= 0 ? anchors.ByGlyph(next) : nullptr)
            anchors.Move(last, anchors.IndexOf(following));
        else if (next == kAtTheEnd && position >= 0 && position < last)
            anchors.Move(last, position);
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
