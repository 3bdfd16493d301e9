/*
 * Keeps the lists behind a font's GSUB and GPOS data consistent as one graph: scripts hold
 * languages, languages refer to features, features to lookups, and lookups to glyph and anchor
 * classes. The set's own lists hold the objects, so a deletion drops the references first and the
 * object last. Reference counters are derived data, recounted from scripts and variations, and
 * fUpdateCount postpones the recount until a batch of edits ends. Ids are derived as well and are
 * rebuilt before content is copied, compared or saved. Work on masters and glyphs is passed on to
 * the anchors and to the lookups or their subtables.
 */
#include "layout/OpenTypeFeatureSet.h"

#include "layout/ContextLookup.h"
#include "layout/GDEFOpenTypeFeatureSetWriter.h"
#include "layout/LayoutFont.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeatureSetOptimizer.h"
#include "layout/OpenTypeFeatureSetWriter.h"
#include "layout/GPOSSingle.h"
#include "layout/ExtensionLookup.h"
#include "layout/GSUBAlternate.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBMultiple.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSingle.h"
#include "model/variations/VariationAxes.h"

#include <QBuffer>

namespace vt {

TOpenTypeFeatureSet::TOpenTypeFeatureSet() = default;
TOpenTypeFeatureSet::TOpenTypeFeatureSet(TLayoutFont *aFont) : fFont(aFont) {}

TOpenTypeFeatureSet::~TOpenTypeFeatureSet()
{
    // Features and languages hold references into the lookups and classes;
    // dropping the referring lists first keeps the teardown simple.
    fVariations.Clear();
    fVarFeatures.Clear();
    fScripts.Clear();
    fFeatures.Clear();
    fLookups.Clear();
    fTempRevLookups.Clear();
    // The glyph class list is destroyed only after this body, with the other members, so its
    // classes can still be walked here.
    ReleaseMemberClasses();
}

void TOpenTypeFeatureSet::ReleaseMemberClasses()
{
    // Member classes may name each other; emptying those lists breaks any
    // cycle of references, so every class is freed with its list. Classes
    // another set owns (the whole set's, shared by its GSUB or GPOS part)
    // keep theirs.
    for (const auto &c : fGlyphClasses)
        if (c->FeatureSet() == this)
            c->SubClasses().Clear();
}

void TOpenTypeFeatureSet::Clear(bool aFull)
{
    fLookups.Clear();
    fFeatureParams.Clear();
    fFeatures.Clear();
    fScripts.Clear();
    fVariations.Clear();
    // Has to come before the class list is emptied: afterwards there would be nothing left to
    // walk, and classes naming each other would keep each other alive.
    ReleaseMemberClasses();
    fGlyphClasses.Clear();
    fAttachClasses.Clear();
    fFilterClasses.Clear();
    // Without aFull the anchors and their classes survive, for a caller that refills only the
    // rest. IsEmpty() then still returns false if anchor classes remain.
    if (aFull) {
        fAnchors.Clear();
        fAnchorClasses.Clear();
    }
}

bool TOpenTypeFeatureSet::IsEmpty() const
{
    return fScripts.IsEmpty() && fFeatures.IsEmpty() && fLookups.IsEmpty() && fGlyphClasses.IsEmpty()
        && fAttachClasses.IsEmpty() && fFilterClasses.IsEmpty() && fAnchorClasses.IsEmpty();
}

void TOpenTypeFeatureSet::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    fGlyphClasses.SetIsReadOnly(aValue);
}

