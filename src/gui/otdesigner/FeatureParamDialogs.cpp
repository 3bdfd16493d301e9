/*
 * Builds the small input dialogs and wraps each in a function that runs it and hands back the
 * entries. The wrapper creates the form, sets its public fields, calls Initialize, which reads
 * some of them, and then runs the dialog. In the add dialogs OK goes through OkClick, which shows
 * an error and keeps the dialog open until the entry is valid and not yet in the name list. The
 * caller's variables are written only after acceptance, so Cancel leaves them as they were.
 */
#include "gui/otdesigner/FeatureParamDialogs.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "layout/OpenTypeFeature.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace vt::otdesigner {

namespace {

constexpr int kParameterHelpContext = 353;
constexpr int kEditHelpContext = 152;
constexpr int kLanguageDroppedDownRows = 16;
constexpr int kEnglishUnitedStates = 1033;
constexpr int kParameterDialogWidth = 360;
const QString kInvalidLanguageMessage = QStringLiteral("Please provide a valid language id.");

constexpr Qt::WindowFlags kParameterDialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The editable language box: every Windows language by name with its ID,
// English (United States) chosen.
QComboBox *CreateLanguageBox(QWidget *aParent)
{
    auto *box = new QComboBox(aParent);
    box->setObjectName(QStringLiteral("cbLanguageID"));
    box->setEditable(true);
    // Without this, Enter would add a typed number to the list as an entry without an ID, and
    // LanguageIdOfBox would then read that entry as 0.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(kLanguageDroppedDownRows);
    return box;
}

void FillLanguageBox(QComboBox &aBox)
{
    // Clearing first lets Initialize run again without doubling the list. Each entry carries its
    // ID as item data, which is what the lookup below and LanguageIdOfBox rely on.
    aBox.clear();
    for (const TLocaleLanguageRecord &language : LocaleLanguages)
        aBox.addItem(QStringLiteral("%1 [%2]").arg(QString::fromLatin1(language.LCStr)).arg(language.LCID),
                     language.LCID);
    aBox.setCurrentIndex(aBox.findData(kEnglishUnitedStates));
}

// The chosen entry's ID, else the typed text as a decimal number; -1 when
// it is neither.
int LanguageIdOfBox(const QComboBox &aBox)
{
    // An editable box can keep its current index while other text is typed, so the index counts
    // only if the text still matches its entry. With English (United States) chosen and "1031"
    // typed over it, the texts differ and the number 1031 is used instead of 1033.
    const int index = aBox.currentIndex();
    if (index >= 0 && aBox.currentText() == aBox.itemText(index))
        return aBox.itemData(index).toInt();
    bool ok = false;
    const int id = aBox.currentText().trimmed().toInt(&ok);
    // Negative numbers are turned into -1 as well, so callers need only test for a value below
    // zero; 0 itself passes.
    return ok && id >= 0 ? id : -1;
}

QLineEdit *CreateTextEdit(QWidget *aParent, const char *aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    return edit;
}

// The distinct numbers of the stylistic sets defined as features, ascending.
std::set<int> DefinedStylisticSets(const TOpenTypeFeatureList &aFeatures)
{
    std::set<int> sets;
    for (int i = 0; i < aFeatures.Count(); ++i) {
        // The group is read from the decoded tag, so features of other groups are skipped. Two
        // features with the same set number leave one entry in the set.
        const auto tag = TOpenTypeFeatureTagRec::FromSignature(aFeatures.Items(i)->Tag());
        if (tag.FeatureParamGroup() == fpgStylisticSet)
            sets.insert(tag.TagIndex());
    }
    return sets;
}

} // namespace

