// The scripted answers of the dialogs that the glyph and selection commands
// open: each goes to its handler and is cancelled without one.
#include "document/DocumentUI.h"

namespace vt {

bool TScriptedDocumentUI::OpenFile(const TOpenFileRequest &aRequest, QString &aFileName)
{
    OpenFileRequests.append(aRequest);
    return OnOpenFile && OnOpenFile(aRequest, aFileName);
}

bool TScriptedDocumentUI::EditGlyphNames(TFontContainer &, const TSelectedGlyphList &, bool aFreeEdit,
                                         QList<int> &aGlyphs, QStringList &aNames)
{
    return OnEditGlyphNames && OnEditGlyphNames(aFreeEdit, aGlyphs, aNames);
}

} // namespace vt
