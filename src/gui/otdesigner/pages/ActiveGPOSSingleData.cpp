/*
 * Keeps the current entry, the glyph shown for it and two layer instances in step: one instance
 * for the glyph's outline layer, one for the entry's value. Both are taken at the location of the
 * base layer instance, so a change of entry, glyph or location has to pass through
 * RebuildInstances before Layer or Value is read. Edits go straight into the value layer the
 * instance points at, and fReset holds the copy that undoes them. The sdc and cdc flags raised
 * along the way gather what has to be refreshed.
 */
#include "gui/otdesigner/pages/ActiveGPOSSingleData.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/pages/StateEntryEdits.h"
#include "gui/otdesigner/pages/PrimaryGlyph.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"

namespace vt::otdesigner {

TActiveGPOSSingleData::TActiveGPOSSingleData(TBaseLayer *aLayer, TFontContainer &aFontContainer)
    : TActiveDataOf(aLayer), fFontContainer(aFontContainer)
{
}

TActiveGPOSSingleData::~TActiveGPOSSingleData() = default;

void TActiveGPOSSingleData::Init()
{
    TActiveDataOf::Init();
    AddAdditionalChanges(sdcRebuildSingleListBox | sdcRebuildSingleCombo | sdcValue);
    // The entry and glyph may belong to a subtable no longer bound.
    fSingle = nullptr;
    fGlyph = nullptr;
    // With no entry set this just drops both instances, so an empty subtable leaves no layer or
    // value behind from the one before.
    RebuildInstances();
    if (TGPOSSingleLookupSub *sub = SubTable(); sub && !sub->Items().IsEmpty())
        SetSingle(sub->Items().Items(0));
}

void TActiveGPOSSingleData::SetSingle(TGPOSSingle *aSingle)
{
    // Setting the current entry again does nothing. Code that needs the full update, such as Init
    // and DeleteSingle, sets fSingle to null first.
    if (aSingle == fSingle)
        return;
    AddAdditionalChanges(sdcRebuildSingleCombo);
    fSingle = aSingle;
    const TGlyphContainer *before = fGlyph;
    // fSingle must already be the new entry here, because SetGlyph rebuilds the value instance
    // from it when the glyph differs.
    SetGlyph(fSingle ? PrimaryGlyphOf(fFontContainer, fSingle->GlyphClass()) : nullptr);
    // The same glyph in another entry still has other value layers.
    if (before == fGlyph) {
        AddAdditionalChanges(sdcValue);
        RebuildInstances();
        TakeResetCopy();
    }
}

TGlyphClass *TActiveGPOSSingleData::GlyphClass() const
{
    return fSingle ? fSingle->GlyphClass() : nullptr;
}

void TActiveGPOSSingleData::SetGlyph(TGlyphContainer *aGlyph)
{
    if (aGlyph == fGlyph)
        return;
    AddAdditionalChanges(sdcGlyph);
    fGlyph = aGlyph;
    RebuildInstances();
    TakeResetCopy();
}

void TActiveGPOSSingleData::RebuildInstances()
{
    // Dropped before the checks, so that without an entry or a location Layer and Value return
    // null.
    fLayerInstance.reset();
    fGPOSLayerInstance.reset();
    const TBaseLayer *location = BaseLayerInstance().Layer();
    if (!fSingle || !location)
        return;
    // The glyph is optional: an entry whose class yields no primary glyph still gets its value
    // instance and can be edited.
    if (fGlyph)
        fLayerInstance = fGlyph->Layers().InstanceNeededEx(*location);
    fGPOSLayerInstance = fSingle->Layers().InstanceNeededEx(*location);
}

void TActiveGPOSSingleData::TakeResetCopy()
{
    // Without a value layer fReset keeps its old contents. ResetValues does not use them then,
    // since Value is null too.
    if (fGPOSLayerInstance && fGPOSLayerInstance->Layer())
        fReset.Assign(fGPOSLayerInstance->Layer()->Value());
}

TGlyphLayerNew *TActiveGPOSSingleData::Layer() const
{
    return fLayerInstance ? fLayerInstance->Layer() : nullptr;
}

TOTGPOSValue *TActiveGPOSSingleData::Value() const
{
    return fGPOSLayerInstance && fGPOSLayerInstance->Layer() ? &fGPOSLayerInstance->Layer()->Value() : nullptr;
}

bool TActiveGPOSSingleData::IsMaster() const
{
    return fGPOSLayerInstance && fGPOSLayerInstance->Layer() && !fGPOSLayerInstance->OwnsLayer();
}

void TActiveGPOSSingleData::UpdateTuple(TBaseLayer *aLayer)
{
    TActiveDataOf::UpdateTuple(aLayer);
    RebuildInstances();
    // Taken again for the new location, so Reset returns to the value found on arriving there.
    TakeResetCopy();
}

void TActiveGPOSSingleData::AddLayer(TFontMaster *aMaster)
{
    AddAdditionalChanges(sdcValue);
    if (fSingle)
        fSingle->Layers().ForceMaster(aMaster, true);
    // The reset copy is not taken again here, so Reset still goes back to the copy made before the
    // layer was added.
    RebuildInstances();
}

void TActiveGPOSSingleData::DeleteLayer(TFontMaster *aMaster)
{
    AddAdditionalChanges(sdcValue);
    if (fSingle)
        DeleteMasterLayers(fSingle->Layers(), aMaster);
    // The value instance may still point at a layer just deleted, so this must run before Value is
    // read again.
    RebuildInstances();
}

void TActiveGPOSSingleData::SetValueCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement)
{
    TOTGPOSValue *value = Value();
    if (value && SetValueFields(*value, aXAdvance, aYAdvance, aXPlacement, aYPlacement))
        AddAdditionalChanges(sdcValue);
}