// Kinds are this program's own numbering, not the lookup types of the font tables: 1 to 7 are
// GPOS, 11 to 17 GSUB. Cursive attachment is kind 7 here but GPOS type 3 in a font, and chained
// context is kind 5 against type 8. Kinds without a case, such as 16, raise an error. The new
// lookup belongs to the caller until it is put into a list, as AddLookup() does.
std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSet::CreateLookup(int aKind)
{
    switch (aKind) {
    case 1: return std::make_unique<TGPOSSingleLookup>(this);
    case 2: return std::make_unique<TGPOSPairLookup>(this);
    case 3: return std::make_unique<TGPOSMarkToXXXLookup>(this);
    case 4: return std::make_unique<TGPOSMarkToMarkLookup>(this);
    case 5: return std::make_unique<TGPOSChainedContextLookup>(this);
    case 6: return std::make_unique<TGPOSMarkToLigatureLookup>(this);
    case 7: return std::make_unique<TGPOSCursiveLookup>(this);
    case 11: return std::make_unique<TGSUBSingleLookup>(this);
    case 12: return std::make_unique<TGSUBMultipleLookup>(this);
    case 13: return std::make_unique<TGSUBAlternateLookup>(this);
    case 14: return std::make_unique<TGSUBLigatureLookup>(this);
    case 15: return std::make_unique<TGSUBChainedContextLookup>(this);
    case 17: return std::make_unique<TGSUBRevChainingContextLookup>(this);
    default: RaiseError(QStringLiteral("Unsupported Lookup type \"%d\""), {aKind & 0xFF});
    }
}

TAbstractFeatureSetLookup *TOpenTypeFeatureSet::AddLookup(int aKind) { return fLookups.Add(CreateLookup(aKind)); }

TOpenTypeFeature *TOpenTypeFeatureSet::AddVarFeature(quint32 aTag)
{
    return fVarFeatures.Add(std::make_unique<TOpenTypeFeature>(this, aTag));
}

// Takes the lookup type as stored in a font's GPOS table, so its numbers must not be mixed with
// those of CreateLookup(): 3 gives a cursive lookup here and a mark lookup there. An unlisted type
// gives an unknown lookup instead of an error, so a caller gets an object for any number.
std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSet::GetGPOSLookupType(TOpenTypeFeatureSet *aSet, int aType)
{
    switch (aType) {
    case 1: return std::make_unique<TGPOSSingleLookup>(aSet);
    case 2: return std::make_unique<TGPOSPairLookup>(aSet);
    case 3: return std::make_unique<TGPOSCursiveLookup>(aSet);
    case 4: return std::make_unique<TGPOSMarkToXXXLookup>(aSet);
    case 5: return std::make_unique<TGPOSMarkToLigatureLookup>(aSet);
    case 6: return std::make_unique<TGPOSMarkToMarkLookup>(aSet);
    case 7: return std::make_unique<TGPOSContextLookup>(aSet);
    case 8: return std::make_unique<TGPOSChainedContextLookup>(aSet);
    case 9: return std::make_unique<TGPOSExtensionLookup>(aSet);
    default: return std::make_unique<TGPOSUnknownLookup>(aSet);
    }
}

// The GSUB counterpart, with numbering of its own: type 4 is the ligature lookup that
// CreateLookup() knows as kind 14.
std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSet::GetGSUBLookupType(TOpenTypeFeatureSet *aSet, int aType)
{
    switch (aType) {
    case 1: return std::make_unique<TGSUBSingleLookup>(aSet);
    case 2: return std::make_unique<TGSUBMultipleLookup>(aSet);
    case 3: return std::make_unique<TGSUBAlternateLookup>(aSet);
    case 4: return std::make_unique<TGSUBLigatureLookup>(aSet);
    case 5: return std::make_unique<TGSUBContextLookup>(aSet);
    case 6: return std::make_unique<TGSUBChainedContextLookup>(aSet);
    case 7: return std::make_unique<TGSUBExtensionLookup>(aSet);
    case 8: return std::make_unique<TGSUBRevChainingContextLookup>(aSet);
    default: return std::make_unique<TGSUBUnknownLookup>(aSet);
    }
}

void TOpenTypeFeatureSet::EndUpdate()
{
    // Updates can nest: with a count of 2 the inner call only lowers it to 1, and the outer one
    // reaches 0 and recounts once for the whole batch.
    if (--fUpdateCount == 0)
        UpdateReferenceCounters();
}

// Counts from scratch rather than adjusting. All counters are cleared before any reference is
// counted, since clearing a list later would lose what was already counted into it. Features and
// lookups that neither a script nor a variation leads to are not counted from here.
void TOpenTypeFeatureSet::UpdateReferenceCounters()
{
    fFeatures.ClearReferences();
    fLookups.ClearReferences();
    fGlyphClasses.ClearReferences();
    fAnchorClasses.ClearReferences();
    fScripts.ReferenceFeatures();
    fScripts.ReferenceLookups();
    fVariations.ReferenceFeatures();
    fVariations.ReferenceLookups();
}

