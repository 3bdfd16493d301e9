#include "gui/shell/MainFrm.h"

#include "framework/FontLogger.h"
#include "framework/ValueFormat.h"
#include "framework/debug.logging.h"
#include "framework/Exception.h"
#include "framework/gui/Frames.KVBase.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/utils.color.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.garbagecollector.h"
#include "framework/utils.initializer.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/CommandIcons.h"
#include "gui/shell/DMUnit.h"
#include "gui/shell/DockLayout.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FramePreview.h"
#include "gui/shell/FrameTransform.h"
#include "gui/shell/GlyphNamesCommands.h"
#include "gui/shell/KvcClipboardViewer.h"
#include "gui/shell/MainFormPosition.h"
#include "gui/shell/WindowDocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "gui/shell/gui.scaling.h"
#include "model/outlines/OutlineValidationLimits.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace vt::shell {

namespace {

struct TPanelDefinition {
    const char *Name;
    const char *Caption;
};

// In the order of the window's form.
constexpr TPanelDefinition Panels[] = {
    {"dpAnchors", "Anchors"},
    {"dpBackground", "Background"},
    {"dpFind", "Find"},
    {"dpFontProperties", "Font Properties"},
    {"dpGlyphMembers", "Glyph Members"},
    {"dpGlyphProperties", "Glyph Properties"},
    {"dpMasters", "Masters and Layers"},
    {"dpPalette", "Palette"},
    {"dpPreview", "Preview"},
    {"dpSamples", "Samples"},
    {"dpTransform", "Transform"},
    {"dpValidation", "Validation"},
    {"dpVariations", "Variations"},
};

// Hidden by the design layout of a first start.
constexpr const char *HiddenAtFirstStart[] = {"dpMasters",  "dpVariations", "dpBackground",    "dpValidation",
                                              "dpPalette", "dpSamples",    "dpFontProperties"};

struct TMenuDefinition {
    const char *Name;
    const char *Caption;
    const char *Hint;
};

constexpr TMenuDefinition Menus[] = {
    {"miFile", "&File", "File related commands"},
    {"miEdit", "&Edit", "Edit related commands"},
    {"miView", "&View", "View related commands"},
    {"miInsert", "&Insert", "Insert related commands"},
    {"miFont", "Fon&t", "Font related commands"},
    {"miTools", "Too&ls", "Tool related commands"},
    {"miHelp", "&Help", "Help commands"},
    {"miHS", "HiddenShortcuts", "These items are here so the shortcuts work"},
    {"miDevTools", "Developer Tools", ""},
};

constexpr TPanelDefinition Toolbars[] = {
    {"tbStandard", "Standard"}, {"tbDrawing", "Drawing"}, {"tbGrid", "Grid"},   {"tbAlignment", "Align or Distribute"},
    {"tbGlyph", "Glyph"},       {"tbOverview", "Overview"}, {"tbTools", "Tools"},
};

// When each tool panel is refreshed; an empty set means at every full update.
// Always, when given, refreshes the panel at every full update while it holds.
struct TPanelRefresh {
    const char *Name;
    TModelChanges When;
    bool (*Always)(const TMainFormVeltrane &) = nullptr;
};

// The preview of the selected glyph at every instance follows the selection.
bool PreviewShowsInstances(const TMainFormVeltrane &aWindow)
{
    return aWindow.Preview().btnPreviewInstances->isChecked();
}

const TPanelRefresh PanelRefreshOrder[] = {
    {"dpFontProperties", {mcAny, mcFontProperties}},
    {"dpGlyphProperties", {}},
    {"dpTransform", {}},
    {"dpGlyphMembers", {}},
    {"dpPalette", {mcAny, mcGlyph, mcGlyphSelection, mcElementSelection}},
    {"dpAnchors", {mcAny, mcFontProperties, mcGlyph, mcCoordinates, mcMaster, mcGlyphSelection, mcElementSelection}},
    {"dpMasters", {mcAny, mcGlyph, mcCoordinates, mcGlyphSelection}},
    {"dpVariations", {mcAny, mcGlyph, mcCoordinates, mcMaster, mcGlyphSelection}},
    {"PreviewFeatures", {mcAny, mcFontProperties}},
    {"dpValidation", {mcAny, mcGlyph, mcCoordinates, mcMaster, mcGlyphSelection}},
    {"dpPreview", {mcAny, mcFontProperties, mcGlyph, mcCoordinates, mcMaster}, PreviewShowsInstances},
};

const TSnippetRec SPanelsGlyphProperties{QStringLiteral("Panels.GlyphProperties"), QStringLiteral("Glyph Properties")};
const TSnippetRec SPanelsGlyphMembers{QStringLiteral("Panels.GlyphMembers"), QStringLiteral("Glyph Members")};
const TSnippetRec SPanelsAnchors{QStringLiteral("Panels.Anchors"), QStringLiteral("Anchors")};

// The panels whose caption names the selected glyph.
struct TGlyphCaptionPanel {
    const char *Name;
    const TSnippetRec &Caption;
};

const TGlyphCaptionPanel GlyphCaptionPanels[] = {
    {"dpGlyphProperties", SPanelsGlyphProperties}, {"dpGlyphMembers", SPanelsGlyphMembers}, {"dpAnchors", SPanelsAnchors}};

// The colour picker keeps sixteen custom colours; those in use are stored
// one a line as "ColorA=" to "ColorP=" and the colour in hexadecimal, blue
// first.
constexpr int CustomColorCount = 16;
// How often a close that waits for a modal window looks again.
constexpr int ModalCloseRetryMs = 100;

// Until the panels' frames exist, the places the design layout measures from.
constexpr int PreferredFamilyButtonLeft = 8;
constexpr int PreferredFamilyButtonWidth = 160;
constexpr int FindPanelWidth = 300;
constexpr int FindPanelBottom = 40;

constexpr char GenericKeyPressProperty[] = "vtGenericKeyPress";

// Decimal, "$", "0x" and bare hexadecimal.
constexpr int MaxCodePointNotation = 3;

const QString CaptionBase = QStringLiteral("Karvello Veltrane");

bool ForFactoryDefaults()
{
    const TAppSettings *settings = AppSettings();
    return settings && settings->FactoryDefaults;
}

// Items joined by ";", each one that holds a blank, a control character, a
// double quote or ";" enclosed in double quotes with its quotes doubled.
QString DelimitedText(const QStringList &aItems)
{
    QStringList quoted;
    for (const QString &item : aItems) {
        const bool needsQuotes = std::any_of(item.cbegin(), item.cend(), [](QChar c) {
            return c.unicode() <= 0x20 || c == QLatin1Char('"') || c == QLatin1Char(';');
        });
        quoted.append(needsQuotes ? QLatin1Char('"') + QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                                        QLatin1Char('"')
                                  : item);
    }
    return quoted.join(QLatin1Char(';'));
}

int Scaled(const QWidget &aWidget, int aPixels)
{
    return gui::scaling::ScaleFrom96(aPixels, aWidget.logicalDpiX());
}

} // namespace

