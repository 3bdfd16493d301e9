// TMainFormVeltrane: the program's one main window. It holds the document
// area (a tab per document panel and glyph window), the thirteen tool panels,
// the menus, toolbars and status bar, tracks the active panel and runs the one
// update cycle that every command ends in. Its position and dock layout come
// back at the next start unless the user asked for factory defaults.
// Its destructor saves the application settings, switches the garbage
// collector off and runs the deferred finalizers, so they have run by the time
// the message loop returns.
#pragma once

#include "framework/gui.applicationprogress.h"
#include "framework/gui/Forms.KVBase.h"
#include "framework/module.commandlineargs.h"
#include "framework/threading.progress.types.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/CommandConditions.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QEvent>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDockWidget;
class QIODevice;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

namespace vt {
class TBaseLayer;
class TDocumentUI;
class TVeltraneProject;
class TFontMaster;
class TVarCoordinates;
class TVarInstance;
class TFontLogger;
class TTrueTypeFontManager;
struct TSnippetRec;
}

namespace vt::shell {

class TDocumentArea;
class TAppSettings;
struct TGlyphPropertyFields;

// The glyph editor's option dialogs the Tools menu opens.
enum class TEditorOptions { Grid, Guidelines, Metrics };

// A status text on one line: trimmed, line breaks made blanks, and each run
// of two blanks made one (one pass).
QString CleanStatusText(const QString &aText);
// A glyph window's zoom for the zoom combo: "250.00%", above 9.99 "1200%".
QString ZoomFactorText(double aFactor);
class TFindPanel;
class TFrameBackground;
class TFrameMasters;
class TVariationBox;
class TFramePreview;
class TFrameTransform;

// The unit's texts, registered at start-up.
void RegisterMainFormSnippets();
// Those of MainFrm.open.cpp and MainFrm.commands.cpp, registered with them.
void RegisterOpenQueueSnippets();
void RegisterFileCommandSnippets();

// Puts aContent into the tool panel aPanel of aWindow, scrolling there
// rather than asking the dock area for height.
void PlaceInToolPanel(QMainWindow &aWindow, const char *aPanel, QWidget &aContent);

// A page of the document area: a document's overview panel or a glyph window.
class IDocumentPanel {
public:
    virtual IFrameFont *FontFrame() = 0;
    // Null for a document's overview panel.
    virtual IFrameGlyph *GlyphFrame() = 0;
    // A modified document asks whether to save it; only Yes and No when forced.
    // False when the user cancelled or the save failed.
    virtual bool CloseQuery(bool aForce) = 0;
    // Closing was agreed, but another document refused: this one stays open.
    virtual void CloseAbandoned() {}

protected:
    ~IDocumentPanel() = default;
};

// The maker and keeper of the document panels, from the overview library
// above this one.
class IDocumentPanels {
public:
    // Shows a loaded document in a new panel, as the active tab whose
    // overview takes the focus; the panel's frame owns the controller.
    virtual void AddDocumentPanel(std::unique_ptr<TTrueTypeFontManager> aController, bool aFromTemplate) = 0;
    // The document panels in the order they were made.
    virtual QList<IDocumentPanel *> Panels() const = 0;

protected:
    ~IDocumentPanels() = default;
};

class TMainFormVeltrane : public TKVBaseMainForm, public IApplicationProcessListener {
    Q_OBJECT
public:
    // Posted by document and glyph panels when they are entered or destroyed,
    // so that the change is looked at after their own event has finished.
    static constexpr QEvent::Type ActiveFormChangeEvent = QEvent::Type(QEvent::User + 0x52F);

    explicit TMainFormVeltrane(QWidget *aParent = nullptr);
    ~TMainFormVeltrane() override;

    // Puts a document or glyph panel into the document area as the active tab.
    void DockAsTabbedDoc(QWidget *aPanel, const QString &aCaption);
    TDocumentArea &Documents() const { return *fDocuments; }
    TActiveFormInfo &ActiveFormInfo() { return fActiveFormInfo; }

    // Shows a tool panel; a floating one is first brought back far enough onto
    // its nearest monitor to be grabbed.
    void ShowToolPanel(QDockWidget &aPanel);

