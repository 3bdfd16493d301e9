/*
 * Keeps the pair being edited in a pair positioning subtable, with its two glyphs and the outline
 * and value layers for the designer's location. First and second follow the pair's own order,
 * while left and right are the displayed sides, translated by LeftSide() and RightSide(). Choosing
 * a pair picks its glyphs, and changes of pair, glyph, location or master rebuild the layer
 * instances from which the values are read. Edits first make sure that the current master has a
 * value layer, then write and raise change flags. Whether the whole subtable is basic is cached
 * and worked out again on demand.
 */
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/pages/StateEntryEdits.h"
#include "gui/otdesigner/pages/PrimaryGlyph.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"

namespace vt::otdesigner {

TActiveGPOSPairData::TActiveGPOSPairData(TBaseLayer *aLayer, TFontContainer &aFontContainer)
    : TActiveDataOf(aLayer), fFontContainer(aFontContainer)
{
}

TActiveGPOSPairData::~TActiveGPOSPairData() = default;

void TActiveGPOSPairData::Init()
{
    TActiveDataOf::Init();
    AddAdditionalChanges(pdcRebuildPairListBox | pdcRebuildPairCombos | pdcValueLeft | pdcValueRight);
    // The pair and glyphs may belong to a subtable no longer bound.
    fPair = nullptr;
    fGlyphFirst = nullptr;
    fGlyphSecond = nullptr;
    // With no pair set this only drops the old instances. It is needed here because SetPair does
    // not run for an empty subtable.
    RebuildSides();
    if (TGPOSPairLookupSub *sub = SubTable(); sub && !sub->Items().IsEmpty())
        SetPair(sub->Items().Items(0));
    // Repeated at the end because an empty subtable never reaches SetGlyphs, which would otherwise
    // ask for the new calculation.
    fRecalcIsBasic = true;
}

// Does nothing for the pair already shown, so code that wants a full refresh has to clear fPair
// first, as Init and DeletePair do.
void TActiveGPOSPairData::SetPair(TGPOSPair *aPair)
{
    if (aPair == fPair)
        return;
    AddAdditionalChanges(pdcRebuildPairCombos);
    fPair = aPair;
    if (fPair)
        SetGlyphs(PrimaryGlyphOf(fFontContainer, fPair->ClassFirst()), PrimaryGlyphOf(fFontContainer, fPair->ClassSecond()));
    else
        SetGlyphs(nullptr, nullptr);
    // The same glyphs in another pair still have other value layers.
    RebuildSides();
    // Needed beside the call in SetGlyphs, which returns early when both pairs share their glyphs
    // and would leave the copies of the former pair's values.
    TakeResetCopies();
}

void TActiveGPOSPairData::SetGlyphs(TGlyphContainer *aFirst, TGlyphContainer *aSecond)
{
    if (aFirst == fGlyphFirst && aSecond == fGlyphSecond)
        return;
    AddAdditionalChanges(pdcGlyphLeft | pdcGlyphRight);
    // Both glyphs are stored before rebuilding, because RebuildSide makes nothing for either side
    // while one of them is missing.
    fGlyphFirst = aFirst;
    fGlyphSecond = aSecond;
    RebuildSides();
    TakeResetCopies();
    fRecalcIsBasic = true;
}

TGlyphClass *TActiveGPOSPairData::GroupLeft() const
{
    if (!fPair)
        return nullptr;
    return LeftSide() == sFirst ? fPair->ClassFirst() : fPair->ClassSecond();
}

TGlyphClass *TActiveGPOSPairData::GroupRight() const
{
    if (!fPair)
        return nullptr;
    return RightSide() == sFirst ? fPair->ClassFirst() : fPair->ClassSecond();
}

void TActiveGPOSPairData::SetGlyphOfSide(TSide aSide, TGlyphContainer *aGlyph, quint32 aChange)
{
    // A reference to the member itself, so the assignment below changes the stored glyph and not a
    // local copy.
    TGlyphContainer *&glyph = aSide == sFirst ? fGlyphFirst : fGlyphSecond;
    if (glyph == aGlyph)
        return;
    AddAdditionalChanges(aChange);
    glyph = aGlyph;
    RebuildSide(aSide);
    TakeResetCopies();
}

void TActiveGPOSPairData::SetGlyphLeft(TGlyphContainer *aGlyph)
{
    SetGlyphOfSide(LeftSide(), aGlyph, pdcGlyphLeft);
}

void TActiveGPOSPairData::SetGlyphRight(TGlyphContainer *aGlyph)
{
    SetGlyphOfSide(RightSide(), aGlyph, pdcGlyphRight);
}

// Needs a pair; callers check fPair first.
TGPOSValueLayers &TActiveGPOSPairData::LayersOf(TSide aSide) const
{
    return aSide == sFirst ? fPair->LayersFirst() : fPair->LayersSecond();
}

// The outline comes from the side's glyph but the values come from the pair, so changing the glyph
// within a class shows another outline with the same values. Both instances are dropped first, and
// stay empty unless the pair, both glyphs and the location are there.
void TActiveGPOSPairData::RebuildSide(TSide aSide)
{
    std::unique_ptr<TLayerInstance> &layer = aSide == sFirst ? fLayerInstanceFirst : fLayerInstanceSecond;
    std::unique_ptr<TGPOSLayerInstance> &value = aSide == sFirst ? fGPOSLayerInstanceFirst : fGPOSLayerInstanceSecond;
    layer.reset();
    value.reset();
    const TBaseLayer *location = BaseLayerInstance().Layer();
    if (!fPair || !fGlyphFirst || !fGlyphSecond || !location)
        return;
    TGlyphContainer *glyph = aSide == sFirst ? fGlyphFirst : fGlyphSecond;
    layer = glyph->Layers().InstanceNeededEx(*location);
    value = LayersOf(aSide).InstanceNeededEx(*location);
}

void TActiveGPOSPairData::RebuildSides()
{
    RebuildSide(sFirst);
    RebuildSide(sSecond);
}

// Not called after value edits, so the copies keep what ResetValues should bring back. Both sides
// are needed because they are restored together.
void TActiveGPOSPairData::TakeResetCopies()
{
    if (!fGPOSLayerInstanceFirst || !fGPOSLayerInstanceSecond)
        return;
    fResetFirst.Assign(fGPOSLayerInstanceFirst->Layer()->Value());
    fResetSecond.Assign(fGPOSLayerInstanceSecond->Layer()->Value());
}

void TActiveGPOSPairData::UpdateTuple(TBaseLayer *aLayer)
{
    // Goes first, since RebuildSides takes its location from BaseLayerInstance().
    TActiveDataOf::UpdateTuple(aLayer);
    RebuildSides();
    TakeResetCopies();
}

void TActiveGPOSPairData::AddLayer(TFontMaster *aMaster)
{
    AddAdditionalChanges(pdcValueLeft | pdcValueRight);
    // Only the shown pair gets the master, in each of its value layer lists; other pairs are
    // untouched.
    if (fPair)
        for (TGPOSValueLayers *layers : fPair->AllLayers())
            layers->ForceMaster(aMaster, true);
    RebuildSides();
}

void TActiveGPOSPairData::DeleteLayer(TFontMaster *aMaster)
{
    AddAdditionalChanges(pdcValueLeft | pdcValueRight);
    if (fPair)
        for (TGPOSValueLayers *layers : fPair->AllLayers())
            DeleteMasterLayers(*layers, aMaster);
    RebuildSides();
}

// Null between masters, which makes ForceMaster do nothing there.
TFontMaster *TActiveGPOSPairData::CurrentMaster() const
{
    return AtMaster() ? dynamic_cast<TFontMaster *>(BaseLayerInstance().Layer()) : nullptr;
}

void TActiveGPOSPairData::ForceMaster(TSide aSide)
{
    TFontMaster *master = CurrentMaster();
    if (!master || !fPair)
        return;
    LayersOf(aSide).ForceMaster(master, true);
    // The instance made earlier may hold a layer of its own; the rebuild lets it find the layer
    // the master now has.
    RebuildSide(aSide);
}

void TActiveGPOSPairData::ForceMasterLeft()
{
    ForceMaster(LeftSide());
}

void TActiveGPOSPairData::ForceMasterRight()
{
    ForceMaster(RightSide());
}

// The pointer leads into the instance's layer and must not be kept across a RebuildSide of the
// same side.
TOTGPOSValue *TActiveGPOSPairData::ValueOf(TSide aSide) const
{
    const std::unique_ptr<TGPOSLayerInstance> &value = aSide == sFirst ? fGPOSLayerInstanceFirst : fGPOSLayerInstanceSecond;
    return value && value->Layer() ? &value->Layer()->Value() : nullptr;
}

TOTGPOSValue *TActiveGPOSPairData::ValueLeft() const
{
    return ValueOf(LeftSide());
}

TOTGPOSValue *TActiveGPOSPairData::ValueRight() const
{
    return ValueOf(RightSide());
}

TGlyphLayerNew *TActiveGPOSPairData::LayerLeft() const
{
    const std::unique_ptr<TLayerInstance> &layer = LeftSide() == sFirst ? fLayerInstanceFirst : fLayerInstanceSecond;
    return layer ? layer->Layer() : nullptr;
}

TGlyphLayerNew *TActiveGPOSPairData::LayerRight() const
{
    const std::unique_ptr<TLayerInstance> &layer = RightSide() == sFirst ? fLayerInstanceFirst : fLayerInstanceSecond;
    return layer ? layer->Layer() : nullptr;
}

void TActiveGPOSPairData::SetValueCoord(TSide aSide, int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement,
                                        quint32 aChange)
{
    // Comes before ValueOf, because it replaces the instance and a value fetched earlier would
    // belong to the old one.
    ForceMaster(aSide);
    TOTGPOSValue *value = ValueOf(aSide);
    // SetValueFields returning false ends the call, so no flag is raised and the cache stays as it
    // was.
    if (!value || !SetValueFields(*value, aXAdvance, aYAdvance, aXPlacement, aYPlacement))
        return;
    UpdateBasicCache();
    AddAdditionalChanges(aChange);
}

void TActiveGPOSPairData::SetValueLeftCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement)
{
    SetValueCoord(LeftSide(), aXAdvance, aYAdvance, aXPlacement, aYPlacement, pdcValueLeft);
}

