/*
 * Stores attachment anchors per glyph and answers look-ups on them. The data is nested: a
 * container per glyph holds anchor sets, a set is identified by its anchor class and mark flag,
 * and its layers hold the anchors of each master. The Find methods return null when a level is
 * missing, while the Force methods create what is lacking on the way down. Glyph look-ups go
 * through a cached index tied to the list's revision, so code that changes a container's glyph
 * must invalidate it. Deletions are followed by compaction, which frees emptied layers, sets and
 * containers and with them the pointers handed out earlier.
 */
#include "layout/GlyphAnchors.h"

#include "layout/FeatureSetStream.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt {

// The feature set is reached through aParent, so the list must already be attached to its
// container.
TVarAnchorSet::TVarAnchorSet(TVarAnchorSetList *aParent, TAnchorClass *aAnchorClass, bool aMark)
    : fParent(aParent), fMark(aMark), fAnchorsLayers(aParent->Parent()->FeatureSet()),
      fAnchorClass(aAnchorClass)
{
}

// A null aLayer means the default master. The result is null when the set has nothing for that
// layer.
TOTGPOSAnchor *TVarAnchorSet::FindAnchor(int aIndex, const TBaseLayer *aLayer) const
{
    if (!aLayer) {
        const TFontMasters *masters = fAnchorsLayers.FontMasters();
        aLayer = masters ? masters->DefaultMaster() : nullptr;
    }
    const TVarAnchorLayerPrimary *layer = fAnchorsLayers.FindByLayer(aLayer);
    return layer ? layer->Anchors().Items(aIndex) : nullptr;
}

// Tells how many anchors the set should offer: one per component for a base set on a ligature,
// otherwise one. A ligature of 3 components gives 3, and one whose component count is 0 still
// gives 1.
int TVarAnchorSet::UsedAnchorCount() const
{
    if (AnchorType() != atBase)
        return 1;
    const TLayoutFont *font = fParent->Parent()->FeatureSet()->Font();
    const int glyph = fParent->Parent()->Glyph();
    if (!font || font->OTTypeUsed(glyph) != gotLigature)
        return 1;
    return std::max(1, font->LigaCompCountUsed(glyph));
}

// The class is written as its Id, not its content, so a reader needs the class list before the
// anchors. LoadFromStreamVX14 reads id, flag and layers in this same order.
void TVarAnchorSet::SaveToProjectStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, fAnchorClass->Id());
    fss::WriteU8(aStream, fMark ? 1 : 0);
    fAnchorsLayers.SaveToProjectStream(aStream);
}

TVarAnchorSet *TVarAnchorSetList::FindAnchorSet(const TAnchorClass *aAnchorClass, bool aMark) const
{
    for (const auto &set : *this)
        if (set->AnchorClass() == aAnchorClass && set->Mark() == aMark)
            return set.get();
    return nullptr;
}

// Batch form of FindAnchorSet in one pass over the list. aSets runs parallel to aAnchorClasses,
// with null where no set exists.
void TVarAnchorSetList::FindAnchorSets(const std::vector<const TAnchorClass *> &aAnchorClasses, bool aMark,
                                       std::vector<TVarAnchorSet *> &aSets) const
{
    aSets.assign(aAnchorClasses.size(), nullptr);
    // Counts open slots so that the pass can stop early. For the classes A, B, A it starts at 3,
    // finding A fills slots 0 and 2 at once, and finding B ends the search.
    size_t missing = aAnchorClasses.size();
    for (const auto &set : *this) {
        if (missing == 0)
            return;
        if (set->Mark() != aMark)
            continue;
        const TAnchorClass *anchorClass = set->AnchorClass();
        // No break after a match, because the same class may have been asked for more than once.
        // The test for an empty slot keeps the first set found, as FindAnchorSet does.
        for (size_t i = 0; i < aAnchorClasses.size(); ++i)
            if (aAnchorClasses[i] == anchorClass && !aSets[i]) {
                aSets[i] = set.get();
                --missing;
            }
    }
}

