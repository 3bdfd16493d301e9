// TAddCharactersForm ("Insert Characters"): every Unicode block laid end to
// end in a grid of sixteen columns, drawn with an installed font by glyph
// index (so characters beyond the Basic Multilingual Plane show too), a name
// and code-point search, and the list of characters and ranges to insert.
// OK refuses a list that would take the font past 65 535 glyphs.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/dialogs/EnumFonts.h"

#include <QHash>
#include <QRawFont>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTableView;
class QToolButton;

namespace vt {
class TFontContainer;
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

class TCharacterGridModel;

void RegisterAddCharactersSnippets();

class TAddCharactersForm : public TKVBaseForm {
    Q_OBJECT
public:
    TAddCharactersForm(QWidget *aOwner, TFontContainer &aFont, shell::TAppSettings &aSettings);
    ~TAddCharactersForm() override;

    void Initialize(int aCodepoint);
    // Parses the list; refuses errors, an empty list and too many glyphs.
    void accept() override;
    // The listed code points after OK, without duplicates.
    QList<int> Codepoints() const { return fCodepoints; }

    int SelectedCharacter() const { return FSelectedCharacter; }
    void SetSelectedCharacter(int aCodepoint);
    // Selects the code point and scrolls its row to the top; false when no
    // block holds it.
    bool GoToCodepoint(int aCodepoint);
    // The selected character into the list; aRange joins it with "-".
    void AddSelected(bool aRange);
    // A double click on the grid's character (Shift: as a range end).
    void CharacterDoubleClicked(bool aShift);
    void FindNext();
    // The first block of the next lower (-1) or higher (1) plane.
    void GoToPlane(int aDirection);

    QComboBox *cbFonts;
    QToolButton *btnBold;
    QToolButton *btnItalic;
    QComboBox *cbUnicodeBlocks;
    QToolButton *btnSort;
    QGroupBox *gbCharacters;
    QTableView *dgCharacters;
    QLabel *lblRows[10];
    QToolButton *btnPlane[2];
    QToolButton *btnBlock[2];
    QComboBox *cbPartOfCharacterName;
    QLineEdit *edIndex;
    QLabel *lblCharacterName;
    QPushButton *btnAdd;
    QLabel *imgPreview;
    QLineEdit *edAddCharacters;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FillBlocks();
    void ChooseDisplayFont();
    void UpdateBlockDisplay();
    void UpdatePreview();
    void ShowCharacterMenu(const QPoint &aGlobal);
    void CopyToClipboard();
    // The code point typed in the code-point field.
    void GoToTyped();
    void Finished();
    int CurrentBlock() const;

    TFontContainer &fFont;
    shell::TAppSettings &fSettings;
    TEnumFonts TheEnumFonts;
    std::unique_ptr<TCharacterGridModel> fModel;
    QList<int> fCodepoints;
    // The field each titled group's letter goes to.
    QHash<const QObject *, QWidget *> fGroupFields;
    int FSelectedCharacter = -1;
    int LastKnownCorrectSelectedCharacter = 0;
    int CurrentGlyphIndex = -1;
};

} // namespace vt::dialogs