void TActiveGPOSPairData::SetValueRightCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement)
{
    SetValueCoord(RightSide(), aXAdvance, aYAdvance, aXPlacement, aYPlacement, pdcValueRight);
}

// Needs a pair, which holds because SetValueCoord gets here only with a value. If all pairs were
// basic, only the edited one can change that, so one check replaces a pass over the list. If the
// answer was false, the edited pair may have been the sole reason, so the next IsBasic call goes
// through them all again.
void TActiveGPOSPairData::UpdateBasicCache()
{
    if (!fRecalcIsBasic && fIsBasic)
        fIsBasic = fPair->IsBasic(RightToLeft());
    else
        fRecalcIsBasic = true;
}

bool TActiveGPOSPairData::IsBasic()
{
    if (!fRecalcIsBasic)
        return fIsBasic;
    fRecalcIsBasic = false;
    // Without a subtable or without pairs the answer stays true. One pair that is not basic
    // settles it, so the loop stops there.
    fIsBasic = true;
    if (TGPOSPairLookupSub *sub = SubTable())
        for (const auto &pair : sub->Items())
            if (!pair->IsBasic(RightToLeft())) {
                fIsBasic = false;
                break;
            }
    return fIsBasic;
}

// Goes through the setters, so at a master a missing value layer is created first and a side is
// flagged only when its fields changed.
void TActiveGPOSPairData::ClearValues()
{
    SetValueLeftCoord(0, 0, 0, 0);
    SetValueRightCoord(0, 0, 0, 0);
}