// Going through here keeps class and mark flag unique within the list. The list owns the new set;
// the caller gets a borrowed pointer.
TVarAnchorSet *TVarAnchorSetList::ForceAnchorSet(TAnchorClass *aAnchorClass, bool aMark)
{
    if (TVarAnchorSet *found = FindAnchorSet(aAnchorClass, aMark))
        return found;
    return Add(std::make_unique<TVarAnchorSet>(this, aAnchorClass, aMark));
}

// Asks for the anchor type and not the mark flag, because cursive entry sets are stored with that
// flag too.
bool TVarAnchorSetList::HasMarkAnchors() const
{
    for (const auto &set : *this)
        if (set->AnchorType() == atMark)
            return true;
    return false;
}

// Works from the inside out: null anchors first, then layers left empty, then sets left without
// layers. Both loops run backwards so that a deletion does not shift the indexes still to be
// visited. The container itself stays, even with an empty list; CompactGlyph and CompactAll remove
// it.
void TVarAnchorSetList::Compact()
{
    for (int i = Count() - 1; i >= 0; --i) {
        TVarAnchorLayers &layers = Items(i)->AnchorsLayers();
        for (int k = layers.Count() - 1; k >= 0; --k) {
            layers.Items(k)->Anchors().Compact();
            if (layers.Items(k)->Anchors().IsEmpty())
                layers.Delete(k);
        }
        if (layers.IsEmpty())
            Delete(i);
    }
}

void TVarAnchorSetList::DeleteClassReferences(const TAnchorClass *aClass)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->AnchorClass() == aClass)
            Delete(i);
}

// Renaming can leave two sets with the same class and flag, which the second pass resolves.
void TVarAnchorSetList::ReplaceAnchorClass(const TAnchorClass *aFrom, TAnchorClass *aTo)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->AnchorClass() == aFrom)
            Items(i)->SetAnchorClass(aTo);
    // One slot for base and one for mark. Running backwards, the pass keeps the last set of each
    // kind and deletes earlier ones without merging their anchors: for a list of aTo/base followed
    // by aFrom/base, the former aFrom set survives.
    bool seen[2] = {false, false};
    for (int i = Count() - 1; i >= 0; --i) {
        TVarAnchorSet *set = Items(i);
        if (set->AnchorClass() != aTo)
            continue;
        if (seen[set->Mark()])
            Delete(i);
        else
            seen[set->Mark()] = true;
    }
}

void TVarAnchorSetList::DeleteLayer(const TBaseLayer *aBaseLayer)
{
    for (const auto &set : *this) {
        TVarAnchorLayers &layers = set->AnchorsLayers();
        for (int k = layers.Count() - 1; k >= 0; --k)
            if (layers.Items(k)->Master() == aBaseLayer)
                layers.Delete(k);
    }
    // Needed because a set may have lost its only layer above.
    Compact();
}

// Does not compact, unlike DeleteLayer; TGlyphAnchors::DeleteMaster does that for all glyphs
// afterwards.
void TVarAnchorSetList::DeleteMaster(const TFontMaster *aFontMaster)
{
    for (const auto &set : *this)
        set->AnchorsLayers().DeleteMaster(aFontMaster);
}

void TVarAnchorSetList::DeleteVarLayers()
{
    for (const auto &set : *this)
        set->AnchorsLayers().DeleteVarLayers();
}

void TVarAnchorSetList::ForceDefault(TFontMaster *aMaster)
{
    for (const auto &set : *this)
        set->AnchorsLayers().ForceDefault(aMaster);
}

void TVarAnchorSetList::ForceIntersections()
{
    for (const auto &set : *this)
        set->AnchorsLayers().ForceIntersections();
}

void TVarAnchorSetList::ClearInternalFlags()
{
    for (const auto &set : *this)
        set->AnchorsLayers().ClearInternalFlags();
}

void TVarAnchorSetList::ClearReferences()
{
    for (const auto &set : *this)
        set->AnchorsLayers().ClearReferences();
}