    // Shows a hidden tool panel, hides a visible one unless aForceShow.
    void TogglePanel(QDockWidget &aPanel, bool aForceShow);
    // The glyph window's key for its properties panel.
    void ToggleGlyphPropertiesVisiblity();
    // Before View > Panels and View > Toolbars (and the docks' copies) open.
    void SubmenuPopupPanels();
    void SubmenuPopupToolbars();
    // Ctrl+Tab (1) and Ctrl+Shift+Tab (-1), wrapping at both ends.
    void SwitchTab(int aStep);
    // Takes the look of the settings' ThemeMode.
    void ChangeTheme();
    // The media module applies the look of ThemeMode and names the docking
    // style that matches it.
    std::function<QString()> OnApplyTheme;

    // The update cycle; exceptions end in the problem report.
    void UpdateMenuAndToolWindows(TModelChanges aChanges);
    // A glyph selection change waits for the idle moment; an element selection
    // change updates at once; anything else invalidates and updates.
    void RouteChange(TModelChanges aChanges);
    // The masters and font properties panels changed the whole document.
    void InvalidateActiveFont();
    // Repaints the glyph windows of every document: a display switch of the
    // preview or the validation panel changed what they draw.
    void RepaintGlyphWindows();
    void ForceProcessControl();
    // Lets Enter commit and Escape restore every edit, combo box and number
    // box that aOwner holds; the property panels call it on themselves.
    void SetAllGenericKeyPress(QWidget &aOwner);
    // Asks the document panels from the last tab to the first and closes
    // them all when none refused; true when none is left. A refusal keeps
    // every document open.
    bool CloseAllDocuments(bool aRemember, bool aForce);

    // Long commands hold one around their work: property commits, active panel
    // changes and the open queue wait meanwhile.
    class TCommandBracket {
    public:
        explicit TCommandBracket(TMainFormVeltrane &aWindow);
        ~TCommandBracket();
        TCommandBracket(const TCommandBracket &) = delete;
        TCommandBracket &operator=(const TCommandBracket &) = delete;

    private:
        TMainFormVeltrane &fWindow;
    };

    // The panels' contents register how they refresh; see the update cycle.
    void SetPanelRefresher(const QString &aPanelName, std::function<void(TModelChanges)> aRefresh);
    // Commits a property control's value to the document it was typed for:
    // each committer answers whether the control is its own, and the first
    // that owns it ends the search.
    using TControlCommitter = std::function<bool(IFrameFont *, QWidget *)>;
    QList<TControlCommitter> ControlCommitters;
    // How a panel's content takes the keyboard focus when a command shows
    // the panel (its shown page's first field).
    void SetPanelFocuser(const QString &aPanelName, std::function<void()> aFocus);

    QString StatusText(int aIndex) const;
    void SetStatusTexts(const QString &a1, const QString &a2, const QString &a3);
    QStringList ZoomPresets() const { return fZoomPresets; }

    // --- Preview panel (FramePreview.cpp) ---
    TFramePreview &Preview() const { return *fPreview; }
    void RequestPreviewUpdate(TModelChanges aChanges);

    // --- Find panel and overview display options (MainFrm.find.cpp) ---
    TFindPanel &FindPanel() const { return *fFindPanel; }
    // Every overview takes the application's display settings again; the
    // overview library's panel list sets it.
    std::function<void()> OnUpdateFrameFonts;

    // --- View options and zoom (MainFrm.display.cpp) ---
    // Overviews, glyph windows and panels show the display settings again.
    void FullRedraw();
    QComboBox *edZoomFactor = nullptr;
    // The palette panel's entry was picked: a glyph window editing colour
    // layers takes up the paint bucket to apply it.
    void PaletteColorIndexChanged();
    // A glyph window zoomed; the combo follows the active one.
    void GlyphZoomChanged(IFrameGlyph &aFrame);
    // A glyph window's hint changed: the active one's shows in the status bar.
    void GlyphStatusChanged(IFrameGlyph &aFrame, const QString &aHint, const QString &aHintInfo);
    // A glyph window's tool changed: the Drawing toolbar shows the active
    // window's tool again.
    void ResetDrawingTools();
    TFrameBackground &Background() const { return *fBackground; }

    // --- Masters and layers (MainFrm.layers.cpp) ---
    void FillAddMasterPopup(QMenu &aMenu);
    void FillAddOutlineLayerPopup(QMenu &aMenu);
    // The active document shows the layer (nil: the same again); the panels
    // follow the new coordinates.
    void SetLayer(TBaseLayer *aLayer);
    void SetMaster(TFontMaster *aMaster);
    // A master exactly there shows its own layer, else the interpolation.
    void VariationCoordinatesChanged(const TVarCoordinates &aCoordinates);
    // The named instance's location, as the variation sliders would set it.
    void SetVarInstance(const TVarInstance &aInstance);
    // The previous or next master of the document, wrapping.
    void LayerChange(bool aNext);
    void ToggleCompatibility(TCompatibilityOption aOption);
    TFrameTransform &Transform() const { return *fTransform; }
    TFrameMasters &Masters() const { return *fMasters; }
    TVariationBox &Variations() const { return *fVariations; }

