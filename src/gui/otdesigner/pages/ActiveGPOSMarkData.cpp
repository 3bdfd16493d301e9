/*
 * Turns a choice of base class, mark class, glyphs and ligature component into two anchors that
 * can be shown and edited at the designer's current location. A change of class picks a glyph, a
 * change of glyph rebuilds that side, and SideAnchor then looks up the outline and anchor layers
 * there. The value pointers reach into the layers held by the instance members, so whatever
 * changes glyph, anchor class, component, location or masters must rebuild them. Edits go to a
 * master's stored layer, and change flags tell the page what to refresh. Init must run after a
 * subtable is bound, because the other methods rely on the state it derives.
 */
#include "gui/otdesigner/pages/ActiveGPOSMarkData.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/VisualGeometry.h"
#include "gui/otdesigner/pages/PrimaryGlyph.h"
#include "layout/AnchorClasses.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"

#include <algorithm>

namespace vt::otdesigner {

namespace {

// The class a cursive subtable joins by; nil for other subtables.
TAnchorClass *CursiveClassOf(const TGPOSXXXLookupSub *aSub)
{
    // The cast yields null for a null subtable too, so Init can call this before it checks for
    // one.
    const auto *cursive = dynamic_cast<const TGPOSCursiveLookupSub *>(aSub);
    return cursive ? cursive->AnchorClass() : nullptr;
}

} // namespace

TActiveGPOSMarkData::TActiveGPOSMarkData(TBaseLayer *aLayer, TFontContainer &aFontContainer)
    : TActiveDataOf(aLayer), fFontContainer(aFontContainer)
{
}

TActiveGPOSMarkData::~TActiveGPOSMarkData() = default;

TOpenTypeFeatureSet *TActiveGPOSMarkData::FeatureSet() const
{
    const TGPOSXXXLookupSub *sub = SubTable();
    return sub ? sub->FeatureSet() : nullptr;
}

TAnchorClassList *TActiveGPOSMarkData::AnchorClasses() const
{
    TOpenTypeFeatureSet *set = FeatureSet();
    return set ? &set->AnchorClasses() : nullptr;
}

// Null means either no subtable or one that is not of the mark-to-something family. Init relies on
// the second case to recognise cursive attachment.
TMarkBaseSetAnchorPairList *TActiveGPOSMarkData::Pairs() const
{
    auto *sub = dynamic_cast<TGPOSMarkToXXXLookupSub *>(SubTable());
    return sub ? &sub->Pairs() : nullptr;
}

int TActiveGPOSMarkData::LookupKind() const
{
    return Lookup() ? Lookup()->LookupKind() : 0;
}

// An instance that owns its layer made it just for the location; one that does not own it points
// at a layer stored elsewhere, which is taken as the sign of a master.
bool TActiveGPOSMarkData::AtMaster() const
{
    return BaseLayerInstance().Layer() && !BaseLayerInstance().OwnsLayer();
}

// Null away from a master. The editing methods use that as their signal to refuse creating
// anchors.
TFontMaster *TActiveGPOSMarkData::CurrentMaster() const
{
    return AtMaster() ? dynamic_cast<TFontMaster *>(BaseLayerInstance().Layer()) : nullptr;
}

void TActiveGPOSMarkData::Init()
{
    TActiveDataOf::Init();
    AddAdditionalChanges(mdcRebuildMarkListBox | mdcRebuildAnchorCombo | mdcAnchor | mdcRebuildMarkComboLeft |
                         mdcRebuildMarkComboRight | mdcRebuildComponentIndex | mdcValueLeft | mdcValueRight);
    TGPOSXXXLookupSub *sub = SubTable();
    // Settled before any group is chosen, because SetGroupRight reads it to decide where the
    // anchor class comes from.
    fIsCursive = sub && !Pairs();
    fAnchorClass = CursiveClassOf(sub);
    // The classes and glyphs may belong to a subtable no longer bound.
    fGlyphLeft = fGlyphRight = nullptr;
    // The setters below return early or skip their flags on an equal pointer, so stale pointers
    // must be gone before the first classes are selected.
    fGroupLeft = fGroupRight = nullptr;
    fValueLeft = fValueRight = nullptr;
    fInstanceAnchorLeft.reset();
    fInstanceAnchorRight.reset();
    fInstanceOutlineLeft.reset();
    fInstanceOutlineRight.reset();
    fComponentIndex = 0;
    fComponentCount = 0;
    if (!sub)
        return;
    // For a mark subtable the anchor class is still null here, so the left side gets its glyph but
    // no anchor yet. SetGroupRight finds the class afterwards and rebuilds the left side through
    // SetAnchorClass.
    if (!sub->Base().IsEmpty())
        SetGroupLeft(sub->Base().Items(0));
    if (!sub->Mark().IsEmpty())
        SetGroupRight(sub->Mark().Items(0));
}

// Both sides are rebuilt because base and mark anchors are looked up under the same anchor class.
// There is no early return for an equal class: SetGroupRight and ReinitAnchor count on a fresh
// lookup.
void TActiveGPOSMarkData::SetAnchorClass(TAnchorClass *aClass)
{
    AddAdditionalChanges(mdcAnchor);
    fAnchorClass = aClass;
    RebuildLeft();
    RebuildRight();
}

// Compares pointers only, without reading the old anchor, which may already be gone. Code that
// changes coordinates in place keeps the same pointer and so has to raise the value flag itself.
void TActiveGPOSMarkData::SetValueLeft(TOTGPOSAnchor *aValue)
{
    if (aValue != fValueLeft)
        AddAdditionalChanges(mdcValueLeft);
    fValueLeft = aValue;
}

void TActiveGPOSMarkData::SetValueRight(TOTGPOSAnchor *aValue)
{
    if (aValue != fValueRight)
        AddAdditionalChanges(mdcValueRight);
    fValueRight = aValue;
}

// Looks up by glyph index, anchor class, mark flag and location, so one glyph can have separate
// anchors as a base and as a mark. The returned pointer belongs to the layer held through aAnchor
// and is good only until that instance is replaced.
TOTGPOSAnchor *TActiveGPOSMarkData::SideAnchor(TGlyphContainer *aGlyph, bool aMark, int aComponentIndex,
                                               std::unique_ptr<TLayerInstance> &aOutline,
                                               std::unique_ptr<TVarAnchorLayerInstance> &aAnchor) const
{
    // Dropped before the checks, so a side that lacks a glyph, class or location ends with no
    // layers rather than those of the previous selection.
    aAnchor.reset();
    aOutline.reset();
    const TBaseLayer *location = BaseLayerInstance().Layer();
    TOpenTypeFeatureSet *set = FeatureSet();
    if (!aGlyph || !fAnchorClass || !location || !set)
        return nullptr;
    aOutline = aGlyph->Layers().InstanceNeededEx(*location);
    aAnchor = set->Anchors().InstanceNeededEx(aGlyph->GetGlyphIndex(), fAnchorClass, aMark, *location);
    TVarAnchorLayerMaster *layer = aAnchor->Layer();
    // A layer can exist without an anchor for this component. The side then has layers to draw but
    // a null value, and SetValueCoord can still create the anchor at a master.
    return layer ? layer->Anchors().FindAnchor(aComponentIndex) : nullptr;
}

// Only mark to ligature has more than one component. A ligature with 3 used components gives a
// count of 3, while a reported 0 is raised to 1, so the page has at least one component to offer.
void TActiveGPOSMarkData::RebuildLeft()
{
    TOpenTypeFeatureSet *set = FeatureSet();
    fComponentCount = 1;
    if (fGlyphLeft && LookupKind() == kKindMarkToLigature && set && set->Font())
        fComponentCount = std::max(1, set->Font()->LigaCompCountUsed(fGlyphLeft->GetGlyphIndex()));
    SetValueLeft(SideAnchor(fGlyphLeft, false, fComponentIndex, fInstanceOutlineLeft, fInstanceAnchorLeft));
}

// Components belong to the ligature on the left, so a mark's anchor is looked up at index 0.
void TActiveGPOSMarkData::RebuildRight()
{
    SetValueRight(SideAnchor(fGlyphRight, true, 0, fInstanceOutlineRight, fInstanceAnchorRight));
}

// Runs after a change of glyph, component or location but not after coordinate edits, so
// ResetValues can go back to the anchors as they were before editing. Both sides are copied
// together because ResetValues restores them together.
void TActiveGPOSMarkData::TakeResetCopies()
{
    if (!fValueLeft || !fValueRight)
        return;
    fResetLeft.Assign(*fValueLeft);
    fResetRight.Assign(*fValueRight);
}

// Only the left side depends on the component, so the right one keeps its instances.
void TActiveGPOSMarkData::SetComponentIndex(int aIndex)
{
    if (aIndex == fComponentIndex)
        return;
    fComponentIndex = aIndex;
    AddAdditionalChanges(mdcValueLeft);
    RebuildLeft();
    TakeResetCopies();
}

void TActiveGPOSMarkData::SetGlyphLeft(TGlyphContainer *aGlyph)
{
    if (aGlyph == fGlyphLeft)
        return;
    AddAdditionalChanges(mdcGlyphLeft | mdcRebuildComponentIndex);
    fGlyphLeft = aGlyph;
    // Reset before the rebuild: index 2 of a three-part ligature would have no counterpart in a
    // two-part one.
    fComponentIndex = 0;
    RebuildLeft();
    TakeResetCopies();
}

void TActiveGPOSMarkData::SetGlyphRight(TGlyphContainer *aGlyph)
{
    if (aGlyph == fGlyphRight)
        return;
    AddAdditionalChanges(mdcGlyphRight);
    fGlyphRight = aGlyph;
    RebuildRight();
    TakeResetCopies();
}

void TActiveGPOSMarkData::SetGroupLeft(TGlyphClass *aClass)
{
    if (aClass != fGroupLeft) {
        AddAdditionalChanges(mdcGroupLeft | mdcRebuildMarkComboLeft);
        fGroupLeft = aClass;
    }
    // Runs even when the class is unchanged, so choosing the same class again returns from another
    // of its glyphs to the primary one.
    SetGlyphLeft(PrimaryGlyphOf(fFontContainer, aClass));
}

// The order is group, anchor class, glyph. The anchor class must be in place before the glyph, so
// that the rebuild in SetGlyphRight, and the reset copies it takes, use the new class's anchors.
void TActiveGPOSMarkData::SetGroupRight(TGlyphClass *aClass)
{
    if (aClass != fGroupRight) {
        AddAdditionalChanges(mdcGroupRight | mdcRebuildMarkComboRight);
        fGroupRight = aClass;
    }
    if (!aClass) {
        // Without a mark class there is no anchor class either, so this rebuild also takes away
        // the left side's anchor while its glyph stays.
        SetAnchorClass(nullptr);
        SetGlyphRight(nullptr);
        return;
    }
    // Cleared without a flag, so the primary glyph below always counts as a
    // new glyph and is shown with the class's anchor class.
    fGlyphRight = nullptr;
    TMarkBaseSetAnchorPairList *pairs = Pairs();
    // A cursive subtable has a single anchor class for its entry and exit sides; a mark subtable
    // maps each mark class to one through its pair list. Changing the mark class can therefore
    // change which anchor the base glyph shows.
    SetAnchorClass(fIsCursive ? CursiveClassOf(SubTable()) : pairs ? pairs->FindAnchor(aClass) : nullptr);
    SetGlyphRight(PrimaryGlyphOf(fFontContainer, aClass));
}

TGlyphLayerNew *TActiveGPOSMarkData::LayerLeft() const
{
    return fInstanceOutlineLeft ? fInstanceOutlineLeft->Layer() : nullptr;
}

TGlyphLayerNew *TActiveGPOSMarkData::LayerRight() const
{
    return fInstanceOutlineRight ? fInstanceOutlineRight->Layer() : nullptr;
}

TVarAnchorLayerMaster *TActiveGPOSMarkData::AnchorLayerLeft() const
{
    return fInstanceAnchorLeft ? fInstanceAnchorLeft->Layer() : nullptr;
}

TVarAnchorLayerMaster *TActiveGPOSMarkData::AnchorLayerRight() const
{
    return fInstanceAnchorRight ? fInstanceAnchorRight->Layer() : nullptr;
}

// A layer the instance owns vanishes with it, so only a layer it does not own can keep an edit.
// The layer test comes first because it also proves that the instance exists before it is
// dereferenced.
bool TActiveGPOSMarkData::IsMasterLeft() const
{
    return AnchorLayerLeft() && !fInstanceAnchorLeft->OwnsLayer();
}

bool TActiveGPOSMarkData::IsMasterRight() const
{
    return AnchorLayerRight() && !fInstanceAnchorRight->OwnsLayer();
}

// Gives the current mark class another anchor class. A cursive subtable is left alone, since its
// anchor class belongs to the subtable and not to a mark class.
void TActiveGPOSMarkData::ChangeAnchor(TAnchorClass *aClass)
{
    if (fIsCursive)
        return;
    SetAnchorClass(aClass);
    TMarkBaseSetAnchorPairList *pairs = Pairs();
    // Tries to change an existing pair first and adds one only when UpdateAnchor reports that it
    // did not.
    if (pairs && fGroupRight && !pairs->UpdateAnchor(fGroupRight, aClass))
        pairs->ForceAnchor(fGroupRight, aClass);
}

// Takes the anchor class from the pair list again, so the page follows what the subtable says and
// not what was last chosen here.
void TActiveGPOSMarkData::ReinitAnchor()
{
    if (fIsCursive)
        return;
    if (fGroupRight && Pairs())
        SetAnchorClass(Pairs()->FindAnchor(fGroupRight));
    AddAdditionalChanges(mdcRebuildAnchorCombo | mdcAnchor);
}

void TActiveGPOSMarkData::AddBase(TGlyphClass *aClass)
{
    TGPOSXXXLookupSub *sub = SubTable();
    if (!sub || !aClass)
        return;
    sub->Base().Add(aClass);
    // Comes after the class has joined the subtable, so that IndexOfClass and the stepping methods
    // can find the selected class.
    SetGroupLeft(aClass);
    AddAdditionalChanges(mdcRebuildMarkListBox);
    AddChanges(cdcInvalidateTree);
}

void TActiveGPOSMarkData::AddMark(TGlyphClass *aClass)
{
    TGPOSXXXLookupSub *sub = SubTable();
    if (!sub || !aClass)
        return;
    // A new mark class takes over the anchor class in use. When there is none, the first of the
    // feature set serves, and one is created if the set has none at all.
    if (!fAnchorClass) {
        TAnchorClassList &classes = *AnchorClasses();
        if (classes.IsEmpty()) {
            classes.CreateUniqueClass();
            classes.RebuildIds();
        }
        // Assigned directly, without the rebuilds of SetAnchorClass, because SetGroupRight below
        // sets the anchor class again and rebuilds both sides.
        fAnchorClass = classes.Items(0);
        AddAdditionalChanges(mdcAnchor | mdcRebuildAnchorCombo | mdcRebuildComponentIndex);
        fComponentIndex = 0;
    }
    sub->Mark().Add(aClass);
    // The pair has to exist before SetGroupRight, which asks the pair list for the class's anchor
    // class and would otherwise find none.
    if (TMarkBaseSetAnchorPairList *pairs = Pairs())
        pairs->ForceAnchor(aClass, fAnchorClass);
    SetGroupRight(aClass);
    AddAdditionalChanges(mdcRebuildMarkListBox);
    AddChanges(cdcInvalidateTree);
}

void TActiveGPOSMarkData::DeleteBase()
{
    TGPOSXXXLookupSub *sub = SubTable();
    const int index = sub && fGroupLeft ? sub->Base().IndexOf(fGroupLeft) : -1;
    if (index < 0)
        return;
    sub->Base().Delete(index);
    // The class that moved into the gap is selected, or the new last one. Deleting index 0 of 3
    // gives min(0, 1) = 0, deleting index 2 of 3 gives min(2, 1) = 1, and deleting the only class
    // gives min(0, -1) = -1, for which ClassAt returns null and the side is emptied.
    SetGroupLeft(ClassAt(true, std::min(index, ClassCount(true) - 1)));
    AddAdditionalChanges(mdcRebuildMarkListBox);
    AddChanges(cdcInvalidateTree);
}

void TActiveGPOSMarkData::DeleteMark()
{
    TGPOSXXXLookupSub *sub = SubTable();
    const int index = sub && fGroupRight ? sub->Mark().IndexOf(fGroupRight) : -1;
    if (index < 0)
        return;
    // The class's own pair goes: the pair list need not run parallel to the
    // marks, and the entry at the class's position may be another class's.
    if (TMarkBaseSetAnchorPairList *pairs = Pairs()) {
        TAnchorClass *removed = nullptr;
        pairs->RemoveByMark(fGroupRight, removed);
    }
    sub->Mark().Delete(index);
    // Same choice of neighbour as in DeleteBase. The pair was removed above while fGroupRight
    // still named the deleted class; from here on it names the neighbour.
    SetGroupRight(ClassAt(false, std::min(index, ClassCount(false) - 1)));
    AddAdditionalChanges(mdcRebuildMarkListBox);
    AddChanges(cdcInvalidateTree);
}

// Checks nothing itself: the caller must first make sure that there is a feature set, an anchor
// class and a current master.
TOTGPOSAnchor *TActiveGPOSMarkData::ForceAnchor(const TGlyphContainer &aGlyph, bool aMark, int aComponentIndex) const
{
    return FeatureSet()->Anchors().ForceAnchor(aGlyph.GetGlyphIndex(), fAnchorClass, aMark, aComponentIndex,
                                               CurrentMaster());
}

// Writes in place when the shown anchor lies in a master's own layer; otherwise it creates the
// anchor at the current master and rebuilds the side to show it. Between masters the second way
// finds no current master and the call does nothing. An input of 40000 is stored as 32767.
void TActiveGPOSMarkData::SetValueCoord(bool aLeft, int aX, int aY)
{
    if (!(aLeft ? AnchorLayerLeft() : AnchorLayerRight()))
        return;
    // Anchor coordinates are signed 16-bit numbers: typing and dragging stop
    // at the ends instead of wrapping round.
    const qint16 x = ClampToInt16(aX);
    const qint16 y = ClampToInt16(aY);
    TOTGPOSAnchor *value = aLeft ? fValueLeft : fValueRight;
    if (value && (aLeft ? IsMasterLeft() : IsMasterRight())) {
        // Equal coordinates count as no change only for a valid anchor. One marked as null must
        // still be written, because the write is what clears that mark.
        if (IsValidAnchor(value) && value->SameCoord(x, y))
            return;
        value->SetIsNULL(false);
        value->SetXCoord(x);
        value->SetYCoord(y);
        AddAdditionalChanges(aLeft ? mdcValueLeft : mdcValueRight);
        return;
    }
    TGlyphContainer *glyph = aLeft ? fGlyphLeft : fGlyphRight;
    if (!CurrentMaster() || !glyph || !fAnchorClass)
        return;
    // The mark flag is the opposite of aLeft, and the component applies to the left side alone.
    TOTGPOSAnchor *anchor = ForceAnchor(*glyph, !aLeft, aLeft ? fComponentIndex : 0);
    anchor->SetXCoord(x);
    anchor->SetYCoord(y);
    AddAdditionalChanges(aLeft ? mdcValueLeft : mdcValueRight);
    // The side may still hold an instance made before the anchor existed; rebuilding makes the
    // layer and the value pointer refer to the new one.
    if (aLeft)
        RebuildLeft();
    else
        RebuildRight();
}

void TActiveGPOSMarkData::SetValueLeftCoord(int aX, int aY)
{
    SetValueCoord(true, aX, aY);
}

void TActiveGPOSMarkData::SetValueRightCoord(int aX, int aY)
{
    SetValueCoord(false, aX, aY);
}

// Puts both anchors at 0, 0, which is a real position and not the same as a null anchor. At a
// master this can also create anchors that were absent.
void TActiveGPOSMarkData::ClearValues()
{
    SetValueLeftCoord(0, 0);
    SetValueRightCoord(0, 0);
}

void TActiveGPOSMarkData::ResetValues()
{
    if (!fValueLeft || !fValueRight)
        return;
    AddAdditionalChanges(mdcValueLeft | mdcValueRight);
    // Copied into the existing anchors, so the value pointers stay as they are and the flags have
    // to be raised by hand.
    fValueLeft->Assign(fResetLeft);
    fValueRight->Assign(fResetRight);
}

void TActiveGPOSMarkData::AnchorAsNull(bool aLeft)
{
    TOTGPOSAnchor *value = aLeft ? fValueLeft : fValueRight;
    // Marking an anchor in an instance's own layer would be lost at the next rebuild, so this
    // works only on a master's layer.
    if (!value || !(aLeft ? IsMasterLeft() : IsMasterRight()))
        return;
    value->SetIsNULL(true);
    if (aLeft)
        RebuildLeft();
    else
        RebuildRight();
    // Raised explicitly, because the rebuild may find the same anchor again and SetValueLeft or
    // SetValueRight then sees no change.
    AddAdditionalChanges(aLeft ? mdcValueLeft : mdcValueRight);
}

void TActiveGPOSMarkData::AnchorFirstAsNull()
{
    AnchorAsNull(true);
}

void TActiveGPOSMarkData::AnchorSecondAsNull()
{
    AnchorAsNull(false);
}

// Gives every glyph of the side's class the coordinates of the shown anchor, at the current
// master. For a ligature class only the component being shown is written.
void TActiveGPOSMarkData::Same(bool aLeft)
{
    const TOTGPOSAnchor *value = aLeft ? fValueLeft : fValueRight;
    const TGlyphClass *group = aLeft ? fGroupLeft : fGroupRight;
    if (!CurrentMaster() || !value || !group || !fAnchorClass)
        return;
    // Read out before the loop, since the shown glyph is normally in the class too and its anchor
    // is forced and written along the way.
    const qint16 x = value->XCoord();
    const qint16 y = value->YCoord();
    for (const int glyph : group->Glyphs()) {
        // A class may list glyph ids the font does not have; Items must not be asked for those.
        if (!fFontContainer.ValidGlyphId(glyph))
            continue;
        TOTGPOSAnchor *anchor = ForceAnchor(*fFontContainer.Items(glyph), !aLeft, aLeft ? fComponentIndex : 0);
        anchor->SetXCoord(x);
        anchor->SetYCoord(y);
    }
    AddAdditionalChanges(aLeft ? mdcValueLeft : mdcValueRight);
    // Forcing may have made the shown anchor a master's own one.
    if (aLeft)
        RebuildLeft();
    else
        RebuildRight();
}

void TActiveGPOSMarkData::SameFirst()
{
    Same(true);
}

void TActiveGPOSMarkData::SameSecond()
{
    Same(false);
}

// Adds the master to the two shown glyphs only, and only where an anchor set already exists for
// the anchor class. The component being shown and the mark's index 0 get an anchor in the new
// layer, so there is something to edit.
void TActiveGPOSMarkData::AddLayer(TFontMaster *aMaster)
{
    AddAdditionalChanges(mdcValueLeft | mdcValueRight);
    if (TOpenTypeFeatureSet *set = FeatureSet(); set && fAnchorClass) {
        if (fGlyphLeft)
            if (TVarAnchorSet *anchors = set->Anchors().FindAnchorSet(fGlyphLeft->GetGlyphIndex(), fAnchorClass, false))
                anchors->AnchorsLayers().ForceMaster(aMaster, true)->Anchors().ForceAnchor(fComponentIndex);
        if (fGlyphRight)
            if (TVarAnchorSet *anchors = set->Anchors().FindAnchorSet(fGlyphRight->GetGlyphIndex(), fAnchorClass, true))
                anchors->AnchorsLayers().ForceMaster(aMaster, true)->Anchors().ForceAnchor(0);
    }
    RebuildLeft();
    RebuildRight();
}

void TActiveGPOSMarkData::DeleteLayer(TFontMaster *aMaster)
{
    AddAdditionalChanges(mdcValueLeft | mdcValueRight);
    if (TOpenTypeFeatureSet *set = FeatureSet(); set && fAnchorClass) {
        // The instances may show the layer about to go.
        fInstanceAnchorLeft.reset();
        fInstanceAnchorRight.reset();
        const std::pair<TGlyphContainer *, bool> sides[] = {{fGlyphLeft, false}, {fGlyphRight, true}};
        // The flag tells the two anchor sets apart: false finds the left glyph's set as a base,
        // true the right glyph's set as a mark.
        for (const auto &[glyph, mark] : sides)
            if (glyph)
                if (TVarAnchorSet *anchors = set->Anchors().FindAnchorSet(glyph->GetGlyphIndex(), fAnchorClass, mark))
                    anchors->AnchorsLayers().DeleteMaster(aMaster);
    }
    // Until both rebuilds are done, the value pointers may refer to anchors deleted above and must
    // not be read.
    RebuildLeft();
    RebuildRight();
}

void TActiveGPOSMarkData::UpdateTuple(TBaseLayer *aLayer)
{
    // Goes first, since the rebuilds take their location from BaseLayerInstance().
    TActiveDataOf::UpdateTuple(aLayer);
    RebuildLeft();
    RebuildRight();
    TakeResetCopies();
}

QString TActiveGPOSMarkData::SelectionToPreviewText() const
{
    if (!fGlyphLeft || !fGlyphRight)
        return {};
    // Glyph names each follow a slash: A and acutecomb give /A/acutecomb.
    return QLatin1Char('/') + fGlyphLeft->Name() + QLatin1Char('/') + fGlyphRight->Name();
}

// Removes the selected classes from one list, the base list for spBase and otherwise the mark
// list. Afterwards that side shows nothing, whereas DeleteBase and DeleteMark move on to a
// neighbour.
void TActiveGPOSMarkData::SelectionDelete()
{
    TGPOSXXXLookupSub *sub = SubTable();
    if (!sub || fSelectionPart == spNone)
        return;
    for (TObjectEx *selected : Selection()) {
        auto *glyphClass = dynamic_cast<TGlyphClass *>(selected);
        if (fSelectionPart == spBase) {
            sub->Base().Remove(glyphClass);
            continue;
        }
        // As with one class: the class's own pair, not the one at its place.
        if (sub->Mark().Remove(glyphClass))
            if (TMarkBaseSetAnchorPairList *pairs = Pairs()) {
                TAnchorClass *removed = nullptr;
                pairs->RemoveByMark(glyphClass, removed);
            }
    }
    // Emptied so that the selection does not keep pointers to classes that have left the subtable.
    Selection().clear();
    if (fSelectionPart == spBase)
        SetGroupLeft(nullptr);
    else
        SetGroupRight(nullptr);
    AddAdditionalChanges(mdcRebuildMarkListBox);
    AddChanges(cdcInvalidateTree);
}

int TActiveGPOSMarkData::PositionOf(const TGlyphClass *aClass, const TGlyphContainer *aGlyph)
{
    return aClass && aGlyph ? int(aClass->Glyphs().indexOf(aGlyph->GetGlyphIndex())) : -1;
}

// Null for a position outside the class and also for a listed id the font does not have.
TGlyphContainer *TActiveGPOSMarkData::GlyphAt(const TGlyphClass *aClass, int aPosition) const
{
    if (!aClass || aPosition < 0 || aPosition >= aClass->Glyphs().size())
        return nullptr;
    const int glyph = aClass->Glyphs().at(aPosition);
    return fFontContainer.ValidGlyphId(glyph) ? fFontContainer.Items(glyph) : nullptr;
}

int TActiveGPOSMarkData::ClassCount(bool aBase) const
{
    const TGPOSXXXLookupSub *sub = SubTable();
    return sub ? (aBase ? sub->Base() : sub->Mark()).Count() : 0;
}

TGlyphClass *TActiveGPOSMarkData::ClassAt(bool aBase, int aIndex) const
{
    // ClassCount is 0 without a subtable, so this test also covers the dereference of SubTable()
    // below.
    if (aIndex < 0 || aIndex >= ClassCount(aBase))
        return nullptr;
    return (aBase ? SubTable()->Base() : SubTable()->Mark()).Items(aIndex);
}

int TActiveGPOSMarkData::IndexOfClass(bool aBase, const TGlyphClass *aClass) const
{
    const TGPOSXXXLookupSub *sub = SubTable();
    return sub ? (aBase ? sub->Base() : sub->Mark()).IndexOf(aClass) : -1;
}

// SetGroupRight shows a class's primary glyph, but stepping backwards has to enter the class at
// its end. An empty class is left as it is.
void TActiveGPOSMarkData::LastGlyphRight()
{
    if (fGroupRight && !fGroupRight->Glyphs().isEmpty())
        SetGlyphRight(GlyphAt(fGroupRight, int(fGroupRight->Glyphs().size()) - 1));
}

// Steps like a counter: mark glyph fastest, then mark class, then base glyph, then base class.
// With base class A B and mark classes x y and z, whose primary glyphs are their first, it goes A
// x, A y, A z, B x. At the last combination it stays put.
void TActiveGPOSMarkData::SelectNext()
{
    if (!fGroupLeft || !fGroupRight)
        return;
    // A glyph missing from its class has position -1, so the next step goes to position 0.
    const int markGlyph = PositionOf(fGroupRight, fGlyphRight);
    if (markGlyph + 1 < fGroupRight->Glyphs().size()) {
        SetGlyphRight(GlyphAt(fGroupRight, markGlyph + 1));
        return;
    }
    const int markClass = IndexOfClass(false, fGroupRight);
    if (markClass + 1 < ClassCount(false)) {
        SetGroupRight(ClassAt(false, markClass + 1));
        return;
    }
    const int baseGlyph = PositionOf(fGroupLeft, fGlyphLeft);
    if (baseGlyph + 1 < fGroupLeft->Glyphs().size()) {
        SetGlyphLeft(GlyphAt(fGroupLeft, baseGlyph + 1));
        // With a single mark class this passes the class already shown. It still goes back to the
        // primary glyph, because SetGroupRight does not stop at an equal class.
        SetGroupRight(ClassAt(false, 0));
        return;
    }
    const int baseClass = IndexOfClass(true, fGroupLeft);
    if (baseClass + 1 < ClassCount(true)) {
        SetGroupLeft(ClassAt(true, baseClass + 1));
        SetGroupRight(ClassAt(false, 0));
    }
}

// Walks the order of SelectNext backwards, so each move to an earlier class or base glyph has to
// put the faster positions at their ends. At the first combination nothing changes.
void TActiveGPOSMarkData::SelectPrevious()
{
    if (!fGroupLeft || !fGroupRight)
        return;
    const int markGlyph = PositionOf(fGroupRight, fGlyphRight);
    if (markGlyph > 0) {
        SetGlyphRight(GlyphAt(fGroupRight, markGlyph - 1));
        return;
    }
    const int markClass = IndexOfClass(false, fGroupRight);
    if (markClass > 0) {
        SetGroupRight(ClassAt(false, markClass - 1));
        LastGlyphRight();
        return;
    }
    const int lastMarkClass = ClassCount(false) - 1;
    const int baseGlyph = PositionOf(fGroupLeft, fGlyphLeft);
    if (baseGlyph > 0) {
        SetGlyphLeft(GlyphAt(fGroupLeft, baseGlyph - 1));
        SetGroupRight(ClassAt(false, lastMarkClass));
        LastGlyphRight();
        return;
    }
    const int baseClass = IndexOfClass(true, fGroupLeft);
    if (baseClass > 0) {
        // Shows the primary glyph of the earlier class for a moment; the next step replaces it
        // with the last glyph.
        SetGroupLeft(ClassAt(true, baseClass - 1));
        if (!fGroupLeft->Glyphs().isEmpty())
            SetGlyphLeft(GlyphAt(fGroupLeft, int(fGroupLeft->Glyphs().size()) - 1));
        SetGroupRight(ClassAt(false, lastMarkClass));
        LastGlyphRight();
    }
}

} // namespace vt::otdesigner
