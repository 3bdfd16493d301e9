/*
 * Fills the preview's script and language boxes from a feature set and turns the chosen entries
 * back into script and language objects. Entries are matched by their display text, not by the
 * pointers stored with them. Entry 0 of the script box is "Auto", so only an index above 0 stands
 * for a script. Filling the scripts also refills the languages, which depend on the script chosen
 * by then.
 */
#include "gui/otdesigner/PreviewScriptLists.h"

#include "layout/OpenTypeFeatureSet.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace vt::otdesigner {

namespace {

const QString SAuto = QStringLiteral("Auto");

QString ChosenText(const QComboBox &aBox)
{
    return aBox.currentIndex() >= 0 ? aBox.currentText() : QString();
}

} // namespace

void FillPreviewScripts(QComboBox &aScripts, QComboBox &aLanguages, TOpenTypeFeatureSet &aFeatureSet,
                        const QString &aScript, const QString &aLanguage)
{
    // Read before the box is cleared, since clearing loses the current choice.
    const QString wanted = aScript.isEmpty() ? ChosenText(aScripts) : aScript;
    QString language = aLanguage;
    {
        // Clearing and refilling would otherwise emit index changes for a half-built list. The
        // block ends with this scope, before the languages are filled.
        const QSignalBlocker block(&aScripts);
        aScripts.clear();
        aScripts.addItem(SAuto);
        for (const auto &script : aFeatureSet.Scripts())
            aScripts.addItem(script->DisplayName(), QVariant::fromValue<void *>(script.get()));
        const int index = wanted.isEmpty() ? -1 : aScripts.findText(wanted);
        aScripts.setCurrentIndex(index >= 0 ? index : 0);
        // A script that is gone takes its language along.
        if (index < 0)
            language.clear();
    }
    aScripts.setEnabled(aScripts.count() > 0);
    // An emptied language would mean "keep the current one", but after a lost script "Auto" is
    // chosen, and the language box then gets nothing but "Auto".
    FillPreviewLanguages(aScripts, aLanguages, aFeatureSet, language);
}

void FillPreviewLanguages(const QComboBox &aScripts, QComboBox &aLanguages, TOpenTypeFeatureSet &aFeatureSet,
                          const QString &aLanguage)
{
    const QSignalBlocker block(&aLanguages);
    const QString wanted = aLanguage.isEmpty() ? ChosenText(aLanguages) : aLanguage;
    aLanguages.clear();
    // Index 0 ("Auto") and -1 (no choice) both give no script, as does a name the feature set does
    // not know.
    TOpenTypeFeatureScript *script =
        aScripts.currentIndex() > 0 ? aFeatureSet.Scripts().FindByDisplayName(aScripts.currentText()) : nullptr;
    if (!script) {
        aLanguages.addItem(SAuto);
        aLanguages.setCurrentIndex(0);
        aLanguages.setEnabled(true);
        return;
    }
    script->ForEachLanguage([&aLanguages](TOpenTypeFeatureLanguage *aEntry) {
        aLanguages.addItem(aEntry->DisplayName(), QVariant::fromValue<void *>(aEntry));
    });
    const int index = wanted.isEmpty() ? -1 : aLanguages.findText(wanted);
    // An unknown language falls back to entry 0; a script without languages gives index -1 and a
    // disabled box.
    aLanguages.setCurrentIndex(index >= 0 ? index : (aLanguages.count() > 0 ? 0 : -1));
    aLanguages.setEnabled(aLanguages.count() > 0);
}

TScriptLanguageInfo GetScriptLanguageFromCombos(const QComboBox &aScripts, const QComboBox &aLanguages,
                                                TOpenTypeFeatureSet &aFeatureSet)
{
    TScriptLanguageInfo info;
    // Covers "Auto" at 0 and no choice at -1; info is returned as constructed.
    if (aScripts.currentIndex() <= 0)
        return info;
    info.Script = aFeatureSet.Scripts().FindByDisplayName(aScripts.currentText());
    if (!info.Script || aLanguages.currentIndex() < 0)
        return info;
    const QString language = aLanguages.currentText();
    TOpenTypeFeatureLanguage *defaultLanguage = info.Script->DefaultLanguage();
    // The default language is compared by its own display name first; other texts are looked up
    // among the script's languages.
    info.Language = defaultLanguage && defaultLanguage->DisplayName() == language
                        ? defaultLanguage
                        : info.Script->Languages().FindByDisplayName(language);
    return info;
}

} // namespace vt::otdesigner
