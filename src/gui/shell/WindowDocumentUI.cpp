/*
 * Turns requests from document code into modal dialogs and turns their outcomes back into return
 * values and out parameters. The integer a question box returns is mapped to one of the offered
 * buttons by ButtonOfResult. The open and save dialogs share PrepareFileDialog and FocusFileName,
 * and set their accept and file modes in between. A false return from the file and folder choices
 * leaves the caller's argument as it was. The glyph and font dialogs end in one message and false.
 */
#include "gui/shell/WindowDocumentUI.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/gui/filesystem.selectfolder.h"
#include "gui/shell/WideWarningForm.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QUrl>

namespace vt::shell {

namespace {

const TSnippetRec SNotAvailableYet{QStringLiteral("MainForm.NotAvailableYet"), QStringLiteral("%s is not available yet.")};

// Tries the offered buttons in enum order and returns the first whose modal result is aResult.
// When none matches, for instance after Escape in a box without a Cancel button, the answer is
// mbCancel, so a caller must expect mbCancel even if it did not offer it.
TMsgDlgBtn ButtonOfResult(int aResult, TMsgDlgButtons aButtons)
{
    for (int b = 0; b < kMsgDlgBtnCount; ++b)
        if (aButtons.Contains(TMsgDlgBtn(b)) && ModalResultOf(TMsgDlgBtn(b)) == aResult)
            return TMsgDlgBtn(b);
    return TMsgDlgBtn::mbCancel;
}

// The toolkit's own dialog rather than the desktop's, so that the file-name
// field has the focus when it opens, on every desktop alike.
void PrepareFileDialog(QFileDialog &aDialog, const QString &aTitle, const QString &aFilter, int aFilterIndex,
                       const QString &aInitialDir)
{
    // FocusFileName depends on this option too: the child it looks up belongs to Qt's own dialog
    // widgets.
    aDialog.setOption(QFileDialog::DontUseNativeDialog);
    aDialog.setWindowTitle(aTitle);
    const QStringList filters = FileDialogFilters(aFilter);
    aDialog.setNameFilters(filters);
    // The index counts from 1, so 2 picks filters.at(1). An index of 0 or past the end leaves the
    // dialog's own choice.
    if (aFilterIndex >= 1 && aFilterIndex <= filters.size())
        aDialog.selectNameFilter(filters.at(aFilterIndex - 1));
    if (!aInitialDir.isEmpty())
        aDialog.setDirectory(aInitialDir);
}

void FocusFileName(QFileDialog &aDialog)
{
    // The field is found by the object name Qt gives it internally. If a dialog has no such child,
    // the focus simply stays where Qt put it.
    if (auto *name = aDialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        name->setFocus();
        name->selectAll();
    }
}

} // namespace

void RegisterWindowDocumentUISnippets()
{
    for (const TSnippetRec *snippet : {&SNotAvailableYet, &SDontShowWarningAgain, &SSelectedFolderNotValid})
        RegisterSnippet(*snippet);
}

QStringList FileDialogFilters(const QString &aFilter)
{
    QStringList result;
    const QStringList parts = aFilter.split(QLatin1Char('|'));
    // Names and patterns alternate. "Fonts (*.ttf;*.otf)|*.ttf;*.otf|All|*.*" gives "Fonts (*.ttf
    // *.otf)" and "All (*)". The i + 1 bound drops a last name without patterns, and an empty
    // filter, which splits into one empty part, gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        // Cuts the closing parenthesis group, as the patterns are appended again below in Qt's
        // form. Searching from the end keeps earlier groups: "A (B) (*.x)" becomes "A (B)". With
        // open > 0 a name that starts with the group is not emptied.
        if (const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
            open > 0 && name.endsWith(QLatin1Char(')')))
            name.truncate(open);
        // "*.*" names every file, also those without an extension.
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        patterns.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
        // The two-argument arg fills both places in one pass, so a "%2" inside the name is not
        // replaced in turn.
        result.append(QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' '))));
    }
    return result;
}

TMsgDlgBtn TWindowDocumentUI::Ask(const QString &aText, TMsgDlgButtons aButtons)
{
    return ButtonOfResult(MessageDlgLocalized(aText, TMsgDlgType::mtConfirmation, aButtons), aButtons);
}

