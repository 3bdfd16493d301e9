/*
 * Runs clean-up sequences over a feature set, each an ordered chain of small passes over the set's
 * lists. Every Optimize method opens an update bracket first and holds it until it returns. The
 * order of passes matters: whether an object is empty or unreferenced can depend on what an
 * earlier pass removed, so lookups are dealt with before features, and features before languages
 * and scripts. Passes that go by reference counts have the set recount first. Features and lookups
 * are deleted through the set rather than straight from their lists.
 */
#include "layout/OpenTypeFeatureSetOptimizer.h"

#include "layout/GSUBRevChaining.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

bool IsDigit(quint8 aByte) { return aByte >= '0' && aByte <= '9'; }

} // namespace

bool TOpenTypeFeatureSetOptimizer::IsPlaceholderTag(quint32 aTag)
{
    // A tag keeps its first character in the lowest byte, so z123 gives first 'z', second '1',
    // third '2' and fourth '3'.
    const quint8 first = aTag & 0xFF, second = (aTag >> 8) & 0xFF, third = (aTag >> 16) & 0xFF, fourth = aTag >> 24;
    return first == 'z' && (second == 'z' || IsDigit(second)) && IsDigit(third) && IsDigit(fourth);
}

void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontLoad()
{
    TOpenTypeFeatureSet::TUpdateBracket bracket(*fFeatureSet);
    // Placeholders go first, so the later passes neither compare nor rename them.
    DeletePlaceholderTags();
    DeleteEmptyLookups();
    DeleteEmptyFeatures();
    DeleteEmptyLanguagesAndScripts();
    DeleteDuplicateFeatures();
    fFeatureSet->Variations().PrepareForFontSave();
    MergeAndNameAnchorClasses();
    fFeatureSet->CreatePrettyNamesEx(false, false);
    CleanGlyphClasses();
}

// Unlike the sequence after loading, this one keeps empty languages and scripts and leaves anchor
// classes unmerged with the names they have. The merge would have compacted the anchor store
// itself, so here that is a call of its own.
void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontCompile()
{
    TOpenTypeFeatureSet::TUpdateBracket bracket(*fFeatureSet);
    DeletePlaceholderTags();
    DeleteEmptyLookups();
    DeleteEmptyFeatures();
    DeleteDuplicateFeatures();
    fFeatureSet->Variations().PrepareForFontSave();
    fFeatureSet->Anchors().CompactAll();
    fFeatureSet->CreatePrettyNamesEx(false, false);
    CleanGlyphClasses();
}

void TOpenTypeFeatureSetOptimizer::OptimizeBeforeSplit()
{
    TOpenTypeFeatureSet::TUpdateBracket bracket(*fFeatureSet);
    StoreReverseChainingLookups();
    // Comes before the general clean-up, whose recount then no longer sees the references a
    // removed duplicate held.
    DeleteDuplicateFeatures();
    GenericCleanUp();
    LogInfo(QStringLiteral("OptimizeBeforeSplit -> fFeatureSet.EndUpdate"));
}

void TOpenTypeFeatureSetOptimizer::StoreReverseChainingLookups()
{
    for (const auto &lookup : fFeatureSet->Lookups())
        if (auto *reverse = dynamic_cast<TGSUBRevChainingContextLookup *>(lookup.get()))
            reverse->SaveToInternalStream();
}

void TOpenTypeFeatureSetOptimizer::OptimizeForSave()
{
    TOpenTypeFeatureSet::TUpdateBracket bracket(*fFeatureSet);
    DeleteEmptyFeatures();
    DeleteUnreferencedFeatures();
    DeleteDuplicateFeatures();
}

void TOpenTypeFeatureSetOptimizer::OptimizeGeneric()
{
    TOpenTypeFeatureSet::TUpdateBracket bracket(*fFeatureSet);
    GenericCleanUp();
}

