/*
 * Sorts the lookups of a whole feature set into a GSUB and a GPOS part and rebuilds around them
 * the scripts, languages, features and variations that lead there. The walk keeps its present path
 * in fStack, and CopyStackTo turns that path into objects of one part, so a field left over from
 * an earlier step would place things wrongly. fSplitHelper and fHeld remember what was placed,
 * which lets the same path come by many times without doubles. Split takes lookups, then scripts,
 * then variations, and rebuilds the glyph classes last.
 */
#include "layout/OpenTypeFeatureSplitter.h"

#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

const quint32 kSizeTag = TagSignature('s', 'i', 'z', 'e');
const quint32 kDefaultScriptTag = TagSignature('D', 'F', 'L', 'T');

// A missing feature counts as holding none; with aGSUB false the question is about GPOS lookups.
bool HoldsLookupOf(const TOpenTypeFeature *aFeature, bool aGSUB)
{
    return aFeature && aFeature->Lookups().ContainsLookupType(aGSUB);
}

} // namespace

void TJoinSplitHelper::Add(const TOpenTypeFeatureSet *aPart, const TAbstractFeatureSetObject *aSource,
                           TAbstractFeatureSetObject *aDest)
{
    fCopies[aPart].emplace(aSource, aDest);
}

TAbstractFeatureSetObject *TJoinSplitHelper::Find(const TOpenTypeFeatureSet *aPart,
                                                  const TAbstractFeatureSetObject *aSource) const
{
    const auto part = fCopies.find(aPart);
    if (part == fCopies.end())
        return nullptr;
    const auto copy = part->second.find(aSource);
    return copy == part->second.end() ? nullptr : copy->second;
}

TOpenTypeFeatureSplitter::TOpenTypeFeatureSplitter(TOpenTypeFeatureSet *aFeatureSet)
    : fFeatureSet(aFeatureSet),
      fGSUBSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet->Font())),
      fGPOSSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet->Font()))
{
}

TOpenTypeFeatureSplitter::~TOpenTypeFeatureSplitter() = default;

TOpenTypeFeature *TOpenTypeFeatureSplitter::ForceFeature(TVirtualOpenTypeFeatureSet &aPart, TOpenTypeFeature *aFeature,
                                                         bool aAsVarFeature)
{
    // The first call decides what kind of copy is made: one found here is returned whatever
    // aAsVarFeature says. Lookups are not copied along, as CopyStackTo adds just those of the
    // part.
    if (auto *copy = static_cast<TOpenTypeFeature *>(fSplitHelper.Find(&aPart, aFeature)))
        return copy;
    TOpenTypeFeature *copy = aAsVarFeature ? aPart.AddVarFeature(aFeature->Tag()) : aPart.AddFeature(aFeature->Tag());
    copy->SetName(aFeature->Name());
    copy->FeatureParams() = aFeature->FeatureParams();
    fSplitHelper.Add(&aPart, aFeature, copy);
    return copy;
}

TOpenTypeFeatureVariation *TOpenTypeFeatureSplitter::ForceVariation(TVirtualOpenTypeFeatureSet &aPart)
{
    if (auto *copy = static_cast<TOpenTypeFeatureVariation *>(fSplitHelper.Find(&aPart, fStack.Variation)))
        return copy;
    TOpenTypeFeatureVariation *copy = aPart.Variations().AddVariation();
    copy->Conditions().Assign(fStack.Variation->Conditions());
    fSplitHelper.Add(&aPart, fStack.Variation, copy);
    return copy;
}

