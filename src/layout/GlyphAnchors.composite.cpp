// The anchor store's selection queries and the composite-glyph operations:
// anchors of member glyphs carried into the composite, and the choice of the
// class through which a mark attaches.
#include "layout/GlyphAnchors.h"

#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/PointSelection.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

namespace {

// Copies aSource into the destination anchor, unlocked, moved and marked as
// produced by the automatic attachment.
void CarryAnchor(TOTGPOSAnchor &aSource, TOTGPOSAnchor &aDestination, double aOffsetX, double aOffsetY)
{
    // The source is flagged as well as the destination, so both ends of the carry are recorded.
    aSource.UsedByOther();
    aDestination.Lock(false);
    // Move has to follow Assign: the copy brings the source's coordinates, and a shift made before
    // it would be overwritten.
    aDestination.Assign(aSource);
    aDestination.Move(aOffsetX, aOffsetY);
    aDestination.AutoAttached();
}

} // namespace

// Collects the non-null anchors of the glyph that lie in the rectangle, at the positions they have
// on aLayer. With a null aAnchors it is a plain yes/no question and stops at the first hit. The
// rectangle comes by value, so normalizing it leaves the caller's untouched.
bool TGlyphAnchors::AnchorsInRectangle(int aGlyph, const TBaseLayer &aLayer, TDoubleRect aRect,
                                       TAnchorSelection *aAnchors) const
{
    aRect.NormalizeRect();
    // Cleared before the glyph is looked up, so a glyph without anchors leaves an empty selection
    // and not the previous one.
    if (aAnchors)
        aAnchors->Clear();
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyph, sets))
        return false;
    bool found = false;
    for (const auto &set : *sets) {
        const auto instance = set->AnchorsLayers().InstanceNeededEx(aLayer);
        const TOTGPOSAnchorList &anchors = instance->Layer()->Anchors();
        for (int i = 0; i < anchors.Count(); ++i) {
            const TOTGPOSAnchor *anchor = anchors.Items(i);
            if (anchor->IsNULL() || !aRect.Contains(TPoint{anchor->XCoord(), anchor->YCoord()}))
                continue;
            found = true;
            if (!aAnchors)
                return true;
            // The class goes in by its Id and the anchor by its position in the list;
            // ValidateSelection later resolves the same parts back to an anchor.
            aAnchors->AddSelection(set->AnchorClass()->Id(), set->Mark(), i);
        }
    }
    return found;
}

// Drops the entries whose class or anchor is gone, for example after a deletion. A null aLayer
// means the default master, as resolved in FindAnchor.
void TGlyphAnchors::ValidateSelection(int aGlyph, TAnchorSelection &aSelection, const TBaseLayer *aLayer) const
{
    for (int i = aSelection.Count() - 1; i >= 0; --i) {
        // Taken as a copy, because the entry is handed to RemoveSelection, which takes it out of
        // the list it came from.
        const TAnchorSelectionItem item = aSelection.Items(i);
        const TAnchorClass *anchorClass = AnchorClasses().FindClassByIndex(item.AnchorClassIndex);
        if (!anchorClass
            || !IsValidAnchor(FindAnchor(aGlyph, anchorClass, item.Mark, item.ComponentIndex, aLayer)))
            aSelection.RemoveSelection(item);
    }
}

// Anchor i of each base set becomes anchor aComponentIndex + i of the target: with aComponentIndex
// 2, a member ligature's anchors 0 and 1 land on components 2 and 3. Indexes without a valid
// anchor are skipped and leave their target component alone.
void TGlyphAnchors::AssignKnownBaseMarks(int aGlyphFrom, int aGlyphTo, int aComponentIndex, double aOffsetX,
                                         double aOffsetY, TFontMaster *aMaster)
{
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyphFrom, sets))
        return;
    TFontMaster *master = MasterOrDefault(aMaster);
    for (const auto &set : *sets) {
        if (set->AnchorType() != atBase)
            continue;
        const auto instance = set->AnchorsLayers().InstanceNeededEx(*master);
        TOTGPOSAnchorList &anchors = instance->Layer()->Anchors();
        for (int i = 0; i < anchors.Count(); ++i) {
            TOTGPOSAnchor *source;
            if (!anchors.ValidAnchor(i, source))
                continue;
            TOTGPOSAnchor *target = ForceAnchor(aGlyphTo, set->AnchorClass(), false, aComponentIndex + i, master);
            CarryAnchor(*source, *target, aOffsetX, aOffsetY);
        }
    }
}

// Only anchor 0 is looked at, since a cursive exit has a single anchor. The target's exit is
// created only once a valid source is known, so nothing empty is left behind.
void TGlyphAnchors::AssignKnownCursiveExit(int aGlyphFrom, int aGlyphTo, double aOffsetX, double aOffsetY,
                                           TFontMaster *aLayer)
{
    const TVarAnchorSet *set = FindAnchorSetExit(aGlyphFrom);
    if (!set)
        return;
    TFontMaster *master = MasterOrDefault(aLayer);
    const auto instance = set->AnchorsLayers().InstanceNeededEx(*master);
    TOTGPOSAnchor *source;
    if (instance->Layer()->Anchors().ValidAnchor(0, source))
        CarryAnchor(*source, *ForceExit(aGlyphTo, master), aOffsetX, aOffsetY);
}

