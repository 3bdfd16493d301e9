// The glyph and document dialogs the document controller asks for: the
// program's document interface forwards its questions here.
#pragma once

#include "document/DocumentUI.h"

class QWidget;

namespace vt::dialogs {

// Registers the texts of the dialogs below.
void RegisterGlyphDialogSnippets();

bool EditGlyphNames(QWidget *aOwner, TFontContainer &aFont, const TSelectedGlyphList &aSelection, bool aFreeEdit,
                    QList<int> &aGlyphs, QStringList &aNames);
bool ShowFontProperties(QWidget *aOwner, TFontContainer &aFont, const QString &aFileName,
                        TFontPropertiesResult &aResult);
bool ShowInsertGlyphs(QWidget *aOwner, TFontContainer &aFont, TInsertGlyphsChoice &aChoice);
bool EditFormula(QWidget *aOwner, QString &aFormula);
bool ShowUsedBy(QWidget *aOwner, TFontContainer &aFont, const QList<int> &aGlyphs, int &aNewSelectedGlyph);
// The glyph picker; true after OK with the chosen glyphs.
bool SelectGlyphMembers(QWidget *aOwner, TFontContainer &aFont, const TGlyphMemberRequest &aRequest,
                        QList<int> &aGlyphs);
bool EditTags(QWidget *aOwner, TTagSettings &aTags);
bool ShowPasteSpecial(QWidget *aOwner, TPasteSpecialOptions &aOptions);
// The sequences dialog on aSequences; aUI answers its file dialogs.
bool EditUVS(QWidget *aOwner, TDocumentUI &aUI, TFontContainer &aFont, TUniVarSequences &aSequences);

} // namespace vt::dialogs
