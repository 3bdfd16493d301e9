// The editing operations of the feature set that add, find, remove and
// replace scripts, language systems, features and lookups while every
// reference to them stays consistent. The compilers, importers and the
// designer call them.
#include "layout/OpenTypeFeatureSet.h"

#include "model/vocabulary/OpenTypeTags.h"

#include <algorithm>
#include <unordered_set>

namespace vt {

namespace {

constexpr quint32 kLatinScript = TagSignature('l', 'a', 't', 'n');
constexpr quint32 kDefaultScript = TagSignature('D', 'F', 'L', 'T');

void AddLookupTo(TOpenTypeFeature *aFeature, bool aClearFirst, TAbstractFeatureSetLookup *aLookup)
{
    if (aClearFirst)
        aFeature->Lookups().Clear();
    aFeature->Lookups().AddUnique(aLookup);
}

} // namespace

TOpenTypeFeature *TOpenTypeFeatureSet::AddFeature(quint32 aTag, bool aInsertFirst)
{
    auto feature = std::make_unique<TOpenTypeFeature>(this, aTag);
    return aInsertFirst ? fFeatures.Insert(0, std::move(feature)) : fFeatures.Add(std::move(feature));
}

TOpenTypeFeatureScript *TOpenTypeFeatureSet::AddScript(quint32 aTag)
{
    TOpenTypeFeatureScript *script = fScripts.Add(std::make_unique<TOpenTypeFeatureScript>(this, aTag));
    fScripts.SortByName();
    return script;
}

TOpenTypeFeatureLanguage *TOpenTypeFeatureSet::AddLanguage(TOpenTypeFeatureScript *aScript, quint32 aTag)
{
    return aScript->AddLanguage(aTag);
}

TAbstractFeatureSetLookup *TOpenTypeFeatureSet::AddTempRevLookup(int aKind)
{
    return fTempRevLookups.Add(CreateLookup(aKind));
}

void TOpenTypeFeatureSet::MoveRevToActualLookups()
{
    // The shared pointers keep each lookup alive while it changes lists.
    for (const auto &lookup : fTempRevLookups)
        fLookups.AddShared(lookup.get());
    fTempRevLookups.Clear();
}

void TOpenTypeFeatureSet::AddFeatureToAll(TOpenTypeFeature *aFeature)
{
    for (const auto &script : fScripts)
        for (TOpenTypeFeatureLanguage *language : script->AllLanguages())
            if (!language->ContainsFeature(aFeature->Tag()))
                language->Features().Add(aFeature);
}

// A new feature of the tag at the end of the feature list, uniquely named.
static TOpenTypeFeature *AddNamedFeature(TOpenTypeFeatureSet &aSet, quint32 aTag)
{
    TOpenTypeFeature *feature = aSet.AddFeature(aTag);
    aSet.Features().ForceUniqueName(feature);
    return feature;
}

// A named language system whose features all belong to the other table
// (GSUB against GPOS) is absent from the lookup's table, where its text
// takes the default language system's features; a feature of its own there
// would leave it that one feature alone.
static bool OnlyInOtherTable(const TOpenTypeFeatureLanguage *aLanguage, const TAbstractFeatureSetLookup *aLookup)
{
    if (aLanguage->Features().IsEmpty())
        return false;
    for (const auto &feature : aLanguage->Features())
        if (feature->Lookups().ContainsLookupType(aLookup->IsGSUB()))
            return false;
    return true;
}

// The language system's feature of the tag takes the lookup; a language
// system without one gets a new feature of its own.
static void AddLookupToLanguage(TOpenTypeFeatureSet &aSet, TOpenTypeFeatureLanguage *aLanguage, quint32 aTag,
                                TAbstractFeatureSetLookup *aLookup)
{
    TOpenTypeFeature *feature = aLanguage->Features().FindByTag(aTag);
    if (!feature) {
        if (OnlyInOtherTable(aLanguage, aLookup))
            return;
        feature = AddNamedFeature(aSet, aTag);
        aLanguage->Features().Add(feature);
    }
    AddLookupTo(feature, false, aLookup);
}

// Named language systems with a feature of the tag take the lookup into it;
// the others refer to aShared.
static void ShareWithNamedLanguages(TOpenTypeFeatureScript *aScript, TOpenTypeFeature *aShared,
                                    TAbstractFeatureSetLookup *aLookup)
{
    for (const auto &language : aScript->Languages()) {
        if (TOpenTypeFeature *own = language->Features().FindByTag(aShared->Tag()))
            AddLookupTo(own, false, aLookup);
        else if (!OnlyInOtherTable(language.get(), aLookup))
            language->Features().Add(aShared);
    }
}

// Emptying a feature that language systems of other scripts refer to as
// well would take their lookups away: the script's language systems get a
// new feature of the tag in its place, and the others keep the old one.
// The default script follows Latin's feature (see below), so sharing with
// it alone keeps the feature.
static TOpenTypeFeature *OwnFeatureToClear(TOpenTypeFeatureSet &aSet, TOpenTypeFeatureScript *aScript,
                                           TOpenTypeFeature *aFeature)
{
    bool shared = false;
    for (const auto &script : aSet.Scripts())
        shared = shared || (script.get() != aScript && script->Tag() != kDefaultScript &&
                            script->ContainsFeature(aFeature));
    if (!shared)
        return aFeature;
    TOpenTypeFeature *own = AddNamedFeature(aSet, aFeature->Tag());
    for (TOpenTypeFeatureLanguage *language : aScript->AllLanguages()) {
        const int at = language->Features().IndexOf(aFeature);
        if (at >= 0) {
            language->Features().Delete(at);
            language->Features().Insert(at, own);
        }
    }
    return own;
}

void TOpenTypeFeatureSet::AddLookupToFeature(quint32 aScript, quint32 aFeature, bool aClearFirst,
                                             TAbstractFeatureSetLookup *aLookup)
{
    TOpenTypeFeatureScript *script = fScripts.ForceByEnum(aScript);
    TOpenTypeFeatureLanguage *defaultLanguage = script->ForceLanguage(0);
    TOpenTypeFeature *feature = defaultLanguage->Features().FindByTag(aFeature);
    if (feature) {
        if (aClearFirst)
            feature = OwnFeatureToClear(*this, script, feature);
        AddLookupTo(feature, aClearFirst, aLookup);
        for (const auto &language : script->Languages())
            AddLookupToLanguage(*this, language.get(), aFeature, aLookup);
    } else {
        feature = AddNamedFeature(*this, aFeature);
        AddLookupTo(feature, aClearFirst, aLookup);
        defaultLanguage->Features().Add(feature);
        ShareWithNamedLanguages(script, feature, aLookup);
    }
    TOpenTypeFeatureScript *defaultScript = aScript == kLatinScript ? fScripts.FindByTag(kDefaultScript) : nullptr;
    if (!defaultScript)
        return;
    // Latin text of a font whose default script has no feature of the tag
    // shapes with the Latin feature itself.
    TOpenTypeFeatureLanguage *fallback = defaultScript->ForceLanguage(0);
    if (TOpenTypeFeature *own = fallback->Features().FindByTag(aFeature)) {
        // The default script's feature serves the text of every script the
        // font does not name: it keeps its lookups.
        AddLookupTo(own, false, aLookup);
        for (const auto &language : defaultScript->Languages())
            AddLookupToLanguage(*this, language.get(), aFeature, aLookup);
        return;
    }
    fallback->Features().Add(feature);
    ShareWithNamedLanguages(defaultScript, feature, aLookup);
}

void TOpenTypeFeatureSet::AddLookupToFeature(quint32 aFeature, TAbstractFeatureSetLookup *aLookup, int aDirection)
{
    TOpenTypeFeature *shared = nullptr;
    for (const auto &script : fScripts) {
        if (!ScriptMatchesDirection(script->Tag(), aDirection))
            continue;
        script->ForceLanguage(0);
        for (TOpenTypeFeatureLanguage *language : script->AllLanguages()) {
            TOpenTypeFeature *feature = language->Features().FindByTag(aFeature);
            if (!feature) {
                if (!shared)
                    shared = AddNamedFeature(*this, aFeature);
                feature = language->Features().Add(shared);
            }
            AddLookupTo(feature, false, aLookup);
        }
    }
}

TAbstractFeatureSetLookup *TOpenTypeFeatureSet::CloneLookup(TAbstractFeatureSetLookup *aLookup)
{
    TAbstractFeatureSetLookup *clone =
        fLookups.Insert(fLookups.IndexOf(aLookup) + 1, CreateLookup(aLookup->LookupKind()));
    clone->Clone(*aLookup);
    fLookups.ForceUniqueName(clone, false);
    return clone;
}

TOpenTypeFeature *TOpenTypeFeatureSet::FindFeature(quint32 aScript, quint32 aLanguage, quint32 aFeature)
{
    TOpenTypeFeatureScript *script = fScripts.FindByTag(aScript);
    if (!script)
        return nullptr;
    return script->ForceLanguage(aLanguage)->Features().FindByTag(aFeature);
}

bool TOpenTypeFeatureSet::FeatureInRTL(const TOpenTypeFeature *aFeature) const
{
    for (const auto &script : fScripts)
        if (IsRightToLeftScript(script->Tag()) && script->ContainsFeature(aFeature))
            return true;
    return false;
}

void TOpenTypeFeatureSet::RemoveFeature(TOpenTypeFeature *aFeature)
{
    for (const auto &script : fScripts)
        for (TOpenTypeFeatureLanguage *language : script->AllLanguages())
            language->Features().Remove(aFeature);
    UpdateReferenceCountersIfIdle();
}

void TOpenTypeFeatureSet::DeleteLanguage(TOpenTypeFeatureLanguage *aLanguage)
{
    for (const auto &script : fScripts) {
        if (script->DefaultLanguage() == aLanguage) {
            script->DeleteDefaultLanguage();
            break;
        }
        if (script->Languages().Remove(aLanguage))
            break;
    }
    UpdateReferenceCountersIfIdle();
}

void TOpenTypeFeatureSet::DeleteScript(TOpenTypeFeatureScript *aScript)
{
    if (fScripts.Remove(aScript))
        UpdateReferenceCountersIfIdle();
}

void TOpenTypeFeatureSet::DeleteVariation(TOpenTypeFeatureVariation *aVariation)
{
    if (fVariations.Remove(aVariation))
        UpdateReferenceCountersIfIdle();
}

void TOpenTypeFeatureSet::RemoveLookup(TAbstractFeatureSetLookup *aLookup)
{
    fFeatures.RemoveLookup(aLookup);
    fVarFeatures.RemoveLookup(aLookup);
    fLookups.RemoveLookup(aLookup);
    UpdateReferenceCountersIfIdle();
}

void TOpenTypeFeatureSet::DeleteLookup(TAbstractFeatureSetLookup *aLookup)
{
    RemoveLookup(aLookup);
    fLookups.Remove(aLookup);
}

void TOpenTypeFeatureSet::DeleteLookup(const QString &aName)
{
    if (TAbstractFeatureSetLookup *lookup = fLookups.FindByName(aName))
        DeleteLookup(lookup);
}

void TOpenTypeFeatureSet::RemoveAnchorClass(TAnchorClass *aClass) { fLookups.RemoveAnchorClass(aClass); }

// Each feature's first reference to aOld becomes aNew, unless it has aNew.
static void ReplaceLookupInFeatures(TOpenTypeFeatureList &aFeatures, TAbstractFeatureSetLookup *aOld,
                                    TAbstractFeatureSetLookup *aNew)
{
    for (const auto &feature : aFeatures) {
        TFeatureSetLookupReferenceList &lookups = feature->Lookups();
        const int index = lookups.IndexOf(aOld);
        if (index < 0)
            continue;
        lookups.Delete(index);
        if (!lookups.Contains(aNew))
            lookups.Insert(index, aNew);
    }
}

void TOpenTypeFeatureSet::ReplaceLookup(TAbstractFeatureSetLookup *aOld, TAbstractFeatureSetLookup *aNew,
                                        bool aExchangePositions, bool aInRules)
{
    if (aExchangePositions) {
        const int oldIndex = fLookups.IndexOf(aOld);
        const int newIndex = fLookups.IndexOf(aNew);
        if (oldIndex < 0 || newIndex < 0)
            RaiseError(QStringLiteral("ReplaceLookup: both lookups must be in the lookup list"));
        // Moves keep their item alive: neither lookup is freed on the way.
        const int first = std::min(oldIndex, newIndex);
        const int last = std::max(oldIndex, newIndex);
        if (first != last) {
            fLookups.Move(last, first);
            fLookups.Move(first + 1, last);
        }
    }
    ReplaceLookupInFeatures(fFeatures, aOld, aNew);
    ReplaceLookupInFeatures(fVarFeatures, aOld, aNew);
    if (aInRules)
        fLookups.ReplaceLookups({{aOld, aNew}});
}

// Each feature's first reference to an old lookup becomes its new one
// (unless the feature has that already) and its other references go: what
// ReplaceLookupInFeatures and then RemoveLookup make of each pair.
static void ReplaceAndRemoveInFeatures(TOpenTypeFeatureList &aFeatures, const TLookupReplacements &aReplacements)
{
    for (const auto &feature : aFeatures) {
        TFeatureSetLookupReferenceList &lookups = feature->Lookups();
        const auto replaced = [&](const auto &aLookup) { return aReplacements.contains(aLookup.get()); };
        if (std::none_of(lookups.begin(), lookups.end(), replaced))
            continue;
        std::vector<TAbstractFeatureSetLookup *> result;
        std::unordered_set<const TAbstractFeatureSetLookup *> held;
        for (const auto &lookup : lookups)
            held.insert(lookup.get());
        std::unordered_set<const TAbstractFeatureSetLookup *> done;
        for (const auto &lookup : lookups) {
            const auto found = aReplacements.find(lookup.get());
            if (found == aReplacements.end())
                result.push_back(lookup.get());
            else if (done.insert(lookup.get()).second && held.insert(found->second).second)
                result.push_back(found->second);
        }
        lookups.Clear();
        for (TAbstractFeatureSetLookup *lookup : result)
            lookups.Add(lookup);
    }
}

void TOpenTypeFeatureSet::ReplaceAndDeleteLookups(const TLookupReplacements &aReplacements)
{
    if (aReplacements.empty())
        return;
    ReplaceAndRemoveInFeatures(fFeatures, aReplacements);
    ReplaceAndRemoveInFeatures(fVarFeatures, aReplacements);
    // Rules call the new lookups now, so none calls an old one any more.
    fLookups.ReplaceLookups(aReplacements);
    fLookups.RemoveIf([&](const TAbstractFeatureSetLookup *aLookup) { return aReplacements.contains(aLookup); });
    UpdateReferenceCountersIfIdle();
}

} // namespace vt