// The base and the mark set of one class compare as equal, so the comparison does not settle their
// order.
void TVarAnchorSetList::SortByAnchorClass()
{
    Sort([](const TVarAnchorSet &a, const TVarAnchorSet &b) { return a.AnchorClass()->Id() < b.AnchorClass()->Id(); });
}

// Anchor classes belong to a feature set, so a set copied from elsewhere must point to an
// equivalent class in this one's list, not to the source's object.
TAnchorClass *TVarAnchorSetList::LocalClass(const TAnchorClass *aSourceClass) const
{
    return fParent->FeatureSet()->AnchorClasses().ForceLike(*aSourceClass);
}

// Remembers the answers by source class pointer, sparing a ForceLike call for each further glyph
// that uses the class. The map fits only one destination feature set and only while the source
// classes exist. A null map falls back to the direct look-up.
TAnchorClass *TVarAnchorSetList::LocalClass(const TAnchorClass *aSourceClass, TLocalClasses *aLocalClasses) const
{
    if (!aLocalClasses)
        return LocalClass(aSourceClass);
    const auto known = aLocalClasses->constFind(aSourceClass);
    if (known != aLocalClasses->cend())
        return *known;
    return *aLocalClasses->insert(aSourceClass, LocalClass(aSourceClass));
}

void TVarAnchorSetList::Assign(const TVarAnchorSetList &aSource, TLocalClasses *aLocalClasses)
{
    // Without this test, Clear would wipe the source before it is copied.
    if (&aSource == this)
        return;
    Clear();
    Merge(aSource, aLocalClasses);
}

// Sets found only in the destination stay. Where both sides have a set of the same class and flag,
// the source's layers are assigned over the destination's.
void TVarAnchorSetList::Merge(const TVarAnchorSetList &aSource, TLocalClasses *aLocalClasses)
{
    for (const auto &source : aSource)
        ForceAnchorSet(LocalClass(source->AnchorClass(), aLocalClasses), source->Mark())
            ->AnchorsLayers()
            .Assign(source->AnchorsLayers());
}

// The classes must be loaded first, since ids are resolved right away and a negative id without a
// class raises. A repeated class and flag loads into the set already there instead of adding a
// second one.
void TVarAnchorSetList::LoadFromStreamVX14(QIODevice &aStream, TGlyphAnchors &aGlyphAnchors)
{
    const qint32 count = fss::ReadCount(aStream, 9);
    for (qint32 i = 0; i < count; ++i) {
        TAnchorClass *anchorClass = aGlyphAnchors.AnchorClassById(fss::ReadI32(aStream));
        const bool mark = fss::ReadU8(aStream) != 0;
        ForceAnchorSet(anchorClass, mark)->AnchorsLayers().LoadFromStreamVX14(aStream);
    }
}

void TVarAnchorSetList::SaveToProjectStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, Count());
    for (const auto &set : *this)
        set->SaveToProjectStream(aStream);
}

TAnchorContainer::TAnchorContainer(TOpenTypeFeatureSet *aFeatureSet, int aGlyph)
    : fFeatureSet(aFeatureSet), fGlyph(aGlyph)
{
}

// Compares position by position and looks at the layers only, not at class or mark flag. Two null
// entries count as equal, a null against a set as different.
bool TVarAnchorSetRefList::SameEx(const TVarAnchorSetRefList &aOther) const
{
    if (size() != aOther.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        const TVarAnchorSet *a = at(i), *b = aOther.at(i);
        if (!a || !b) {
            if (a != b)
                return false;
        } else if (!a->AnchorsLayers().SameEx(b->AnchorsLayers())) {
            return false;
        }
    }
    return true;
}

TFontMasters *TGlyphAnchors::FontMasters() const
{
    return fFeatureSet->Font() ? fFeatureSet->Font()->Masters() : nullptr;
}

TAnchorClassList &TGlyphAnchors::AnchorClasses() const
{
    return fFeatureSet->AnchorClasses();
}