// Anchor counters are not part of UpdateReferenceCounters(), so code that reads them has to call
// this first.
void TOpenTypeFeatureSet::CountAnchorReferences()
{
    fAnchors.ClearReferences();
    fLookups.ReferenceAnchors();
}

// Editing methods call this after each change. While an update is open it does nothing, and the
// last EndUpdate() does the recount instead.
void TOpenTypeFeatureSet::UpdateReferenceCountersIfIdle()
{
    if (fUpdateCount == 0)
        UpdateReferenceCounters();
}

// Only clears; nothing is counted again until UpdateReferenceCounters() runs.
void TOpenTypeFeatureSet::ClearReferences()
{
    fLookups.ClearReferences();
    fFeatures.ClearReferences();
    fGlyphClasses.ClearReferences();
}

void TOpenTypeFeatureSet::RebuildIds()
{
    fScripts.RebuildIds();
    fFeatures.RebuildIds();
    fLookups.RebuildIds();
    fGlyphClasses.RebuildIds();
    fAnchorClasses.RebuildIds();
    fVariations.RebuildIds();
    // A set can exist without a font, and a font without variation axes.
    if (fFont && fFont->Axes())
        fFont->Axes()->RebuildIds();
}

void TOpenTypeFeatureSet::ResolveReferences(const TFeatureSetLookupList *aLookups)
{
    fLookups.ResolveLookupReferences(aLookups);
}

void TOpenTypeFeatureSet::CopyContent(TOpenTypeFeatureSet &aSource, bool aMergeAnchors)
{
    TUpdateBracket bracket(*this);
    // The copies find their counterparts by id, so the source's ids must match its present lists.
    // This is why the source is not const.
    aSource.RebuildIds();
    if (aMergeAnchors) {
        // Merging concerns anchors and anchor classes alone; every list below is assigned from the
        // source in both modes. Classes come before the anchors in either branch.
        fAnchorClasses.Merge(aSource.fAnchorClasses);
        fAnchors.Merge(aSource.fAnchors);
    } else {
        fAnchorClasses.Assign(aSource.fAnchorClasses);
        fAnchors.Assign(aSource.fAnchors);
    }
    // Owning lists first: the copies map their references by id.
    fGlyphClasses.Assign(aSource.fGlyphClasses);
    fLookups.Assign(aSource.fLookups);
    fFeatures.Assign(aSource.fFeatures);
    fScripts.Assign(aSource.fScripts);
    fFeatureParams.Assign(aSource.fFeatureParams);
    fVariations.Assign(aSource.fVariations);
}

void TOpenTypeFeatureSet::AssignVX14(TOpenTypeFeatureSet &aSource) { CopyContent(aSource, false); }
void TOpenTypeFeatureSet::Merge(TOpenTypeFeatureSet &aSource) { CopyContent(aSource, true); }

QList<QByteArray> TOpenTypeFeatureSet::ContentSections()
{
    // Ids are renewed first so that the bytes reflect the present lists and not ids left over from
    // earlier edits.
    RebuildIds();
    QList<QByteArray> sections;
    // Each list gets a buffer of its own, so a section can be compared by itself. The order of the
    // calls below is fixed, as sections are matched by position.
    auto section = [&](auto write) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        write(buffer);
        sections << buffer.data();
    };
    section([&](QIODevice &s) { fAnchorClasses.SaveToStreamVX14(s); });
    section([&](QIODevice &s) { fAnchorClasses.SaveCursiveClassesToStream(s); });
    section([&](QIODevice &s) { fAnchors.SaveToProjectStream(s); });
    section([&](QIODevice &s) { fGlyphClasses.SaveClassesToProjectStream(s); });
    section([&](QIODevice &s) { fFeatures.SaveToProjectStream(s); });
    section([&](QIODevice &s) { fScripts.SaveToProjectStream(s); });
    section([&](QIODevice &s) { fFeatureParams.SaveToProjectStream(s); });
    section([&](QIODevice &s) { fVariations.SaveVariations(s); });
    section([&](QIODevice &s) { fLookups.SaveLookups(s); });
    return sections;
}

