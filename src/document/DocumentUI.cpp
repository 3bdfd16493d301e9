#include "document/DocumentUI.h"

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

bool TScriptedDocumentUI::ImportRasterImage(const QString &, TRasterTraceOptions &)
{
    fMessages.append(QStringLiteral("Import Raster Image"));
    return !fAnswers.isEmpty() && fAnswers.takeFirst() == TMsgDlgBtn::mbOK;
}

} // namespace vt