void RegisterMainFormSnippets()
{
    for (const TSnippetRec *snippet : {&SPanelsGlyphProperties, &SPanelsGlyphMembers, &SPanelsAnchors})
        RegisterSnippet(*snippet);
    RegisterOpenQueueSnippets();
    RegisterFileCommandSnippets();
    RegisterGlyphNamesSnippets();
    RegisterWindowDocumentUISnippets();
}

TMainFormVeltrane::TCommandBracket::TCommandBracket(TMainFormVeltrane &aWindow) : fWindow(aWindow)
{
    if (fWindow.fIgnoreControlChangeCount == 0)
        fWindow.ProcessControl(true);
    ++fWindow.fIgnoreControlChangeCount;
}

TMainFormVeltrane::TCommandBracket::~TCommandBracket()
{
    --fWindow.fIgnoreControlChangeCount;
}

TMainFormVeltrane::TMainFormVeltrane(QWidget *aParent)
    : TKVBaseMainForm(aParent), fFontLogger(std::make_unique<TFontLogger>()), fDocuments(new TDocumentArea(this)),
      tmrOpenFiles(new QTimer(this)), fIdle(new QTimer(this))
{
    QThread::currentThread()->setObjectName(QStringLiteral("VeltraneMain"));
    setObjectName(QStringLiteral("MainFormVeltrane"));
    setDockOptions(AnimatedDocks | AllowTabbedDocks | AllowNestedDocks);
    setCentralWidget(fDocuments);
    fDocuments->OnCloseRequested = [this](QWidget *aPage) { CloseDocumentPage(aPage); };
    fDocuments->TagColorOf = [](QWidget *aPage) {
        auto *panel = dynamic_cast<IDocumentPanel *>(aPage);
        IFrameGlyph *glyph = panel ? panel->GlyphFrame() : nullptr;
        return glyph && glyph->IsValidGlyph() ? glyph->TagColor() : QColor();
    };
    tmrOpenFiles->setObjectName(QStringLiteral("tmrOpenFiles"));
    tmrOpenFiles->setInterval(400);
    connect(tmrOpenFiles, &QTimer::timeout, this, &TMainFormVeltrane::OpenTimerTick);
    fIdle->setSingleShot(true);
    fIdle->setInterval(0);
    connect(fIdle, &QTimer::timeout, this, &TMainFormVeltrane::OnIdle);

    fDocumentUI = std::make_unique<TWindowDocumentUI>(this);
    TTrueTypeFontManager::SetBeepHook([] { QApplication::beep(); });
    CreateMenus();
    CreateHiddenShortcuts();
    CreateToolbars();
    CreateFileCommands();
    CreateEditCommands();
    CreateFontToolsHelpCommands();
    CreatePanels();
    CreateStatusBar();
    CreateViewCommands();
    if (TApplicationProgressManager::Instance()) {
        TApplicationProgressManager::AddListener(this);
        fListening = true;
    }

    if (ForFactoryDefaults() || !RestoreMainFormPosition(*this, QLatin1String(MainWindowPositionKey), true))
        DefaultMainFormPosition(*this);
    ApplyCodePointNotation();

    // Problem reports tell how far the program got.
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Running"));
    fCaptionBase = CaptionBase;
    UpdateCaption();
    if (const TAppSettings *settings = AppSettings())
        ApplyValidationLimits(*settings);
    LoadCustomColors();
    // Files dropped anywhere on the window, its toolbars or its status bar
    // join the open queue.
    setAcceptDrops(true);
    auto *clipboard = new TkvcClipboardViewer(this);
    clipboard->setObjectName(QStringLiteral("kvcClipboardViewer1"));
    clipboard->OnClipboardChanged = [this](TkvcClipboardViewer *) {
        fCheckPasteFromClipboard = true;
        ScheduleIdle();
    };
    clipboard->SetActive(true);
    ApplyCommandIcons(*this);
    ApplyDpiDependentImages();
    TLogCollector::LogString(QStringLiteral("TMainFormVeltrane %s"), {font().family()}, 0);
    module_commandlineargs::OnProcessArgs = [this](TCommandLineArgsSource aSource, const QStringList &aArgs) {
        ProcessCommandLine(aSource, aArgs);
    };
    FillReopenMenus();
    if (const TAppSettings *settings = AppSettings(); settings && !settings->FactoryDefaults && settings->OnStartupOpenFonts)
        fFilesToBeOpened.append(SplitDelimitedText(settings->FilesFromLastTime2));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *aOld, QWidget *aNow) {
        if (PageOf(aOld) != PageOf(aNow))
            ActiveFormChange();
        else
            ActiveControlChange();
    });
}

// Code points are written everywhere as the user chose, also in the Options
// dialog, which would otherwise store the program's default over the choice.
// A negative or unknown value keeps the default.
void TMainFormVeltrane::ApplyCodePointNotation()
{
    const TAppSettings *settings = AppSettings();
    if (settings && settings->CodePointNotation >= 0 && settings->CodePointNotation <= MaxCodePointNotation)
        SetDisplayMode(uint8_t(settings->CodePointNotation));
}