bool TOpenTypeFeatureSet::EqualContent(TOpenTypeFeatureSet &aOther)
{
    // Both sets get their ids rebuilt on the way, which is why neither is const. Order counts: the
    // same lookups in another sequence make the sets unequal.
    return ContentSections() == aOther.ContentSections();
}

void TOpenTypeFeatureSet::CreatePrettyNamesEx(bool aForce, bool aSort)
{
    // Sorting precedes naming, so the names are made with the lists in their final order.
    if (aSort) {
        fScripts.SortByTag();
        fScripts.SortScriptLanguagesByName();
        fFeatures.SortByNaturalName();
    }
    fFeatures.CreatePrettyNames(aForce);
    fLookups.CreatePrettyNames(aForce);
}

void TOpenTypeFeatureSet::RemoveClass(TGlyphClass *aClass)
{
    if (aClass->IsSingleClass())
        return;
    // The lookups let go of the class before the list drops it, so none is left referring to a
    // class that is gone.
    for (const auto &l : fLookups)
        l->RemoveClass(aClass);
    fGlyphClasses.Remove(aClass);
}

void TOpenTypeFeatureSet::DeleteEmptyGlyphClasses()
{
    // Walks down so that Delete(i) does not move classes still to be visited.
    for (int i = fGlyphClasses.Count() - 1; i >= 0; --i) {
        TGlyphClass *c = fGlyphClasses[i];
        if (!c->Empty())
            continue;
        for (const auto &l : fLookups)
            l->RemoveClass(c);
        fGlyphClasses.Delete(i);
    }
}

// Passes the request to every lookup. Unlike RemoveClass(), it does not take the class out of the
// list itself.
void TOpenTypeFeatureSet::BreakClass(TGlyphClass *aClass)
{
    if (aClass->IsSingleClass())
        return;
    for (const auto &l : fLookups)
        l->BreakClass(aClass);
}

void TOpenTypeFeatureSet::BreakReferencedClasses()
{
    for (int i = fGlyphClasses.Count() - 1; i >= 0; --i)
        BreakClass(fGlyphClasses[i]);
}

// Collects the messages of all lookups, each text once and in order of first appearance: a, b from
// one lookup and b, c from the next give a, b, c.
QStringList TOpenTypeFeatureSet::AutoClass()
{
    QStringList refusals;
    for (const auto &l : fLookups)
        for (const QString &refusal : l->AutoClass())
            if (!refusals.contains(refusal))
                refusals << refusal;
    return refusals;
}

void TOpenTypeFeatureSet::SortLookupItems()
{
    for (const auto &l : fLookups)
        l->SortItems();
}

void TOpenTypeFeatureSet::RemoveEmptyLookups()
{
    // Comes before the test below, so that a lookup is judged without its empty subtables.
    fLookups.DeleteEmptySubTables();
    for (int i = fLookups.Count() - 1; i >= 0; --i) {
        TAbstractFeatureSetLookup *lookup = fLookups[i];
        if (!lookup->Empty())
            continue;
        // References go first, so no feature keeps a lookup the list dropped.
        fFeatures.RemoveLookup(lookup);
        fLookups.Delete(i);
    }
    UpdateReferenceCountersIfIdle();
}

void TOpenTypeFeatureSet::Optimize()
{
    fLookups.Optimize();
    UpdateReferenceCountersIfIdle();
}

// Opens no update bracket of its own, unlike the three Prepare methods that follow.
void TOpenTypeFeatureSet::CleanUp() { TOpenTypeFeatureSetOptimizer(this).OptimizeGeneric(); }

void TOpenTypeFeatureSet::PrepareAfterLoad()
{
    TUpdateBracket bracket(*this);
    TOpenTypeFeatureSetOptimizer(this).OptimizeAfterFontLoad();
}

void TOpenTypeFeatureSet::PrepareAfterCompile()
{
    TUpdateBracket bracket(*this);
    TOpenTypeFeatureSetOptimizer(this).OptimizeAfterFontCompile();
}

void TOpenTypeFeatureSet::PrepareBeforeSplit()
{
    TUpdateBracket bracket(*this);
    TOpenTypeFeatureSetOptimizer(this).OptimizeBeforeSplit();
}

