// TUVSForm ("Unicode Variation Sequences") lists a copy of the font's
// sequences, each glyph drawn small before its index, and adds, modifies,
// deletes, clears, loads and saves them;
// TAddUVSForm ("Add Unicode Variation Sequence") edits one sequence and
// refuses a base cmap format 14 cannot hold, a selector that is no variation
// selector, an unknown glyph and a duplicate pair, focusing the field at
// fault with its text selected.
#pragma once

#include "document/DocumentUI.h"
#include "document/UniVarSequences.h"
#include "framework/gui/Forms.KVBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vt {
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

void RegisterUVSSnippets();

class TAddUVSForm : public TKVBaseForm {
    Q_OBJECT
public:
    // aSequence: the index of the sequence modified, -1 when adding.
    TAddUVSForm(QWidget *aOwner, TFontContainer &aFont, const TUniVarSequences &aSequences, int aSequence);
    // Checks the fields; closes with OK only when they make a sound sequence.
    void accept() override;
    // After OK.
    TUniVarSequence Sequence() const { return fResult; }

    QLineEdit *edBase;
    QLineEdit *edSelector;
    QLineEdit *edGlyphName;

private:
    void Refuse(const QString &aText, QLineEdit &aField);

    TFontContainer &fFont;
    const TUniVarSequences &fSequences;
    int fSequence;
    TUniVarSequence fResult;
};

class TUVSForm : public TKVBaseForm {
    Q_OBJECT
public:
    TUVSForm(QWidget *aOwner, TFontContainer &aFont, shell::TAppSettings &aSettings);

    // The list the dialog edits; the caller assigns the font's copy to it
    // before Initialize and reads it after OK.
    TUniVarSequences &UniVarSequences() { return fUniVarSequences; }
    void Initialize();
    void Finalize() {}

    void Add();
    void Modify();
    void Delete();
    void Clear();
    void Load();
    void Save();

    // The file dialogs; the window's, so that their file-name field has the
    // focus.
    std::function<bool(const TOpenFileRequest &, QString &)> OnOpenFile;
    std::function<bool(const TSaveFileRequest &, QString &)> OnSaveFile;
    // Runs the add dialog; the window's modal loop by default.
    std::function<bool(TAddUVSForm &)> OnRunAddForm;

    QTreeWidget *vstGlyphNames;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnLoad;
    QPushButton *btnSave;
    QPushButton *btnClear;
    QLabel *lblInfo;

private:
    void FillList();
    void UpdateButtons();
    void UpdateInfo();
    QList<int> SelectedRows() const;
    bool RunAddForm(int aSequence, TUniVarSequence &aResult);
    // Rebuilds the list of the sequences aKeep keeps, each as aKeep leaves it.
    void ReplaceSequences(const std::function<bool(int, TUniVarSequence &)> &aKeep);

    TFontContainer &fFontContainer;
    shell::TAppSettings &fSettings;
    TUniVarSequences fUniVarSequences;
    QString fFileName;
};

} // namespace vt::dialogs
