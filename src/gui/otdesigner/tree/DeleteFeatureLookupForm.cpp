/*
 * Asks for one of up to three ways to delete and turns the checked radio button into a choice
 * number. The constructor leaves the option group empty, so Initialize must run before the dialog
 * is shown; AskDeleteFeatureLookup does this in the right order. The flag that drops the first
 * option is also kept for Choice, which adds 1 to make up for the missing entry. The two message
 * functions at the end work without the form.
 */
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"

#include "framework/gui/Dialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

TDeleteFeatureLookupForm::TDeleteFeatureLookupForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DeleteFeatureLookupForm"));
    auto *layout = new QVBoxLayout(this);
    rgOptions = new QGroupBox(QStringLiteral("Options"), this);
    rgOptions->setObjectName(QStringLiteral("rgOptions"));
    // The group box owns this layout, and Initialize reaches it again through layout().
    new QVBoxLayout(rgOptions);
    layout->addWidget(rgOptions);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter accepts the preselected option.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

void TDeleteFeatureLookupForm::Initialize(TDeleteConfirmationType aType, bool aNoSingleRefDelete)
{
    // Deleting the buttons also takes them out of the group's layout, so a second call replaces
    // the options instead of adding to them. The list is cleared because its pointers are then
    // dangling.
    qDeleteAll(fOptions);
    fOptions.clear();
    fNoSingleRefDelete = aNoSingleRefDelete;
    QStringList texts;
    if (aType == dctLookup) {
        setWindowTitle(QStringLiteral("How to delete lookup?"));
        texts << QStringLiteral("Delete reference from feature")
              << QStringLiteral("Delete reference from all features and lookups (Note: this will also remove all "
                                "Chained Context subtables referencing this lookup!)")
              << QStringLiteral("Delete lookup (Note: this will also remove all Chained Context subtables "
                                "referencing this lookup!)");
    } else {
        setWindowTitle(QStringLiteral("How to delete feature?"));
        texts << QStringLiteral("Delete reference from language") << QStringLiteral("Delete reference from all languages")
              << QStringLiteral("Delete feature");
    }
    // Both text lists start with the single reference. Without it, position 0 means choice 1 and
    // position 1 means choice 2.
    if (aNoSingleRefDelete)
        texts.removeFirst();
    rgOptions->setTitle(windowTitle());
    for (const QString &text : texts) {
        auto *option = new QRadioButton(text, rgOptions);
        // Object names count visible positions, not choices: with the first text dropped,
        // rgOptions0 is the button for all references.
        option->setObjectName(QStringLiteral("rgOptions%1").arg(fOptions.size()));
        rgOptions->layout()->addWidget(option);
        fOptions << option;
    }
    // The first choice, or the full delete when the first one is left out.
    QRadioButton *preselected = fOptions.value(aNoSingleRefDelete ? 1 : 0);
    preselected->setChecked(true);
    preselected->setFocus();
}

QStringList TDeleteFeatureLookupForm::Options() const
{
    QStringList texts;
    for (const QRadioButton *option : fOptions)
        texts << option->text();
    return texts;
}

// Gives the position among the shown buttons; callers wanting the meaning use Choice, which
// corrects for a dropped first option.
int TDeleteFeatureLookupForm::ItemIndex() const
{
    for (int i = 0; i < fOptions.size(); ++i)
        if (fOptions[i]->isChecked())
            return i;
    return -1;
}

int AskDeleteFeatureLookup(QWidget *aParent, TDeleteConfirmationType aType, bool aNoSingleRefDelete)
{
    auto form = MakeForm<TDeleteFeatureLookupForm>(aParent);
    form->Initialize(aType, aNoSingleRefDelete);
    // Every result but Accepted counts as cancelled, and the checked option is then ignored.
    if (form->exec() != QDialog::Accepted)
        return -1;
    return form->Choice();
}

bool ConfirmDeletion(QWidget *, const QString &aText)
{
    // The parent argument is unused, and any answer other than Yes counts as a refusal.
    return MessageDlgLocalized(aText, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

void ShowInputError(const QString &aText)
{
    MessageDlgLocalized(aText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

} // namespace vt::otdesigner
