// TWindowDocumentUI: the document user interface of the main window, shared
// by every document it shows and by its own file commands. Questions and
// messages are localized message boxes, long work runs under the modal
// progress dialog, file and folder choices are the toolkit's own dialogs
// (with the file-name field focused, so a typed path and Return answer them),
// and its settings are the document part of the application settings,
// refreshed before each document is made.
#pragma once

#include "document/DocumentUI.h"

class QWidget;

namespace vt::shell {

// Registers the texts of the dialogs below.
void RegisterWindowDocumentUISnippets();
// "<title> is not available yet.", for the commands whose dialog comes later.
QString NotAvailableText(const QString &aTitle);

// "Name (*.a;*.b)|*.a;*.b|..." as the file dialog's filters "Name (*.a *.b)".
QStringList FileDialogFilters(const QString &aFilter);

class TWindowDocumentUI : public TDocumentUI {
public:
    explicit TWindowDocumentUI(QWidget *aOwner) : fOwner(aOwner) {}

    TMsgDlgBtn Ask(const QString &aText, TMsgDlgButtons aButtons) override;
    void ShowMessage(const QString &aText) override;
    void ShowError(const QString &aText) override;
    void OpenUrl(const QString &aAddress) override;
    void RunProgress(TProgressThreadEx &aThread, const QString &aCaption, bool aOwned, TActionStatus &aStatus) override;
    bool SaveFile(const TSaveFileRequest &aRequest, QString &aFileName) override;
    bool OpenFile(const TOpenFileRequest &aRequest, QString &aFileName) override;
    bool OpenFiles(const TOpenFileRequest &aRequest, QStringList &aFileNames) override;
    TMsgDlgBtn ShowWideWarning(const QString &aCaption, const QString &aMessage, TMsgDlgButtons aButtons,
                               bool &aDontShowAgain) override;
    bool SelectFolder(const QString &aCaption, QString &aFolder) override;
    bool ShowInstalledFonts(QList<TInstalledFontChoice> &aFonts) override;
    // The glyph dialogs that come later say so.
    bool AddAnchor(TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY, TFontMaster &aMaster,
                   TAddAnchorResult &aResult) override;
    bool ShowAddCharacters(TFontContainer &aFont, int aCodepoint, QList<int> &aCodepoints) override;

protected:
    QWidget *Owner() const { return fOwner; }

private:
    // "<title> is not available yet."
    void NotAvailable(const QString &aTitle);

    QWidget *fOwner;
};

} // namespace vt::shell