void TActiveGPOSPairData::ResetValues()
{
    if (!fGPOSLayerInstanceFirst || !fGPOSLayerInstanceSecond)
        return;
    AddAdditionalChanges(pdcValueLeft | pdcValueRight);
    fGPOSLayerInstanceFirst->Layer()->Value().Assign(fResetFirst);
    fGPOSLayerInstanceSecond->Layer()->Value().Assign(fResetSecond);
    // Both sides may have changed at once without passing through UpdateBasicCache, so the whole
    // subtable is judged again.
    fRecalcIsBasic = true;
}

// Takes ownership of the pair; without a subtable it is destroyed on return.
void TActiveGPOSPairData::AddPair(std::unique_ptr<TGPOSPair> aPair)
{
    TGPOSPairLookupSub *sub = SubTable();
    if (!sub)
        return;
    // Kept as a pointer and not as an index, because sorting can move the pair to another place in
    // the list.
    TGPOSPair *pair = sub->Items().Add(std::move(aPair));
    sub->SortItems();
    SetPair(pair);
    // SetPair asks for this only when the glyphs change, and the new pair may have the same glyphs
    // as the one before.
    fRecalcIsBasic = true;
    AddAdditionalChanges(pdcRebuildPairListBox);
    AddChanges(cdcInvalidateTree | cdcRepaintEditArea);
}

