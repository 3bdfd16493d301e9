#include "gui/otdesigner/codeeditor/CodeEditorForm.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/utils.loop.h"
#include "featurecode/compiler.output.h"
#include "featurecode/compiler.thread.h"
#include "featurecode/decompiler.h"
#include "framework/ValueFormat.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/HelpContext.h"
#include "framework/utils.streams.h"
#include "gui/otdesigner/codeeditor/CodeSearch.h"
#include "gui/otdesigner/codeeditor/FeatureCodeLexers.h"
#include "gui/otdesigner/codeeditor/TextSearchDialogs.h"
#include "gui/otdesigner/codeeditor/ToolBarRows.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFormPosition.h"
#include "gui/shell/WindowDocumentUI.h"
#include "gui/shell/gui.scaling.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vt {

namespace {

constexpr char kPositionKey[] = "Software/Karvello/Veltrane/15.0/Position/OTLCE";
// Scintilla wants user list numbers above zero; CompletionChosen ignores activations that carry
// another number.
constexpr int kCompletionListId = 1;

const QString kCaption = QStringLiteral("OpenType Layout Feature Code Editor");
const QString kSwitchQuestion = QStringLiteral(
    "When you switch to another syntax, that code will be regenerated from the visual OpenType layout features. Any "
    "changes in the code editor will be lost. Do you want to continue?");
const QString kFailedToCompile = QStringLiteral("Failed to compile the code. See the output for more information.");
const QString kNotFound = QStringLiteral("Search string '%1' not found.");

// Indexed by TOpenTypeCompilerType, as are the syntax combo and fLexers. The three must keep the
// same order.
const char *const kLanguageNames[] = {"OTLFD", "FEA", "VOLT"};

// Guards the casts and array look-ups made with a compiler type, since the value may come from the
// stored settings.
bool IsLanguage(int aValue)
{
    return aValue >= dcOTLFD && aValue <= dcVOLT;
}

// QScintilla counts in UTF-8 bytes; the editor's own code in UTF-16 units.
int BytesOf(const QString &aText, int aOffset)
{
    // In "é=" offset 1 gives 2 bytes, because é takes two bytes in UTF-8.
    return int(QStringView(aText).left(aOffset).toUtf8().size());
}

// The reverse of BytesOf: byte 2 of "é=" gives offset 1. A position outside the text is clamped to
// its start or end.
int OffsetOf(const QByteArray &aUtf8, int aBytes)
{
    return int(QString::fromUtf8(aUtf8.constData(), std::clamp(aBytes, 0, int(aUtf8.size()))).size());
}

// The control draws a line number this many pixels from the gutter's edge.
constexpr int kLineNumberPadding = 3;

int LineNumberGutterWidth(QsciScintilla &aEditor)
{
    // The style's own font is measured, so the result holds only until the margin font changes. If
    // five digits take 40 pixels, the gutter gets 40 + 2 * 3 = 46.
    const int digits = int(aEditor.SendScintilla(QsciScintilla::SCI_TEXTWIDTH, QsciScintilla::STYLE_LINENUMBER,
                                                 "99999"));
    return digits + 2 * kLineNumberPadding;
}

} // namespace

TCodeEditorForm::TCodeEditorForm(QWidget *aOwner, TTrueTypeFontManager &aFontManager, TOpenTypeFeatureSet &aFeatureSet,
                                 shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint),
      fFontManager(aFontManager), fFeatureSet(aFeatureSet), fSettings(aSettings)
{
    setObjectName(QStringLiteral("CodeEditorForm"));
    setWindowTitle(kCaption);
    resize(900, 640);
    // Order of TOpenTypeCompilerType, since LexerOf indexes by it. The form is the parent and
    // deletes the lexers.
    fLexers = {new TSynOTLFDSyn(this), new TSynFEASyn(this), new TSynVoltSyn(this)};
    CreateControls();
    gui::scaling::ApplyDialogFontAndColor(this, 0);
    // Without a restored position the window is centred on its owner. An owner of 1920 x 1080 at
    // the origin has its centre at (959, 539); minus (449, 319) for a window of 900 x 640, that
    // gives (510, 220).
    if (!shell::RestoreMainFormPosition(*this, QString::fromLatin1(kPositionKey), true) && aOwner)
        move(aOwner->geometry().center() - rect().center());
}

// The language last used goes back to the settings, where Initialize of the next editor finds it.
TCodeEditorForm::~TCodeEditorForm()
{
    shell::StoreMainFormPosition(*this, QString::fromLatin1(kPositionKey), true);
    // A compiled lookup nobody took would stay in the working copy unused.
    if (fLookupOutput)
        fFeatureSet.DeleteLookup(fLookupOutput);
    fSettings.OpenTypeCompilerType = fCompilerType;
}

