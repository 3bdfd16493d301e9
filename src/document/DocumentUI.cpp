#include "document/DocumentUI.h"

#include "framework/threading.progressthread.h"

#include <QThread>

namespace vt {

TDocumentUI::~TDocumentUI() = default;

bool TDocumentUI::ImportRasterImage(const QString &, TRasterTraceOptions &)
{
    return false;
}

TMsgDlgBtn TScriptedDocumentUI::Ask(const QString &aText, TMsgDlgButtons aButtons)
{
    fMessages.append(aText);
    if (!fAnswers.isEmpty())
        return fAnswers.takeFirst();
    for (TMsgDlgBtn safe : {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK})
        if (aButtons.Contains(safe))
            return safe;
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
    aThread.Start();
    // The worker hands its progress and its end to this thread and waits for
    // it; serving them at once keeps it from waiting on WaitFor's rhythm.
    while (!aThread.Finished()) {
        if (!CheckSynchronize())
            QThread::msleep(1);
    }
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

void TScriptedDocumentUI::ShowFontTest(const QString &aCaption, const QString &aFontName, bool aColorWarning)
{
    const TFontTestShown shown{aCaption, aFontName, aColorWarning};
    FontTests.append(shown);
    if (OnFontTest)
        OnFontTest(shown);
}

void TScriptedDocumentUI::ShowWebFontDemo(const TWebFontDemoRequest &aRequest)
{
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

void TScriptedDocumentUI::PrintText(const QString &aTitle, const QString &aText)
{
    PrintJobTitles.append(aTitle);
    PrintedTexts.append(aText);
}

bool TScriptedDocumentUI::ImportRasterImage(const QString &, TRasterTraceOptions &)
{
    fMessages.append(QStringLiteral("Import Raster Image"));
    return !fAnswers.isEmpty() && fAnswers.takeFirst() == TMsgDlgBtn::mbOK;
}

// --- Colour, anchor and feature-set commands ---

TMsgDlgBtn TDocumentUI::ShowWideWarning(const QString &, const QString &aMessage, TMsgDlgButtons aButtons,
                                        bool &)
{
    return Ask(aMessage, aButtons);
}

bool TScriptedDocumentUI::ChooseOpenFile(const TFileDialogRequest &aRequest, QString &aFileName)
{
    FileDialogs.append(aRequest);
    if (fFileNames.isEmpty())
        return false;
    aFileName = fFileNames.takeFirst();
    return true;
}

bool TScriptedDocumentUI::ChooseSaveFile(const TFileDialogRequest &aRequest, QString &aFileName)
{
    return ChooseOpenFile(aRequest, aFileName);
}

TMsgDlgBtn TScriptedDocumentUI::ShowWideWarning(const QString &aCaption, const QString &aMessage,
                                                TMsgDlgButtons aButtons, bool &aDontShowAgain)
{
    fMessages.append(aCaption);
    aDontShowAgain = WideWarningDontShowAgain;
    return Ask(aMessage, aButtons);
}

bool TScriptedDocumentUI::SelectColorGlyphMembers(TFontContainer &, TBaseLayerInstance &, QList<int> &aGlyphs)
{
    return OnSelectColorGlyphMembers && OnSelectColorGlyphMembers(aGlyphs);
}

bool TScriptedDocumentUI::AddAnchor(TOpenTypeFeatureSet &, TGlyphContainer &aGlyph, int aX, int aY, TFontMaster &,
                                    TAddAnchorResult &aResult)
{
    aResult.fX = aX;
    aResult.fY = aY;
    return OnAddAnchor && OnAddAnchor(aGlyph, aResult);
}

bool TScriptedDocumentUI::EditAnchor(int &aX, int &aY)
{
    return OnEditAnchor && OnEditAnchor(aX, aY);
}

bool TScriptedDocumentUI::ShowOpenTypeDesigner(TTrueTypeFontManager &, TOpenTypeFeatureSet &aFeatureSet,
                                               bool aStartAutoKern)
{
    return OnOpenTypeDesigner && OnOpenTypeDesigner(aFeatureSet, aStartAutoKern);
}

bool TScriptedDocumentUI::ShowAnchorManager(TOpenTypeFeatureSet &aFeatureSet)
{
    return OnAnchorManager && OnAnchorManager(aFeatureSet);
}

} // namespace vt