// Removes the feature for good, whereas RemoveFeature() only takes it out of the languages. The
// owning list comes last, and callers should not use aFeature afterwards.
void TOpenTypeFeatureSet::DeleteFeature(TOpenTypeFeature *aFeature)
{
    for (const auto &script : fScripts)
        script->ForEachLanguage([&](TOpenTypeFeatureLanguage *aLanguage) { aLanguage->Features().RemoveAll(aFeature); });
    fVariations.DeleteFeature(aFeature);
    fFeatures.Remove(aFeature);
    UpdateReferenceCountersIfIdle();
}

// Changes references only: aOld stays in the set's feature list, and no counters are updated here.
// In a language with features A, aOld, B the index is 1 and the result is A, aNew, B. If the
// language already has aNew, aOld simply goes, so aNew is not listed twice.
void TOpenTypeFeatureSet::ReplaceFeature(TOpenTypeFeature *aOld, TOpenTypeFeature *aNew)
{
    for (const auto &script : fScripts) {
        script->ForEachLanguage([&](TOpenTypeFeatureLanguage *aLanguage) {
            TOpenTypeFeatureReferenceList &features = aLanguage->Features();
            const int index = features.IndexOf(aOld);
            if (index < 0)
                return;
            // The language's required feature stays required under its new object.
            const bool required = aLanguage->RequiredFeature() == aOld;
            // The required state was read above because aOld leaves the list here.
            features.Delete(index);
            if (!features.Contains(aNew))
                features.Insert(index, aNew);
            if (required)
                aLanguage->SetRequiredFeature(aNew);
        });
    }
    fVariations.ReplaceFeature(aOld, aNew);
}

void TOpenTypeFeatureSet::ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew)
{
    fLookups.ReplaceAnchorClass(aOld, aNew);
}

void TOpenTypeFeatureSet::DeleteAnchorClass(TAnchorClass *aClass)
{
    // Lookups and anchors give up the class before the class lists do. RemoveAnchorClass() does
    // this first step alone and keeps the class.
    fLookups.RemoveAnchorClass(aClass);
    fAnchors.DeleteClassReferences(aClass);
    const int index = fAnchorClasses.IndexOf(aClass);
    if (index >= 0)
        fAnchorClasses.Delete(index);
    fAnchorClasses.DeleteCursiveClass(aClass);
}

void TOpenTypeFeatureSet::ForceValidNames()
{
    fFeatures.ForceValidNames();
    fLookups.ForceValidNames();
    for (const auto &c : fAnchorClasses)
        c->ForceValidName();
    fGlyphClasses.ForceValidNames();
}

void TOpenTypeFeatureSet::ForceFeatureLookupOrder()
{
    for (const auto &f : fFeatures)
        f->Lookups().ForceFeatureLookupOrder(fLookups);
}

void TOpenTypeFeatureSet::LoadFromFontStream(QIODevice &aStream) { DoLoadFromFontStream(aStream); }

// Changes the set itself, not a copy: sorting, optimizing and splitting remain in effect after the
// save.
void TOpenTypeFeatureSet::PrepareForSave()
{
    TUpdateBracket bracket(*this);
    // OpenType expects feature and script records in alphabetical order of their tags.
    fFeatures.SortByTag();
    fScripts.SortByTag();
    TOpenTypeFeatureSetOptimizer(this).OptimizeForSave();
    fVariations.PrepareForFontSave();
    // The optimizer may have changed the class list, so class ids are renewed before the lookups
    // are prepared.
    fGlyphClasses.RebuildIds();
    fLookups.PrepareForFontSave();
    fLookups.SplitForSave();
    // Repeated for all lists because the split can change the lookups after the class ids were
    // set.
    RebuildIds();
}

void TOpenTypeFeatureSet::SaveToFontStream(TByteWriter &aStream) { TOpenTypeFeatureSetWriter(this).SaveToStream(aStream); }

void TOpenTypeFeatureSet::SaveToFontGDEFStream(TByteWriter &aStream)
{
    TGDEFOpenTypeFeatureSetWriter(this).SaveToStream(aStream);
}

