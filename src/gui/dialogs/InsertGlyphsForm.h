// TFormInsertGlyphs ("Insert Glyphs"): the glyphs to add, either as names
// typed one or more per line (with ranges and name completion on Ctrl+Space
// or after a "."), or as a number of empty glyphs, and where to insert them.
// The number is held below what would take the font past 65 535 glyphs.
// The page, both insert positions and the ranges switch are stored on OK
// only.
#pragma once

#include "document/DocumentUI.h"
#include "framework/gui/Forms.KVBase.h"

class QCheckBox;
class QComboBox;
class QCompleter;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vt {
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

void RegisterInsertGlyphsSnippets();

class TFormInsertGlyphs : public TKVBaseForm {
    Q_OBJECT
public:
    TFormInsertGlyphs(QWidget *aOwner, TFontContainer &aFont, shell::TAppSettings &aSettings);

    void Initialize();
    // Stores the choices and fills aChoice; after OK.
    void Finalize(TInsertGlyphsChoice &aChoice);
    // By name, refuses a list that adds no glyph.
    void accept() override;
    // Tells how many of the names are new.
    void Validate();
    // Offers the completions of the word before the cursor.
    void ShowCompletion();

    QTabWidget *pcPages;
    QComboBox *cbNameInsert;
    QCheckBox *cbNameRanges;
    QToolButton *btnNameInsertGlyphsNamesCheck;
    QPlainTextEdit *mmGlyphNames;
    QComboBox *cbNumberInsert;
    QSpinBox *seNumberOfGlyphs;
    QCompleter *fCompleter;

protected:
    bool eventFilter(QObject *aObject, QEvent *aEvent) override;

private:
    int NewNameCount(bool aUpdateInput);
    QString WordBeforeCursor() const;
    // The list after the text changed while it is open.
    void UpdateCompletion();
    void PlaceCompletion();
    void InsertCompletion(const QString &aEntry);

    TFontContainer &fFont;
    shell::TAppSettings &fSettings;
};

} // namespace vt::dialogs