// Ids from 0 up are positions in the class list, while negative ones are searched for by
// FindClassByIndex. A negative id without a class raises, so callers of this method need no null
// test for that case.
TAnchorClass *TGlyphAnchors::AnchorClassById(int aId) const
{
    if (aId >= 0)
        return AnchorClasses().Items(aId);
    TAnchorClass *cursive = AnchorClasses().FindClassByIndex(aId);
    if (!cursive)
        RaiseArgumentOutOfRange();
    return cursive;
}

// Used by the writing paths, which cannot go on without a master: it raises where LayerOrDefault
// returns null.
TFontMaster *TGlyphAnchors::MasterOrDefault(TFontMaster *aMaster) const
{
    if (aMaster)
        return aMaster;
    const TFontMasters *masters = FontMasters();
    TFontMaster *def = masters ? masters->DefaultMaster() : nullptr;
    if (!def)
        RaiseArgumentOutOfRange();
    return def;
}

// Used by look-ups and by edits of existing layers, where having no font or no default master may
// simply mean that nothing is found.
const TBaseLayer *TGlyphAnchors::LayerOrDefault(const TBaseLayer *aLayer) const
{
    if (aLayer)
        return aLayer;
    const TFontMasters *masters = FontMasters();
    return masters ? masters->DefaultMaster() : nullptr;
}

// Raises also when the feature set has no font, as no glyph id can then be checked.
void TGlyphAnchors::CheckGlyph(int aGlyph) const
{
    const TLayoutFont *font = fFeatureSet->Font();
    if (!font || !font->ValidGlyphId(aGlyph))
        RaiseArgumentOutOfRange();
}

// Answers from an index that is rebuilt when the list's revision has moved on since it was made.
// Although const, the method may therefore rewrite the cached members.
TAnchorContainer *TGlyphAnchors::ByGlyph(int aGlyph) const
{
    if (fByGlyphRevision != Revision()) {
        fByGlyph.clear();
        // Backwards, so that the first container of a glyph is the one kept.
        for (int i = Count() - 1; i >= 0; --i)
            fByGlyph.insert(Items(i)->Glyph(), Items(i));
        fByGlyphRevision = Revision();
    }
    return fByGlyph.value(aGlyph, nullptr);
}

// On failure the out parameter is set to null, so it never keeps an old value. The list stays
// owned by its container and must not be used once that is deleted.
bool TGlyphAnchors::FindByGlyph(int aGlyph, TVarAnchorSetList *&aVarAnchorSetList) const
{
    TAnchorContainer *container = ByGlyph(aGlyph);
    aVarAnchorSetList = container ? &container->VarAnchorSetList() : nullptr;
    return container != nullptr;
}

TVarAnchorSet *TGlyphAnchors::FindAnchorSet(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark) const
{
    TVarAnchorSetList *sets;
    return FindByGlyph(aGlyph, sets) ? sets->FindAnchorSet(aAnchorClass, aMark) : nullptr;
}

TVarAnchorSet *TGlyphAnchors::FindAnchorSetById(int aGlyph, int aAnchorClassId, bool aMark) const
{
    return FindAnchorSet(aGlyph, AnchorClassById(aAnchorClassId), aMark);
}

TVarAnchorSet *TGlyphAnchors::FindAnchorSetBase(int aGlyph, const TAnchorClass *aAnchorClass) const
{
    return FindAnchorSet(aGlyph, aAnchorClass, false);
}

TVarAnchorSet *TGlyphAnchors::FindAnchorSetMark(int aGlyph, const TAnchorClass *aAnchorClass) const
{
    return FindAnchorSet(aGlyph, aAnchorClass, true);
}

// Entry and exit share one class and differ by the mark flag: true is the entry, false the exit.
// All the entry and exit methods here rely on this convention.
TVarAnchorSet *TGlyphAnchors::FindAnchorSetEntry(int aGlyph) const
{
    return FindAnchorSet(aGlyph, AnchorClasses().EntryExitClass(), true);
}

TVarAnchorSet *TGlyphAnchors::FindAnchorSetExit(int aGlyph) const
{
    return FindAnchorSet(aGlyph, AnchorClasses().EntryExitClass(), false);
}