void TGlyphAnchors::AssignKnownCursiveEntry(int aGlyphFrom, int aGlyphTo, double aOffsetX, double aOffsetY,
                                            TFontMaster *aLayer)
{
    const TVarAnchorSet *set = FindAnchorSetEntry(aGlyphFrom);
    if (!set)
        return;
    TFontMaster *master = MasterOrDefault(aLayer);
    const auto instance = set->AnchorsLayers().InstanceNeededEx(*master);
    TOTGPOSAnchor *source;
    if (instance->Layer()->Anchors().ValidAnchor(0, source))
        CarryAnchor(*source, *ForceEntry(aGlyphTo, master), aOffsetX, aOffsetY);
}

// Lets further marks stack on a mark that is already attached: for each master of aGlyphTo, the
// base anchors of the mark glyph aGlyphFrom are shifted by the distance between the two attachment
// anchors and stored at aComponentIndex. Masters where either attachment anchor is missing are
// passed over.
void TGlyphAnchors::AssignKnownMarkMarksCool(int aGlyphFrom, int aGlyphTo, TAnchorClass *aAnchorClass,
                                             int aComponentIndex)
{
    TVarAnchorSetList *sets;
    TFontMasterReferenceList masters;
    CollectMasters(aGlyphTo, masters);
    if (!FindByGlyph(aGlyphFrom, sets))
        return;
    for (TFontMaster *master : masters) {
        const auto markInstance = InstanceNeededEx(aGlyphFrom, aAnchorClass, true, *master);
        const auto baseInstance = InstanceNeededEx(aGlyphTo, aAnchorClass, false, *master);
        TOTGPOSAnchor *mark, *base;
        if (!markInstance->Layer()->Anchors().ValidAnchor(0, mark)
            || !baseInstance->Layer()->Anchors().ValidAnchor(aComponentIndex, base))
            continue;
        // Measured once per master and kept by value. If the mark glyph has a base set of
        // aAnchorClass itself, the loop below overwrites the very component this offset was taken
        // from.
        const TPoint offset = base->Diff(*mark);
        for (const auto &set : *sets) {
            if (set->AnchorType() != atBase)
                continue;
            const auto instance = set->AnchorsLayers().InstanceNeededEx(*master);
            TOTGPOSAnchor *source;
            if (!instance->Layer()->Anchors().ValidAnchor(0, source))
                continue;
            TOTGPOSAnchor *target = ForceAnchor(aGlyphTo, set->AnchorClass(), false, aComponentIndex, master);
            CarryAnchor(*source, *target, offset.X, offset.Y);
        }
    }
}

// A class qualifies when the mark glyph has a mark set and the base glyph a base set for it; the
// first after SortByImportance is returned, or null when none qualifies. The first parameter is
// ignored.
TAnchorClass *TGlyphAnchors::GetBestMarkAnchorClass(qint32, int aGlyphBase, int aGlyphMark)
{
    TVarAnchorSetList *baseSets, *markSets;
    if (!FindByGlyph(aGlyphBase, baseSets) || !FindByGlyph(aGlyphMark, markSets))
        return nullptr;
    // Compacting first keeps sets without anchors from qualifying. It really deletes them from
    // both glyphs, so set pointers obtained earlier may no longer be valid.
    baseSets->Compact();
    markSets->Compact();
    TAnchorClassRefs candidates;
    for (const auto &set : *markSets) {
        const TVarAnchorSet *baseSet = baseSets->FindAnchorSet(set->AnchorClass(), false);
        if (set->AnchorType() == atMark && baseSet && baseSet->AnchorType() == atBase)
            candidates.push_back(set->AnchorClass());
    }
    candidates.SortByImportance();
    return candidates.empty() ? nullptr : candidates.front();
}

// Looks for a class that the glyph has as base and as mark alike. Of base sets A, B and C where
// only B has a mark partner, it returns B for both fields. Without a partner for any of them,
// AnchorClassBase ends as the last one, C, and AnchorClassMark keeps its initial value.
TMarkAnchorClasses TGlyphAnchors::GetMarkAnchorClassesFallback(int aGlyph) const
{
    TMarkAnchorClasses result;
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyph, sets))
        return result;
    for (const auto &set : *sets) {
        if (set->AnchorType() != atBase)
            continue;
        result.AnchorClassBase = set->AnchorClass();
        if (const TVarAnchorSet *mark = sets->FindAnchorSet(set->AnchorClass(), true);
            mark && mark->AnchorType() == atMark) {
            result.AnchorClassMark = set->AnchorClass();
            return result;
        }
    }
    return result;
}

} // namespace vt
