// TCodeEditorForm: the modal window in which the user edits the OpenType
// designer's layout features as feature code (OTLFD, FEA or VOLT) and
// compiles them against the designer's working copy. It opens on one lookup
// (LookupOutput then takes its place), on the whole set (FeatureSetOutput is
// merged into the copy) or on an imported code file (FeatureSetOutput
// replaces the copy's content). Compiles run on the compile thread under the
// progress dialog; OK compiles once more and keeps the window open while the
// code does not compile. OK on the text the editor opened the copy or lookup
// with hands nothing back, so the caller changes nothing.
#pragma once

#include "featurecode/otlf.compiler.options.h"
#include "framework/gui/Forms.KVBase.h"
#include "gui/otdesigner/codeeditor/OpenTypeFeatureEditorSettings.h"

#include "document/CompilerMessageLevel.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class QToolBar;
class QsciScintilla;

namespace vt {

class TAbstractFeatureSetLookup;
class TFeatureCodeLexer;
class TLineColItem;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;

namespace shell {
class TAppSettings;
}

// The help topic of the editor's "&Help".
inline constexpr int kCodeEditorHelpContext = 306;

class TCodeEditorForm : public TKVBaseForm {
    Q_OBJECT
public:
    TCodeEditorForm(QWidget *aOwner, TTrueTypeFontManager &aFontManager, TOpenTypeFeatureSet &aFeatureSet,
                    shell::TAppSettings &aSettings);
    ~TCodeEditorForm() override;

    // Before Initialize: a code file to import, or one lookup to edit.
    const QString &Filename() const { return fFilename; }
    void SetFilename(const QString &aValue) { fFilename = aValue; }
    TAbstractFeatureSetLookup *ActiveLookup() const { return fActiveLookup; }
    void SetActiveLookup(TAbstractFeatureSetLookup *aValue) { fActiveLookup = aValue; }

    void Initialize();
    void Finalize() {}
    void PrepareScreenshot(int aIndex);

    // The lookup of the last successful lookup compile; it lies in the
    // working copy's lookup list. Taking it makes it the caller's.
    TAbstractFeatureSetLookup *LookupOutput() const { return fLookupOutput; }
    TAbstractFeatureSetLookup *TakeLookupOutput();
    // The set of the last successful script compile, owned by the editor.
    TOpenTypeFeatureSet *FeatureSetOutput() const { return fFeatureSetOutput.get(); }

    TOpenTypeCompilerType CompilerType() const { return fCompilerType; }
    int TextSize() const;
    void SetTextSize(int aValue);
    const TOpenTypeFeatureEditorSettings &CodeSettings() const { return fCodeSettings; }
    // Settings opens the designer's settings dialog on its code editor page:
    // true after OK, with aSettings holding what the dialog stored. That
    // dialog lives above the editor, so the designer sets this; without it
    // Settings is disabled.
    using TEditCodeSettings = std::function<bool(QWidget &aOwner, TOpenTypeFeatureEditorSettings &aSettings)>;
    void SetOnEditSettings(TEditCodeSettings aEdit);
    QsciScintilla *Editor() const { return mmoSource; }
    // The tool bars, in their order; they wrap into rows.
    const QList<QToolBar *> &ToolBars() const { return fToolBars; }

    // The compile and the syntax check of the lookup or of the script; true
    // when it succeeded.
    bool Compile();
    bool SyntaxCheck();
    // Moves the caret to a 1-based line and column and centres its line.
    void GoToPosition(int aLine, int aCol);
    void ShowSearch(bool aReplace);
    // Find Next / Find Previous.
    void SearchAgain(bool aBackwards);
    // The completion list at the caret (Ctrl+Space).
    void ShowCompletion();
    QStringList CompletionItems() const { return fCompletionItems; }

    void done(int aResult) override;

protected:
    void showEvent(QShowEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void CreateControls();
    void CreateActions();
    QAction *MakeAction(const char *aName, const QString &aText, const QKeySequence &aShortcut);
    void ConfigureEditor();
    void LoadText();
    // The text is the one the editor opened with (or last regenerated), for
    // the copy or a lookup of it.
    bool Unedited() const;
    void SyntaxChanged(int aIndex);
    bool RunCompile(bool aSyntaxCheck);
    void CompilerMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol);
    void OutputDoubleClicked(QListWidgetItem *aItem);
    void ApplySettings();
    void ChangeTextSize(int aDelta);
    void FillCompletionList();
    void CompletionChosen(int aId, const QString &aText);
    void RunSearch(bool aBackwards, bool aReplace);
    QString SearchTextAtCaret() const;
    void UpdateStatus();
    void CopyOutput();
    void ShowCodeMenu(const QPoint &aPos);
    void ShowOutputMenu(const QPoint &aPos);
    TFeatureCodeLexer *LexerOf(TOpenTypeCompilerType aType) const;
    // The text's selection, caret and anchor in UTF-16 units of aText.
    void SelectionOf(const QString &aText, int &aStart, int &aEnd) const;
    void SelectRange(const QString &aText, int aAnchor, int aCaret);

    TTrueTypeFontManager &fFontManager;
    TOpenTypeFeatureSet &fFeatureSet;
    shell::TAppSettings &fSettings;
    QString fFilename;
    TOpenTypeCompilerType fCompilerType = dcFEA;
    TAbstractFeatureSetLookup *fActiveLookup = nullptr;
    QString fActiveScript;
    QString fOpenedText;
    TAbstractFeatureSetLookup *fLookupOutput = nullptr;
    std::unique_ptr<TOpenTypeFeatureSet> fFeatureSetOutput;
    TOpenTypeFeatureEditorSettings fCodeSettings;
    TEditCodeSettings fOnEditSettings;
    bool fSearchFromCaret = false;
    std::vector<std::unique_ptr<TLineColItem>> fLineColItems;
    std::array<TFeatureCodeLexer *, 3> fLexers{};
    bool fAutoJumpToFirstError = false;
    QStringList fCompletionItems;
    QHash<QString, QString> fCompletionInserts; // list text -> inserted text
    int fCompletionPrefixLength = 0;

    QList<QToolBar *> fToolBars;
    QToolBar *tbMain = nullptr;
    QComboBox *cbCompilerSyntax = nullptr;
    QCheckBox *cbVOLTUseGlyphIDs = nullptr;
    QsciScintilla *mmoSource = nullptr;
    QLabel *sbp1 = nullptr;
    QGroupBox *gbOutput = nullptr;
    QListWidget *lbOutput = nullptr;
    QTimer *Timer1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QAction *acCodeCompile = nullptr;
    QAction *acCodeSyntaxCheck = nullptr;
    QAction *acCodeCut = nullptr;
    QAction *acCodeCopy = nullptr;
    QAction *acCodePaste = nullptr;
    QAction *acCodeDelete = nullptr;
    QAction *acCodeUndo = nullptr;
    QAction *acCodeSearch = nullptr;
    QAction *acCodeSearchNext = nullptr;
    QAction *acCodeSearchPrev = nullptr;
    QAction *acCodeSearchReplace = nullptr;
    QAction *acCodeIgnoreUnknownGlyphs = nullptr;
    QAction *acCodeCaseSensitive = nullptr;
    QAction *acSettings = nullptr;
};

} // namespace vt