    // The docking style the media module chose for the look ("VS2012",
    // "VS2012Dark" or "VCLStyle"); the menu bar, docks, toolbars and tabs take
    // the look's colours. Kept at "VCLStyle" when the settings were reset.
    void UseDockStyle(const QString &aStyle);
    QString DockStyle() const { return fDockStyle; }

    // Captions composed from snippets follow the new language.
    void LanguageChanged(const QString &aLang) override;

    // The idle moment; posted after the events that asked for it.
    void OnIdle();

    // The files waiting to be opened: paths, each optionally followed by "?"
    // and a font number. The open timer starts at the next idle moment.
    void QueueFilesToOpen(const QStringList &aEntries);
    const QStringList &FilesToBeOpened() const { return fFilesToBeOpened; }

    // --- Opening documents (MainFrm.open.cpp) ---
    void SetDocumentPanels(IDocumentPanels *aPanels) { fDocumentPanels = aPanels; }
    // The questions, messages, dialogs and progress of every document and
    // of the file commands.
    TDocumentUI &DocumentUI() const;
    // Tests answer them instead; not owned.
    void SetDocumentUI(TDocumentUI *aUI) { fDocumentUIOverride = aUI; }
    // The program's own interface, with the dialogs of the tools built on
    // the shell, replaces the window's before any document opens.
    void InstallDocumentUI(std::unique_ptr<TDocumentUI> aUI);
    // The program's own arguments, processed at the first idle moment; the
    // program sets them (a test's process has arguments of its own).
    QStringList ProgramArguments;
    // Each line the window logs (the diagnostic log keeps none).
    std::function<void(const QString &)> OnLogLine;
    // Switches run commands, every other argument joins the open queue.
    void ProcessCommandLine(TCommandLineArgsSource aSource, const QStringList &aArgs);
    // True to go on opening that many files.
    bool ConfirmOpenFonts(int aCount);
    // A whole file (aFontNumber -1: every member of a collection) or one
    // member of a collection, each into a new document panel.
    void LoadFontFile(const QString &aFileName, int aFontNumber);
    void EmptyOpenQueue();
    // The File > Reopen items follow the recent lists.
    void FillReopenMenus();
    // Splits "FilesFromLastTime2": ";" and, outside double quotes, blanks and
    // control characters separate the items.
    static QStringList SplitDelimitedText(const QString &aText);

    // --- File and font commands (MainFrm.commands.cpp) ---
    // The command of a menu item or hidden item, by the item's name.
    QAction *Command(const QString &aName) const;
    // "New Font": a new document from the template of the chosen style.
    void NewFont();
    // The new document's controller, owned by its panel; nil when the
    // template could not be read.
    TTrueTypeFontManager *NewFontFromTemplate(QIODevice &aStream, bool aConvertToCubic, bool aIncludeOutlines);
    // True when saved.
    bool SaveToProject(IFrameFont &aFrame, bool aForceSaveAs);
    bool ExportDesktopFont(IFrameFont &aFrame, bool aAs);
    bool ExportWebFont(IFrameFont &aFrame, bool aAs);
    // 0 the desktop page, 1 the web page, 2 every page; true after OK.
    bool ExportSettings(IFrameFont &aFrame, int aStyle);
    void ExportAsGlyphs(IFrameFont &aFrame);
    void ExportAsUFO(IFrameFont &aFrame);
    void ExportDesignspace(IFrameFont &aFrame);
    // Asks a document panel whether it may close, then frees it; true when
    // it closed.
    bool CloseDocumentPage(QWidget *aPage);
    // Ctrl+F4, Ctrl+W: the panel holding the focus.
    void CloseActiveWindow();

    // --- Font, Tools and Help commands (MainFrm.fontmenu.cpp) ---
    // The glyph editor's option dialog of that kind on the project's
    // settings; true when it changed them.
    std::function<bool(TEditorOptions, TVeltraneProject &)> OnEditorOptions;
    // The program's Options dialog at that page (-1 the one it reopens at).
    void ShowOptions(int aPage);
    // The Tools menu's custom items follow the externals' settings.
    void UpdateCustomTools();
    // The program's dialogs above the shell: Options at a page (-1 the one
    // it reopens at; true after OK), Configure Externals (true after OK) and
    // the collection extraction wizard for a file (may be empty). Without
    // them the commands say that they are not available yet.
    std::function<bool(int)> OnShowOptions;
    std::function<bool()> OnConfigureExternals;
    std::function<void(const QString &)> OnExtractFromCollection;
    static QString HelpFileName();

