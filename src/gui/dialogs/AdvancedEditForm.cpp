/*
 * Edits one text in two copies: the memo, which Qt keeps with LF line breaks, and fText, which
 * Text() returns with its line breaks intact. SetText fills both, typing copies the memo over
 * fText, and fixing line breaks changes fText alone. Reading, writing and fixing are left to
 * static functions of TLocalizedEditForm. After each change of fText the Fix Line Breaks button is
 * set again.
 */
#include "gui/dialogs/AdvancedEditForm.h"

#include "gui/dialogs/DialogButtons.h"
#include "gui/panels/LocalizedEditForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/WindowDocumentUI.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::dialogs {

TAdvancedEditForm::TAdvancedEditForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), Memo1(new QPlainTextEdit(this)), btnLoad(new QPushButton(QStringLiteral("&Load..."), this)),
      btnSave(new QPushButton(QStringLiteral("&Save..."), this)),
      btnFixLineBreaks(new QPushButton(QStringLiteral("Fix Line Breaks"), this)), fSettings(aSettings)
{
    setObjectName(QStringLiteral("AdvancedEditForm"));
    setWindowTitle(QStringLiteral("Edit Naming Field"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons instead of putting a tab character into the text.
    Memo1->setTabChangesFocus(true);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnFixLineBreaks->setObjectName(QStringLiteral("btnFixLineBreaks"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    auto *tools = new QHBoxLayout;
    for (QPushButton *button : {btnLoad, btnSave, btnFixLineBreaks})
        tools->addWidget(button);
    tools->addStretch(1);
    layout->addLayout(tools);
    QPushButton *ok = AddDialogButtons(*this, *layout, 287, QStringLiteral("OK"), QStringLiteral("Cancel")).OK;
    KeepDefaultButton(*this, *ok);
    connect(btnLoad, &QPushButton::clicked, this, [this] { Load(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnFixLineBreaks, &QPushButton::clicked, this, [this] { FixLineBreaks(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (fSetting)
            return;
        // From the first keystroke fText takes the memo's line breaks: a text set as "a\r\nb" and
        // continued with "c" becomes "a\nbc".
        fText = Memo1->toPlainText();
        UpdateFixLineBreaks();
    });
    resize(560, 380);
    Memo1->setFocus();
    UpdateFixLineBreaks();
}

void TAdvancedEditForm::SetText(const QString &aText)
{
    fSetting = true;
    Memo1->setPlainText(aText);
    fSetting = false;
    // Taken from aText and not read back from the memo, which would return "a\r\nb" as "a\nb".
    fText = aText;
    UpdateFixLineBreaks();
}

void TAdvancedEditForm::FixLineBreaks()
{
    // The memo is left alone, since it shows the same lines either way; its cursor and undo
    // history survive.
    fText = TLocalizedEditForm::FixedLineBreaks(fText);
    UpdateFixLineBreaks();
}

void TAdvancedEditForm::UpdateFixLineBreaks()
{
    // Runs the whole fix as a trial, on typing too, and enables the button only if the result
    // differs.
    btnFixLineBreaks->setEnabled(fText != TLocalizedEditForm::FixedLineBreaks(fText));
}

void TAdvancedEditForm::LoadFromFile(const QString &aFileName)
{
    // When no text comes back, the memo and fText stay as they were.
    if (const std::optional<QString> text = TLocalizedEditForm::ReadTextFile(aFileName))
        SetText(*text);
}

void TAdvancedEditForm::SaveToFile(const QString &aFileName) const
{
    TLocalizedEditForm::WriteTextFile(aFileName, Memo1->toPlainText());
}

void TAdvancedEditForm::Load()
{
    QFileDialog dialog(this, QString(), fSettings.OpenDialogInitialDirNamingField);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(shell::FileDialogFilters(Filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    // Stored before the file is read, so the folder is remembered even if the reading yields
    // nothing.
    fSettings.OpenDialogInitialDirNamingField = QFileInfo(file).absolutePath();
    LoadFromFile(file);
}

void TAdvancedEditForm::Save()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(shell::FileDialogFilters(Filter));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveToFile(dialog.selectedFiles().first());
}

} // namespace vt::dialogs