// Walks glyph, set, layer and component in turn and gives null at the first one missing; nothing
// is created. A null aLayer stands for the default master.
TOTGPOSAnchor *TGlyphAnchors::FindAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark,
                                         int aComponentIndex, const TBaseLayer *aLayer) const
{
    const TVarAnchorSet *set = FindAnchorSet(aGlyph, aAnchorClass, aMark);
    if (!set)
        return nullptr;
    const TVarAnchorLayerPrimary *layer = set->AnchorsLayers().FindByLayer(LayerOrDefault(aLayer));
    return layer ? layer->Anchors().FindAnchor(aComponentIndex) : nullptr;
}

// Unlike FindAnchor, this can raise, namely for a negative id that has no class.
TOTGPOSAnchor *TGlyphAnchors::FindAnchorById(int aGlyph, int aAnchorClassId, bool aMark, int aComponentIndex,
                                             const TBaseLayer *aLayer) const
{
    return FindAnchor(aGlyph, AnchorClassById(aAnchorClassId), aMark, aComponentIndex, aLayer);
}

TOTGPOSAnchorList *TGlyphAnchors::FindBaseAnchors(int aGlyph, const TAnchorClass *aAnchorClass,
                                                  const TBaseLayer *aLayer) const
{
    const TVarAnchorSet *set = FindAnchorSetBase(aGlyph, aAnchorClass);
    TVarAnchorLayerPrimary *layer = set ? set->AnchorsLayers().FindByLayer(LayerOrDefault(aLayer)) : nullptr;
    return layer ? &layer->Anchors() : nullptr;
}

TOTGPOSAnchor *TGlyphAnchors::FindEntry(int aGlyph, const TBaseLayer *aLayer) const
{
    return FindAnchor(aGlyph, AnchorClasses().EntryExitClass(), true, 0, aLayer);
}

TOTGPOSAnchor *TGlyphAnchors::FindExit(int aGlyph, const TBaseLayer *aLayer) const
{
    return FindAnchor(aGlyph, AnchorClasses().EntryExitClass(), false, 0, aLayer);
}

bool TGlyphAnchors::GlyphHasMarkAnchors(int aGlyph) const
{
    TVarAnchorSetList *sets;
    return FindByGlyph(aGlyph, sets) && sets->HasMarkAnchors();
}

TVarAnchorSetList *TGlyphAnchors::ForceByGlyph(int aGlyph)
{
    if (TAnchorContainer *found = ByGlyph(aGlyph))
        return &found->VarAnchorSetList();
    // The index is current after the look-up, and the glyph had no container.
    TAnchorContainer *added = Add(std::make_unique<TAnchorContainer>(fFeatureSet, aGlyph));
    // Adding changed the list's revision. Entering the new container by hand and taking over that
    // revision saves a full rebuild at the next look-up, which matters when Assign or Merge adds
    // many glyphs in a row.
    fByGlyph.insert(aGlyph, added);
    fByGlyphRevision = Revision();
    return &added->VarAnchorSetList();
}

TVarAnchorSet *TGlyphAnchors::ForceAnchorSet(int aGlyph, TAnchorClass *aAnchorClass, bool aMark)
{
    return ForceByGlyph(aGlyph)->ForceAnchorSet(aAnchorClass, aMark);
}

TVarAnchorSet *TGlyphAnchors::ForceAnchorSetEntry(int aGlyph)
{
    return ForceAnchorSet(aGlyph, AnchorClasses().EntryExitClass(), true);
}

TVarAnchorSet *TGlyphAnchors::ForceAnchorSetExit(int aGlyph)
{
    return ForceAnchorSet(aGlyph, AnchorClasses().EntryExitClass(), false);
}

TOTGPOSAnchorList *TGlyphAnchors::ForceAnchors(int aGlyph, TAnchorClass *aAnchorClass, bool aMark,
                                               TFontMaster *aMaster)
{
    // Resolved before the set is forced, so that a missing default master raises without leaving
    // an empty set behind.
    TFontMaster *master = MasterOrDefault(aMaster);
    return &ForceAnchorSet(aGlyph, aAnchorClass, aMark)->AnchorsLayers().ForceMaster(master, false)->Anchors();
}

