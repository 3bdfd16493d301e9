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
#include "gui/shell/ActivePanelInfo.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QEvent>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QDockWidget;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

namespace vt {
class TFontLogger;
struct TSnippetRec;
}

namespace vt::shell {

class TDocumentArea;

// The unit's texts, registered at start-up.
void RegisterMainFormSnippets();

// A page of the document area: a document's overview panel or a glyph window.
class IDocumentPanel {
public:
    virtual IFrameFont *FontFrame() = 0;
    // Null for a document's overview panel.
    virtual IFrameGlyph *GlyphFrame() = 0;
    // A modified document asks whether to save it; only Yes and No when forced.
    // False when the user cancelled or the save failed.
    virtual bool CloseQuery(bool aForce) = 0;

protected:
    ~IDocumentPanel() = default;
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

    // The update cycle; exceptions end in the problem report.
    void UpdateMenuAndToolWindows(TModelChanges aChanges);
    // A glyph selection change waits for the idle moment; an element selection
    // change updates at once; anything else invalidates and updates.
    void RouteChange(TModelChanges aChanges);
    // The masters and font properties panels changed the whole document.
    void InvalidateActiveFont();
    void ForceProcessControl();
    // Lets Enter commit and Escape restore every edit, combo box and number
    // box that aOwner holds; the property panels call it on themselves.
    void SetAllGenericKeyPress(QWidget &aOwner);
    // Closes the document panels from the last tab to the first until one
    // refuses; true when none is left.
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
    // Commits a property control's value to the document it was typed for.
    std::function<void(IFrameFont *, QWidget *)> OnCommitControl;

    QString StatusText(int aIndex) const;
    void SetStatusTexts(const QString &a1, const QString &a2, const QString &a3);
    QStringList ZoomPresets() const { return fZoomPresets; }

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
    // Empties the open queue when the open timer fires.
    std::function<void()> OnEmptyOpenQueue;
    // Refreshes the paste commands after the clipboard changed.
    std::function<void()> OnClipboardChanged;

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
    void CreateStatusBar();
    void LayoutStatusBar();
    void ApplyDesignLayout();
    void StorePositions();
    void ScheduleIdle();
    void OpenTimerTick();
    void CreateHiddenShortcuts();
    void LoadCustomColors();
    void StoreCustomColors();
    void ApplyDpiDependentImages();
    void SetDpiUpdatesEnabled(bool aEnabled);
    void ApplyStyleColors();
    QString GlyphPanelCaption(const TSnippetRec &aCaption) const;

    void ActiveFormChange();
    void ActiveControlChange();
    void ProcessControl(bool aForce);
    bool GenericKeyPress(int aKey);
    void UpdateMenuItems();
    void StatusTextsOfActivePanel(QString (&aTexts)[3]);
    void UpdateCaption();
    void RefreshPanels(TModelChanges aChanges);
    QWidget *PageOf(QWidget *aWidget) const;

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
    bool fUpdatingPanels = false;
    bool fSelectionUpdateRequired = false;
    TModelChanges fSelectionUpdateChanges;
    TActiveControlInfo fActiveControlInfo;
    QStringList fZoomPresets;
    std::map<QString, std::function<void(TModelChanges)>> fPanelRefreshers;
    // Held while a tool panel is being dragged.
    std::optional<TCommandBracket> fPanelDrag;

    TDocumentArea *fDocuments;
    QTimer *tmrOpenFiles;
    QTimer *fIdle;
    QLabel *sbp1 = nullptr;
    QLabel *sbp2 = nullptr;
    QLabel *sbp3 = nullptr;
    QWidget *sppnl = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    bool fListening = false;
};

} // namespace vt::shell