    // --- Edit and glyph commands (MainFrm.edit.cpp) ---
    // A command of the Edit and Insert menus, the mask actions or the
    // toolbars for the active panel; clipboard commands serve a focused text
    // field first, Select All a focused tree too. aArgument: see TEditCommand.
    void RunEditCommand(TEditCommand aCommand, int aArgument);
    // The overview shows the glyph, a glyph window jumps to it.
    void SelectGlyph(int aGlyphIndex);
    // Paste into the active overview's selection or glyph window, in the
    // command bracket; the panels' own Paste items run them.
    void FrameFontPaste();
    void FrameGlyphPaste();
    // Image files dropped on cells of that overview, one glyph each, in the
    // command bracket; true when anything was imported.
    bool FrameFontImportFromFiles(IFrameFont &aFrame, const QList<int> &aGlyphIndexes, const QStringList &aFileNames);
    // The clipboard commands' enabling outside the update cycle: cut and copy
    // when a glyph window's text tool changed state, paste when the clipboard
    // changed.
    void ClipboardUpdate(TClipboardUpdate aUpdate);

    // --- Glyph names and code points (GlyphNamesCommands.cpp) ---
    // The glyph properties panel's auto-complete buttons.
    void FramePropertiesGenerateCodePoint(TGlyphPropertyFields &aFields);
    void FramePropertiesGenerateName(TGlyphPropertyFields &aFields);

    // IApplicationProcessListener
    void ProgressBegun(TApplicationProgress *aSender) override;
    void ProgressEnded(TApplicationProgress *aSender) override;
    void ProgressChanged(TApplicationProgress *aSender, const QString &aAction, int aPercentage) override;
    void ProgressStateChanged(TApplicationProgress *aSender, TApplicationProgressState aState) override;

protected:
    bool event(QEvent *aEvent) override;
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;

private:
    void CreateMenus();
    void CreateToolbars();
    void CreatePanels();
    void CreatePreviewPanel();
    void CreateFindPanel();
    void CreateOverviewDropDowns();
    void CreateDisplayCommands();
    void CreateLayerCommands();
    void CreateTransformPanel();
    void CreateDrawingTools();
    void CreateSelectionModeCommands();
    void CreateBackgroundPanel();
    void CreateMastersPanels();
    void RefreshMasters();
    // The fill settings changed; aEverywhere redraws everything.
    void ApplyFill(bool aEverywhere);
    void FillZoomCombo();
    void UpdateZoomCombo();
    void ApplyZoomText();
    void CreateStatusBar();
    void LayoutStatusBar();
    void ApplyDesignLayout();
    void HideEmptyToolbars();
    void WrapToolbars();
    void StorePositions();
    // Frees the panels, toolbars, dialogs and other parts the window owns.
    void DestroyChildren();
    void ScheduleIdle();
    void OpenTimerTick();
    void CreateHiddenShortcuts();
    void CreateViewCommands();
    void CreateFontToolsHelpCommands();
    void CreateGlyphNameCommands(QMenu &aTools);
    void CreateDeveloperMenu();
    // Runs aAction on the active document, when there is one, inside the
    // command bracket when asked.
    std::function<void()> OnActiveDocument(std::function<void(IFrameFont &)> aAction, bool aBracket = false);
    void NotAvailableYet(const QString &aTitle);
    void EditorOptions(IFrameFont &aFrame, TEditorOptions aKind);
    static QString ExternalLocation(const TAppSettings &aSettings, int aIndex);
    static QString ExternalTitle(const TAppSettings &aSettings, int aIndex);
    void ToggleLockToolbars();
    void PlatformThemeChanged();
    void LoadCustomColors();
    void StoreCustomColors();
    void ApplyDpiDependentImages();
    void SetDpiUpdatesEnabled(bool aEnabled);
    void ApplyStyleColors();
    QString GlyphPanelCaption(const TSnippetRec &aCaption) const;
    void CreateFileCommands();
    void CreateReopenMenu(QMenu &aReopen);
    void CreateEditCommands();
    void CreateHistoryButton(QToolBar &aToolbar, bool aUndo);
    void CreateCompositesButton(QToolBar &aToolbar);
    bool ServeTextField(TEditCommand aCommand);
    bool SelectAllInFocusedControl();
    void InsertCharacters();
    // A command of the menu or toolbar aPlace, named aName.
    QAction *AddCommand(QWidget &aPlace, const char *aName, const char *aCaption, const QKeySequence &aShortcut,
                        std::function<void()> aAction);
    // The frame of the active document, or nil.
    IFrameFont *ActiveFrame();
    void ForEachFontPanel(const std::function<void(IFrameFont &)> &aAction);
    void ApplyCodePointNotation();
    // The outline validator reads its limits program-wide.
    static void ApplyValidationLimits(const TAppSettings &aSettings);
    void LogLine(const QString &aText);
    // Loads one document; a project unless it was made from a font file.
    TActionStatus LoadDocument(const QString &aFileName, int aMember, bool &aIsProject);
    std::unique_ptr<TTrueTypeFontManager> NewController();
    // The folder a save dialog starts in: the file's own folder when it
    // exists, else the last one; the fonts folder becomes aInstead.
    QString SaveDialogFolder(const QString &aFileName, const QString &aInstead) const;
    void RememberRecentFont(const QString &aFileName);
    bool ExportFont(IFrameFont &aFrame, bool aAs, int aStyle);