void TMainFormVeltrane::ApplyValidationLimits(const TAppSettings &aSettings)
{
    ValidationMaxNumberOfPoints = aSettings.ValidationMaxNumberOfPoints;
    ValidationMaxNumberOfContours = aSettings.ValidationMaxNumberOfContours;
    ValidationMaxNumberOfCompositeGlyphMembers = aSettings.ValidationMaxNumberOfCompositeGlyphMembers;
    LocalExtremeCoordinatesDetection = aSettings.LocalExtremeCoordinatesDetection;
    DiagonalRedundantOnCurvePointsDetection = aSettings.DiagonalRedundantOnCurvePointsDetection;
    DiagonalRedundantOffCurvePointsDetection = aSettings.DiagonalRedundantOffCurvePointsDetection;
    MaximumRedundantOnCurvePointsDistance = aSettings.MaximumRedundantOnCurvePointsDistance;
    MaximumRedundantOffCurvePointsDistance = aSettings.MaximumRedundantOffCurvePointsDistance;
}

TMainFormVeltrane::~TMainFormVeltrane()
{
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Stopping"));
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    module_commandlineargs::OnProcessArgs = nullptr;
    const bool initialized = TUnitInitializer::State() == TInitializerState::isInitialized;
    try {
        // From here on whatever is handed to the collector is freed at once,
        // while the documents and services it refers to still exist.
        if (initialized)
            SetCollectorActive(false);
        CloseAllDocuments(false, true);
        if (fListening && TApplicationProgressManager::Instance())
            TApplicationProgressManager::RemoveListener(this);
        fPreview->SavePreviewSettings();
        if (TAppSettings *settings = AppSettings()) {
            settings->TransformWorkingPoint = fTransform->WorkingPoint();
            settings->TransformLockAspectRatio = fTransform->cbTransformLockAspectRatio->isChecked();
            settings->SaveToFile();
        }
    } catch (...) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("TMainFormVeltrane.Destroy"));
    }
    // The panels, their views and the dialogs the window owns let go of the
    // services they use before the deferred finalizers release those.
    DestroyChildren();
    fFontLogger.reset();
    if (initialized) {
        try {
            TUnitInitializer::Finalize();
        } catch (...) {
            TExceptionHandler::StoreCaughtException(QStringLiteral("TMainFormVeltrane.Destroy"));
        }
    }
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Stopped"));
}

// What the base destructor would free later, in the same order; the layout
// stays for it, as the main window's own parts are taken out of it one by one.
void TMainFormVeltrane::DestroyChildren()
{
    // The focus leaves while every panel is whole; a field that went with its
    // panel would move it while the panel is half gone.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    QList<QPointer<QObject>> children;
    for (QObject *child : this->children())
        if (child != layout())
            children.append(child);
    for (const QPointer<QObject> &child : children)
        delete child.data();
}

void TMainFormVeltrane::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("tbMenuBar"));
    for (const TMenuDefinition &definition : Menus) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(definition.Caption));
        menu->setObjectName(QString::fromLatin1(definition.Name));
        menu->menuAction()->setObjectName(QString::fromLatin1(definition.Name));
        menu->menuAction()->setStatusTip(QString::fromUtf8(definition.Hint));
    }
    // The hidden shortcuts work through the window, their menu is never shown.
    for (const char *hidden : {"miHS", "miDevTools"})
        bar->findChild<QMenu *>(QString::fromLatin1(hidden))->menuAction()->setVisible(false);
}

void TMainFormVeltrane::CreateToolbars()
{
    for (const TPanelDefinition &definition : Toolbars) {
        QToolBar *toolbar = addToolBar(QString::fromUtf8(definition.Caption));
        toolbar->setObjectName(QString::fromLatin1(definition.Name));
    }
}

void TMainFormVeltrane::CreatePanels()
{
    for (const TPanelDefinition &definition : Panels) {
        auto *panel = new QDockWidget(QString::fromUtf8(definition.Caption), this);
        panel->setObjectName(QString::fromLatin1(definition.Name));
        auto *content = new TKVBaseFrame(panel);
        content->setObjectName(QString::fromLatin1(definition.Name) + QStringLiteral("Frame"));
        content->setMinimumWidth(Scaled(*this, 120));
        panel->setWidget(content);
        if (qstrcmp(definition.Name, "dpFind") != 0)
            panel->installEventFilter(this);
        addDockWidget(qstrcmp(definition.Name, "dpPreview") == 0 ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea,
                      panel);
    }
    // The glyph's own panels share one place; the design layout shows the first.
    QDockWidget *glyphProperties = findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties"));
    for (const char *name : {"dpGlyphMembers", "dpAnchors"})
        tabifyDockWidget(glyphProperties, findChild<QDockWidget *>(QString::fromLatin1(name)));
    glyphProperties->raise();
    resizeDocks({glyphProperties}, {Scaled(*this, 260)}, Qt::Horizontal);
    // The Find panel floats: it has no place among the docked panels, being
    // dragged over them offers none, and it has no button to dock it.
    QDockWidget *find = findChild<QDockWidget *>(QStringLiteral("dpFind"));
    find->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    find->setAllowedAreas(Qt::NoDockWidgetArea);
    find->setFloating(true);
    CreatePreviewPanel();
    CreateFindPanel();
    CreateOverviewDropDowns();
    CreateDisplayCommands();
    CreateLayerCommands();
    CreateTransformPanel();
    CreateDrawingTools();
    CreateSelectionModeCommands();
    CreateBackgroundPanel();
    CreateMastersPanels();
}

