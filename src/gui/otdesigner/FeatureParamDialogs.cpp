#include "gui/otdesigner/FeatureParamDialogs.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

constexpr int kParameterHelpContext = 353;
constexpr int kEditHelpContext = 152;
constexpr int kLanguageDroppedDownRows = 16;
constexpr int kEnglishUnitedStates = 1033;

} // namespace

TAddFPSizeNameForm::TAddFPSizeNameForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AddFPSizeNameForm"));
    setWindowTitle(QStringLiteral("Add Subfamily Name"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    cbLanguageID = new QComboBox(this);
    cbLanguageID->setObjectName(QStringLiteral("cbLanguageID"));
    cbLanguageID->setEditable(true);
    cbLanguageID->setInsertPolicy(QComboBox::NoInsert);
    cbLanguageID->setMaxVisibleItems(kLanguageDroppedDownRows);
    edContent = new QLineEdit(this);
    edContent->setObjectName(QStringLiteral("edContent"));
    fields->addRow(QStringLiteral("Language ID:"), cbLanguageID);
    fields->addRow(QStringLiteral("Content:"), edContent);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kParameterHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &TAddFPSizeNameForm::OkClick);
    setMinimumWidth(360);
}

void TAddFPSizeNameForm::Initialize()
{
    cbLanguageID->clear();
    for (const TLocaleLanguageRecord &language : LocaleLanguages)
        cbLanguageID->addItem(QStringLiteral("%1 [%2]").arg(QString::fromLatin1(language.LCStr)).arg(language.LCID),
                              language.LCID);
    cbLanguageID->setCurrentIndex(cbLanguageID->findData(kEnglishUnitedStates));
}

int TAddFPSizeNameForm::LanguageID() const
{
    const int index = cbLanguageID->currentIndex();
    if (index >= 0 && cbLanguageID->currentText() == cbLanguageID->itemText(index))
        return cbLanguageID->itemData(index).toInt();
    bool ok = false;
    const int id = cbLanguageID->currentText().trimmed().toInt(&ok);
    return ok ? id : -1;
}

QString TAddFPSizeNameForm::Content() const
{
    return edContent->text();
}

void TAddFPSizeNameForm::OkClick()
{
    const int id = LanguageID();
    if (id < 0) {
        ShowInputError(QStringLiteral("Please provide a valid language id."));
        return;
    }
    if (Names && Names->Exists(id, 0)) {
        ShowInputError(QStringLiteral("This field already exists. Please provide a unique language id."));
        return;
    }
    accept();
}

TBasicEditForm::TBasicEditForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("BasicEditForm"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    edContent = new QLineEdit(this);
    edContent->setObjectName(QStringLiteral("edContent"));
    fields->addRow(QStringLiteral("Content"), edContent);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kEditHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(360);
}

void TBasicEditForm::Initialize(const QString &aCaption, const QString &aText)
{
    setWindowTitle(aCaption);
    edContent->setText(aText);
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
    aLanguageId = dialog->LanguageID();
    aContent = dialog->Content();
    return true;
}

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