void TWindowDocumentUI::ShowMessage(const QString &aText)
{
    MessageDlgLocalized(aText, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void TWindowDocumentUI::ShowError(const QString &aText)
{
    MessageDlgLocalized(aText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TWindowDocumentUI::OpenUrl(const QString &aAddress)
{
    QDesktopServices::openUrl(QUrl(aAddress));
}

// The dialog keeps a failed worker's text on screen itself.
void TWindowDocumentUI::RunProgress(TProgressThreadEx &aThread, const QString &aCaption, bool aOwned,
                                    TActionStatus &aStatus)
{
    // Without aOwned the dialog gets no parent. The file dialogs below follow the same rule.
    ExecuteProgressDialog(aOwned ? fOwner : nullptr, &aThread, aCaption, aStatus);
}

bool TWindowDocumentUI::SaveFile(const TSaveFileRequest &aRequest, QString &aFileName)
{
    QFileDialog dialog(aRequest.fOwned ? fOwner : nullptr);
    PrepareFileDialog(dialog, aRequest.fTitle, aRequest.fFilter, 1, aRequest.fInitialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(aRequest.fDefaultExt);
    dialog.selectFile(aRequest.fFileName);
    // Comes after selectFile, so that the selection covers the suggested name and typing replaces
    // it.
    FocusFileName(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    aFileName = dialog.selectedFiles().first();
    return true;
}

bool TWindowDocumentUI::OpenFile(const TOpenFileRequest &aRequest, QString &aFileName)
{
    QStringList files;
    if (!OpenFiles(aRequest, files))
        return false;
    // OpenFiles returns true only with a non-empty list, which first() requires.
    aFileName = files.first();
    return true;
}

bool TWindowDocumentUI::OpenFiles(const TOpenFileRequest &aRequest, QStringList &aFileNames)
{
    QFileDialog dialog(aRequest.fOwned ? fOwner : nullptr);
    PrepareFileDialog(dialog, aRequest.fTitle, aRequest.fFilter, aRequest.fFilterIndex, aRequest.fInitialDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles lets the user pick several files. AnyFile takes a single name, which need not
    // exist.
    dialog.setFileMode(aRequest.fMustExist ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    FocusFileName(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    aFileNames = dialog.selectedFiles();
    return true;
}

TMsgDlgBtn TWindowDocumentUI::ShowWideWarning(const QString &aCaption, const QString &aMessage,
                                              TMsgDlgButtons aButtons, bool &aDontShowAgain)
{
    const bool yesNo = aButtons.Contains(TMsgDlgBtn::mbNo);
    // The shell:: prefix is needed: inside this method the plain name finds the member function,
    // which hides the free one.
    const TWideWarningResult result = shell::ShowWideWarning(fOwner, aCaption, aMessage, yesNo);
    aDontShowAgain = !result.ShowAgain;
    // The single button stands for whichever acknowledgement the caller offered.
    if (result.ModalResult == mrYes && !yesNo && !aButtons.Contains(TMsgDlgBtn::mbYes))
        return TMsgDlgBtn::mbOK;
    // With {mbYes, mbNo}, mrYes gives mbYes and mrNo gives mbNo, while mrCancel after Escape gives
    // mbCancel.
    return ButtonOfResult(result.ModalResult, aButtons);
}

bool TWindowDocumentUI::SelectFolder(const QString &aCaption, QString &aFolder)
{
    // Works on a copy, so the caller's folder changes only after a successful choice.
    QString folder = aFolder;
    if (!SelectExistingFolder(fOwner, folder, aCaption))
        return false;
    aFolder = folder;
    return true;
}

// Reports the missing dialog and returns false with the list untouched. AddAnchor and
// ShowAddCharacters treat their results the same way.
bool TWindowDocumentUI::ShowInstalledFonts(QList<TInstalledFontChoice> &)
{
    NotAvailable(QStringLiteral("Open Installed Fonts"));
    return false;
}

bool TWindowDocumentUI::AddAnchor(TOpenTypeFeatureSet &, TGlyphContainer &, int, int, TFontMaster &,
                                  TAddAnchorResult &)
{
    NotAvailable(QStringLiteral("Add Anchor"));
    return false;
}

bool TWindowDocumentUI::ShowAddCharacters(TFontContainer &, int, QList<int> &)
{
    NotAvailable(QStringLiteral("Insert Characters"));
    return false;
}

QString NotAvailableText(const QString &aTitle)
{
    return SnippetFormat(SNotAvailableYet, {aTitle});
}

void TWindowDocumentUI::NotAvailable(const QString &aTitle)
{
    // ShowMessage is virtual, so a derived class that overrides it receives this text as well.
    ShowMessage(NotAvailableText(aTitle));
}

} // namespace vt::shell
