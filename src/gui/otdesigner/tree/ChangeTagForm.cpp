/*
 * Fills a list of registered tags for the current mode, reads the user's choice back and writes it
 * into the feature set. SetObject must come before Initialize, because the mode, the list and the
 * preselected button all derive from the stored pointers. OK runs ChosenTag and then the Apply
 * method of the mode. Each Apply method makes its refusal tests before its first change, so a
 * refused tag leaves the set untouched. The dialog holds plain pointers and deletes none of the
 * objects.
 */
#include "gui/otdesigner/tree/ChangeTagForm.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "gui/otdesigner/tree/TagChoices.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

TChangeTagForm::TChangeTagForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ChangeTagForm"));
    setWindowTitle(QStringLiteral("Change Tag"));
    auto *layout = new QVBoxLayout(this);
    // "&Cancel" has C: the group takes T.
    gbChangeTag = new QGroupBox(QStringLiteral(" Change &Tag"), this);
    gbChangeTag->setObjectName(QStringLiteral("gbChangeTag"));
    auto *grid = new QGridLayout(gbChangeTag);
    rbDefault = new QRadioButton(QStringLiteral("Default (DFLT)"), gbChangeTag);
    rbDefault->setObjectName(QStringLiteral("rbDefault"));
    rbDefault->setChecked(true);
    rbPredefined = new QRadioButton(QStringLiteral("Predefined"), gbChangeTag);
    rbPredefined->setObjectName(QStringLiteral("rbPredefined"));
    lbPredefined = new QComboBox(gbChangeTag);
    lbPredefined->setObjectName(QStringLiteral("lbPredefined"));
    lbPredefined->setMaxVisibleItems(20);
    rbCustom = new QRadioButton(QStringLiteral("Custom"), gbChangeTag);
    rbCustom->setObjectName(QStringLiteral("rbCustom"));
    edCustom = new QLineEdit(gbChangeTag);
    edCustom->setObjectName(QStringLiteral("edCustom"));
    // An OpenType tag has at most four characters.
    edCustom->setMaxLength(4);
    grid->addWidget(rbDefault, 0, 0, 1, 2);
    grid->addWidget(rbPredefined, 1, 0);
    grid->addWidget(lbPredefined, 1, 1);
    grid->addWidget(rbCustom, 2, 0);
    grid->addWidget(edCustom, 2, 1);
    layout->addWidget(gbChangeTag);
    const TDialogButtonRow row = AddDialogButtonRow(*this, *layout, 335);
    btnHelp = row.Help;
    btnOk = row.Ok;
    btnCancel = row.Cancel;
    // Both signals fire for user actions only, so Initialize can set the list and the text without
    // switching the radio button.
    connect(lbPredefined, &QComboBox::activated, this, [this] { rbPredefined->setChecked(true); });
    connect(edCustom, &QLineEdit::textEdited, this, [this] { rbCustom->setChecked(true); });
    CheckOnClick(edCustom, rbCustom);
    connect(btnOk, &QPushButton::clicked, this, &TChangeTagForm::btnOkClick);
    setMinimumWidth(420);
}

// Only stores the pointers. The script is needed in language mode too, as ApplyLanguageTag checks
// and changes the language through it; the feature set is needed by the script and feature modes.
void TChangeTagForm::SetObject(TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeatureScript *aScript,
                               TOpenTypeFeatureLanguage *aLanguage, TOpenTypeFeature *aFeature)
{
    fFeatureSet = aFeatureSet;
    fScript = aScript;
    fLanguage = aLanguage;
    fFeature = aFeature;
}

TChangeTagForm::TMode TChangeTagForm::Mode() const
{
    // The innermost object wins: with a script, a language and a feature all given, the feature is
    // the one edited.
    return fFeature ? tmFeature : fLanguage ? tmLanguage : tmScript;
}

quint32 TChangeTagForm::CurrentTag() const
{
    switch (Mode()) {
    case tmFeature: return fFeature->Tag();
    case tmLanguage: return fLanguage->Tag();
    case tmScript: break;
    }
    return fScript->Tag();
}

bool TChangeTagForm::IsCurrentDefault() const
{
    // A feature has no default tag, so feature mode gives false here and Initialize goes on to the
    // predefined or custom choice.
    return Mode() == tmLanguage ? fLanguage->IsDefault() : Mode() == tmScript && fScript->Tag() == kDefaultScriptTag;
}