void TOpenTypeFeatureSetOptimizer::DeletePlaceholderTags()
{
    // Only the tags of languages and features are tested; a script goes by its own tag never.
    for (const auto &script : fFeatureSet->Scripts()) {
        TOpenTypeFeatureLanguageList &languages = script->Languages();
        for (int i = languages.Count() - 1; i >= 0; --i)
            if (IsPlaceholderTag(languages[i]->Tag()))
                languages.Delete(i);
    }
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (int i = features.Count() - 1; i >= 0; --i)
        if (IsPlaceholderTag(features[i]->Tag()))
            fFeatureSet->DeleteFeature(features[i]);
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLookups()
{
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    for (int i = lookups.Count() - 1; i >= 0; --i)
        if (lookups[i]->Empty())
            fFeatureSet->DeleteLookup(lookups[i]);
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyFeatures()
{
    static const quint32 kSizeTag = TagSignature('s', 'i', 'z', 'e');
    const bool keepSize = fFeatureSet->FeatureParams().OpticalSize.IncludesContent();
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (int i = features.Count() - 1; i >= 0; --i) {
        TOpenTypeFeature *feature = features[i];
        // An empty feature that a variation uses has to stay, because deleting it would take one
        // side of a substitution away.
        if (!feature->Empty() || fFeatureSet->Variations().FeatureInUse(feature))
            continue;
        // The size feature carries its parameters without any lookup. The
        // GSUB/GPOS parts of a set hold them in the feature's own bytes
        // only, and the split placed such a feature in GPOS on purpose.
        if (feature->Tag() == kSizeTag && (keepSize || !feature->FeatureParams().isEmpty()))
            continue;
        fFeatureSet->DeleteFeature(feature);
    }
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLanguagesAndScripts()
{
    fFeatureSet->Scripts().DeleteEmptyLanguages();
    fFeatureSet->Scripts().DeleteEmptyScripts();
}

void TOpenTypeFeatureSetOptimizer::DeleteUnreferencedFeatures()
{
    // The counts are not kept current by the passes here, so the test below needs a fresh recount.
    fFeatureSet->UpdateReferenceCounters();
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (int i = features.Count() - 1; i >= 0; --i)
        if (features[i]->RefCount() == 0)
            fFeatureSet->DeleteFeature(features[i]);
}

// Compares each feature with the ones before it, nearest first, and folds the later one into the
// earlier. With equal features at 2, 5 and 9, feature 9 goes into 5, and 5 later into 2, so the
// first place survives.
void TOpenTypeFeatureSetOptimizer::DeleteDuplicateFeatures()
{
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (int later = features.Count() - 1; later >= 1; --later) {
        TOpenTypeFeature *duplicate = features[later];
        for (int earlier = later - 1; earlier >= 0; --earlier) {
            TOpenTypeFeature *original = features[earlier];
            if (!original->Matches(*duplicate) || !fFeatureSet->Variations().CanReplaceFeature(duplicate, original))
                continue;
            LogInfoFmt(QStringLiteral("OptimizeDuplicateFeatures found, removing %s"), {duplicate->Name()});
            // Users of the duplicate are pointed at the original before the deletion; in the other
            // order they would lose the feature.
            fFeatureSet->ReplaceFeature(duplicate, original);
            fFeatureSet->DeleteFeature(duplicate);
            // The duplicate is gone, so it must not be compared again. Only places before it are
            // visited next, and the deletion did not shift those.
            break;
        }
    }
}

void TOpenTypeFeatureSetOptimizer::DeleteUselessVariations()
{
    TOpenTypeFeatureVariationList &variations = fFeatureSet->Variations();
    for (int i = variations.Count() - 1; i >= 0; --i)
        if (variations[i]->Substitutions().Useless())
            variations.Delete(i);
}

void TOpenTypeFeatureSetOptimizer::GenericCleanUp()
{
    fFeatureSet->UpdateReferenceCounters();
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (int i = features.Count() - 1; i >= 0; --i)
        if (features[i]->RefCount() == 0)
            fFeatureSet->DeleteFeature(features[i]); // drops it from the variations first
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    for (int i = lookups.Count() - 1; i >= 0; --i) {
        TAbstractFeatureSetLookup *lookup = lookups[i];
        if (lookup->RefCount() != 0)
            continue;
        LogInfoFmt(QStringLiteral("DeleteUnreferenced Lookups found, removing %d %s"), {i, lookup->Name()});
        fFeatureSet->DeleteLookup(lookup);
    }
    // Goes before the second look for empty lookups, since a lookup may have had nothing but empty
    // subtables.
    lookups.DeleteEmptySubTables();
    fFeatureSet->Optimize();
    DeleteEmptyLookups();
    // A feature in use by a variation counts as needed in DeleteEmptyFeatures, so useless
    // variations have to be gone before that pass runs.
    DeleteUselessVariations();
    DeleteEmptyFeatures();
    DeleteEmptyLanguagesAndScripts();
    // Looks at the subtables still present, so it has to follow every deletion of lookups.
    DeleteUnusedCursiveClasses();
    // Every class no lookup counts, single-glyph classes included.
    fFeatureSet->GlyphClasses().CleanClasses(TGlyphClassCleanFlags());
}

void TOpenTypeFeatureSetOptimizer::CleanGlyphClasses()
{
    fFeatureSet->GlyphClasses().CleanClasses({gcfSingleOnly, gcfEmpty});
    fFeatureSet->DeleteEmptyGlyphClasses();
}

} // namespace vt