void TOpenTypeFeatureSplitter::CopyStackTo(TVirtualOpenTypeFeatureSet &aPart)
{
    const TSplitterStack &s = fStack;
    // A lookup entered in Split's first pass is not added again when a feature leads to it, so the
    // list keeps its order.
    if (s.Lookup && fHeld[&aPart].insert(s.Lookup).second)
        aPart.Lookups().AddShared(s.Lookup);
    TOpenTypeFeatureLanguage *language = nullptr;
    // Language must be set whenever Script is. The default language is asked for with tag 0, not
    // with its own tag.
    if (s.Script) {
        TOpenTypeFeatureScript *script = aPart.Scripts().ForceByEnum(s.Script->Tag());
        language = s.DefLang ? script->ForceLanguage(0) : script->Languages().ForceByEnum(s.Language->Tag());
    }
    if (!s.Feature)
        return;
    TOpenTypeFeature *feature = ForceFeature(aPart, s.Feature, s.Variation && s.FeatureTo);
    if (language && !language->Features().Contains(feature))
        language->Features().Add(feature);
    // The required feature is recognised in the whole set but set as the part's own copy, and only
    // once a path brings that feature to this part.
    if (language && s.Language->RequiredFeature() == s.Feature)
        language->SetRequiredFeature(feature);
    // A feature listed under five languages comes by five times with the same lookups, and its one
    // copy takes each lookup once.
    if (s.Lookup && fHeld[feature].insert(s.Lookup).second)
        feature->Lookups().Add(s.Lookup);
    if (!s.Variation)
        return;
    TOpenTypeFeatureVariation *variation = ForceVariation(aPart);
    // A substitution needs its substitute feature, so the pass over the replaced feature stops
    // here. A substitute with three GSUB lookups comes by three times, and the second and third
    // find the substitution registered.
    if (!s.FeatureTo || fSplitHelper.Find(&aPart, s.VarSub))
        return;
    TOpenTypeFeature *from = ForceFeature(aPart, s.VarSub->FeatureFrom(), false);
    fSplitHelper.Add(&aPart, s.VarSub, variation->Substitutions().AddSubstitution(from, feature));
}

void TOpenTypeFeatureSplitter::SplitLookup(TAbstractFeatureSetLookup *aLookup)
{
    fStack.Lookup = aLookup;
    if (aLookup->IsGPOS())
        CopyStackTo(*fGPOSSet);
    else if (aLookup->IsGSUB())
        CopyStackTo(*fGSUBSet);
}

void TOpenTypeFeatureSplitter::SplitFeature(TOpenTypeFeature *aFeature)
{
    fStack.Feature = aFeature;
    // Cleared so that the call for 'size' below does not hand this feature the last lookup of the
    // feature before it.
    fStack.Lookup = nullptr;
    // The optical-size parameters belong to GPOS even without a lookup.
    if (!aFeature->FeatureParams().isEmpty() && aFeature->Tag() == kSizeTag)
        CopyStackTo(*fGPOSSet);
    for (const auto &lookup : aFeature->Lookups())
        SplitLookup(lookup.get());
}

void TOpenTypeFeatureSplitter::SplitScript(TOpenTypeFeatureScript *aScript)
{
    fStack.Script = aScript;
    if (TOpenTypeFeatureLanguage *language = aScript->DefaultLanguage()) {
        fStack.Language = language;
        fStack.DefLang = true;
        for (const auto &feature : language->Features())
            SplitFeature(feature.get());
    }
    for (const auto &language : aScript->Languages()) {
        fStack.Language = language.get();
        fStack.DefLang = false;
        for (const auto &feature : language->Features())
            SplitFeature(feature.get());
    }
}

void TOpenTypeFeatureSplitter::PlaceReplacedFeature(TOpenTypeFeatureLanguage *aLanguage, bool aDefault,
                                                    const TVarFeatureSubstitution &aSub)
{
    if (!aLanguage->Features().Contains(aSub.FeatureFrom()))
        return;
    fStack.Language = aLanguage;
    fStack.DefLang = aDefault;
    // Both kinds are tested, since the two features can hold both. A replaced feature without GPOS
    // lookups whose substitute has one is listed in the GPOS part as an empty copy, so the
    // substitution has a feature to replace under that language.
    if (HoldsLookupOf(aSub.FeatureFrom(), true) || HoldsLookupOf(aSub.FeatureTo(), true))
        CopyStackTo(*fGSUBSet);
    if (HoldsLookupOf(aSub.FeatureFrom(), false) || HoldsLookupOf(aSub.FeatureTo(), false))
        CopyStackTo(*fGPOSSet);
}

