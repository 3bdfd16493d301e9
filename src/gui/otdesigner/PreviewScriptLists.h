// The script and language lists of the designer's preview: "Auto", then the
// working copy's scripts by display name; the languages of the chosen script
// (its default language first), or only "Auto". A choice is kept by its
// display name across refills; a script the copy no longer has falls back to
// "Auto" and forgets its language.
#pragma once

#include "layout/OpenTypeFeature.h"

#include <QString>

class QComboBox;

namespace vt {

class TOpenTypeFeatureSet;

namespace otdesigner {

// Refills the scripts selecting aScript (when empty: the current choice),
// then the languages selecting aLanguage (when empty: the current choice).
void FillPreviewScripts(QComboBox &aScripts, QComboBox &aLanguages, TOpenTypeFeatureSet &aFeatureSet,
                        const QString &aScript, const QString &aLanguage);
// Refills the languages of the chosen script, selecting aLanguage (when
// empty: the current choice), else the first entry.
void FillPreviewLanguages(const QComboBox &aScripts, QComboBox &aLanguages, TOpenTypeFeatureSet &aFeatureSet,
                          const QString &aLanguage);
// The chosen script and language; none while "Auto" is chosen.
TScriptLanguageInfo GetScriptLanguageFromCombos(const QComboBox &aScripts, const QComboBox &aLanguages,
                                                TOpenTypeFeatureSet &aFeatureSet);

} // namespace otdesigner
} // namespace vt