void TActiveGPOSPairData::DeletePair()
{
    TGPOSPairLookupSub *sub = SubTable();
    const int index = sub && fPair ? sub->Items().IndexOf(fPair) : -1;
    if (index < 0)
        return;
    // Forgotten before it is freed, with the value instances that may point
    // into its layers: a new pair may take its place in memory.
    fPair = nullptr;
    RebuildSides();
    sub->Items().Delete(index);
    // fPair is already null, so SetPair does not return early. When no pair is left, the glyphs
    // are cleared as well.
    if (TGPOSPair *next = EntryAfterDelete(sub->Items(), index))
        SetPair(next);
    else
        SetGlyphs(nullptr, nullptr);
    fRecalcIsBasic = true;
    AddAdditionalChanges(pdcRebuildPairListBox | pdcRebuildPairCombos);
    AddChanges(cdcInvalidateTree);
}

// IsBasic is judged with RightToLeft(), so new flags can alter the answer for pairs that were not
// edited. The instances, reset copies and lists are refreshed along with it.
void TActiveGPOSPairData::SetFlags(quint16 aFlags)
{
    TActiveDataOf::SetFlags(aFlags);
    RebuildSides();
    TakeResetCopies();
    fRecalcIsBasic = true;
    AddAdditionalChanges(pdcRebuildPairListBox | pdcRebuildPairCombos);
}

bool TActiveGPOSPairData::HasValueLayer(const TFontMaster &aMaster, bool aFirstColumn) const
{
    if (!fPair)
        return false;
    // The column is a displayed side and has to be translated to the pair's own order before its
    // layers are searched.
    const TGPOSValueLayers &layers = LayersOf(aFirstColumn ? LeftSide() : RightSide());
    for (int i = 0; i < layers.Count(); ++i)
        if (layers.Items(i)->Master() == &aMaster)
            return true;
    return false;
}

QString TActiveGPOSPairData::SelectionToPreviewText() const
{
    if (!fGlyphFirst || !fGlyphSecond)
        return {};
    // Keeps the pair's own order, first then second, whichever of them is displayed on the left.
    return QLatin1Char('/') + fGlyphFirst->Name() + QLatin1Char('/') + fGlyphSecond->Name();
}

void TActiveGPOSPairData::SelectionDelete()
{
    TGPOSPairLookupSub *sub = SubTable();
    if (!sub)
        return;
    // Cleared whether or not the shown pair is among the selected ones, because it may be about to
    // be freed. No neighbour is chosen, unlike in DeletePair.
    fPair = nullptr;
    DeleteSelectedEntries<TGPOSPair>(sub->Items(), Selection());
    SetGlyphs(nullptr, nullptr);
    RebuildSides();
    fRecalcIsBasic = true;
    AddAdditionalChanges(pdcRebuildPairListBox | pdcRebuildPairCombos);
    AddChanges(cdcInvalidateTree);
}

} // namespace vt::otdesigner
