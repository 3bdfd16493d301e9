/*
 * Sorts the lookups of one feature block by script and language while the block is parsed, then
 * hands them to the real features when it ends. FeatureStart clears the state and creates records
 * for the declared language systems; script and language statements then move the active pointers,
 * which decide where AddLookup puts a lookup. FeatureEnd walks the records, finds or creates the
 * feature in each language and merges the common, script default and own lookups into it.
 * SetActiveLanguage needs an active script, so SetActiveScript or ForceActiveScript has to come
 * first.
 */
#include "featurecode/fea/fea.provider.h"

#include "featurecode/fea/fea.parser.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QSet>

namespace vt {

// Tag 0 stands for the script's default language, here and in the other methods. Null means no
// record yet, and callers then add one.
TLanguageLookups *TScriptLookups::FindLanguage(quint32 aTag) const
{
    for (const auto &record : fLanguagesLookups)
        if (record->Language()->Tag() == aTag)
            return record.get();
    return nullptr;
}

// Does not look for an existing record, so FindLanguage must have failed first. Records are held
// by unique_ptr, which keeps the returned pointer valid when more are added.
TLanguageLookups *TScriptLookups::AddLanguage(TOpenTypeFeatureLanguage *aLanguage)
{
    return fLanguagesLookups.emplace_back(std::make_unique<TLanguageLookups>(aLanguage)).get();
}

TScriptLookups *TFeatureLookupProvider::FindScript(quint32 aTag) const
{
    for (const auto &record : fScriptsLookups)
        if (record->Script()->Tag() == aTag)
            return record.get();
    return nullptr;
}

TScriptLookups *TFeatureLookupProvider::AddScriptRecord(TOpenTypeFeatureScript *aScript)
{
    return fScriptsLookups.emplace_back(std::make_unique<TScriptLookups>(aScript)).get();
}

void TFeatureLookupProvider::FeatureReset()
{
    // The active pointers refer to records destroyed here, so they have to be nulled along with
    // them. The lookup lists hold plain pointers, and clearing them deletes no lookup.
    fScriptsLookups.clear();
    fActiveScript = nullptr;
    fActiveLanguage = nullptr;
    fLookups.clear();
    fFeatureParam = nullptr;
}

// Languages of one script share its script record. A record exists even if the block never names
// its language, which is how FeatureEnd reaches that language with the common lookups; the mark
// set here is what entitles it to them.
void TFeatureLookupProvider::RegisterLanguageSystems()
{
    for (const auto &system : fParser.LanguageSystems()) {
        TOpenTypeFeatureScript *script = system.Script;
        TOpenTypeFeatureLanguage *language = system.Language;
        TScriptLookups *scriptRecord = FindScript(script->Tag());
        if (!scriptRecord)
            scriptRecord = AddScriptRecord(script);
        TLanguageLookups *languageRecord = scriptRecord->FindLanguage(language->Tag());
        if (!languageRecord)
            languageRecord = scriptRecord->AddLanguage(language);
        languageRecord->fIsLanguageSystem = true;
    }
}

void TFeatureLookupProvider::FeatureStart(TFEAToken *aToken, quint32 aFeatureTag)
{
    FeatureReset();
    RegisterLanguageSystems();
    fFeatureToken = aToken;
    fFeatureTag = aFeatureTag;
}

// Before a script statement a lookup goes to the common list, after one to the script's default
// language, and after a language statement to that language.
void TFeatureLookupProvider::AddLookup(TAbstractFeatureSetLookup *aLookup)
{
    if (!fActiveScript) {
        fLookups.append(aLookup);
        return;
    }
    if (!fActiveLanguage) {
        // The default language is looked up only when a lookup needs it, so a script statement
        // followed directly by a language statement creates no default record. With no language
        // statement to point at, a new language is declared at the feature's token.
        fActiveLanguage = fActiveScript->FindLanguage(0);
        if (!fActiveLanguage) {
            TOpenTypeFeatureScript *script = fActiveScript->Script();
            TOpenTypeFeatureLanguage *language = script->DefaultLanguage();
            if (!language) {
                language = fParser.FeatureSet()->AddLanguage(script, 0);
                fParser.Declare(language, fFeatureToken);
            }
            fActiveLanguage = fActiveScript->AddLanguage(language);
        }
    }
    fActiveLanguage->fLookups.append(aLookup);
}

void TFeatureLookupProvider::SetActiveScript(TFEAToken *aToken, quint32 aScriptTag)
{
    // The active language belongs to the previous script, so it is dropped; otherwise the next
    // lookup would land there.
    fActiveLanguage = nullptr;
    TScriptLookups *record = FindScript(aScriptTag);
    if (!record) {
        TOpenTypeFeatureScript *script = fParser.FeatureSet()->Scripts().FindByTag(aScriptTag);
        if (!script)
            script = fParser.FeatureSet()->AddScript(aScriptTag);
        record = AddScriptRecord(script);
    } else if (record->fSpecifiedCount > 0) {
        fParser.Errors().RaiseWarning(aToken, QStringLiteral("script \"%s\" behavior already specified"),
                                      {ScriptTagToText(aScriptTag)});
    }
    // Only script statements count, so the first mention of a script known from a language system
    // gives no warning. A repeated one warns and goes on filling the same record.
    ++record->fSpecifiedCount;
    fActiveScript = record;
}

void TFeatureLookupProvider::SetActiveLanguage(TFEAToken *aToken, quint32 aLanguageTag, bool aIncludeDefaults,
                                               bool aRequired)
{
    TLanguageLookups *record = fActiveScript->FindLanguage(aLanguageTag);
    if (!record) {
        TOpenTypeFeatureScript *script = fActiveScript->Script();
        // The default language is kept apart from the script's other languages, so tag 0 needs its
        // own query.
        TOpenTypeFeatureLanguage *language =
            aLanguageTag == 0 ? script->DefaultLanguage() : script->Languages().FindByTag(aLanguageTag);
        if (!language) {
            language = fParser.FeatureSet()->AddLanguage(script, aLanguageTag);
            fParser.Declare(language, aToken);
        }
        record = fActiveScript->AddLanguage(language);
    } else if (record->fSpecifiedCount > 0) {
        fParser.Errors().RaiseWarning(aToken, QStringLiteral("language \"%s\" behavior already specified"),
                                      {aLanguageTag == 0 ? QStringLiteral("DFLT") : LanguageTagToText(aLanguageTag)});
    }
    if (aLanguageTag == 0 && !aIncludeDefaults)
        fParser.Errors().RaiseSyntaxError(aToken, QStringLiteral("exclude not allowed on default language system"));
    record->fIncludeDefaults = aIncludeDefaults;
    // Once required, a language stays so for the block even if a later statement omits it, whereas
    // the latest statement decides about defaults.
    record->fRequired = record->fRequired || aRequired;
    ++record->fSpecifiedCount;
    fActiveLanguage = record;
}

// Picks the first record, which after FeatureStart is the script of the first language system.
// With no records it returns false and changes nothing. The active language is left as it was.
bool TFeatureLookupProvider::ForceActiveScript()
{
    if (fScriptsLookups.empty())
        return false;
    fActiveScript = fScriptsLookups.front().get();
    return true;
}

void TFeatureLookupProvider::AddLookupsToFeature(TOpenTypeFeature &aFeature,
                                                 const QList<TAbstractFeatureSetLookup *> &aLookups, TFEAToken *aToken)
{
    // The feature's lookups by hash: a block of thousands of inline lookups
    // is not searched once per lookup.
    QSet<const TAbstractFeatureSetLookup *> held;
    for (const auto &lookup : aFeature.Lookups())
        held.insert(lookup.get());
    for (TAbstractFeatureSetLookup *lookup : aLookups) {
        if (auto *data = fParser.FindCompilerData(lookup))
            data->SetRefToken(aToken);
        if (held.contains(lookup)) {
            const auto *data = fParser.FindCompilerData(lookup);
            fParser.Errors().RaiseWarning(data ? data->DeclToken() : aToken,
                                          QStringLiteral("Lookup \"%s\" already used in feature \"%s\"."),
                                          {StripTemporaryPrefix(lookup->Name()), FeatureTagToText(aFeature.Tag())});
            continue;
        }
        aFeature.Lookups().Add(lookup);
        // Adding to the set as well catches repeats inside aLookups: for A, B, A the feature gets
        // A and B in that order, and the second A only warns.
        held.insert(lookup);
    }
}

// Take lookup A at the top, B after a script statement and C after a language statement. If that
// language is also a language system it receives A, B, C in that order; if not, B and C; and if it
// excludes defaults, C alone. For the aalt feature nothing is distributed here.
void TFeatureLookupProvider::FeatureEnd()
{
    if (fFeatureTag != kAaltTag) {
        bool warned = false;
        for (const auto &script : fScriptsLookups) {
            const TLanguageLookups *defaults = script->FindLanguage(0);
            for (const auto &record : script->fLanguagesLookups) {
                TOpenTypeFeatureLanguage *language = record->Language();
                TOpenTypeFeature *feature = language->Features().FindByTag(fFeatureTag);
                // An existing feature of this tag is extended, not replaced, and the warning is
                // given once per block however many languages have it.
                if (feature) {
                    if (!warned)
                        fParser.Errors().RaiseWarning(fFeatureToken,
                                                      QStringLiteral("Feature with same feature tag \"%s\" found"),
                                                      {FeatureTagToText(fFeatureTag)});
                    warned = true;
                } else {
                    feature = fParser.FeatureSet()->AddFeature(fFeatureTag);
                    fParser.Declare(feature, fFeatureToken)->SetRefToken(fFeatureToken);
                    language->Features().Add(feature);
                }
                if (fFeatureParam)
                    fParser.AddFeatureParam(feature, fFeatureParam);
                if (record->fIncludeDefaults) {
                    if (record->fIsLanguageSystem)
                        AddLookupsToFeature(*feature, fLookups, fFeatureToken);
                    // The default language's own record is skipped here because its lookups are
                    // added just below; adding them twice would raise the "already used" warning.
                    if (defaults && defaults != record.get())
                        AddLookupsToFeature(*feature, defaults->fLookups, fFeatureToken);
                }
                AddLookupsToFeature(*feature, record->fLookups, fFeatureToken);
                // A language has one required feature: the first block that
                // asks for it keeps it.
                if (record->fRequired && !language->RequiredFeature())
                    language->SetRequiredFeature(feature);
            }
        }
    }
    fFeatureToken = nullptr;
}

} // namespace vt
