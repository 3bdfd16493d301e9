// The scripted answers of the dialogs that the glyph and selection commands
// open: each goes to its handler and is cancelled without one.
#include "document/DocumentUI.h"

namespace vt {

bool TScriptedDocumentUI::OpenFile(const TOpenFileRequest &aRequest, QString &aFileName)
{
    // Recorded before the handler is asked, so a cancelled request is listed too.
    OpenFileRequests.append(aRequest);
    return OnOpenFile && OnOpenFile(aRequest, aFileName);
}

bool TScriptedDocumentUI::EditGlyphNames(TFontContainer &, const TSelectedGlyphList &, bool aFreeEdit,
                                         QList<int> &aGlyphs, QStringList &aNames)
{
    // The handler sees neither the font nor the selection; it works on the glyph and name lists,
    // which stay as the caller filled them when no handler is set.
    return OnEditGlyphNames && OnEditGlyphNames(aFreeEdit, aGlyphs, aNames);
}

bool TScriptedDocumentUI::ShowAutoMetrics(TFontContainer &, TAutoMetricsChoice &aChoice)
{
    return OnAutoMetrics && OnAutoMetrics(aChoice);
}

bool TScriptedDocumentUI::ShowUsedBy(TFontContainer &, const QList<int> &aGlyphs, int &aNewSelectedGlyph)
{
    // On a false result without a handler, aNewSelectedGlyph keeps the caller's value.
    return OnUsedBy && OnUsedBy(aGlyphs, aNewSelectedGlyph);
}

bool TScriptedDocumentUI::ShowAddCharacters(TFontContainer &, int aCodepoint, QList<int> &aCodepoints)
{
    return OnAddCharacters && OnAddCharacters(aCodepoint, aCodepoints);
}

bool TScriptedDocumentUI::ShowInsertGlyphs(TFontContainer &, TInsertGlyphsChoice &aChoice)
{
    // The choice goes in with the caller's presets and comes back with whatever the handler
    // changed.
    return OnInsertGlyphs && OnInsertGlyphs(aChoice);
}

bool TScriptedDocumentUI::EditFormula(QString &aFormula)
{
    return OnEditFormula && OnEditFormula(aFormula);
}

bool TScriptedDocumentUI::SelectGlyphMembers(TFontContainer &, const TGlyphMemberRequest &aRequest,
                                             QList<int> &aGlyphs)
{
    // The request is kept as it was made, whether or not a handler then selects glyphs.
    GlyphMemberRequests.append(aRequest);
    return OnSelectGlyphMembers && OnSelectGlyphMembers(aRequest, aGlyphs);
}

} // namespace vt
