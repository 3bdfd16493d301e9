// TGlyphNameForm: renames many glyphs at once, either by editing one name per
// line ("Edit Glyph Names") or by find and replace, plain or with regular
// expressions ("Find and Replace Glyph Names"). The list shows every glyph in
// scope with its current and its new name, updated as the user types. OK is
// refused while a changed name is empty, holds a double quotation mark or
// equals another glyph's name after the renames: such names would corrupt the
// post and CFF name tables written from them.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QRegularExpression>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace vt {
class TFontContainer;
class TSelectedGlyphList;
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

void RegisterGlyphNameSnippets();

// One history of an editable box: aText moved to (or put at) the top of the
// newline-separated aHistory, which keeps at most 15 entries.
QString PushGlyphNameHistory(const QString &aHistory, const QString &aText);

class TGlyphNameForm : public TKVBaseForm {
    Q_OBJECT
public:
    TGlyphNameForm(QWidget *aOwner, shell::TAppSettings &aSettings);

    void Initialize(TFontContainer &aFontContainer, const TSelectedGlyphList &aGlyphList, bool aUseFreeText);
    // The glyphs whose name changes, in list order, and their new names.
    void GetNewGlyphNames(QList<int> &aGlyphList, QStringList &aNames) const;
    // Stores the histories and options; after OK.
    void Finalize();
    // Refuses names the font cannot keep, else closes with OK.
    void accept() override;

    // The pattern menu's item aItem appended to the search text.
    void AppendPattern(int aItem);
    QString NewName(int aRow) const;
    int RowCount() const;

    QGroupBox *pnlSearchReplace;
    QComboBox *cbSearchText;
    QComboBox *cbReplaceText;
    QCheckBox *cbSearchCaseSensitive;
    QCheckBox *cbRegularExpression;
    QToolButton *btnAddRE;
    QRadioButton *rbScopeGlobal;
    QRadioButton *rbScopeSelected;
    QWidget *pnlEdit;
    QLabel *lblInstructions;
    QPlainTextEdit *mmFreeText;
    QTreeWidget *vstGlyphNames;
    QLabel *lblInfo;
    QPushButton *btnOk;

private:
    void FillList();
    void ComputeNewNames();
    QString NameOfRow(int aRow) const;
    // The refusal text of a changed row's new name; empty when it is sound.
    QString Refusal(int aRow, const QHash<QString, QList<int>> &aFinalOwners) const;
    // Every name after the renames and the glyphs that would carry it.
    QHash<QString, QList<int>> FinalNameOwners() const;

    shell::TAppSettings &fSettings;
    TFontContainer *fFontContainer = nullptr;
    const TSelectedGlyphList *fSelectedGlyphList = nullptr;
    bool fUseFreeText = false;
    QRegularExpression fRegex;
    bool fUpdating = false;
    QList<int> fGlyphs;
    QStringList fNewNames;
};

} // namespace vt::dialogs
