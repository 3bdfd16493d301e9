#include "document/DocumentUI.h"

#include "document/RasterImageBudget.h"
#include "document/SelectedGlyphList.h"
#include "framework/threading.progressthread.h"

#include <QPdfWriter>

#include <QUrl>

namespace vt {

TDocumentUI::~TDocumentUI() = default;

bool TDocumentUI::ImportRasterImage(const QString &, TRasterTraceOptions &, QImage &)
{
    // Reports a cancelled import and leaves the options and image untouched.
    return false;
}

TMsgDlgBtn TScriptedDocumentUI::Ask(const QString &aText, TMsgDlgButtons aButtons)
{
    fMessages.append(aText);
    // A queued answer is returned as it is, without a check against the offered buttons.
    if (!fAnswers.isEmpty())
        return fAnswers.takeFirst();
    // With an empty queue the least committing button wins: Yes, No and Cancel give No, while OK
    // and Cancel give Cancel.
    for (TMsgDlgBtn safe : {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK})
        if (aButtons.Contains(safe))
            return safe;
    // Reached when none of the three is offered; the button with the lowest enum value is taken,
    // and an empty set falls through to OK.
    for (int b = 0; b < kMsgDlgBtnCount; ++b)
        if (aButtons.Contains(TMsgDlgBtn(b)))
            return TMsgDlgBtn(b);
    return TMsgDlgBtn::mbOK;
}

void TScriptedDocumentUI::ShowMessage(const QString &aText)
{
    fMessages.append(aText);
}

void TScriptedDocumentUI::OpenUrl(const QString &aAddress)
{
    fOpenedUrls.append(aAddress);
}

// --- Opening, saving, exporting, testing and the controller's dialogs ---

void TDocumentUI::RunProgress(TProgressThreadEx &aThread, const QString &, bool, TActionStatus &aStatus)
{
    // As the progress dialog does: the worker prepares on this thread first.
    aThread.Init();
    aThread.Start();
    // The worker hands its progress and its end to this thread and waits for
    // it; this thread wakes as soon as one is queued or the worker ends, also
    // when it ended just before the wait began, so it need not poll.
    while (!aThread.Finished()) {
        // A true result goes straight back to the Finished test; only a false one leads to the
        // wait, which is bounded so that the test is repeated regardless.
        if (!CheckSynchronize())
            WaitForSynchronizeRequest(100);
    }
    // The state and text are read only after the thread has been joined.
    aThread.WaitFor();
    switch (aThread.FinishedState()) {
    case TProgressThreadState::tfCompleted: aStatus.Success(); break;
    case TProgressThreadState::tfAbortedByUser: aStatus.Abort(); break;
    case TProgressThreadState::tfError:
        aStatus.Failed();
        ShowError(aThread.FinishedText());
        break;
    case TProgressThreadState::tfBusy: aStatus.Init(); break;
    }
}

void TDocumentUI::ShowWebFontDemo(const TWebFontDemoRequest &aRequest)
{
    // The page is a file path, so it is turned into a file URL before it is opened.
    OpenUrl(QUrl::fromLocalFile(aRequest.fPage).toString());
}

void TScriptedDocumentUI::ShowFontTest(const QString &aCaption, const QString &aFontName, bool aColorWarning)
{
    const TFontTestShown shown{aCaption, aFontName, aColorWarning};
    FontTests.append(shown);
    if (OnFontTest)
        OnFontTest(shown);
}

void TScriptedDocumentUI::ShowWebFontDemo(const TWebFontDemoRequest &aRequest)
{
    // Replaces the base behaviour: the request is recorded and no URL is opened.
    WebFontDemos.append(aRequest);
}

void TScriptedDocumentUI::ShowFontInstallWizard(TProjectHolder &)
{
    ++InstallWizards;
}

bool TScriptedDocumentUI::ShowFontProperties(TFontContainer &, const QString &, TFontPropertiesResult &aResult)
{
    return OnFontProperties && OnFontProperties(aResult);
}

bool TScriptedDocumentUI::EditTags(TTagSettings &aTags)
{
    return OnEditTags && OnEditTags(aTags);
}

bool TScriptedDocumentUI::EditUVS(TFontContainer &aFont, TUniVarSequences &aSequences)
{
    return OnEditUVS && OnEditUVS(aFont, aSequences);
}

void TScriptedDocumentUI::ShowValidationWizard(TTrueTypeFontManager &, const QString &aFileName)
{
    ValidationWizards.append(aFileName);
}

bool TScriptedDocumentUI::ShowPrintFont(bool aCanPrintSelection, TPrintFontChoice &aChoice)
{
    return OnPrintFont && OnPrintFont(aCanPrintSelection, aChoice);
}

bool TScriptedDocumentUI::ShowPrintGlyph(bool aCanPrintSelection, TPrintGlyphOptions &aOptions)
{
    return OnPrintGlyph && OnPrintGlyph(aCanPrintSelection, aOptions);
}

void TScriptedDocumentUI::PrintFontOverview(bool aPrintSelection, TFontContainer &,
                                            const TSelectedGlyphList &aSelection, const QString &aFileName)
{
    // Keeps the number of selected glyphs rather than the selection itself.
    OverviewsPrinted.append({aPrintSelection, aSelection.Count(), aFileName});
}

QPagedPaintDevice *TScriptedDocumentUI::BeginPrint(const QString &aJobTitle, int aDotsPerInch)
{
    PrintJobTitles.append(aJobTitle);
    PrintResolutions.append(aDotsPerInch);
    // Without a file there is no device, but the title and resolution are already recorded.
    if (PrinterFile.isEmpty())
        return nullptr;
    auto writer = std::make_shared<QPdfWriter>(PrinterFile);
    writer->setTitle(aJobTitle);
    // Zero or a negative value keeps the writer's default resolution.
    if (aDotsPerInch > 0)
        writer->setResolution(aDotsPerInch);
    // The caller gets a plain pointer, so this member keeps the writer alive until EndPrint or the
    // next BeginPrint.
    fPrinter = writer;
    return writer.get();
}

void TScriptedDocumentUI::EndPrint()
{
    ++EndedPrintJobs;
    // Painting must have ended by now, as this releases the device. The count above rises even
    // when BeginPrint returned null.
    fPrinter.reset();
}

bool TScriptedDocumentUI::ImportRasterImage(const QString &aFileName, TRasterTraceOptions &, QImage &aImage)
{
    fMessages.append(QStringLiteral("Import Raster Image"));
    // Uses up one queued answer even when it is not OK. An empty queue cancels here, whereas Ask
    // would fall back to a default button.
    if (fAnswers.isEmpty() || fAnswers.takeFirst() != TMsgDlgBtn::mbOK)
        return false;
    aImage = ReadRasterImage(aFileName);
    return true;
}

// --- Clipboard ---
bool TScriptedDocumentUI::ShowPasteSpecial(bool aVariable, TPasteSpecialOptions &aOptions)
{
    fMessages.append(QStringLiteral("Paste Special"));
    return OnPasteSpecial && OnPasteSpecial(aVariable, aOptions);
}
// --- end of the clipboard block ---

} // namespace vt
