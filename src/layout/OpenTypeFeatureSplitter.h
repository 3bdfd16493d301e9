// TOpenTypeFeatureSplitter: divides a feature set into the part that the
// "GSUB" table needs and the part for "GPOS", each a
// TVirtualOpenTypeFeatureSet that the table writer writes as a whole set.
// A part gets its own copies of the scripts, languages, features and
// feature variations it needs; its lookups and glyph classes are the whole
// set's objects, shared. A script, language or feature reaches a part only
// through a lookup of that part, or as a "size" feature with parameters,
// which always goes to GPOS; the one exception is the set's 'DFLT' script,
// which every part that has scripts keeps, empty when it must.
#pragma once

#include "layout/VirtualOpenTypeFeatureSet.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace vt {

// Which copy a part made of an object of the whole set: features, feature
// variations and variation substitutions are copied once per part.
class TJoinSplitHelper {
public:
    void Add(const TOpenTypeFeatureSet *aPart, const TAbstractFeatureSetObject *aSource,
             TAbstractFeatureSetObject *aDest);
    // The copy registered for that part and source, nil when none.
    TAbstractFeatureSetObject *Find(const TOpenTypeFeatureSet *aPart, const TAbstractFeatureSetObject *aSource) const;

private:
    // By part, then by source: asked once per lookup of every feature.
    std::unordered_map<const TOpenTypeFeatureSet *,
                       std::unordered_map<const TAbstractFeatureSetObject *, TAbstractFeatureSetObject *>>
        fCopies;
};

// The path to the object being placed into a part.
struct TSplitterStack {
    TOpenTypeFeatureScript *Script = nullptr;
    TOpenTypeFeatureLanguage *Language = nullptr;
    bool DefLang = false; // Language is the script's default language
    TOpenTypeFeature *Feature = nullptr;
    TAbstractFeatureSetLookup *Lookup = nullptr;
    TOpenTypeFeatureVariation *Variation = nullptr;
    TVarFeatureSubstitution *VarSub = nullptr;
    bool FeatureTo = false; // Feature is the substitute feature of VarSub
};

class TOpenTypeFeatureSplitter : public TObjectEx {
public:
    explicit TOpenTypeFeatureSplitter(TOpenTypeFeatureSet *aFeatureSet);
    ~TOpenTypeFeatureSplitter() override;

    // Fills both parts; once per splitter.
    void Split();
    TVirtualOpenTypeFeatureSet &GSUBSet() { return *fGSUBSet; }
    TVirtualOpenTypeFeatureSet &GPOSSet() { return *fGPOSSet; }

private:
    void CopyStackTo(TVirtualOpenTypeFeatureSet &aPart);
    TOpenTypeFeature *ForceFeature(TVirtualOpenTypeFeatureSet &aPart, TOpenTypeFeature *aFeature, bool aAsVarFeature);
    TOpenTypeFeatureVariation *ForceVariation(TVirtualOpenTypeFeatureSet &aPart);
    void SplitLookup(TAbstractFeatureSetLookup *aLookup);
    void SplitFeature(TOpenTypeFeature *aFeature);
    void SplitScript(TOpenTypeFeatureScript *aScript);
    void SplitSubstitution(TOpenTypeFeatureVariation *aVariation, TVarFeatureSubstitution *aSubstitution);
    // Places a replaced feature under every language system that lists it.
    void PlaceReplacedFeature(TOpenTypeFeatureLanguage *aLanguage, bool aDefault, const TVarFeatureSubstitution &aSub);
    // A table without 'DFLT' sends text of scripts it does not list to
    // another script, where shapers find features the font never meant for
    // that text (HarfBuzz falls back to 'latn'): a set with 'DFLT' keeps it,
    // with its default language, in each part that has scripts, even when
    // none of the part's features is listed there.
    void KeepDefaultScript(TVirtualOpenTypeFeatureSet &aPart);
    void RebuildClasses(TVirtualOpenTypeFeatureSet &aPart);

    TOpenTypeFeatureSet *fFeatureSet;
    std::unique_ptr<TVirtualOpenTypeFeatureSet> fGSUBSet;
    std::unique_ptr<TVirtualOpenTypeFeatureSet> fGPOSSet;
    TJoinSplitHelper fSplitHelper;
    TSplitterStack fStack;
    // The lookups each part and each feature copy holds already: a feature
    // of thousands of lookups is not searched once per lookup.
    std::unordered_map<const void *, std::unordered_set<const TAbstractFeatureSetLookup *>> fHeld;
};

} // namespace vt