void TChangeTagForm::Initialize()
{
    lbPredefined->clear();
    switch (Mode()) {
    case tmScript:
        for (int i = 0; i < OpenTypeScriptTableCount; ++i) {
            const TOpenTypeScriptDesc &row = OpenTypeScriptTable[i];
            // The default script is left out of the list because its own radio button offers it.
            if (row.Script != kDefaultScriptTag)
                lbPredefined->addItem(TagChoiceText(row.Description, ScriptTagToText(row.Script)), row.Script);
        }
        break;
    case tmLanguage:
        // The "(DFLT)" of the initial caption is a script tag; the default language is tag 0
        // instead.
        rbDefault->setText(QStringLiteral("Default"));
        for (int i = 0; i < OpenTypeLanguageTableCount; ++i) {
            const TOpenTypeLanguageDesc &row = OpenTypeLanguageTable[i];
            lbPredefined->addItem(TagChoiceText(row.Description, LanguageTagToText(row.Language)), row.Language);
        }
        break;
    case tmFeature:
        // The hidden button is still checked from the constructor until one of the branches below
        // checks another.
        rbDefault->hide();
        for (int i = 0; i < OpenTypeFeatureTableCount; ++i) {
            const TOpenTypeFeatureDesc &row = OpenTypeFeatureTable[i];
            lbPredefined->addItem(TagChoiceText(row.Description, FeatureTagToText(row.Feature)), row.Feature);
        }
        break;
    }
    // Adding items to an empty combo box selects the first one. Clearing that lets the test at the
    // end tell whether the current tag was found.
    lbPredefined->setCurrentIndex(-1);
    if (IsCurrentDefault()) {
        rbDefault->setChecked(true);
    } else {
        const int entry = lbPredefined->findData(CurrentTag());
        if (entry >= 0) {
            lbPredefined->setCurrentIndex(entry);
            rbPredefined->setChecked(true);
        } else {
            rbCustom->setChecked(true);
            // A tag missing from the table is shown as text, without the spaces that pad a short
            // tag to four characters.
            edCustom->setText(TagSignatureToString(CurrentTag()).trimmed());
        }
    }
    // With no match the first entry is shown, so a later click on Predefined has a tag to take.
    // The checked radio button does not change.
    if (lbPredefined->currentIndex() < 0 && lbPredefined->count() > 0)
        lbPredefined->setCurrentIndex(0);
}

// Tries the three buttons in turn and reaches the message only when the checked one yields no tag:
// a list without a current entry, or custom text that TryTextToTag refuses.
bool TChangeTagForm::ChosenTag(quint32 &aTag) const
{
    if (rbDefault->isChecked() && Mode() != tmFeature) {
        // Tag 0 stands for the default language, the value ApplyLanguageTag tests for.
        aTag = Mode() == tmScript ? kDefaultScriptTag : 0;
        return true;
    }
    if (rbPredefined->isChecked() && lbPredefined->currentIndex() >= 0) {
        aTag = lbPredefined->currentData().toUInt();
        return true;
    }
    if (rbCustom->isChecked() && TryTextToTag(edCustom->text(), aTag))
        return true;
    ShowInputError(QStringLiteral("The tag in invalid. Please provide a unique tag."));
    return false;
}

QString TChangeTagForm::ApplyScriptTag(quint32 aTag)
{
    // The edited script is skipped, so only another script can count as a duplicate.
    for (const auto &script : fFeatureSet->Scripts())
        if (script.get() != fScript && script->Tag() == aTag)
            return QStringLiteral("A script with this tag already exist. Please provide a unique tag.");
    // Becoming the default script requires a default language and an empty list of others: a
    // script with a default language and one more language is refused.
    if (aTag == kDefaultScriptTag && !(fScript->DefaultLanguage() && fScript->Languages().IsEmpty()))
        return QStringLiteral("The default script is only allowed in combination with a default language. No other "
                              "languages are allowed, so please first ensure the language requirement is fixed.");
    fScript->SetTag(aTag);
    fFeatureSet->Scripts().SortByName();
    return {};
}

QString TChangeTagForm::ApplyLanguageTag(quint32 aTag)
{
    // This finds a duplicate without leaving out the edited language, which works because
    // btnOkClick has already turned away an unchanged tag.
    if (fScript->ContainsLanguage(aTag))
        return QStringLiteral("A language with this tag already exist. Please provide a unique tag.");
    // Under the default script tag 0 is the only one accepted, the counterpart of the rule in
    // ApplyScriptTag.
    if (aTag != 0 && fScript->Tag() == kDefaultScriptTag)
        return QStringLiteral("The default script is only allowed in combination with a default language.");
    // The change goes through the script, which keeps its default language separately from the
    // Languages list. Only a tag other than 0 calls for sorting that list.
    fScript->ChangeLanguageTag(fLanguage, aTag);
    if (aTag != 0)
        fScript->Languages().SortByName();
    return {};
}

QString TChangeTagForm::ApplyFeatureTag(quint32 aTag)
{
    // As with languages, the edited feature is not left out of the search; btnOkClick has already
    // excluded its own tag.
    if (fFeatureSet->Features().FindByTag(aTag))
        return QStringLiteral("A feature with this tag already exists. Please provide a unique tag.");
    fFeature->SetTag(aTag);
    // For a known tag the old name is emptied first, then made unique, and the list is sorted
    // last, once the name is settled. With any other tag the feature keeps its name and its place.
    if (IsKnownFeature(aTag)) {
        fFeature->SetName(QString());
        fFeatureSet->Features().ForceUniqueName(fFeature);
        fFeatureSet->Features().SortByNaturalName();
    }
    return {};
}

void TChangeTagForm::btnOkClick()
{
    quint32 tag = 0;
    if (!ChosenTag(tag))
        return;
    // The same tag again changes nothing, and the dialog stays.
    if (tag == CurrentTag())
        return;
    QString refusal;
    switch (Mode()) {
    case tmScript: refusal = ApplyScriptTag(tag); break;
    case tmLanguage: refusal = ApplyLanguageTag(tag); break;
    case tmFeature: refusal = ApplyFeatureTag(tag); break;
    }
    // A refusal means nothing was changed, so the user can choose again and press OK once more.
    if (!refusal.isEmpty()) {
        ShowInputError(refusal);
        return;
    }
    accept();
}

} // namespace vt::otdesigner