// Only the controls are built here; the language box stays empty until Initialize fills it.
TAddFPSizeNameForm::TAddFPSizeNameForm(QWidget *aParent) : TKVBaseForm(aParent, kParameterDialogFlags)
{
    setObjectName(QStringLiteral("AddFPSizeNameForm"));
    setWindowTitle(QStringLiteral("Add Subfamily Name"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    cbLanguageID = CreateLanguageBox(this);
    edContent = CreateTextEdit(this, "edContent");
    fields->addRow(QStringLiteral("Language ID:"), cbLanguageID);
    fields->addRow(QStringLiteral("Content:"), edContent);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kParameterHelpContext);
    // OK is not connected to accept directly, because OkClick must be able to refuse the entry and
    // leave the dialog open.
    connect(buttons.Ok, &QPushButton::clicked, this, &TAddFPSizeNameForm::OkClick);
    setMinimumWidth(kParameterDialogWidth);
}

void TAddFPSizeNameForm::Initialize()
{
    FillLanguageBox(*cbLanguageID);
}

int TAddFPSizeNameForm::LanguageID() const
{
    return LanguageIdOfBox(*cbLanguageID);
}

QString TAddFPSizeNameForm::Content() const
{
    return edContent->text();
}

// Checks the language first, because the duplicate test needs a usable ID. A subfamily name is
// told apart by language alone, so the name ID passed to Exists is the constant 0. Without a Names
// list the duplicate test is skipped.
void TAddFPSizeNameForm::OkClick()
{
    const int id = LanguageID();
    if (id < 0) {
        ShowInputError(kInvalidLanguageMessage);
        return;
    }
    if (Names && Names->Exists(id, 0)) {
        ShowInputError(QStringLiteral("This field already exists. Please provide a unique language id."));
        return;
    }
    accept();
}

TAddFPStylisticSetNameForm::TAddFPStylisticSetNameForm(QWidget *aParent) : TKVBaseForm(aParent, kParameterDialogFlags)
{
    setObjectName(QStringLiteral("AddFPStylisticSetNameForm"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    cbLanguageID = CreateLanguageBox(this);
    // The label is kept as a member and has no text yet: its wording depends on FeatureParamType,
    // which is set after construction.
    lblNamingID = new QLabel(this);
    lblNamingID->setObjectName(QStringLiteral("lblNamingID"));
    cbNamingID = new QComboBox(this);
    cbNamingID->setObjectName(QStringLiteral("cbNamingID"));
    cbNamingID->setMaxVisibleItems(kLanguageDroppedDownRows);
    edContent = CreateTextEdit(this, "edContent");
    fields->addRow(QStringLiteral("Language ID:"), cbLanguageID);
    fields->addRow(lblNamingID, cbNamingID);
    fields->addRow(QStringLiteral("Content:"), edContent);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kParameterHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &TAddFPStylisticSetNameForm::OkClick);
    setMinimumWidth(kParameterDialogWidth);
}

// Features and FeatureParamType must be set before this call, since they decide the title, the
// label and the entries of the second box.
void TAddFPStylisticSetNameForm::Initialize()
{
    FillLanguageBox(*cbLanguageID);
    cbNamingID->clear();
    if (FeatureParamType == fptcvar) {
        setWindowTitle(QStringLiteral("Add Variant Description"));
        lblNamingID->setText(QStringLiteral("Variant"));
        // The item data is the name ID, not the variant's number: "Variant 5" carries 99 + 5 =
        // 104. Stylistic sets below carry their set number unchanged.
        for (int k = 1; k <= kVariantNameCount; ++k)
            cbNamingID->addItem(QStringLiteral("Variant %1").arg(k), kVariantNameIdBase + k);
    } else {
        setWindowTitle(QStringLiteral("Add Stylistic Set Description"));
        lblNamingID->setText(QStringLiteral("Stylistic Set"));
        // With no feature list, or none of its features a stylistic set, the box stays empty;
        // NameID then gives -1 and OkClick refuses the entry.
        if (Features)
            for (int set : DefinedStylisticSets(*Features))
                cbNamingID->addItem(QStringLiteral("Stylistic Set %1").arg(set), set);
    }
    cbNamingID->setCurrentIndex(cbNamingID->count() > 0 ? 0 : -1);
}

int TAddFPStylisticSetNameForm::LanguageID() const
{
    return LanguageIdOfBox(*cbLanguageID);
}

// The result is the item data stored by Initialize: a name ID from 100 up for variants, the plain
// set number for stylistic sets.
int TAddFPStylisticSetNameForm::NameID() const
{
    return cbNamingID->currentIndex() >= 0 ? cbNamingID->currentData().toInt() : -1;
}

QString TAddFPStylisticSetNameForm::Content() const
{
    return edContent->text();
}

// Both numbers are checked before the duplicate test, which looks for the pair. A name for
// language 1033 under ID 100 therefore blocks neither 1033 under 101 nor another language under
// 100.
void TAddFPStylisticSetNameForm::OkClick()
{
    const bool variant = FeatureParamType == fptcvar;
    const int languageId = LanguageID();
    if (languageId < 0) {
        ShowInputError(kInvalidLanguageMessage);
        return;
    }
    if (NameID() < 0) {
        ShowInputError(variant ? QStringLiteral("Please provide a valid variant.")
                               : QStringLiteral("Please provide a valid stylistic set."));
        return;
    }
    if (Names && Names->Exists(languageId, NameID())) {
        ShowInputError(variant ? QStringLiteral("This field already exists. Please provide a unique combination of "
                                                "variant and language id.")
                               : QStringLiteral("This field already exists. Please provide a unique combination of "
                                                "stylistic set and language id."));
        return;
    }
    accept();
}

TAddFPCVLTSForm::TAddFPCVLTSForm(QWidget *aParent) : TKVBaseForm(aParent, kParameterDialogFlags)
{
    setObjectName(QStringLiteral("AddFPCVLTSForm"));
    setWindowTitle(QStringLiteral("Add Label, Tooltip, and Sample"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    // Kept as a member, unlike the other row labels, so that Initialize can hide it together with
    // its box.
    lblLanguageID = new QLabel(QStringLiteral("Language ID:"), this);
    cbLanguageID = CreateLanguageBox(this);
    edLabel = CreateTextEdit(this, "edLabel");
    edTooltip = CreateTextEdit(this, "edTooltip");
    edSample = CreateTextEdit(this, "edSample");
    fields->addRow(lblLanguageID, cbLanguageID);
    fields->addRow(QStringLiteral("Descriptive Label:"), edLabel);
    fields->addRow(QStringLiteral("Tooltip:"), edTooltip);
    fields->addRow(QStringLiteral("Sample Text:"), edSample);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kParameterHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &TAddFPCVLTSForm::OkClick);
    setMinimumWidth(kParameterDialogWidth);
}

// fEditMode must be set before this call. In edit mode the language box is hidden and not filled,
// so LanguageID gives -1 and must not be taken as the language of the entry.
void TAddFPCVLTSForm::Initialize()
{
    lblLanguageID->setVisible(!fEditMode);
    cbLanguageID->setVisible(!fEditMode);
    if (!fEditMode)
        FillLanguageBox(*cbLanguageID);
}

int TAddFPCVLTSForm::LanguageID() const
{
    return LanguageIdOfBox(*cbLanguageID);
}

void TAddFPCVLTSForm::OkClick()
{
    // The language tests are skipped in edit mode, where the unfilled box would fail the first one
    // and the entry's own names could fail the second.
    if (!fEditMode) {
        const int languageId = LanguageID();
        if (languageId < 0) {
            ShowInputError(kInvalidLanguageMessage);
            return;
        }
        // A language has one row of the three texts: any of them already
        // there would be overwritten by the new entry or split its row.
        if (Names && (Names->Exists(languageId, kVariantLabelNameId) ||
                      Names->Exists(languageId, kVariantTooltipNameId) ||
                      Names->Exists(languageId, kVariantSampleNameId))) {
            ShowInputError(QStringLiteral("These fields already exists. Please provide a unique language id."));
            return;
        }
    }
    // Applies in both modes, so editing cannot empty all three texts. One text is enough, and
    // spaces count as text because nothing is trimmed.
    if (edLabel->text().isEmpty() && edTooltip->text().isEmpty() && edSample->text().isEmpty()) {
        ShowInputError(QStringLiteral("Please make sure at least one field is provided."));
        return;
    }
    accept();
}

TBasicEditForm::TBasicEditForm(QWidget *aParent) : TKVBaseForm(aParent, kParameterDialogFlags)
{
    setObjectName(QStringLiteral("BasicEditForm"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    edContent = CreateTextEdit(this, "edContent");
    fields->addRow(QStringLiteral("Content"), edContent);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kEditHelpContext);
    // There is nothing to check here, so OK accepts at once and an empty text is a valid result.
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(kParameterDialogWidth);
}

void TBasicEditForm::Initialize(const QString &aCaption, const QString &aText)
{
    setWindowTitle(aCaption);
    edContent->setText(aText);
    // With the old text selected, typing replaces it right away.
    edContent->selectAll();
}

QString TBasicEditForm::Text() const
{
    return edContent->text();
}

bool AskSubfamilyName(QWidget *aParent, const TNameInfoList &aNames, int &aLanguageId, QString &aContent)
{
    auto dialog = MakeForm<TAddFPSizeNameForm>(aParent);
    dialog->Names = &aNames;
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // OkClick refuses a negative ID before it accepts, so the value read here is a usable language
    // ID.
    aLanguageId = dialog->LanguageID();
    aContent = dialog->Content();
    return true;
}

bool AskFeatureParamName(QWidget *aParent, TFeatureParamType aType, const TOpenTypeFeatureList &aFeatures,
                         const TNameInfoList &aNames, TNamedText &aName)
{
    auto dialog = MakeForm<TAddFPStylisticSetNameForm>(aParent);
    dialog->Features = &aFeatures;
    dialog->Names = &aNames;
    dialog->FeatureParamType = aType;
    // Must come after the three assignments above: it reads Features and the type to fill the box
    // of sets or variants.
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    aName = {dialog->LanguageID(), dialog->NameID(), dialog->Content()};
    return true;
}

bool AskLabelTooltipSample(QWidget *aParent, const TNameInfoList &aNames, bool aEditMode,
                           TLabelTooltipSample &aEntry)
{
    auto dialog = MakeForm<TAddFPCVLTSForm>(aParent);
    dialog->Names = &aNames;
    dialog->fEditMode = aEditMode;
    dialog->Initialize();
    // Only edit mode shows the texts that came in. When adding, the fields start empty and
    // whatever aEntry held is overwritten on OK.
    if (aEditMode) {
        dialog->edLabel->setText(aEntry.Label);
        dialog->edTooltip->setText(aEntry.Tooltip);
        dialog->edSample->setText(aEntry.Sample);
    }
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // In edit mode the hidden box would answer -1, so the entry keeps the language it came with.
    if (!aEditMode)
        aEntry.LanguageID = dialog->LanguageID();
    aEntry.Label = dialog->edLabel->text();
    aEntry.Tooltip = dialog->edTooltip->text();
    aEntry.Sample = dialog->edSample->text();
    return true;
}

// aText is both the starting text and the result; after Cancel it still holds the starting text.
bool EditText(QWidget *aParent, const QString &aCaption, QString &aText)
{
    auto dialog = MakeForm<TBasicEditForm>(aParent);
    dialog->Initialize(aCaption, aText);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    aText = dialog->Text();
    return true;
}

} // namespace vt::otdesigner