void TMainFormVeltrane::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sb"));
    sbp1 = new QLabel(bar);
    sbp1->setObjectName(QStringLiteral("sbp1"));
    sbp2 = new QLabel(bar);
    sbp2->setObjectName(QStringLiteral("sbp2"));
    sbp3 = new QLabel(bar);
    sbp3->setObjectName(QStringLiteral("sbp3"));
    bar->addWidget(sbp1);
    bar->addWidget(sbp2);
    bar->addWidget(sbp3, 1);
    // The progress covers the texts while it runs.
    sppnl = new QWidget(bar);
    sppnl->setObjectName(QStringLiteral("sppnl"));
    ProgressBar1 = new QProgressBar(sppnl);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    sppnl->hide();
    bar->installEventFilter(this);
    LayoutStatusBar();
}

void TMainFormVeltrane::LayoutStatusBar()
{
    const QStatusBar &bar = *statusBar();
    const int width = bar.contentsRect().width();
    sbp1->setFixedWidth(width / 3);
    sbp2->setFixedWidth(std::max(0, bar.width() - sbp1->width() - Scaled(bar, 151)));
    sppnl->setGeometry(Scaled(bar, 2), 0, std::max(0, width - Scaled(bar, 4)), bar.height());
    ProgressBar1->setGeometry(0, 0, sppnl->width(), std::max(0, bar.height() - Scaled(bar, 3)));
}

bool TMainFormVeltrane::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == statusBar() && aEvent->type() == QEvent::Resize)
        LayoutStatusBar();
    // A panel being dragged commits the pending edit first; the focus changes
    // the drag causes neither commit nor change the active panel.
    if (auto *panel = qobject_cast<QDockWidget *>(aWatched)) {
        // Only a press on the title bar starts a drag; presses in the content
        // reach the panel too when its controls leave them.
        if (aEvent->type() == QEvent::MouseButtonPress && !fPanelDrag &&
            static_cast<QMouseEvent *>(aEvent)->position().y() < panel->widget()->geometry().top())
            fPanelDrag.emplace(*this);
        else if (aEvent->type() == QEvent::MouseButtonRelease)
            fPanelDrag.reset();
    }
    if (aEvent->type() == QEvent::KeyPress && aWatched->property(GenericKeyPressProperty).toBool() &&
        GenericKeyPress(static_cast<QKeyEvent *>(aEvent)->key()))
        return true;
    return TKVBaseMainForm::eventFilter(aWatched, aEvent);
}

void TMainFormVeltrane::DockAsTabbedDoc(QWidget *aPanel, const QString &aCaption)
{
    fDocuments->DockAsTabbedDoc(aPanel, aCaption);
}

void TMainFormVeltrane::ShowToolPanel(QDockWidget &aPanel)
{
    if (aPanel.isFloating()) {
        QRect r = aPanel.geometry();
        QScreen *monitor = NearestScreen(r.center());
        const QRect area = monitor->availableGeometry();
        const int m = int(std::lround(32 * monitor->logicalDotsPerInch() / 96.0));
        if (r.top() < area.top())
            r.moveTop(area.top());
        else if (r.top() > area.bottom() - m)
            r.moveTop(area.bottom() - m);
        if (r.left() < area.left() + 2 * m - r.width())
            r.moveLeft(area.left() + 2 * m - r.width());
        else if (r.left() > area.right() - 2 * m)
            r.moveLeft(area.right() - 2 * m);
        aPanel.move(r.topLeft());
    }
    const bool wasHidden = aPanel.isHidden();
    aPanel.show();
    aPanel.raise();
    // A docked panel shown beside others gets only what they leave over, which
    // can be a strip showing its tool bar alone; it gets the height it asks for,
    // up to half the window's.
    if (wasHidden && !aPanel.isFloating() && aPanel.widget()) {
        const int wanted = std::min(aPanel.widget()->sizeHint().height(), height() / 2);
        if (aPanel.height() < wanted)
            resizeDocks({&aPanel}, {wanted}, Qt::Vertical);
    }
}

void TMainFormVeltrane::SetPanelRefresher(const QString &aPanelName, std::function<void(TModelChanges)> aRefresh)
{
    fPanelRefreshers[aPanelName] = std::move(aRefresh);
}

void TMainFormVeltrane::SetPanelFocuser(const QString &aPanelName, std::function<void()> aFocus)
{
    fPanelFocusers[aPanelName] = std::move(aFocus);
}

QString TMainFormVeltrane::StatusText(int aIndex) const
{
    const QLabel *labels[] = {sbp1, sbp2, sbp3};
    return labels[aIndex]->text();
}

void TMainFormVeltrane::SetStatusTexts(const QString &a1, const QString &a2, const QString &a3)
{
    if (sbp1->text() == a1 && sbp2->text() == a2 && sbp3->text() == a3)
        return;
    sbp1->setText(a1);
    sbp2->setText(a2);
    sbp3->setText(a3);
    const QString log = qEnvironmentVariable("VELTRANE_TEST_STATUS_LOG");
    if (log.isEmpty())
        return;
    QFile file(log);
    if (file.open(QIODevice::Append))
        file.write((a1 + QLatin1Char('\t') + a2 + QLatin1Char('\t') + a3 + QLatin1Char('\n')).toUtf8());
}

void TMainFormVeltrane::showEvent(QShowEvent *aEvent)
{
    TKVBaseMainForm::showEvent(aEvent);
    ApplyDpiDependentImages();
    if (fNotFirstShow)
        return;
    fNotFirstShow = true;
    // Commands the program's parts added after the window was built.
    ApplyCommandIcons(*this);
    raise();
    activateWindow();
    // The toolbars' stored places come back with the layout; only the
    // design layout arranges them anew.
    if (ForFactoryDefaults() || !LoadDockLayout(*this, DockLayoutFileName()))
        ApplyDesignLayout();
    HideEmptyToolbars();
    sppnl->hide();
    const TAppSettings *settings = AppSettings();
    statusBar()->setVisible(!settings || settings->ShowToolbarStatus);
    for (QToolBar *toolbar : findChildren<QToolBar *>())
        toolbar->setMovable(!settings || !settings->LockToolbars);
    UpdateMenuAndToolWindows({mcAny});
    ScheduleIdle();
}