// Creates whatever is missing from the container down to the anchor. The index is tested first, so
// a negative one raises before anything has been added.
TOTGPOSAnchor *TGlyphAnchors::ForceAnchor(int aGlyph, TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex,
                                          TFontMaster *aMaster)
{
    if (aComponentIndex < 0)
        RaiseArgumentOutOfRange();
    return ForceAnchors(aGlyph, aAnchorClass, aMark, aMaster)->ForceAnchor(aComponentIndex);
}

TOTGPOSAnchor *TGlyphAnchors::ForceEntry(int aGlyph, TFontMaster *aLayer)
{
    return ForceAnchor(aGlyph, AnchorClasses().EntryExitClass(), true, 0, aLayer);
}

TOTGPOSAnchor *TGlyphAnchors::ForceExit(int aGlyph, TFontMaster *aLayer)
{
    return ForceAnchor(aGlyph, AnchorClasses().EntryExitClass(), false, 0, aLayer);
}

// Does not return null for a missing set: the caller then gets an instance made from the layer
// alone and can read its anchors without a separate test. The caller owns the instance and should
// keep it as long as it uses anything reached through Layer().
std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededEx(int aGlyph,
                                                                         const TAnchorClass *aAnchorClass,
                                                                         bool aMark, const TBaseLayer &aLayer) const
{
    if (const TVarAnchorSet *set = FindAnchorSet(aGlyph, aAnchorClass, aMark))
        return set->AnchorsLayers().InstanceNeededEx(aLayer);
    return std::make_unique<TVarAnchorLayerInstance>(aLayer);
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededEntry(int aGlyph,
                                                                            const TBaseLayer &aLayer) const
{
    return InstanceNeededEx(aGlyph, AnchorClasses().EntryExitClass(), true, aLayer);
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededExit(int aGlyph,
                                                                           const TBaseLayer &aLayer) const
{
    return InstanceNeededEx(aGlyph, AnchorClasses().EntryExitClass(), false, aLayer);
}

// Deletes the container too once nothing is left in it, so set and anchor pointers for this glyph
// must be fetched again afterwards.
void TGlyphAnchors::CompactGlyph(int aGlyph)
{
    TAnchorContainer *container = ByGlyph(aGlyph);
    if (!container)
        return;
    container->VarAnchorSetList().Compact();
    if (container->VarAnchorSetList().IsEmpty())
        Delete(IndexOf(container));
}

// Removes one anchor from one layer; other masters keep theirs. When the set or the layer does not
// exist, it returns without notifying the font.
void TGlyphAnchors::DeleteAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex,
                                 const TBaseLayer *aActiveLayer)
{
    const TVarAnchorSet *set = FindAnchorSet(aGlyph, aAnchorClass, aMark);
    TVarAnchorLayerPrimary *layer = set ? set->AnchorsLayers().FindByLayer(LayerOrDefault(aActiveLayer)) : nullptr;
    if (!layer)
        return;
    layer->Anchors().DeleteAnchor(aComponentIndex);
    // May free the set and the layer found above, so neither is touched from here on. The font is
    // told last, when the store is already in its final state.
    CompactGlyph(aGlyph);
    if (TLayoutFont *font = fFeatureSet->Font())
        font->AnchorsChanged(aGlyph);
}

void TGlyphAnchors::DeleteByGlyph(int aGlyph)
{
    if (TAnchorContainer *container = ByGlyph(aGlyph))
        Delete(IndexOf(container));
}

// Drops the containers of glyphs that the font has marked for deletion. Without a font there are
// no marks to ask for, and nothing happens.
void TGlyphAnchors::DeleteMarkedGlyphs()
{
    const TLayoutFont *font = fFeatureSet->Font();
    if (!font)
        return;
    for (int i = Count() - 1; i >= 0; --i)
        if (font->GlyphDeletePending(Items(i)->Glyph()))
            Delete(i);
}

// aNewIndex maps old glyph ids to new ones, with a negative entry for a removed glyph. With {0,
// -1, 1}, glyph 2 becomes 1, while the containers of glyph 1 and of glyph 3, which is outside the
// list, are deleted. Each container is mapped once, so swaps such as {1, 0} work.
void TGlyphAnchors::ReindexGlyphs(const QList<int> &aNewIndex)
{
    for (int i = Count() - 1; i >= 0; --i) {
        const int g = Items(i)->Glyph();
        if (g >= 0 && g < aNewIndex.size() && aNewIndex[g] >= 0)
            Items(i)->SetGlyph(aNewIndex[g]);
        else
            Delete(i);
    }
    // The glyph index answers by glyph; moving containers does not change
    // the list's revision, so it is rebuilt on the next question.
    fByGlyphRevision = ~std::uint64_t(0);
}

// To be called while the class still exists, because sets refer to it by pointer and read its Id
// when sorting and saving.
void TGlyphAnchors::DeleteClassReferences(const TAnchorClass *aClass)
{
    for (const auto &c : *this)
        c->VarAnchorSetList().DeleteClassReferences(aClass);
    CompactAll();
}

void TGlyphAnchors::DeleteMaster(const TFontMaster *aFontMaster)
{
    for (const auto &c : *this)
        c->VarAnchorSetList().DeleteMaster(aFontMaster);
    CompactAll();
}

void TGlyphAnchors::DeleteVarLayers()
{
    for (const auto &c : *this)
        c->VarAnchorSetList().DeleteVarLayers();
}

// Backwards, because containers that end up empty are deleted during the pass.
void TGlyphAnchors::CompactAll()
{
    for (int i = Count() - 1; i >= 0; --i) {
        Items(i)->VarAnchorSetList().Compact();
        if (Items(i)->VarAnchorSetList().IsEmpty())
            Delete(i);
    }
}

void TGlyphAnchors::ForceDefault(TFontMaster *aMaster)
{
    for (const auto &c : *this)
        c->VarAnchorSetList().ForceDefault(aMaster);
}

void TGlyphAnchors::ForceIntersections()
{
    for (const auto &c : *this)
        c->VarAnchorSetList().ForceIntersections();
}

void TGlyphAnchors::Reinterpolate(TFontMaster *aFontMaster)
{
    for (const auto &c : *this)
        for (const auto &set : c->VarAnchorSetList())
            set->AnchorsLayers().Reinterpolate(aFontMaster);
}

void TGlyphAnchors::ClearInternalFlags()
{
    for (const auto &c : *this)
        c->VarAnchorSetList().ClearInternalFlags();
}

void TGlyphAnchors::ClearReferences()
{
    for (const auto &c : *this)
        c->VarAnchorSetList().ClearReferences();
}

// Does nothing when the glyph has no such set; none is created for the sake of a reference.
void TGlyphAnchors::ReferenceAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex)
{
    if (TVarAnchorSet *set = FindAnchorSet(aGlyph, aAnchorClass, aMark))
        set->AnchorsLayers().ReferenceAnchor(aComponentIndex);
}