// This body reads nothing and raises an error that names the class.
void TOpenTypeFeatureSet::DoLoadFromFontStream(QIODevice &)
{
    RaiseError(QStringLiteral("DoLoadFromFontStream not implemented in \"%s\""), {ClassName()});
}

void TOpenTypeFeatureSet::ForceDefault(TFontMaster *aMaster)
{
    fAnchors.ForceDefault(aMaster);
    // Values per master live in two places, the anchors and the lookup subtables. This method and
    // the master operations below have to reach both, or the two would disagree about the masters.
    fLookups.ForEachSubTable([&](TAbstractFeatureSetLookupSub &s) { s.ForceDefault(aMaster); });
}

void TOpenTypeFeatureSet::ForceIntersections()
{
    fAnchors.ForceIntersections();
    fLookups.ForEachSubTable([](TAbstractFeatureSetLookupSub &s) { s.ForceIntersections(); });
}

void TOpenTypeFeatureSet::DeleteMaster(TFontMaster *aMaster)
{
    fAnchors.DeleteMaster(aMaster);
    fLookups.ForEachSubTable([&](TAbstractFeatureSetLookupSub &s) { s.DeleteMaster(aMaster); });
}

void TOpenTypeFeatureSet::Reinterpolate(TFontMaster *aMaster)
{
    fAnchors.Reinterpolate(aMaster);
    fLookups.ForEachSubTable([&](TAbstractFeatureSetLookupSub &s) { s.Reinterpolate(aMaster); });
}

void TOpenTypeFeatureSet::DeleteVarLayers()
{
    fAnchors.DeleteVarLayers();
    fLookups.ForEachSubTable([](TAbstractFeatureSetLookupSub &s) { s.DeleteVarLayers(); });
    // Feature variations depend on axis positions, so they go together with the variable layers.
    fVariations.Clear();
}

void TOpenTypeFeatureSet::ImportMaster(TFontMaster *aDestination, const TOpenTypeFeatureSet &aSource,
                                       TFontMaster *aSourceMaster)
{
    fAnchors.ImportMaster(aDestination, aSource.fAnchors, aSourceMaster);
    for (const auto &source : aSource.fLookups) {
        // Lookups are paired by name, and the kind must agree too, because a subtable's values
        // make sense only for its own kind. Source lookups without such a partner are skipped;
        // none is added.
        TAbstractFeatureSetLookup *target = fLookups.FindByName(source->Name());
        if (target && target->LookupKind() == source->LookupKind())
            target->ImportMaster(aDestination, source.get(), aSourceMaster);
    }
}

// Has to run before DeleteMarkedGlyphs(). Flags are worked out for classes first, then for the
// lookups that refer to them.
void TOpenTypeFeatureSet::PrepareForGlyphDeletion()
{
    RebuildIds();
    fGlyphClasses.CalculateClassDeletionFlags();
    fLookups.CalculateDeletionFlags();
}

void TOpenTypeFeatureSet::DeleteMarkedGlyphs()
{
    fAnchors.DeleteMarkedGlyphs();
    for (const auto &l : fLookups)
        l->DeleteMarkedGlyphs();
    // Classes are cleaned last, after the lookups have dealt with their own marked glyphs.
    fGlyphClasses.CleanClasses({gcfDeleteMarked});
}

// Only glyph classes and anchors are renumbered directly here.
void TOpenTypeFeatureSet::ReindexGlyphs(const QList<int> &aNewIndex)
{
    fGlyphClasses.ReindexGlyphs(aNewIndex);
    fAnchors.ReindexGlyphs(aNewIndex);
}

void TOpenTypeFeatureSet::MarkGlyphFlags(bool aRecalculateTypes)
{
    if (fFont)
        fFont->ResetGlyphFlags(aRecalculateTypes);
    // Lookup counters are rebuilt from scripts and variations, starting from zero so that earlier
    // counts do not add up. Other counters are left alone.
    fLookups.ClearReferences();
    fScripts.ReferenceLookups();
    fVariations.ReferenceLookups();
    // One pass is not enough, since a glyph produced by one lookup can be the input of another.
    // Passes repeat until one reports nothing more: results of 5, 2 and 0 mean three passes.
    while (fLookups.MarkGlyphFlags() > 0) {
    }
}

} // namespace vt