void TMainFormVeltrane::ApplyDesignLayout()
{
    WrapToolbars();
    for (const char *name : HiddenAtFirstStart)
        findChild<QDockWidget *>(QString::fromLatin1(name))->hide();
    QScreen *monitor = screen();
    const QRect area = monitor->availableGeometry();
    const int top = area.height() / 10;
    QDockWidget *properties = findChild<QDockWidget *>(QStringLiteral("dpFontProperties"));
    properties->setFloating(true);
    properties->setGeometry(area.width() / 8, top,
                            int(std::lround(2.5 * Scaled(*this, PreferredFamilyButtonWidth) +
                                            Scaled(*this, PreferredFamilyButtonLeft))),
                            int(std::lround(0.7 * (area.bottom() - top))));
    QDockWidget *find = findChild<QDockWidget *>(QStringLiteral("dpFind"));
    find->setFloating(true);
    find->setGeometry(100, 200, Scaled(*this, FindPanelWidth), Scaled(*this, FindPanelBottom));
    find->show();
}

// A bar holding no command would show as a handle alone.
void TMainFormVeltrane::HideEmptyToolbars()
{
    for (QToolBar *toolbar : findChildren<QToolBar *>())
        if (toolbar->actions().isEmpty())
            toolbar->hide();
}

// The bars follow each other in a row as long as the window is wide enough
// to show all of their buttons, then start the next row: a bar squeezed at
// the end of a row hides its buttons behind its overflow.
void TMainFormVeltrane::WrapToolbars()
{
    int used = 0;
    for (QToolBar *toolbar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (toolBarBreak(toolbar))
            removeToolBarBreak(toolbar);
        if (toolBarArea(toolbar) != Qt::TopToolBarArea || toolbar->isHidden() || toolbar->actions().isEmpty())
            continue;
        const int needed = toolbar->sizeHint().width();
        if (used > 0 && used + needed > width()) {
            insertToolBarBreak(toolbar);
            used = 0;
        }
        used += needed;
    }
}

void TMainFormVeltrane::ScheduleIdle()
{
    fIdle->start();
}

void TMainFormVeltrane::OnIdle()
{
    if (AlreadyInOnIdle)
        return;
    AlreadyInOnIdle = true;
    const auto reset = qScopeGuard([this] { AlreadyInOnIdle = false; });
    if (fCheckPasteFromClipboard) {
        fCheckPasteFromClipboard = false;
        // The paste commands keep their state when the clipboard cannot be read.
        try {
            ClipboardUpdate(TClipboardUpdate::Paste);
        } catch (...) {
        }
    }
    if (fSelectionUpdateRequired)
        UpdateMenuAndToolWindows(fSelectionUpdateChanges);
    if (fIsFirstTime) {
        fIsFirstTime = false;
        if (!ProgramArguments.isEmpty())
            TCommandLineArgsProcessor::Process(casShell, ProgramArguments);
    }
    if (!WeAreOpeningAFontFile && !fFilesToBeOpened.isEmpty() && !OpeningFontFiles)
        tmrOpenFiles->start();
}

void TMainFormVeltrane::QueueFilesToOpen(const QStringList &aEntries)
{
    fFilesToBeOpened.append(aEntries);
    ScheduleIdle();
}

// A command in progress keeps the timer waiting; it tries again at its next tick.
void TMainFormVeltrane::OpenTimerTick()
{
    if (fIgnoreControlChangeCount > 0)
        return;
    OpeningFontFiles = true;
    const auto reset = qScopeGuard([this] { OpeningFontFiles = false; });
    tmrOpenFiles->stop();
    EmptyOpenQueue();
}

// Ctrl+1 to Ctrl+5 tag the glyph of the active glyph window; the items live in
// the hidden menu, so the window itself carries their shortcuts.
void TMainFormVeltrane::CreateHiddenShortcuts()
{
    QMenu *hidden = menuBar()->findChild<QMenu *>(QStringLiteral("miHS"));
    for (int tag = 0; tag < 5; ++tag) {
        QAction *item = hidden->addAction(QStringLiteral("Hidden"));
        item->setObjectName(QStringLiteral("miHSTag%1").arg(tag + 1));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + tag)));
        item->setData(tag);
        addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] {
            if (fActiveFormInfo.ActiveForm() == tafGlyph)
                fActiveFormInfo.FrameGlyph()->TagSelection(tag);
        });
    }
}

