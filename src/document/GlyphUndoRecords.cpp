/*
 * Writes a glyph's anchor entry with its place in the font's anchor store, and puts it back at
 * that place on replay. Save and Load must agree on the order of the fields: the following glyph,
 * then the position, then the anchor sets. The position settles the order among entries that share
 * the same following glyph.
 */
#include "document/GlyphUndoRecords.h"

#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// Both markers are negative, so neither can be taken for a glyph index.
constexpr qint32 kAtTheEnd = -1;
constexpr qint32 kNoEntry = -2;

} // namespace

void TGlyphAnchorPlaces::Save(QIODevice &aStream, TFontContainer &aFont, int aGlyph, const QList<int> &aMoving)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    aFont.GetFeatureSet().RebuildIds();
    // Positions are taken once, because later calls in the run may already see a store that the
    // action has changed.
    if (!fTaken) {
        for (int i = 0; i < anchors.Count(); ++i)
            fPositions.insert(anchors[i]->Glyph(), i);
        fTaken = true;
    }
    TAnchorContainer *container = anchors.ByGlyph(aGlyph);
    if (!container) {
        fdt::WriteInteger(aStream, kNoEntry);
        return;
    }
    const int index = anchors.IndexOf(container);
    qint32 next = kAtTheEnd;
    for (int i = index + 1; i < anchors.Count() && next == kAtTheEnd; ++i)
        if (anchors[i]->Glyph() != aGlyph && !aMoving.contains(anchors[i]->Glyph()))
            next = anchors[i]->Glyph();
    fdt::WriteInteger(aStream, next);
    // An entry made during the run stands where it is now.
    fdt::WriteInteger(aStream, fPositions.value(aGlyph, index));
    container->VarAnchorSetList().SaveToProjectStream(aStream);
}

void TGlyphAnchorPlaces::Load(QIODevice &aStream, TFontContainer &aFont, int aGlyph)
{
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    const qint32 next = fdt::ReadInteger(aStream);
    anchors.DeleteByGlyph(aGlyph);
    fPlaced.remove(aGlyph);
    if (next != kNoEntry) {
        const qint32 position = fdt::ReadInteger(aStream);
        aFont.GetFeatureSet().RebuildIds();
        anchors.ForceByGlyph(aGlyph)->LoadFromStreamVX14(aStream, anchors);
        // Before the entry that followed it (a damaged place keeps it last),
        // and before the entries already put back that stood after it.
        const int last = anchors.Count() - 1;
        TAnchorContainer *following = next >= 0 ? anchors.ByGlyph(next) : nullptr;
        int target = following ? anchors.IndexOf(following) : last;
        // Take entries A, B, C, D where B and C are moving, so both record D as follower and
        // positions 1 and 2. If C is back already, B first aims at D's index 2; C's position 2 is
        // not below 1, so B moves on to index 1. A was not put back by this object and ends the
        // walk.
        while (target > 0) {
            const auto placed = fPlaced.constFind(anchors[target - 1]->Glyph());
            if (placed == fPlaced.constEnd() || *placed < position)
                break;
            --target;
        }
        anchors.Move(last, target);
        fPlaced.insert(aGlyph, position);
    }
    // Also reached when the record holds no entry, since the glyph's present entry was deleted
    // above.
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
