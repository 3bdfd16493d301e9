// TDocumentUI: what the document controller and its actions need of the
// user interface — the application settings, questions, messages and opening
// an address in the browser. The GUI implements it with real dialogs; tests
// and the developer tool use TScriptedDocumentUI, which answers from a queue
// and keeps every text it was shown. Dialogs that the controller needs later
// are added here as further virtual members, each with a scripted answer.
#pragma once

#include "document/AppSettings.h"
#include "document/RasterTraceOptions.h"
#include "framework/localization/LanguageManager.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vt {

class TDocumentUI {
public:
    virtual ~TDocumentUI();

    TAppSettings &Settings() { return fSettings; }
    const TAppSettings &Settings() const { return fSettings; }

    // A modal question with the given buttons; answers the button chosen.
    virtual TMsgDlgBtn Ask(const QString &aText, TMsgDlgButtons aButtons) = 0;
    // A modal message with an OK button.
    virtual void ShowMessage(const QString &aText) = 0;
    virtual void OpenUrl(const QString &aAddress) = 0;

    // Outline import: the "Import Raster Image" dialog for a file, seeded
    // with aOptions; false when the user cancels (so does a user interface
    // without the dialog).
    virtual bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions);

private:
    TAppSettings fSettings;
};

class TScriptedDocumentUI : public TDocumentUI {
public:
    // Answers are used in order. With none left a question is answered with
    // the first of No, Cancel and OK that it offers, else its first button:
    // a script that did not expect the question never confirms anything.
    void QueueAnswer(TMsgDlgBtn aAnswer) { fAnswers.append(aAnswer); }
    int PendingAnswers() const { return int(fAnswers.size()); }
    // Every question and message text, in order.
    const QStringList &Messages() const { return fMessages; }
    const QStringList &OpenedUrls() const { return fOpenedUrls; }

    TMsgDlgBtn Ask(const QString &aText, TMsgDlgButtons aButtons) override;
    void ShowMessage(const QString &aText) override;
    void OpenUrl(const QString &aAddress) override;

    // Records "Import Raster Image"; confirmed only by a queued mbOK.
    bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions) override;

private:
    QList<TMsgDlgBtn> fAnswers;
    QStringList fMessages;
    QStringList fOpenedUrls;
};

} // namespace vt