void TMainFormVeltrane::LoadCustomColors()
{
    const TAppSettings *settings = AppSettings();
    if (!settings)
        return;
    for (const QString &line : settings->CustomColors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString entry = line.trimmed();
        bool valid = false;
        const uint bgr = entry.mid(7).toUInt(&valid, 16);
        const int index = entry.size() > 6 ? entry.at(5).unicode() - 'A' : -1;
        if (!valid || !entry.startsWith(QLatin1String("Color")) || entry.at(6) != QLatin1Char('=') || index < 0 ||
            index >= CustomColorCount)
            continue;
        QColorDialog::setCustomColor(index, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    }
}

void TMainFormVeltrane::StoreCustomColors()
{
    TAppSettings *settings = AppSettings();
    if (!settings)
        return;
    QStringList lines;
    for (int index = 0; index < CustomColorCount; ++index) {
        const QColor color = QColorDialog::customColor(index);
        // White is the picker's empty place; a reset leaves the setting empty.
        if (color == QColor(Qt::white))
            continue;
        const uint bgr = uint(color.red()) | uint(color.green()) << 8 | uint(color.blue()) << 16;
        const QString hex = QString::number(bgr, 16).rightJustified(6, QLatin1Char('0')).toUpper();
        lines.append(QStringLiteral("Color%1=%2").arg(QChar(u'A' + index), hex));
    }
    settings->CustomColors = lines.join(QLatin1Char('\n'));
}

// Icons at the sizes of the window's scale; the document tabs write in the
// window's font and text colour.
void TMainFormVeltrane::ApplyDpiDependentImages()
{
    if (const Tdm *icons = dm()) {
        QFont scaled = font();
        icons->ReinitDPIAwareness(this, scaled);
    }
    QTabBar &tabs = fDocuments->Tabs();
    tabs.setFont(font());
    QPalette palette = tabs.palette();
    palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    tabs.setPalette(palette);
}

// The docks and toolbars are redrawn once, after all of them took the new scale.
void TMainFormVeltrane::SetDpiUpdatesEnabled(bool aEnabled)
{
    for (QToolBar *toolbar : findChildren<QToolBar *>())
        toolbar->setUpdatesEnabled(aEnabled);
    for (QDockWidget *panel : findChildren<QDockWidget *>())
        panel->setUpdatesEnabled(aEnabled);
    menuBar()->setUpdatesEnabled(aEnabled);
}

void TMainFormVeltrane::UseDockStyle(const QString &aStyle)
{
    if (ForFactoryDefaults())
        return;
    fDockStyle = aStyle;
    ApplyStyleColors();
}

void TMainFormVeltrane::ApplyStyleColors()
{
    const QPalette look = QApplication::palette();
    auto paint = [](QWidget *aWidget, QPalette::ColorRole aRole, const QColor &aColor) {
        QPalette palette = aWidget->palette();
        palette.setColor(aRole, aColor);
        aWidget->setPalette(palette);
    };
    paint(menuBar(), QPalette::Window, look.color(QPalette::Button));
    for (QToolBar *toolbar : findChildren<QToolBar *>())
        paint(toolbar, QPalette::Window, look.color(QPalette::Window));
    const QColor text = look.color(QPalette::ButtonText);
    paint(&fDocuments->Tabs(), QPalette::WindowText, text);
    // Each tab state fades from its colour by a small step towards the middle.
    for (auto [state, role] : {std::pair{TTabState::Active, QPalette::Dark},
                               std::pair{TTabState::NotActive, QPalette::Button},
                               std::pair{TTabState::Hot, QPalette::Light}}) {
        const QColor start = look.color(role);
        const TColor stop = ShiftForContrast(MakeColor(start.red(), start.green(), start.blue()), 8);
        fDocuments->SetTabStateLook(state, {start, QColor(ColorRed(stop), ColorGreen(stop), ColorBlue(stop)), text});
    }
    if (OnUpdateFrameFonts)
        OnUpdateFrameFonts();
}

QString TMainFormVeltrane::GlyphPanelCaption(const TSnippetRec &aCaption) const
{
    const QString caption = SnippetText(aCaption);
    if (!fActiveFormInfo.IsValidGlyph())
        return caption;
    return QStringLiteral("%1 (%2)").arg(caption, fActiveFormInfo.FrameGlyph()->GlyphName());
}

void TMainFormVeltrane::LanguageChanged(const QString &aLang)
{
    TKVBaseMainForm::LanguageChanged(aLang);
    findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties"))->setWindowTitle(GlyphPanelCaption(SPanelsGlyphProperties));
}

void TMainFormVeltrane::dragEnterEvent(QDragEnterEvent *aEvent)
{
    // Nothing is dropped while a modal dialog waits for an answer.
    if (QApplication::activeModalWidget() || !aEvent->mimeData()->hasUrls()) {
        aEvent->ignore();
        return;
    }
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
}

void TMainFormVeltrane::dropEvent(QDropEvent *aEvent)
{
    try {
        QStringList files;
        for (const QUrl &url : aEvent->mimeData()->urls())
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        QueueFilesToOpen(files);
    } catch (...) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("TMainFormVeltrane.DropFiles"));
    }
    if (aEvent->proposedAction() == Qt::CopyAction)
        aEvent->acceptProposedAction();
    else
        aEvent->ignore();
}

bool TMainFormVeltrane::event(QEvent *aEvent)
{
    if (aEvent->type() == ActiveFormChangeEvent) {
        ActiveFormChange();
        return true;
    }
    // Panels sharing a place show their captions on the tabs the window's
    // layout makes; a whole caption scrolls rather than being cut to "An...".
    if (aEvent->type() == QEvent::ChildPolished) {
        if (auto *tabs = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(aEvent)->child()))
            tabs->setElideMode(Qt::ElideNone);
    }
    // Every widget hears of a platform theme change; one look after them all.
    if (aEvent->type() == QEvent::ThemeChange && !fThemeChangeQueued) {
        fThemeChangeQueued = true;
        QTimer::singleShot(0, this, [this] {
            fThemeChangeQueued = false;
            PlatformThemeChanged();
        });
    }
    // Moved onto a monitor of another density.
    if (aEvent->type() == QEvent::ScreenChangeInternal && fNotFirstShow) {
        SetDpiUpdatesEnabled(false);
        ApplyDpiDependentImages();
        SetDpiUpdatesEnabled(true);
    }
    return TKVBaseMainForm::event(aEvent);
}

QWidget *TMainFormVeltrane::PageOf(QWidget *aWidget) const
{
    for (QWidget *w = aWidget; w; w = w->parentWidget())
        if (dynamic_cast<IDocumentPanel *>(w) && fDocuments->IndexOf(w) >= 0)
            return w;
    return nullptr;
}

void TMainFormVeltrane::BringPageForward(QWidget *aPage)
{
    fDocuments->Activate(aPage);
    QWidget *focus = aPage->focusWidget() ? aPage->focusWidget() : aPage;
    focus->setFocus(Qt::TabFocusReason);
    QApplication::postEvent(this, new QEvent(ActiveFormChangeEvent));
}