    void ActiveFormChange();
    void ActiveControlChange();
    void ProcessControl(bool aForce);
    bool GenericKeyPress(int aKey);
    void UpdateMenuItems();
    TCommandInputs CommandInputs();
    void ApplyCommandStates(const TCommandStates &aStates);
    void StatusTextsOfActivePanel(QString (&aTexts)[3]);
    void UpdateCaption();
    void RefreshPanels(TModelChanges aChanges);
    QWidget *PageOf(QWidget *aWidget) const;
    // The page becomes the active tab with the focus, and the active panel
    // once the event loop looks again.
    void BringPageForward(QWidget *aPage);
    // The page of the document opened from that file (and member of a
    // collection, -1 for a single font); nil when none is open.
    QWidget *OpenDocumentPage(const QString &aFileName, int aFontNumber) const;

    struct TActiveControlInfo {
        IFrameFont *Document = nullptr;
        QPointer<QWidget> Control;
    };

    TActiveFormInfo fActiveFormInfo;
    bool fAvailable = true;
    QString fCaptionBase;
    bool fNotFirstShow = false;
    bool fIsFirstTime = true;
    bool fCheckPasteFromClipboard = false;
    bool WeAreOpeningAFontFile = false;
    bool OpeningFontFiles = false;
    QStringList fFilesToBeOpened;
    QString fDockStyle = QStringLiteral("VCLStyle");
    int fIgnoreControlChangeCount = 0;
    bool AlreadyInOnIdle = false;
    std::unique_ptr<TFontLogger> fFontLogger;
    bool fInUpdateMenuItems = false;
    bool fThemeChangeQueued = false;
    // What the rules of the last update read.
    TOverviewCommandState fOverviewState;
    TGlyphCommandState fGlyphState;
    bool fUpdatingPanels = false;
    bool fSelectionUpdateRequired = false;
    TModelChanges fSelectionUpdateChanges;
    TActiveControlInfo fActiveControlInfo;
    QStringList fZoomPresets;
    std::map<QString, std::function<void(TModelChanges)>> fPanelRefreshers;
    std::map<QString, std::function<void()>> fPanelFocusers;
    // Held while a tool panel is being dragged.
    std::optional<TCommandBracket> fPanelDrag;

    TDocumentArea *fDocuments;
    TFramePreview *fPreview = nullptr;
    TFindPanel *fFindPanel = nullptr;
    TFrameTransform *fTransform = nullptr;
    TFrameBackground *fBackground = nullptr;
    TFrameMasters *fMasters = nullptr;
    TVariationBox *fVariations = nullptr;
    QTimer *tmrOpenFiles;
    QTimer *fIdle;
    QLabel *sbp1 = nullptr;
    QLabel *sbp2 = nullptr;
    QLabel *sbp3 = nullptr;
    QWidget *sppnl = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    bool fListening = false;
    IDocumentPanels *fDocumentPanels = nullptr;
    std::unique_ptr<TDocumentUI> fDocumentUI;
    TDocumentUI *fDocumentUIOverride = nullptr;
    int fTemplateCount = 0;
    QMenu *fReopenMenu = nullptr;
};

} // namespace vt::shell
