/*
 * Lays out the members of a composite glyph in all its master layers in one pass over the main
 * outline. The layers are first brought in line with the main outline, so one element index means
 * the same member in each of them. Each layer has a position item that gathers offset, width and
 * right-to-left correction as bases are placed; marks read those values and the component
 * counters. The corrections and advance widths are applied to the layers only after the last
 * member.
 */
#include "model/outlines/layers/CompositePositioning.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/UnicodeNames.h"

namespace vt {

namespace {

// The member at element aIndex of the layer, nil when that element is no component.
TCompositeMember *MemberAt(const TGlyphLayerMaster &aLayer, int aIndex)
{
    // Callers walk the main outline's indexes, so a layer that lacks the element, or holds a path
    // there, is skipped instead of failing.
    TOutlineElements &elements = aLayer.Outline()->Elements();
    if (!elements.ValidIndex(aIndex))
        return nullptr;
    TOutlineComponent *component = elements[aIndex]->AsComponent();
    return component ? &component->Component() : nullptr;
}

} // namespace

void TCompositePositioning::PrepareAutoAttach()
{
    TOutlineBase *main = fLayers.MainOutline();
    if (!main)
        return;
    main->Elements().ResetComposites();
    QList<TFontMaster *> masters;
    main->CollectMasters(masters);
    fFont.CollectAnchorMasters(fGlyph, masters);
    // Runs from the end because deleting a master's layer shrinks the list. The layer holding the
    // main outline stays even when its master was not collected.
    for (int i = fLayers.Count() - 1; i >= 0; --i) {
        TGlyphLayerMaster *layer = fLayers.Items(i);
        if (layer->Outline() != main && !masters.contains(layer->Master()))
            fLayers.DeleteMaster(layer->Master());
    }
    for (TFontMaster *master : masters) {
        if (!master || master->IsDefault())
            continue;
        // Cleared first, so that a repeated run does not add the components a second time.
        TOutlineElements &elements = fLayers.ForceMaster(master, false)->Outline()->Elements();
        elements.Clear();
        elements.AddComponents(main->Elements());
    }
}

// The first component with a strong direction decides; neutral and unknown ones are passed over,
// and without a strong one the result is left to right. Needs a main outline, which
// DoPositionGlyphMembers has checked by then.
bool TCompositePositioning::RightToLeft() const
{
    const TOutlineElements &elements = fLayers.MainOutline()->Elements();
    for (int j = 0; j < elements.Count(); ++j) {
        const TOutlineComponent *component = elements[j]->AsComponent();
        if (!component || !component->Component().fGlyph || !GlobalUnicodeNames)
            continue;
        const qint32 codePoint = component->Component().fGlyph->PreferredCodePoint();
        const TUnicodeMapping *mapping = codePoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(codePoint) : nullptr;
        const TBidiClass bidi = mapping ? mapping->BidiClass : bcUnknown;
        if (bidi == bcLeftToRight)
            return false;
        if (bidi == bcRightToLeft || bidi == bcArabicLetter)
            return true;
    }
    return false;
}

// The current base and the component counters start from their member initialisers and are not
// reset here, so each run needs a fresh object.
void TCompositePositioning::DoPositionGlyphMembers()
{
    TOutlineBase *main = fLayers.MainOutline();
    if (!main || main->GlyphType() != gtComposite)
        return;
    // Must come before the items are made: it adds and deletes layers, and each item keeps a plain
    // pointer to its layer.
    PrepareAutoAttach();
    main->Elements().ComponentsAutoAttach();
    main->Changed();
    fRTL = RightToLeft();
    fItems.Clear();
    for (int i = 0; i < fLayers.Count(); ++i)
        fItems.Add(std::make_unique<TPositionItem>(fLayers.Items(i)));

    bool firstBase = true;
    const TOutlineElements &elements = main->Elements();
    for (int j = 0; j < elements.Count(); ++j) {
        const TOutlineComponent *component = elements[j]->AsComponent();
        if (!component || !component->Component().fGlyph)
            continue;
        const int glyph = component->Component().fGlyph->GlyphIndex();
        // The first member is always a base, so a mark always finds one.
        if (j == 0 || fFont.OTTypeUsed(glyph) != gotMark) {
            PlaceBase(j, glyph, firstBase);
            firstBase = false;
        } else {
            PlaceMark(j, glyph);
        }
    }
    // Only after the loop is the last base known, and with it the offsets at which its exit anchor
    // lies.
    if (fCurrentBase >= 0)
        for (const auto &item : fItems)
            fFont.AssignKnownCursiveExit(fCurrentBase, fGlyph, item->BaseOffsetX, item->BaseOffsetY,
                                         item->OutlineLayer->Master());
    // Right-to-left bases were placed at negative x; this shifts the whole layer back. Advances of
    // 500 and 400 without kerning give offsets -500 and -900 and a correction of 900, so the bases
    // end at 400 and 0 in a width of 900.
    for (const auto &item : fItems) {
        item->OutlineLayer->Outline()->MoveOutline(item->RTLCorrection, 0);
        item->OutlineLayer->Metrics().InitAW(item->BaseWidth);
    }
}

void TCompositePositioning::PlaceBase(int aIndex, int aBase, bool aFirstBase)
{
    fPreviousBase = fCurrentBase;
    fCurrentBase = aBase;
    // Set before the counter grows, so that the first mark after this base steps to the base's own
    // first component.
    fMarkComponentIndex = fComponentCounter - 1;
    for (const auto &item : fItems) {
        TCompositeMember *member = MemberAt(*item->OutlineLayer, aIndex);
        if (!member)
            continue;
        TFontMaster *master = item->OutlineLayer->Master();
        int dx = 0;
        int dy = 0;
        // A join replaces advance and kerning. With dx = -400 the base moves 400 to the left,
        // while width and correction each grow by 400.
        if (fPreviousBase >= 0 && fFont.CursiveJoin(fPreviousBase, aBase, master, dx, dy)) {
            item->BaseOffsetX += dx;
            item->BaseOffsetY += dy;
            item->BaseWidth -= dx;
            item->RTLCorrection -= dx;
        } else {
            int kx = 0;
            int kp = 0;
            // Without the font's kerning the bases simply stand side by side.
            if (fPreviousBase >= 0 && !fFont.Kerning(fPreviousBase, aBase, master, kx, kp))
                kx = kp = 0;
            const int advance = fFont.AdvanceWidth(aBase, master);
            if (fRTL) {
                item->BaseOffsetX -= kp + advance;
                item->RTLCorrection += advance + kp;
            } else {
                // Advances of 500 and 400 with kx = -20 put the second base at 480 and make the
                // width 880.
                item->BaseOffsetX = item->BaseWidth + kx;
            }
            item->BaseWidth += advance + kx;
        }
        member->offsetX = item->BaseOffsetX;
        member->offsetY = item->BaseOffsetY;
        fFont.AssignKnownBaseMarks(aBase, fGlyph, fComponentCounter, item->BaseOffsetX, item->BaseOffsetY, master);
        // Every layer takes the entry anchor of its own master.
        if (aFirstBase)
            fFont.AssignKnownCursiveEntry(aBase, fGlyph, item->BaseOffsetX, item->BaseOffsetY, master);
    }
    // A ligature takes one number for each of its components, so the anchors of later bases do not
    // collide with its own.
    fComponentCounter += fFont.OTTypeUsed(aBase) == gotLigature ? fFont.LigaCompCountUsed(aBase) : 1;
}

void TCompositePositioning::PlaceMark(int aIndex, int aMark)
{
    // Successive marks step through the components of the current base and then stay on the last.
    // After a three-component ligature in first place, four marks get 0, 1, 2 and 2.
    if (fMarkComponentIndex < fComponentCounter - 1)
        ++fMarkComponentIndex;
    if (fMarkComponentIndex < 0)
        fMarkComponentIndex = 0;
    TAnchorClass *anchorClass = fFont.BestMarkAnchorClass(fCurrentBase, aMark);
    if (!anchorClass) {
        for (const auto &item : fItems)
            if (TCompositeMember *member = MemberAt(*item->OutlineLayer, aIndex))
                member->Reset();
        return;
    }
    // Asked once with the default master, so every layer takes the same branch below.
    const bool attached = fFont.HasBaseAnchor(fGlyph, anchorClass, 0, nullptr);
    for (const auto &item : fItems) {
        TCompositeMember *member = MemberAt(*item->OutlineLayer, aIndex);
        if (!member)
            continue;
        TFontMaster *master = item->OutlineLayer->Master();
        // Fallback position at the end of the width so far. The correction is subtracted because
        // the closing MoveOutline adds it again.
        member->offsetX = item->BaseWidth - item->RTLCorrection;
        if (attached) {
            double dx = 0;
            double dy = 0;
            if (fFont.MarkOffset(fGlyph, fMarkComponentIndex, aMark, anchorClass, master, dx, dy)) {
                member->offsetX = double(RoundToInt(dx));
                member->offsetY = double(RoundToInt(dy));
            }
            continue;
        }
        // The composite carries the mark's anchors instead, each master its own.
        if (fFont.CopyAnchor(aMark, fGlyph, anchorClass, true, master))
            fCurrentBase = aMark;
        fFont.CopyAnchor(aMark, fGlyph, anchorClass, false, master);
    }
    // Takes no master, so it runs once after the loop and not once for each layer.
    if (attached)
        fFont.AssignKnownMarkMarks(aMark, fGlyph, anchorClass, fMarkComponentIndex);
}

} // namespace vt