void TMainFormVeltrane::ActiveFormChange()
{
    if (!fAvailable || fIsFirstTime || fIgnoreControlChangeCount > 0)
        return;
    TModelChanges changes{mcMenu};
    ProcessControl(false);
    // No window of the program is active: the main window keeps the control
    // it last had focused (a new document's glyph grid) for when it comes
    // back. Activating it here would take the keys from a floating panel
    // that is just being activated, or from another program.
    if (!QApplication::activeWindow() && !QApplication::focusWidget()) {
        if (!focusWidget())
            setFocus();
        return;
    }
    if (QWidget *page = PageOf(QApplication::focusWidget())) {
        auto *panel = dynamic_cast<IDocumentPanel *>(page);
        const bool changed = panel->GlyphFrame() ? fActiveFormInfo.Activate(panel->GlyphFrame())
                                                 : fActiveFormInfo.Activate(panel->FontFrame());
        fDocuments->Activate(page);
        // The focused control belongs to the panel that has just become active.
        fActiveControlInfo.Document = fActiveFormInfo.ActiveDocument();
        if (!changed)
            return;
        changes = fActiveFormInfo.SameFont() ? TModelChanges{mcGlyph} : TModelChanges{mcAny};
    }
    if (fActiveFormInfo.ActiveForm() == tafNone) {
        for (QWidget *page : fDocuments->Pages()) {
            auto *panel = dynamic_cast<IDocumentPanel *>(page);
            if (panel && !panel->GlyphFrame()) {
                fActiveFormInfo.Activate(panel->FontFrame());
                fDocuments->Activate(page);
                changes = {mcAny};
                break;
            }
        }
    }
    UpdateMenuAndToolWindows(changes);
    fZoomPresets = (fActiveFormInfo.ActiveForm() == tafGlyph
                        ? QStringLiteral("1%;5%;10%;25%;50%;75%;100%;200%;300%;400%;500%;1000%;2500%;5000%")
                        : QStringLiteral("12;14;16;18;20;22;24;26;28;36;48;72;128"))
                       .split(QLatin1Char(';'));
    FillZoomCombo();
    if (QToolBar *drawing = findChild<QToolBar *>(QStringLiteral("tbDrawing")))
        drawing->update();
}

void TMainFormVeltrane::ActiveControlChange()
{
    if (!fAvailable || fIgnoreControlChangeCount > 0)
        return;
    ProcessControl(false);
    QWidget *focus = QApplication::focusWidget();
    // The Delete key belongs to the text being edited.
    if (qobject_cast<QComboBox *>(focus) || qobject_cast<QLineEdit *>(focus))
        return;
    UpdateMenuAndToolWindows({mcMenu});
}

void TMainFormVeltrane::InvalidateActiveFont()
{
    fActiveFormInfo.InvalidateFontPanels();
    UpdateMenuAndToolWindows({mcAny});
}

void TMainFormVeltrane::ForceProcessControl()
{
    ProcessControl(true);
}

void TMainFormVeltrane::SetAllGenericKeyPress(QWidget &aOwner)
{
    for (QWidget *control : aOwner.findChildren<QWidget *>()) {
        if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control) &&
            !qobject_cast<QAbstractSpinBox *>(control))
            continue;
        control->setProperty(GenericKeyPressProperty, true);
        control->installEventFilter(this);
    }
}

// Enter commits at once; Escape gives the panels the document's values back
// and leaves the control, so the abandoned text is never committed.
bool TMainFormVeltrane::GenericKeyPress(int aKey)
{
    if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter) {
        ProcessControl(true);
        return true;
    }
    if (aKey != Qt::Key_Escape || !fActiveFormInfo.ActiveDocument())
        return false;
    RouteChange({mcFontProperties});
    fActiveControlInfo.Control = nullptr;
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    return true;
}

// The value goes to the document it was typed for, also when the focus has
// moved on into another document's panel meanwhile.
void TMainFormVeltrane::ProcessControl(bool aForce)
{
    if (fIgnoreControlChangeCount > 0)
        return;
    const TActiveControlInfo previous = fActiveControlInfo;
    fActiveControlInfo = {fActiveFormInfo.ActiveDocument(), QApplication::focusWidget()};
    if (!previous.Document || !previous.Control || fUpdatingPanels)
        return;
    if (!aForce && previous.Control == fActiveControlInfo.Control)
        return;
    // A commit may refresh the panels, and a panel may register anew.
    const QList<TControlCommitter> committers = ControlCommitters;
    for (const TControlCommitter &commit : committers)
        if (commit && commit(previous.Document, previous.Control))
            break;
}

void TMainFormVeltrane::RouteChange(TModelChanges aChanges)
{
    if (aChanges == TModelChanges{mcGlyphSelection}) {
        fSelectionUpdateRequired = true;
        fSelectionUpdateChanges += aChanges;
        fActiveFormInfo.Invalidate();
        ScheduleIdle();
        return;
    }
    if (aChanges != TModelChanges{mcElementSelection})
        fActiveFormInfo.Invalidate();
    UpdateMenuAndToolWindows(aChanges);
}

void TMainFormVeltrane::UpdateMenuAndToolWindows(TModelChanges aChanges)
{
    try {
        fDocuments->Tabs().update();
        UpdateMenuItems();
        UpdateCaption();
        if (aChanges == TModelChanges{mcMenu})
            return;
        if (IFrameFont *document = fActiveFormInfo.ActiveDocument())
            document->RefreshModifiedMark();
        fUpdatingPanels = true;
        const auto reset = qScopeGuard([this] { fUpdatingPanels = false; });
        RefreshPanels(aChanges);
        fSelectionUpdateRequired = false;
        fSelectionUpdateChanges.Clear();
    } catch (...) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("TMainFormVeltrane.UpdateMenuAndToolWindows"));
    }
}

void TMainFormVeltrane::RefreshPanels(TModelChanges aChanges)
{
    for (const TGlyphCaptionPanel &panel : GlyphCaptionPanels)
        findChild<QDockWidget *>(QString::fromLatin1(panel.Name))->setWindowTitle(GlyphPanelCaption(panel.Caption));
    for (const TPanelRefresh &panel : PanelRefreshOrder) {
        if (!panel.When.IsEmpty() && (panel.When * aChanges).IsEmpty() && !(panel.Always && panel.Always(*this)))
            continue;
        const auto refresh = fPanelRefreshers.find(QString::fromLatin1(panel.Name));
        if (refresh != fPanelRefreshers.end() && refresh->second)
            refresh->second(aChanges);
    }
}

