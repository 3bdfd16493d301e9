// Where the lookups of a feature block end up: the registrations of the
// block by script and language, and at the block's end one feature per
// language holding the lookups that language receives (the default lookups
// written before any script statement, the script's dflt lookups, its own).
#pragma once

#include "layout/OpenTypeFeatureSet.h"

#include <memory>
#include <vector>

namespace vt {

class TFEAParser;
class TFEAToken;

class TLanguageLookups {
public:
    explicit TLanguageLookups(TOpenTypeFeatureLanguage *aLanguage) : fLanguage(aLanguage) {}

    TOpenTypeFeatureLanguage *Language() const { return fLanguage; }

    TOpenTypeFeatureLanguage *fLanguage;
    int fSpecifiedCount = 0;
    QList<TAbstractFeatureSetLookup *> fLookups;
    bool fIncludeDefaults = true;
    bool fIsLanguageSystem = false;
    // A "required" language statement: the block's feature becomes the
    // language's required feature.
    bool fRequired = false;
};

class TScriptLookups {
public:
    explicit TScriptLookups(TOpenTypeFeatureScript *aScript) : fScript(aScript) {}

    TOpenTypeFeatureScript *Script() const { return fScript; }
    TLanguageLookups *FindLanguage(quint32 aTag) const;
    TLanguageLookups *AddLanguage(TOpenTypeFeatureLanguage *aLanguage);

    TOpenTypeFeatureScript *fScript;
    int fSpecifiedCount = 0;
    std::vector<std::unique_ptr<TLanguageLookups>> fLanguagesLookups;
};

class TFeatureLookupProvider {
public:
    explicit TFeatureLookupProvider(TFEAParser &aParser) : fParser(aParser) {}

    void FeatureReset();
    void FeatureStart(TFEAToken *aToken, quint32 aFeatureTag);
    void FeatureEnd();
    void AddLookup(TAbstractFeatureSetLookup *aLookup);
    // The lookups registered before any script statement, referenced at aToken.
    void AddDefaultLookups(TOpenTypeFeature &aFeature, TFEAToken *aToken)
    {
        AddLookupsToFeature(aFeature, fLookups, aToken);
    }
    void SetActiveScript(TFEAToken *aToken, quint32 aScriptTag);
    void SetActiveLanguage(TFEAToken *aToken, quint32 aLanguageTag, bool aIncludeDefaults, bool aRequired);
    // A language statement before any script statement falls back on the
    // script of the first language system; false when there is none.
    bool ForceActiveScript();

    bool HasActiveScript() const { return fActiveScript != nullptr; }
    TOpenTypeFeatureScript *ActiveScript() const { return fActiveScript ? fActiveScript->Script() : nullptr; }
    TFEAToken *FeatureToken() const { return fFeatureToken; }
    quint32 FeatureTag() const { return fFeatureTag; }
    void SetFeatureParam(TFeatureParam *aParam) { fFeatureParam = aParam; }

private:
    TScriptLookups *FindScript(quint32 aTag) const;
    TScriptLookups *AddScriptRecord(TOpenTypeFeatureScript *aScript);
    void RegisterLanguageSystems();
    void AddLookupsToFeature(TOpenTypeFeature &aFeature, const QList<TAbstractFeatureSetLookup *> &aLookups,
                             TFEAToken *aToken);

    TFEAParser &fParser;
    QList<TAbstractFeatureSetLookup *> fLookups;
    std::vector<std::unique_ptr<TScriptLookups>> fScriptsLookups;
    TLanguageLookups *fActiveLanguage = nullptr;
    TScriptLookups *fActiveScript = nullptr;
    TFEAToken *fFeatureToken = nullptr;
    quint32 fFeatureTag = 0;
    TFeatureParam *fFeatureParam = nullptr;
};

} // namespace vt