void TGlyphAnchors::LockAnchors(int aGlyph, bool aLock)
{
    TVarAnchorSetList *sets;
    if (FindByGlyph(aGlyph, sets))
        for (const auto &set : *sets)
            set->AnchorsLayers().LockAnchors(aLock);
}

// A glyph whose anchors were all inherited loses its container through the final compaction.
void TGlyphAnchors::RemoveInheritedAnchors(int aGlyph)
{
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyph, sets))
        return;
    for (const auto &set : *sets)
        set->AnchorsLayers().RemoveInheritedAnchors();
    CompactGlyph(aGlyph);
}

// Adds to the list without clearing it first, so a caller can gather the masters of several
// glyphs.
void TGlyphAnchors::CollectMasters(int aGlyph, TFontMasterReferenceList &aFontMasters) const
{
    TVarAnchorSetList *sets;
    if (FindByGlyph(aGlyph, sets))
        for (const auto &set : *sets)
            set->AnchorsLayers().CollectMasters(aFontMasters);
}

// Transforms one layer only, the default master's when aLayer is null. Sets without that layer are
// skipped, and other masters keep their coordinates.
void TGlyphAnchors::TransMatrix(int aGlyph, const TBaseLayer *aLayer, const TCM &aMatrix)
{
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyph, sets))
        return;
    for (const auto &set : *sets)
        if (TVarAnchorLayerPrimary *layer = set->AnchorsLayers().FindByLayer(LayerOrDefault(aLayer)))
            layer->Anchors().TransMatrix(aMatrix);
}