void TMainFormVeltrane::StatusTextsOfActivePanel(QString (&aTexts)[3])
{
    if (fActiveFormInfo.IsFont()) {
        const IFrameFont &overview = *fActiveFormInfo.FrameFont();
        if (const int n = overview.SelectedGlyphCount(); n >= 1)
            aTexts[0] = NumberSnippetCount(SItemsSelected, n);
        aTexts[2] = NumberSnippetCount(SGlyphsNumber, overview.GlyphCount());
        return;
    }
    if (!fActiveFormInfo.IsValidGlyph())
        return;
    const TGlyphWindowStatus status = fActiveFormInfo.FrameGlyph()->Status();
    if (status.ColorMode != TColorEditMode::None) {
        aTexts[2] = status.ColorMode == TColorEditMode::COLR ? QStringLiteral("Color mode COLR")
                                                             : QStringLiteral("Color mode SVG");
        return;
    }
    aTexts[0] = CleanStatusText(status.Hint);
    aTexts[1] = CleanStatusText(status.HintInfo);
    aTexts[2] = status.ElementMode ? QStringLiteral("Contour mode") : QStringLiteral("Point mode");
}

void TMainFormVeltrane::UpdateCaption()
{
    QString caption = fCaptionBase;
    if (IFrameFont *document = fActiveFormInfo.ActiveDocument()) {
        caption += QStringLiteral(" - [");
        if (fActiveFormInfo.ActiveForm() == tafGlyph && fActiveFormInfo.IsValidGlyph())
            caption += fActiveFormInfo.FrameGlyph()->GlyphName() + QStringLiteral(" - ");
        const QString file = document->ProjectFileName();
        caption += document->FontDisplayName() + QStringLiteral(" - ") + (file.isEmpty() ? document->ProjectName() : file) +
                   QLatin1Char(']');
    }
    setWindowTitle(caption);
}

// Every document is asked before any closes: a Cancel on the last question
// keeps all of them open, the ones already answered too, as the user asked
// for the program to keep running.
bool TMainFormVeltrane::CloseAllDocuments(bool aRemember, bool aForce)
{
    QList<QWidget *> agreed;
    const QList<QWidget *> pages = fDocuments->Pages();
    for (auto page = pages.crbegin(); page != pages.crend(); ++page) {
        auto *panel = dynamic_cast<IDocumentPanel *>(*page);
        if (!panel || panel->GlyphFrame())
            continue;
        if (!panel->CloseQuery(aForce)) {
            for (QWidget *kept : std::as_const(agreed))
                dynamic_cast<IDocumentPanel *>(kept)->CloseAbandoned();
            fDocuments->Tabs().update();
            return false;
        }
        agreed.append(*page);
    }
    QStringList entries;
    for (QWidget *page : std::as_const(agreed)) {
        IFrameFont *frame = dynamic_cast<IDocumentPanel *>(page)->FontFrame();
        if (!frame->MadeFromTemplate())
            entries.prepend(frame->ProjectFileName() + QLatin1Char('?') + QString::number(frame->FontNumber()));
        fActiveFormInfo.Closed(frame);
        if (fActiveControlInfo.Document == frame)
            fActiveControlInfo = {};
        // A document takes its glyph windows with it, wherever their tabs were.
        fDocuments->Remove(page);
        delete page;
    }
    if (aRemember)
        if (TAppSettings *settings = AppSettings())
            settings->FilesFromLastTime2 = DelimitedText(entries);
    fDocuments->Tabs().update();
    // The panels let go of the closed documents at once; a forced close is
    // the window's own end.
    if (!aForce && !agreed.isEmpty())
        UpdateMenuAndToolWindows({mcAny});
    return true;
}

void TMainFormVeltrane::closeEvent(QCloseEvent *aEvent)
{
    aEvent->ignore();
    // A modal window runs beneath this close, and whoever opened it still uses
    // the documents when it returns: a progress dialog's worker is reading the
    // font. The close waits for the window to end and asks a worker to stop.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        if (auto *progress = qobject_cast<TProgressDialog *>(modal))
            progress->reject();
        QTimer::singleShot(ModalCloseRetryMs, this, &QWidget::close);
        return;
    }
    try {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        ProcessControl(true);
    } catch (...) {
    }
    const TAppSettings *settings = AppSettings();
    if (!CloseAllDocuments(settings && settings->OnStartupOpenFonts, false))
        return;
    fAvailable = false;
    StorePositions();
    aEvent->accept();
}

void TMainFormVeltrane::StorePositions()
{
    StoreMainFormPosition(*this, QLatin1String(MainWindowPositionKey), true);
    for (QToolBar *toolbar : findChildren<QToolBar *>())
        toolbar->setMovable(true);
    findChild<QDockWidget *>(QStringLiteral("dpFind"))->close();
    if (TAppSettings *settings = AppSettings())
        settings->ShowToolbarStatus = statusBar()->isVisible();
    StoreCustomColors();
    SaveDockLayout(*this, DockLayoutFileName());
}

void TMainFormVeltrane::ProgressBegun(TApplicationProgress *)
{
    ProgressBar1->setValue(0);
    SetProgressBarState(ProgressBar1, TApplicationProgressState::apsNormal);
    sppnl->show();
    sppnl->raise();
}

void TMainFormVeltrane::ProgressEnded(TApplicationProgress *)
{
    sppnl->hide();
}

void TMainFormVeltrane::ProgressChanged(TApplicationProgress *, const QString &, int aPercentage)
{
    ProgressBar1->setValue(aPercentage);
}

void TMainFormVeltrane::ProgressStateChanged(TApplicationProgress *, TApplicationProgressState aState)
{
    SetProgressBarState(ProgressBar1, aState);
}

} // namespace vt::shell