void TOpenTypeFeatureSplitter::SplitSubstitution(TOpenTypeFeatureVariation *aVariation,
                                                 TVarFeatureSubstitution *aSubstitution)
{
    // The first half works without a variation, so CopyStackTo stops after listing the replaced
    // feature under its languages.
    fStack.Variation = nullptr;
    fStack.VarSub = nullptr;
    fStack.FeatureTo = false;
    fStack.Feature = aSubstitution->FeatureFrom();
    fStack.Lookup = nullptr;
    // Scripts without a default language take no part here.
    for (const auto &script : fFeatureSet->Scripts()) {
        if (!script->DefaultLanguage())
            continue;
        fStack.Script = script.get();
        PlaceReplacedFeature(script->DefaultLanguage(), true, *aSubstitution);
        for (const auto &language : script->Languages())
            PlaceReplacedFeature(language.get(), false, *aSubstitution);
    }
    // Without a script the second half touches no language; otherwise the substitute would be
    // listed as an ordinary feature of the last language visited.
    fStack.Script = nullptr;
    fStack.Language = nullptr;
    fStack.Variation = aVariation;
    fStack.VarSub = aSubstitution;
    SplitFeature(aSubstitution->FeatureFrom());
    fStack.FeatureTo = true;
    SplitFeature(aSubstitution->FeatureTo());
    fStack.FeatureTo = false;
}

void TOpenTypeFeatureSplitter::KeepDefaultScript(TVirtualOpenTypeFeatureSet &aPart)
{
    const TOpenTypeFeatureScript *whole = fFeatureSet->Scripts().FindByTag(kDefaultScriptTag);
    if (aPart.Scripts().IsEmpty() || !whole || !whole->DefaultLanguage())
        return;
    aPart.Scripts().ForceByEnum(kDefaultScriptTag)->ForceLanguage(0);
}

void TOpenTypeFeatureSplitter::RebuildClasses(TVirtualOpenTypeFeatureSet &aPart)
{
    // The parts share the whole set's glyph classes, so references left from the part rebuilt
    // before must go first, or its classes would be taken over as well.
    fFeatureSet->ClearReferences();
    aPart.Lookups().ReferenceClasses(true);
    aPart.GlyphClasses().Clear();
    aPart.GlyphClasses().AssignReferenced(fFeatureSet->GlyphClasses());
}

void TOpenTypeFeatureSplitter::Split()
{
    // With an empty stack CopyStackTo stops after the lookup list, so the first pass creates no
    // script or feature.
    fStack = TSplitterStack();
    // Lookups first, so each part's lookup list keeps the whole set's order.
    for (const auto &lookup : fFeatureSet->Lookups())
        SplitLookup(lookup.get());
    for (const auto &script : fFeatureSet->Scripts())
        SplitScript(script.get());
    fStack = TSplitterStack();
    for (const auto &variation : fFeatureSet->Variations())
        for (const auto &substitution : variation->Substitutions())
            SplitSubstitution(variation.get(), substitution.get());
    fStack = TSplitterStack();
    fGSUBSet->Variations().CleanUp();
    fGPOSSet->Variations().CleanUp();
    KeepDefaultScript(*fGSUBSet);
    KeepDefaultScript(*fGPOSSet);
    // Every lookup a part will hold is in its list after the first pass, so
    // one rebuild at the end gives the lists a rebuild per lookup would.
    RebuildClasses(*fGPOSSet);
    RebuildClasses(*fGSUBSet);
}

} // namespace vt