void TActiveGPOSSingleData::ResetValues()
{
    TOTGPOSValue *value = Value();
    if (!value)
        return;
    AddAdditionalChanges(sdcValue);
    value->Assign(fReset);
}

void TActiveGPOSSingleData::AddSingle(std::unique_ptr<TGPOSSingle> aSingle)
{
    TGPOSSingleLookupSub *sub = SubTable();
    if (!sub)
        return;
    // Add takes ownership and returns the plain pointer. The pointer, unlike an index, still finds
    // the entry after the sort below.
    TGPOSSingle *single = sub->Items().Add(std::move(aSingle));
    sub->SortItems();
    SetSingle(single);
    AddAdditionalChanges(sdcRebuildSingleListBox);
    AddChanges(cdcInvalidateTree | cdcRepaintEditArea);
}

void TActiveGPOSSingleData::DeleteSingle()
{
    TGPOSSingleLookupSub *sub = SubTable();
    // The index is -1 without a subtable, without a current entry, or when the entry is not in
    // this subtable's list.
    const int index = sub && fSingle ? sub->Items().IndexOf(fSingle) : -1;
    if (index < 0)
        return;
    // Forgotten before it is freed, with the value instance that may point
    // into its layers: a new entry may take its place in memory.
    fSingle = nullptr;
    RebuildInstances();
    sub->Items().Delete(index);
    // fGlyph still holds the deleted entry's glyph. If the next entry shows the same one, SetGlyph
    // returns early and SetSingle itself rebuilds the instances dropped above.
    if (TGPOSSingle *next = EntryAfterDelete(sub->Items(), index))
        SetSingle(next);
    else
        SetGlyph(nullptr);
    AddAdditionalChanges(sdcRebuildSingleListBox | sdcRebuildSingleCombo | sdcValue);
    AddChanges(cdcInvalidateTree);
}

void TActiveGPOSSingleData::SetFlags(quint16 aFlags)
{
    TActiveDataOf::SetFlags(aFlags);
    AddAdditionalChanges(sdcRebuildSingleListBox | sdcRebuildSingleCombo);
}

QString TActiveGPOSSingleData::SelectionToPreviewText() const
{
    return fGlyph ? QLatin1Char('/') + fGlyph->Name() : QString();
}

void TActiveGPOSSingleData::SelectionDelete()
{
    TGPOSSingleLookupSub *sub = SubTable();
    if (!sub)
        return;
    // Cleared first, since the current entry may be among those deleted.
    fSingle = nullptr;
    RebuildInstances();
    DeleteSelectedEntries<TGPOSSingle>(sub->Items(), Selection());
    // No neighbour becomes current here, unlike in DeleteSingle, so the glyph goes too.
    SetGlyph(nullptr);
    RebuildInstances();
    AddAdditionalChanges(sdcRebuildSingleListBox | sdcRebuildSingleCombo | sdcValue);
    AddChanges(cdcInvalidateTree);
}

} // namespace vt::otdesigner
