// The document's user interface for the colour, anchor and feature-set
// commands: the wide warning's fallback and the scripted answers.
#include "document/DocumentUI.h"

namespace vt {

// The fallback drops the caption and leaves the don't-show-again flag as the caller set it.
TMsgDlgBtn TDocumentUI::ShowWideWarning(const QString &, const QString &aMessage, TMsgDlgButtons aButtons,
                                        bool &)
{
    return Ask(aMessage, aButtons);
}

bool TScriptedDocumentUI::SaveFile(const TSaveFileRequest &aRequest, QString &aFileName)
{
    SaveFileRequests.append(aRequest);
    return OnSaveFile && OnSaveFile(aRequest, aFileName);
}

TMsgDlgBtn TScriptedDocumentUI::ShowWideWarning(const QString &aCaption, const QString &aMessage,
                                                TMsgDlgButtons aButtons, bool &aDontShowAgain)
{
    // Ask appends the message as well, so one warning leaves two entries in fMessages: the
    // caption, then the text.
    fMessages.append(aCaption);
    // Set before the answer is known, so the flag applies whichever button is returned.
    aDontShowAgain = WideWarningDontShowAgain;
    return Ask(aMessage, aButtons);
}

bool TScriptedDocumentUI::SelectColorGlyphMembers(TFontContainer &, TBaseLayerInstance &, QList<int> &aGlyphs)
{
    // An unset handler stops the expression before the call, giving false with aGlyphs unchanged.
    return OnSelectColorGlyphMembers && OnSelectColorGlyphMembers(aGlyphs);
}

bool TScriptedDocumentUI::AddAnchor(TOpenTypeFeatureSet &, TGlyphContainer &aGlyph, int aX, int aY, TFontMaster &,
                                    TAddAnchorResult &aResult)
{
    // The clicked position is filled in beforehand, so a handler may accept it as it is or
    // overwrite it.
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
    // Only the feature set and the auto-kern flag reach the handler; the font manager is not
    // passed on.
    return OnOpenTypeDesigner && OnOpenTypeDesigner(aFeatureSet, aStartAutoKern);
}

bool TScriptedDocumentUI::ShowAnchorManager(TOpenTypeFeatureSet &aFeatureSet)
{
    return OnAnchorManager && OnAnchorManager(aFeatureSet);
}

} // namespace vt