void TGlyphAnchors::ReplaceAnchorClass(const TAnchorClass *aAnchorClassFrom, TAnchorClass *aAnchorClassTo)
{
    for (const auto &c : *this)
        c->VarAnchorSetList().ReplaceAnchorClass(aAnchorClassFrom, aAnchorClassTo);
}

// Reorders the containers by glyph and then the sets within each by class id.
void TGlyphAnchors::SortEx()
{
    Sort([](const TAnchorContainer &a, const TAnchorContainer &b) { return a.Glyph() < b.Glyph(); });
    for (const auto &c : *this)
        c->VarAnchorSetList().SortByAnchorClass();
}

void TGlyphAnchors::Assign(const TGlyphAnchors &aSource)
{
    if (&aSource == this)
        return;
    Clear();
    // Shared by all glyphs of the copy, so each source class is matched to a local one only once.
    TVarAnchorSetList::TLocalClasses classes;
    for (const auto &source : aSource)
        ForceByGlyph(source->Glyph())->Assign(source->VarAnchorSetList(), &classes);
}

// Glyph ids are taken over as they are, so both stores must number their glyphs alike.
// ImportMaster matches by name instead.
void TGlyphAnchors::Merge(const TGlyphAnchors &aSource)
{
    TVarAnchorSetList::TLocalClasses classes;
    for (const auto &source : aSource)
        ForceByGlyph(source->Glyph())->Merge(source->VarAnchorSetList(), &classes);
}

// Brings the anchors of one source master into aDstMaster, matching glyphs by name because the two
// fonts may number them differently. Source glyphs without a namesake here are skipped. Both
// masters must be given, as there is no fallback to a default.
void TGlyphAnchors::ImportMaster(TFontMaster *aDstMaster, const TGlyphAnchors &aSource, TFontMaster *aSrcMaster)
{
    // Done before the font test, so existing sets get a layer for the new master even if no
    // anchors can be imported.
    for (const auto &c : *this)
        for (const auto &set : c->VarAnchorSetList())
            set->AnchorsLayers().ForceMaster(aDstMaster, false);
    const TLayoutFont *font = fFeatureSet->Font();
    const TLayoutFont *sourceFont = aSource.fFeatureSet->Font();
    if (!font || !sourceFont)
        return;
    TAnchorClassList &classes = AnchorClasses();
    for (const auto &source : aSource) {
        const int glyph = font->GlyphIndexByName(sourceFont->GlyphName(source->Glyph()).trimmed());
        if (glyph < 0)
            continue;
        for (const auto &sourceSet : source->VarAnchorSetList()) {
            // ForceLike swaps the source's class for an equivalent in this feature set, creating
            // the set here if the glyph lacks it.
            TVarAnchorSet *set = ForceAnchorSet(glyph, classes.ForceLike(*sourceSet->AnchorClass()), sourceSet->Mark());
            // Asks for an instance and not a stored layer, so a set can be read for aSrcMaster
            // without a null test. It must outlive the Assign below, which reads from it.
            const auto instance = sourceSet->AnchorsLayers().InstanceNeededEx(*aSrcMaster);
            set->AnchorsLayers().ForceMaster(aDstMaster, false)->Anchors().Assign(instance->Layer()->Anchors());
        }
    }
}

} // namespace vt