// Adding the action to the window itself makes its shortcut work without a button or menu entry.
// Compile depends on this: it is on none of the bars or context menus, so Ctrl+F9 would be dead
// otherwise.
QAction *TCodeEditorForm::MakeAction(const char *aName, const QString &aText, const QKeySequence &aShortcut)
{
    auto *action = new QAction(aText, this);
    action->setObjectName(QString::fromLatin1(aName));
    action->setShortcut(aShortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void TCodeEditorForm::CreateActions()
{
    acCodeCompile = MakeAction("acCodeCompile", QStringLiteral("&Compile"), QKeySequence(Qt::CTRL | Qt::Key_F9));
    acCodeSyntaxCheck = MakeAction("acCodeSyntaxCheck", QStringLiteral("&Syntax Check"), QKeySequence(Qt::Key_F9));
    acCodeCut = MakeAction("acCodeCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    acCodeCopy = MakeAction("acCodeCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    acCodePaste = MakeAction("acCodePaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    acCodeDelete = MakeAction("acCodeDelete", QStringLiteral("&Delete"), QKeySequence());
    acCodeUndo = MakeAction("acCodeUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    acCodeSearch = MakeAction("acCodeSearch", QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    acCodeSearchNext = MakeAction("acCodeSearchNext", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));
    acCodeSearchPrev =
        MakeAction("acCodeSearchPrev", QStringLiteral("Find &Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    acCodeSearchReplace =
        MakeAction("acCodeSearchReplace", QStringLiteral("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    acCodeIgnoreUnknownGlyphs =
        MakeAction("acCodeIgnoreUnknownGlyphs", QStringLiteral("Ignore Unknown Glyphs"), QKeySequence());
    // The two checkable options have no handler; RunCompile reads their state when a compile
    // starts, so toggling one affects the next run only.
    acCodeIgnoreUnknownGlyphs->setCheckable(true);
    acCodeCaseSensitive = MakeAction("acCodeCaseSensitive", QStringLiteral("Case Sensitive"), QKeySequence());
    acCodeCaseSensitive->setCheckable(true);
    acCodeCaseSensitive->setToolTip(QStringLiteral("Treat groups in VOLT case sensitive"));
    acSettings = MakeAction("acSettings", QStringLiteral("&Settings"), QKeySequence());
    // Stays disabled until SetOnEditSettings supplies something to run.
    acSettings->setEnabled(false);

    connect(acCodeCompile, &QAction::triggered, this, [this] { Compile(); });
    connect(acCodeSyntaxCheck, &QAction::triggered, this, [this] { SyntaxCheck(); });
    connect(acCodeCut, &QAction::triggered, this, [this] { mmoSource->cut(); });
    connect(acCodeCopy, &QAction::triggered, this, [this] { mmoSource->copy(); });
    connect(acCodePaste, &QAction::triggered, this, [this] { mmoSource->paste(); });
    connect(acCodeDelete, &QAction::triggered, this, [this] { mmoSource->removeSelectedText(); });
    connect(acCodeUndo, &QAction::triggered, this, [this] { mmoSource->undo(); });
    connect(acCodeSearch, &QAction::triggered, this, [this] { ShowSearch(false); });
    connect(acCodeSearchReplace, &QAction::triggered, this, [this] { ShowSearch(true); });
    connect(acCodeSearchNext, &QAction::triggered, this, [this] { SearchAgain(false); });
    connect(acCodeSearchPrev, &QAction::triggered, this, [this] { SearchAgain(true); });
    connect(acSettings, &QAction::triggered, this, [this] {
        // The callback works on fCodeSettings directly, and its true result is what brings the new
        // look to the controls.
        if (fOnEditSettings && fOnEditSettings(*this, fCodeSettings))
            ApplySettings();
    });
}

// An empty function is allowed and disables the command again.
void TCodeEditorForm::SetOnEditSettings(TEditCodeSettings aEdit)
{
    fOnEditSettings = std::move(aEdit);
    acSettings->setEnabled(bool(fOnEditSettings));
}

void TCodeEditorForm::CreateControls()
{
    // The actions must exist before the bars below take them in.
    CreateActions();
    auto *layout = new QVBoxLayout(this);
    // The bars take as many rows as the window's width asks for: a bar cut
    // short would hide its last buttons behind its overflow menu.
    auto *bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("pnlToolBars"));
    auto *rows = new TToolBarRows(bars);
    const auto addBar = [&](const char *aName) {
        auto *bar = new QToolBar(bars);
        bar->setObjectName(QString::fromLatin1(aName));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        rows->addWidget(bar);
        fToolBars.append(bar);
        return bar;
    };
    tbMain = addBar("tbMain");
    cbCompilerSyntax = new QComboBox(tbMain);
    cbCompilerSyntax->setObjectName(QStringLiteral("cbCompilerSyntax"));
    // Added in enum order, so that an item's index is its compiler type.
    for (const char *name : kLanguageNames)
        cbCompilerSyntax->addItem(QString::fromLatin1(name));
    // The activated signal comes from a choice by the user only. The setCurrentIndex calls in
    // Initialize and SyntaxChanged therefore do not lead back into SyntaxChanged.
    connect(cbCompilerSyntax, &QComboBox::activated, this, &TCodeEditorForm::SyntaxChanged);
    tbMain->addWidget(cbCompilerSyntax);
    tbMain->addSeparator();
    tbMain->addActions({acCodeCut, acCodeCopy, acCodePaste, acCodeDelete});
    tbMain->addSeparator();
    tbMain->addAction(acCodeUndo);
    QToolBar *check = addBar("tbCheck");
    check->addAction(acCodeSyntaxCheck);
    check->addSeparator();
    check->addActions({acCodeSearch, acCodeSearchReplace});
    QToolBar *options = addBar("tbOptions");
    options->addActions({acCodeIgnoreUnknownGlyphs, acCodeCaseSensitive});
    // Kept for the developers' sake; the compile always names glyphs.
    cbVOLTUseGlyphIDs = new QCheckBox(QStringLiteral("Debug: VOLT.UseGlyphIds"), options);
    cbVOLTUseGlyphIDs->setObjectName(QStringLiteral("cbVOLTUseGlyphIDs"));
    cbVOLTUseGlyphIDs->setEnabled(false);
    // A tool bar shows and hides its widgets through their actions, so it is the returned action
    // that is hidden.
    options->addWidget(cbVOLTUseGlyphIDs)->setVisible(false);
    options->addSeparator();
    options->addAction(acSettings);
    layout->addWidget(bars);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    mmoSource = new QsciScintilla(splitter);
    mmoSource->setObjectName(QStringLiteral("mmoSource"));
    ConfigureEditor();
    gbOutput = new QGroupBox(QStringLiteral(" Output "), splitter);
    gbOutput->setObjectName(QStringLiteral("gbOutput"));
    auto *outputLayout = new QVBoxLayout(gbOutput);
    lbOutput = new QListWidget(gbOutput);
    lbOutput->setObjectName(QStringLiteral("lbOutput"));
    lbOutput->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbOutput, &QListWidget::itemDoubleClicked, this, &TCodeEditorForm::OutputDoubleClicked);
    connect(lbOutput, &QWidget::customContextMenuRequested, this, &TCodeEditorForm::ShowOutputMenu);
    outputLayout->addWidget(lbOutput);
    splitter->addWidget(mmoSource);
    splitter->addWidget(gbOutput);
    // Extra height is shared four to one between the source and the output.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    sbp1 = new QLabel(this);
    sbp1->setObjectName(QStringLiteral("sbp1"));
    bottom->addWidget(sbp1);
    bottom->addStretch();
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*btnHelp, kCodeEditorHelpContext);
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {btnHelp, btnOk, btnCancel}) {
        // In a dialog Enter presses an auto-default button; switching that off keeps Enter in the
        // output list or the combo from closing the window.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    // Both buttons end in done, where OK may still be refused.
    connect(btnOk, &QPushButton::clicked, this, &TCodeEditorForm::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TCodeEditorForm::reject);
    layout->addLayout(bottom);

    // The caret position and the state of the repeat commands are polled 25 times a second instead
    // of being followed by signals. The search text is shared state, so polling also notices a
    // change made elsewhere.
    Timer1 = new QTimer(this);
    Timer1->setInterval(40);
    connect(Timer1, &QTimer::timeout, this, &TCodeEditorForm::UpdateStatus);
    Timer1->start();
}

void TCodeEditorForm::ConfigureEditor()
{
    mmoSource->setUtf8(true);
    // Matches the "\r\n" that Initialize and LoadText put between lines.
    mmoSource->setEolMode(QsciScintilla::EolWindows);
    mmoSource->setTabWidth(2);
    mmoSource->setIndentationsUseTabs(true);
    mmoSource->setEdgeMode(QsciScintilla::EdgeNone);
    mmoSource->setFolding(QsciScintilla::NoFoldStyle);
    mmoSource->setMarginType(0, QsciScintilla::NumberMargin);
    // Margin 1 is the control's symbol margin, which has a width by default; nothing here uses it.
    mmoSource->setMarginWidth(1, 0);
    // Completion only on request: never while typing.
    mmoSource->setAutoCompletionSource(QsciScintilla::AcsNone);
    mmoSource->setAutoCompletionThreshold(-1);
    mmoSource->setAutoCompletionCaseSensitivity(true);
    // Typing one of these characters while the list is open accepts the selected entry.
    mmoSource->setAutoCompletionFillups("()[]. ");
    // The list shows at most 16 rows and scrolls beyond that.
    mmoSource->SendScintilla(QsciScintilla::SCI_AUTOCSETMAXHEIGHT, 16);
    // The keys of the window's commands are the window's, not the control's.
    const QKeyCombination ownKeys[] = {Qt::CTRL | Qt::Key_F,   Qt::CTRL | Qt::Key_H,  QKeyCombination(Qt::Key_F3),
                                       Qt::SHIFT | Qt::Key_F3, QKeyCombination(Qt::Key_F9), Qt::CTRL | Qt::Key_F9,
                                       Qt::CTRL | Qt::Key_Space};
    for (const QKeyCombination combination : ownKeys) {
        const int key = combination.toCombined();
        // A command can hold the key as its main or its alternate binding. Each pass clears the
        // matching one, so the look-up finds fewer commands each time and the loop ends when none
        // is left.
        while (QsciCommand *command = mmoSource->standardCommands()->boundTo(key)) {
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
    mmoSource->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mmoSource, &QWidget::customContextMenuRequested, this, &TCodeEditorForm::ShowCodeMenu);
    connect(mmoSource, &QsciScintilla::userListActivated, this, &TCodeEditorForm::CompletionChosen);
    // Key presses arrive at the editor and wheel turns at its viewport, so eventFilter has to
    // watch both objects.
    mmoSource->installEventFilter(this);
    mmoSource->viewport()->installEventFilter(this);
}

// Settles the language first, then loads the look, the text and the completion list. LoadText
// chooses its source by fFilename and fActiveLookup, so both must be set before this call.
void TCodeEditorForm::Initialize()
{
    const int stored = fSettings.OpenTypeCompilerType;
    // A stored number outside the known languages falls back to FEA.
    fCompilerType = IsLanguage(stored) ? TOpenTypeCompilerType(stored) : dcFEA;
    // The first search in a newly opened editor proposes the text at the caret before the last
    // search text.
    CodeSearchState().fTextFromEditor = true;
    if (!fFilename.isEmpty()) {
        QStringList lines;
        LoadFromFileUTF8(lines, fFilename);
        // The file is read once and kept here; LoadText takes its text from this string.
        fActiveScript = lines.join(QStringLiteral("\r\n"));
        // The file's extension overrides the stored language, whatever its case: "Kern.FEA" gives
        // "fea". With any other extension the stored language stays.
        const QString extension = QFileInfo(fFilename).suffix().toLower();
        if (extension == QLatin1String("vtp"))
            fCompilerType = dcVOLT;
        else if (extension == QLatin1String("fea"))
            fCompilerType = dcFEA;
        // With a file open LoadText always returns the file's own text, so choosing another syntax
        // could not translate it. The combo's action is hidden too, because the tool bar goes by
        // the action.
        cbCompilerSyntax->setVisible(false);
        for (QAction *action : tbMain->actions())
            if (tbMain->widgetForAction(action) == cbCompilerSyntax)
                action->setVisible(false);
    }
    cbCompilerSyntax->setCurrentIndex(fCompilerType);
    fCodeSettings.LoadFromSettings(fSettings);
    ApplySettings();
    LoadText();
    FillCompletionList();
    UpdateStatus();
}

void TCodeEditorForm::PrepareScreenshot(int)
{
    btnOk->setFocus();
}

// Hands the compiled lookup over and forgets it, so the destructor no longer deletes it from the
// set. A second call gives null until another lookup has been compiled.
TAbstractFeatureSetLookup *TCodeEditorForm::TakeLookupOutput()
{
    return std::exchange(fLookupOutput, nullptr);
}

// Null for an unknown type, which leaves the editor without highlighting.
TFeatureCodeLexer *TCodeEditorForm::LexerOf(TOpenTypeCompilerType aType) const
{
    return IsLanguage(aType) ? fLexers[aType] : nullptr;
}

// The source is chosen in this order: an opened file, the whole feature set when no lookup is
// active, else the active lookup. A lookup without items gives an empty text.
void TCodeEditorForm::LoadText()
{
    QString text;
    if (!fFilename.isEmpty()) {
        text = fActiveScript;
    } else if (!fActiveLookup) {
        TFontContainer &font = fFontManager.FontContainer();
        text = TOpenTypeDecompiler::DecompileFeatureSet(fCompilerType, &fFeatureSet, font.DisplayName(),
                                                        font.fGlobalMetrics.NameCopyright().DefaultName());
        // An empty set in the own language needs a script block to compile;
        // the other languages compile an empty text as it is.
        if (text.isEmpty() && fCompilerType == dcOTLFD)
            text = QStringLiteral("script latn {\r\n}");
    } else if (fActiveLookup->GetItemCount() > 0) {
        text = TOpenTypeDecompiler::DecompileLookup(fCompilerType, fActiveLookup);
    }
    // Detached during the load, so the new text is not styled by the lexer of the former language.
    mmoSource->setLexer(nullptr);
    mmoSource->setText(text);
    // Read back from the control instead of copied from text, so that Unedited later compares two
    // strings that came the same way.
    fOpenedText = mmoSource->text();
    mmoSource->setModified(false);
    // Without this, Undo could bring back the text of the former syntax.
    mmoSource->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    setWindowTitle(IsLanguage(fCompilerType)
                       ? kCaption + QStringLiteral(" - ") + QString::fromLatin1(kLanguageNames[fCompilerType])
                       : kCaption);
    mmoSource->setLexer(LexerOf(fCompilerType));
    // Setting a lexer replaces the fonts and colours of the control, so the user's look is put on
    // again.
    ApplySettings();
}

void TCodeEditorForm::SyntaxChanged(int aIndex)
{
    if (aIndex == fCompilerType)
        return;
    // The question comes only when there are changes to lose; an unmodified text is replaced at
    // once.
    if (mmoSource->isModified() &&
        fFontManager.UI().Ask(kSwitchQuestion, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes) {
        // Puts the combo back to the language that stays in use.
        cbCompilerSyntax->setCurrentIndex(fCompilerType);
        return;
    }
    fCompilerType = TOpenTypeCompilerType(aIndex);
    LoadText();
}

bool TCodeEditorForm::Compile()
{
    return RunCompile(false);
}

bool TCodeEditorForm::SyntaxCheck()
{
    return RunCompile(true);
}

// Runs one of four compiler actions, chosen by whether a lookup is active and whether only the
// syntax is checked, and waits for it. A check reports messages and leaves earlier results alone;
// a successful compile stores its output in the field that matches the action.
bool TCodeEditorForm::RunCompile(bool aSyntaxCheck)
{
    // Rows refer to fLineColItems by number, so the two are emptied together.
    lbOutput->clear();
    fLineColItems.clear();
    fAutoJumpToFirstError = true;
    const bool lookup = fActiveLookup != nullptr;
    // Dropped before the run, so a failed compile leaves no older set for the caller to pick up. A
    // lookup output is kept until a new one succeeds.
    if (!lookup && !aSyntaxCheck)
        fFeatureSetOutput.reset();
    TCompilerAction action = caCompileScript;
    QString caption = QStringLiteral("Compiling script");
    if (lookup && !aSyntaxCheck) {
        action = caCompileLookup;
        caption = QStringLiteral("Compiling lookup");
    } else if (lookup) {
        action = caSyntaxCheckLookup;
        caption = QStringLiteral("Syntax check lookup");
    } else if (aSyntaxCheck) {
        action = caSyntaxCheckScript;
        caption = QStringLiteral("Syntax check script");
    }
    // The thread is a local object: its results have to be taken out before this method returns.
    TOpenTypeCompilerThread thread(&fFeatureSet, &fFontManager.FontContainer());
    thread.SetCompilerAction(action);
    thread.SetCompilerType(fCompilerType);
    // For "/fonts/kern.fea" the path becomes "/fonts/", with the closing slash. Without a file no
    // path is set.
    if (!fFilename.isEmpty())
        thread.SetFEAPath(QFileInfo(fFilename).absolutePath() + u'/');
    thread.SetScript(mmoSource->text());
    thread.SetOnMessage([this](TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol) {
        CompilerMessage(aLevel, aMessage, aLine, aCol);
    });
    thread.SetUseGlyphIds(false);
    thread.SetIgnoreUnknownGlyphs(acCodeIgnoreUnknownGlyphs->isChecked());
    thread.SetCaseSensitive(acCodeCaseSensitive->isChecked());
    // Null when the whole set is compiled.
    thread.SetLookupInput(fActiveLookup);
    TActionStatus status;
    fFontManager.UI().RunProgress(thread, caption, true, status);
    // Two answers must agree: the run came to its end and the compiler reported success. Otherwise
    // no output is taken over.
    const bool succeeded = status.Succeeded() && thread.CompilerStatus() == csSucceeded;
    if (succeeded && action == caCompileLookup) {
        // The earlier output is in the working copy too and nobody will take it.
        if (fLookupOutput)
            fFeatureSet.DeleteLookup(fLookupOutput);
        fLookupOutput = thread.LookupOutput();
    } else if (succeeded && action == caCompileScript) {
        // A script compile yields a set of its own, moved here. A lookup compile instead leaves
        // its result inside fFeatureSet, which is why only that one needs DeleteLookup.
        fFeatureSetOutput = std::move(thread.FeatureSetOutput());
    }
    return succeeded;
}

// Adds one row to the output. Messages with both a line and a column above zero can be jumped to;
// others are text only.
void TCodeEditorForm::CompilerMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol)
{
    auto *item = new QListWidgetItem(FormatCompilerMessage(aLevel, aMessage, aLine, aCol));
    if (aLine > 0 && aCol > 0) {
        fLineColItems.push_back(std::make_unique<TLineColItem>(aLine, aCol));
        // The size after the push is a number counting from 1: the first position gets 1 and sits
        // at index 0. A row without data reads as 0, which OutputDoubleClicked takes as no
        // position.
        item->setData(Qt::UserRole, int(fLineColItems.size()));
    }
    lbOutput->addItem(item);
    // Only the first error of a run moves the caret. Warnings and later errors leave it, so the
    // user starts at the earliest reported error.
    if (aLine > 0 && aCol > 0 && aLevel == cmlError && fAutoJumpToFirstError) {
        fAutoJumpToFirstError = false;
        GoToPosition(aLine, aCol);
    }
    lbOutput->scrollToBottom();
}

void TCodeEditorForm::OutputDoubleClicked(QListWidgetItem *aItem)
{
    // A null item and a row without a position both end up as 0 and do nothing.
    const int index = aItem ? aItem->data(Qt::UserRole).toInt() : 0;
    if (index > 0 && index <= int(fLineColItems.size()))
        GoToPosition(fLineColItems[index - 1]->Line(), fLineColItems[index - 1]->Col());
}

// aLine and aCol count from 1, as the compiler reports them. The caret goes there and the line is
// scrolled to the middle of the view.
void TCodeEditorForm::GoToPosition(int aLine, int aCol)
{
    mmoSource->setFocus();
    const int line = std::clamp(aLine - 1, 0, std::max(0, mmoSource->lines() - 1));
    QString lineText = mmoSource->text(line);
    // The line comes with its line break. Cutting it off makes a column past the end stop at the
    // last character: in "ab" column 9 clamps to offset 2 and not behind the break.
    while (lineText.endsWith(u'\n') || lineText.endsWith(u'\r'))
        lineText.chop(1);
    const int lineStart = int(mmoSource->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
    // The line start is already in bytes; only the column within the line needs converting.
    const int position = lineStart + BytesOf(lineText, std::clamp(aCol - 1, 0, int(lineText.size())));
    mmoSource->SendScintilla(QsciScintilla::SCI_GOTOPOS, position);
    // The line in the middle, also when it was in view already.
    const int visible = int(mmoSource->SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, line));
    const int onScreen = int(mmoSource->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    mmoSource->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, std::max(0, visible - onScreen / 2));
}

// Compares the text itself and not the modified flag, so typing something and deleting it again
// counts as unedited.
bool TCodeEditorForm::Unedited() const
{
    // An imported file is new to the copy even when left as it was read.
    return fFilename.isEmpty() && mmoSource->text() == fOpenedText;
}

// Every way of closing the dialog comes through here. Cancel passes straight on; OK passes with an
// unedited text or after a successful compile.
void TCodeEditorForm::done(int aResult)
{
    if (aResult == QDialog::Accepted && Unedited()) {
        // The text is the copy's own code: compiling it again would merge a
        // second copy of every lookup into the set and change the font
        // without an edit. OK then hands nothing back, not even the output
        // of a compile run on an edit the user took back since.
        fFeatureSetOutput.reset();
        if (fLookupOutput)
            fFeatureSet.DeleteLookup(std::exchange(fLookupOutput, nullptr));
        TKVBaseForm::done(aResult);
        return;
    }
    // Returning without the base call keeps the window open, with the compiler's messages in the
    // output list for the user to work through.
    if (aResult == QDialog::Accepted && !Compile()) {
        fFontManager.UI().ShowError(kFailedToCompile);
        return;
    }
    TKVBaseForm::done(aResult);
}

void TCodeEditorForm::showEvent(QShowEvent *aEvent)
{
    TKVBaseForm::showEvent(aEvent);
    mmoSource->setFocus();
}

// Returning true keeps an event from the editor. That is needed for keys and wheel turns the
// control would otherwise handle in its own way.
bool TCodeEditorForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == mmoSource->viewport() && aEvent->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(aEvent);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A sideways turn has no vertical delta. It changes nothing but is still swallowed
            // while Ctrl is down.
            if (wheel->angleDelta().y() != 0)
                ChangeTextSize(wheel->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    }
    if (aWatched == mmoSource && aEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(aEvent);
        // Only Ctrl alone matches; Ctrl+Shift+Space goes on to the editor.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            ShowCompletion();
            return true;
        }
        // Escape closes the list when one is open, else the window.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !mmoSource->isListActive()) {
            reject();
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

int TCodeEditorForm::TextSize() const
{
    return fCodeSettings.EditorFont().pointSize();
}

void TCodeEditorForm::SetTextSize(int aValue)
{
    // Changes a copy of the whole font, so the family and style stay as they were.
    QFont font = fCodeSettings.EditorFont();
    font.setPointSize(aValue);
    fCodeSettings.SetEditorFont(font);
}

// Steps the editor font by aDelta points. The size is written to the settings at once, so it
// outlasts the window even after Cancel.
void TCodeEditorForm::ChangeTextSize(int aDelta)
{
    const int size = TextSize() + aDelta;
    // A step beyond the limits is ignored and not cut to fit.
    if (size == TextSize() || size < kMinCodeEditorFontSize || size > kMaxCodeEditorFontSize)
        return;
    SetTextSize(size);
    fCodeSettings.SaveToSettings(fSettings);
    ApplySettings();
}

// Brings fCodeSettings to the editor, the lexers and the output list. It may be called at any time
// after CreateControls and is repeated whenever a lexer is set or a setting changes.
void TCodeEditorForm::ApplySettings()
{
    const QFont font = fCodeSettings.DrawingFont();
    const QColor text = ColorOfTColor(fCodeSettings.EditorForeColor());
    const QColor background = ColorOfTColor(fCodeSettings.EditorBackColor());
    mmoSource->setWrapMode(fCodeSettings.UseLineWrapping() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    mmoSource->setFont(font);
    mmoSource->setColor(text);
    mmoSource->setPaper(background);
    mmoSource->setCaretForegroundColor(text);
    mmoSource->setMarginsFont(font);
    mmoSource->setMarginsForegroundColor(ColorOfTColor(fCodeSettings.LineForeColor()));
    mmoSource->setMarginsBackgroundColor(ColorOfTColor(fCodeSettings.LineBackColor()));
    // Measured in the numbers' own font, so set after it: five digits and
    // the padding the control keeps on either side of a number.
    mmoSource->setMarginLineNumbers(0, fCodeSettings.ShowLineNumbers());
    mmoSource->setMarginWidth(0, fCodeSettings.ShowLineNumbers() ? LineNumberGutterWidth(*mmoSource) : 0);
    // All lexers are updated, not just the one in use, so that a later switch of syntax finds them
    // ready.
    for (TFeatureCodeLexer *lexer : fLexers)
        lexer->ApplyLook(font, text, background);
    // Text already styled keeps its old look until it is coloured again.
    if (mmoSource->lexer())
        mmoSource->recolor();
    QPalette palette = lbOutput->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    lbOutput->setPalette(palette);
    lbOutput->setFont(font);
}

// Builds the entries offered by ShowCompletion. What is shown is longer than what is inserted, so
// fCompletionInserts maps each entry to its bare name.
void TCodeEditorForm::FillCompletionList()
{
    fCompletionItems.clear();
    fCompletionInserts.clear();
    TFontContainer &font = fFontManager.FontContainer();
    for (int g = 0; g < font.Count(); ++g) {
        const TGlyphContainer *glyph = font.Items(g);
        QString item = glyph->Name();
        const qint32 codePoint = glyph->PreferredCodePoint();
        // A negative code point means the glyph has none to show, and the entry is the name alone.
        if (codePoint >= 0)
            item += QStringLiteral(" (") + IntToDisplayStr(codePoint) + u')';
        fCompletionItems << item;
        fCompletionInserts.insert(item, glyph->Name());
    }
    // A member index outside the font gives an empty name instead of reading past the glyphs.
    const auto name = [&font](int aGlyph) {
        return aGlyph >= 0 && aGlyph < font.Count() ? font.Items(aGlyph)->Name() : QString();
    };
    TGlyphClassList &classes = fFeatureSet.GlyphClasses();
    for (int c = 0; c < classes.Count(); ++c) {
        const TGlyphClass &glyphClass = *classes[c];
        // Single-glyph classes are left out; their glyph is in the list already.
        if (glyphClass.IsSingleClass())
            continue;
        const QStringList members = GlyphClassMembersWithRanges(glyphClass, name, name);
        // A class Caps holding A and B could appear as "@Caps [A B]", while only "@Caps" is
        // inserted.
        const QString item = u'@' + glyphClass.Name() + QStringLiteral(" [") + members.join(u' ') + u']';
        fCompletionItems << item;
        fCompletionInserts.insert(item, u'@' + glyphClass.Name());
    }
}

// The list holds the items that begin with the name typed before the caret.
void TCodeEditorForm::ShowCompletion()
{
    // The caret's line up to the caret decides the prefix; text behind the caret plays no part.
    int line = 0;
    int index = 0;
    mmoSource->getCursorPosition(&line, &index);
    const QString before = mmoSource->text(line).left(index);
    int start = int(before.size());
    // Walks back over name characters and "@", by FEA's rule in every language. For "sub @Ca" with
    // the caret at 7 it stops at 4, so the prefix is "@Ca". After a space the prefix is empty and
    // every entry fits.
    while (start > 0 && (before[start - 1] == u'@' || IsFeatureCodeIdentChar(dcFEA, before[start - 1])))
        --start;
    const QString prefix = before.mid(start);
    QStringList items;
    // The comparison respects case: "a" does not offer "A".
    for (const QString &item : fCompletionItems)
        if (item.startsWith(prefix))
            items << item;
    if (items.isEmpty())
        return;
    // CompletionChosen needs this length to know how much typed text to replace.
    fCompletionPrefixLength = int(prefix.size());
    mmoSource->showUserList(kCompletionListId, items);
}

// Replaces the typed prefix with the chosen name. With the caret at 7 and a prefix of 3, columns 4
// to 7 are selected and overwritten, so "@Ca" becomes "@Caps" and not "@Ca@Caps".
void TCodeEditorForm::CompletionChosen(int aId, const QString &aText)
{
    if (aId != kCompletionListId)
        return;
    // An entry missing from the map is inserted as shown.
    const QString insert = fCompletionInserts.value(aText, aText);
    int line = 0;
    int index = 0;
    mmoSource->getCursorPosition(&line, &index);
    mmoSource->setSelection(line, std::max(0, index - fCompletionPrefixLength), line, index);
    mmoSource->replaceSelectedText(insert);
}

// Gives the selection as UTF-16 offsets into aText, which must be the control's current text.
// Without a selection both offsets are the caret.
void TCodeEditorForm::SelectionOf(const QString &aText, int &aStart, int &aEnd) const
{
    const QByteArray utf8 = aText.toUtf8();
    aStart = OffsetOf(utf8, int(mmoSource->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART)));
    aEnd = OffsetOf(utf8, int(mmoSource->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)));
}

// The order matters: the caret ends up at aCaret, which may lie before aAnchor. aText must be the
// current text, or the byte positions are off.
void TCodeEditorForm::SelectRange(const QString &aText, int aAnchor, int aCaret)
{
    mmoSource->SendScintilla(QsciScintilla::SCI_SETSEL, BytesOf(aText, aAnchor), BytesOf(aText, aCaret));
}

// A selection within one line is proposed as the search text. One that spans lines is passed over
// in favour of the word at the caret, which may be empty.
QString TCodeEditorForm::SearchTextAtCaret() const
{
    if (mmoSource->hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        mmoSource->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        if (lineFrom == lineTo)
            return mmoSource->selectedText();
    }
    int line = 0;
    int index = 0;
    mmoSource->getCursorPosition(&line, &index);
    return mmoSource->wordAtLineIndex(line, index);
}

// Fills the dialog from the shared search state, writes the answers back after OK and runs the
// search. Cancel leaves the state untouched, since nothing is stored before exec returns.
void TCodeEditorForm::ShowSearch(bool aReplace)
{
    TCodeSearchState &state = CodeSearchState();
    std::unique_ptr<TTextSearchDialog> dialog;
    TTextReplaceDialog *replace = nullptr;
    if (aReplace) {
        auto replaceDialog = MakeForm<TTextReplaceDialog>(this);
        // Ownership moves to the base-class pointer on the next line; this plain pointer keeps the
        // replace fields reachable and is null for a plain search.
        replace = replaceDialog.get();
        dialog = std::move(replaceDialog);
    } else {
        dialog = MakeForm<TTextSearchDialog>(this);
    }
    dialog->SetSearchBackwards(state.fBackwards);
    dialog->SetSearchCaseSensitive(state.fCaseSensitive);
    dialog->SetSearchFromCursor(state.fFromCaret);
    dialog->SetSearchInSelectionOnly(state.fSelectedOnly);
    dialog->SetSearchWholeWords(state.fWholeWords);
    dialog->SetSearchRegularExpression(state.fRegularExpression);
    dialog->SetSearchTextHistory(state.fSearchHistory);
    // Text found at the caret comes first; without any, the last search text is proposed again.
    QString text = state.fTextFromEditor ? SearchTextAtCaret() : QString();
    dialog->SetSearchText(text.isEmpty() ? state.fSearchText : text);
    if (replace) {
        replace->SetReplaceTextHistory(state.fReplaceHistory);
        replace->SetReplaceText(state.fReplaceText);
    }
    if (dialog->exec() != QDialog::Accepted)
        return;
    state.fBackwards = dialog->SearchBackwards();
    state.fCaseSensitive = dialog->SearchCaseSensitive();
    state.fFromCaret = dialog->SearchFromCursor();
    state.fSelectedOnly = dialog->SearchInSelectionOnly();
    state.fWholeWords = dialog->SearchWholeWords();
    state.fRegularExpression = dialog->SearchRegularExpression();
    state.fSearchText = dialog->SearchText();
    state.fSearchHistory = dialog->SearchTextHistory();
    if (replace) {
        state.fReplaceText = replace->ReplaceText();
        state.fReplaceHistory = replace->ReplaceTextHistory();
    }
    // The user's choice of starting point holds for this one run. It is set back to true below, so
    // that Find Next goes on from the hit instead of starting over.
    fSearchFromCaret = state.fFromCaret;
    dialog.reset();
    if (state.fSearchText.isEmpty())
        return;
    RunSearch(state.fBackwards, aReplace);
    fSearchFromCaret = true;
    UpdateStatus();
}

void TCodeEditorForm::SearchAgain(bool aBackwards)
{
    if (!CodeSearchState().fSearchText.isEmpty())
        RunSearch(aBackwards, false);
}

// Searches once or replaces every match in a scope. All offsets are UTF-16 positions in text, read
// once at the start, and become bytes only when sent to the control.
void TCodeEditorForm::RunSearch(bool aBackwards, bool aReplace)
{
    const TCodeSearchState &state = CodeSearchState();
    const TTextSearchOptions options{state.fCaseSensitive, state.fWholeWords, state.fRegularExpression};
    const QString text = mmoSource->text();
    int selStart = 0;
    int selEnd = 0;
    SelectionOf(text, selStart, selEnd);
    int scopeStart = 0;
    int scopeEnd = int(text.size());
    // With nothing selected the scope stays the whole text.
    if (state.fSelectedOnly && selEnd > selStart) {
        scopeStart = selStart;
        scopeEnd = selEnd;
    }
    bool found = false;
    if (aReplace) {
        // From the caret the scope is what lies ahead of it (behind it, backwards).
        if (fSearchFromCaret && !(state.fSelectedOnly && selEnd > selStart)) {
            if (aBackwards)
                scopeEnd = selStart;
            else
                scopeStart = selEnd;
        }
        int count = 0;
        // Returns the new text of the scope alone, and count tells whether anything matched.
        const QString replaced =
            ReplaceTextMatches(text, state.fSearchText, state.fReplaceText, options, scopeStart, scopeEnd, count);
        found = count > 0;
        if (found) {
            // Groups the change, so a single Undo takes back all replacements.
            mmoSource->beginUndoAction();
            // The target is measured in the old text, before it is replaced. The byte length is
            // passed along, so the replacement need not end at a zero byte.
            mmoSource->SendScintilla(QsciScintilla::SCI_SETTARGETSTART, BytesOf(text, scopeStart));
            mmoSource->SendScintilla(QsciScintilla::SCI_SETTARGETEND, BytesOf(text, scopeEnd));
            const QByteArray bytes = replaced.toUtf8();
            mmoSource->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
            mmoSource->endUndoAction();
            // Offsets now refer to the changed text, so it is read again. A scope starting at 10
            // whose new text has 14 characters leaves the caret at 24, just behind it.
            const QString after = mmoSource->text();
            SelectRange(after, scopeStart + int(replaced.size()), scopeStart + int(replaced.size()));
        }
    } else {
        // From the caret a search starts at the far side of the selection, so the hit selected now
        // is not found again: with 5 to 8 selected, forwards begins at 8 and backwards at 5.
        // Otherwise it starts at an end of the scope.
        const int from = fSearchFromCaret ? (aBackwards ? selStart : selEnd) : (aBackwards ? scopeEnd : scopeStart);
        const TTextMatch match =
            FindTextMatch(text, state.fSearchText, options, scopeStart, scopeEnd, from, aBackwards);
        found = match.Found();
        if (found) {
            // The caret is placed on the side the search is heading for, at the start of the hit
            // when going backwards.
            if (aBackwards)
                SelectRange(text, match.fStart + match.fLength, match.fStart);
            else
                SelectRange(text, match.fStart, match.fStart + match.fLength);
            mmoSource->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
        }
    }
    if (found)
        return;
    fFontManager.UI().ShowMessage(kNotFound.arg(state.fSearchText));
    // Nothing was replaced on this path, so text still matches the control. The selection shrinks
    // to the edge the search was heading for.
    const int collapsed = aBackwards ? selStart : selEnd;
    SelectRange(text, collapsed, collapsed);
}

// Runs on every tick of Timer1, so it should stay cheap.
void TCodeEditorForm::UpdateStatus()
{
    int line = 0;
    int index = 0;
    mmoSource->getCursorPosition(&line, &index);
    // The control counts lines and columns from 0, the display from 1. The fixed widths keep the
    // label from jumping as the numbers grow.
    sbp1->setText(QString::asprintf(" %6d:%3d ", line + 1, index + 1));
    // There is nothing to repeat until a search text has been entered.
    const bool canRepeat = !CodeSearchState().fSearchText.isEmpty();
    acCodeSearchNext->setEnabled(canRepeat);
    acCodeSearchPrev->setEnabled(canRepeat);
}

void TCodeEditorForm::CopyOutput()
{
    // Copies all rows, whatever is selected.
    QStringList lines;
    for (int i = 0; i < lbOutput->count(); ++i)
        lines << lbOutput->item(i)->text();
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void TCodeEditorForm::ShowCodeMenu(const QPoint &aPos)
{
    // exec returns only when the menu is closed, so the menu can live on the stack. It borrows the
    // form's actions, which outlive it.
    QMenu pmCode(this);
    pmCode.addActions({acCodeCut, acCodeCopy, acCodePaste});
    pmCode.addSeparator();
    pmCode.addActions({acCodeSearch, acCodeSearchNext, acCodeSearchPrev, acCodeSearchReplace});
    pmCode.exec(mmoSource->mapToGlobal(aPos));
}

void TCodeEditorForm::ShowOutputMenu(const QPoint &aPos)
{
    QMenu pmOutput(this);
    // This action belongs to the menu and goes away with it, unlike those in the code menu.
    connect(pmOutput.addAction(QStringLiteral("&Copy output to clipboard")), &QAction::triggered, this,
            &TCodeEditorForm::CopyOutput);
    pmOutput.exec(lbOutput->mapToGlobal(aPos));
}

} // namespace vt
