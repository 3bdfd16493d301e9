// TLocalizedEditForm: the dialog in which the user edits every language
// version of one name (of the font, an axis, an axis value or an instance):
// a list of (language, text) entries, the language picked from the Windows
// language table or typed as a number, the text in a line or, for long names,
// a memo that can be loaded from and saved to a text file. The dialog edits
// its own list; the caller applies it after OK when it differs.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QAction;

namespace vt {

struct TSnippetRec;
class TFontContainer;
// The dialog's refusal of OK; registered with the panel's texts.
extern const TSnippetRec SInvalidLanguages;
class TVarInstance;

class TLocalizedEditForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TLocalizedEditForm(QWidget *aParent);

    // Fills the language list, shows the entries with the default language
    // selected and lays the form out for SingleLine.
    void Initialize();
    // Refuses an entry without a valid language and a language used twice:
    // the export would drop or confuse such names.
    void accept() override;

    TSingleNameList SingleNameList;
    bool SingleLine = true;
    // Only used to show each value as it will be output.
    TFontContainer *FontContainer = nullptr;
    TVarInstance *VarInstance = nullptr;

    // The memo's text with every line break made CR LF.
    static QString FixedLineBreaks(const QString &aText);
    // A text file as the naming editors load it: its byte-order mark decides
    // the encoding, else UTF-8; nothing when the file cannot be opened.
    static std::optional<QString> ReadTextFile(const QString &aFileName);
    // A text as the naming editors save it: UTF-8 with a byte-order mark,
    // every line ended by CR LF.
    static void WriteTextFile(const QString &aFileName, const QString &aText);

    QTreeWidget &List() const { return *vstLocalizedNames; }
    void AddLocalizedValue();
    void DeleteLocalizedValues();
    // The memo's text from a file (its byte-order mark decides the encoding,
    // else UTF-8); saved as UTF-8 with a byte-order mark and CR LF.
    void LoadFromFile(const QString &aFileName);
    void SaveToFile(const QString &aFileName) const;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FillList();
    void RefreshRow(int aIndex);
    void SelectionChanged();
    void UpdateEnabledStates();
    void TrySelect(const TSingleName *aName);
    void LanguageEdited(const QString &aText);
    void ContentEdited(const QString &aText);
    void Load();
    void Save();

    QTreeWidget *vstLocalizedNames;
    QAction *acAdd;
    QAction *acDelete;
    QComboBox *cbLanguageID;
    QLineEdit *edContent;
    QPlainTextEdit *mmContent;
    QPushButton *btnFixLineBreaks;
    QPushButton *btnLoad;
    QPushButton *btnSave;
    QWidget *fMultiLineButtons;
    QLabel *fContentLabel;
    TSingleName *fSingleName = nullptr;
    int fUpdateUICount = 0;
};

} // namespace vt
