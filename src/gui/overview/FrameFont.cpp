/*
 * Joins one document's categories, glyph cells, search and glyph windows into an overview and ties
 * them to the main window. SetFontManager hands over the document and registers the frame as its
 * listener; Initialize must follow, as it creates the selection and position helpers and fills the
 * cells. A category chosen in the tree runs CategoryChanged, which gives the list a new result
 * set. Changes in the document arrive between BeginDispatch and EndDispatch: the handlers collect
 * flags in fInvalidateEvents, and the end of the batch does the rebuild once. Destruction runs the
 * other way round, from windows and helpers to the document.
 */
#include "gui/overview/FrameFont.h"

#include "document/FontContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/localization/LanguageManager.h"
#include "framework/utils.garbagecollector.h"
#include "gui/overview/Categories.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/FrameCategory.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FindPanel.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/FramePreview.h"
#include "layout/OpenTypeFeature.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/gui.scaling.h"
#include "model/variations/BaseLayerInstance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>

namespace vt {

namespace {

// The Find bar searches every field, with its own two flags.
const TSearchFields kFindFields{sfiAnchor, sfiGlyphName, sfiUnicode, sfiPostcriptName, sfiCharacter, sfiGlyphIndex};

// Translates the Find bar's switches; its exact match is the search's whole words flag.
TSearchFlags FindFlags(const shell::TFindRequest &aRequest)
{
    TSearchFlags flags;
    if (aRequest.CaseSensitive)
        flags.Include(sflCaseSensitive);
    if (aRequest.ExactMatch)
        flags.Include(sflWholeWords);
    return flags;
}

const TSnippetRec SSaveChanges{QStringLiteral("GlobalProjectSaveChanges"),
                               QStringLiteral("Do you want to save changes you made to project \u201c%s\u201d?")};
const TSnippetRec SSaveFailedOnClose{
    QStringLiteral("GlobalProjectSaveFailedOnClose"),
    QStringLiteral("The project \u201c%s\u201d was not saved. Do you want to try once more? If not, its changes are lost.")};

// The starting width in the constructor; Initialize sets another one.
constexpr int kCategoryWidth = 217;
// The narrowest stored width that Initialize takes over.
constexpr int kMinimumCategoryWidth = 250;
constexpr int kSplitterMinimum = 60;
constexpr int kSplitterDragMinimum = 100;

} // namespace

void RegisterFrameFontSnippets()
{
    RegisterSnippet(SSaveChanges);
    RegisterSnippet(SSaveFailedOnClose);
}

TFrameFont::TFrameFont(shell::TMainFormVeltrane &aMainWindow, QWidget *aParent)
    : TKVBaseFrame(aParent), fMainWindow(aMainWindow), FrameCategory1(new TFrameCategory),
      splCategory(new QSplitter(Qt::Horizontal, this)), fGlyphListView(new TGlyphListView)
{
    setObjectName(QStringLiteral("FrameFont"));
    FrameCategory1->setObjectName(QStringLiteral("FrameCategory1"));
    fGlyphListView->setObjectName(QStringLiteral("GlyphListView"));
    splCategory->setObjectName(QStringLiteral("splCategory"));
    splCategory->setOpaqueResize(true);
    splCategory->setChildrenCollapsible(false);
    splCategory->addWidget(FrameCategory1);
    splCategory->addWidget(fGlyphListView);
    splCategory->setStretchFactor(1, 1);
    FrameCategory1->setMinimumWidth(kSplitterMinimum);
    // The second size is just large: QSplitter spreads the sizes over the width it really has.
    splCategory->setSizes({gui::scaling::ScaleFrom96(kCategoryWidth, logicalDpiX()), width()});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splCategory);
    // The glyphs fill the panel's focus.
    setFocusProxy(fGlyphListView);

    fSearchHelper = std::make_unique<TFontOverViewFrmSearchHelper>(*this);
    // The callbacks below capture this frame. Their senders are children or members of it, so they
    // do not outlive the frame as a whole.
    FrameCategory1->OnCategoryChange = [this](TFrameCategory &, TAbstractCategory *aCategory) {
        CategoryChanged(aCategory);
    };
    // Font files dropped on the categories or the cells join the open queue.
    const auto dragFontFiles = [this](QObject *, const QStringList &aFiles) {
        if (DragFontFiles)
            DragFontFiles(aFiles);
    };
    FrameCategory1->DragFontFiles = dragFontFiles;
    fGlyphListView->DragFontFiles = dragFontFiles;
    fGlyphListView->OnZoomChanged = [this](TGlyphListView &) { GlyphListZoomChanged(); };
    // While a batch is dispatched the list's own selection events are held back; EndDispatch and
    // RebuildOverview report the selection when the batch is complete.
    fGlyphListView->OnItemSelectionsChanged = [this](TGlyphListView &) {
        if (!fInDispatch && OnGlyphSelectionChanged)
            OnGlyphSelectionChanged();
    };
    // The focus also moves while the list is being refilled, so it is held back during updates as
    // well as in a batch.
    fGlyphListView->OnItemFocusChanged = [this](TGlyphListView &, TGlyphListItem *) {
        if (!fInDispatch && !fGlyphListView->Updating() && OnGlyphSelectionChanged)
            OnGlyphSelectionChanged();
    };
    // A cell without an item or without a glyph behind it opens nothing.
    fGlyphListView->OnItemDblClick = [this](TGlyphListView &, TGlyphListItem *aItem) {
        if (TGlyphContainer *glyph = aItem ? TGlyphListView::GetRowData(aItem)->GlyphContainer() : nullptr)
            OpenGlyphWindow(*glyph, parentWidget(), 0);
    };
    fGlyphListView->installEventFilter(this);
    createGlyphMenu();
    // The menu stays away before Initialize and after a close was granted, when the document is
    // not available.
    fGlyphListView->OnItemContextMenu = [this](TGlyphListView &, const QPoint &aGlobalPos) {
        if (fAvailable)
            pmGlyph->popup(aGlobalPos);
    };
    fGlyphListView->OnDragOverHook = [this](TGlyphListView &, QDropEvent &aEvent) { dragOverCells(aEvent); };
    fGlyphListView->OnDragDropHook = [this](TGlyphListView &, QDropEvent &aEvent) { dropOnCells(aEvent); };
    FrameCategory1->OnCategoryPopupInit = [this](TFrameCategory &, TAbstractCategory *aCategory,
                                                 TCategoryPopupAction aAction, bool &aEnabled) {
        categoryPopupInit(aCategory, aAction, aEnabled);
    };
    FrameCategory1->OnCategoryPopupClick = [this](TFrameCategory &, TAbstractCategory *aCategory,
                                                  TCategoryPopupAction aAction) {
        categoryPopupClick(aCategory, aAction);
    };
    fSearchHelper->OnQueryChanged = [this](TFontOverViewFrmSearchHelper &) { searchQueryChanged(); };
    // This must follow setChildrenCollapsible(false) to make the category panel the one part that
    // can be dragged shut; the cells stay.
    splCategory->setCollapsible(0, true);
    connect(splCategory, &QSplitter::splitterMoved, this, [this](int aPosition) { categoryWidthDragged(aPosition); });
}

// The category panel is at least 100 pixels wide (at 96 pixels per inch) or
// gone, and at most a third of the frame; its width is kept for the next
// overview.
void TFrameFont::categoryWidthDragged(int aPosition)
{
    // The upper limit is a third of the frame, so a frame 1200 wide allows a panel of 400.
    const int width =
        gui::scaling::SnapSplitterSize(logicalDpiX(), aPosition, kSplitterDragMinimum, this->width() / 3);
    const QList<int> sizes = splCategory->sizes();
    // The glyph list takes up the difference so that the sum stays the same: sizes of 500 and 700
    // with a snapped width of 400 become 400 and 800.
    if (width != aPosition && sizes.size() == 2)
        splCategory->setSizes({width, sizes.at(0) + sizes.at(1) - width});
    // The size is read back from the splitter because it may have adjusted the requested one to
    // its children's minimum widths.
    if (shell::TAppSettings *settings = shell::AppSettings())
        settings->OverviewCategoryWidth = splCategory->sizes().at(0);
}

void TFrameFont::searchQueryChanged()
{
    // Lets the Find bar show the query that is really active, also when the search was not typed
    // there.
    shell::TFindPanel &find = fMainWindow.FindPanel();
    find.cbSearchText->setEditText(fSearchHelper->ActiveQuery());
    find.cbFindCaseSens->setChecked(fSearchHelper->ActiveFlags().Contains(sflCaseSensitive));
}

TFrameFont::~TFrameFont()
{
    // Cleared first, so that a late caption update or menu request during the teardown finds the
    // frame unavailable.
    fAvailable = false;
    // The windows listen to the document, which goes with this frame.
    fGlyphWindows.CloseAll();
    // The helpers were given the list and the manager, so they go while both still exist.
    fSelection.reset();
    fPosition.reset();
    fSearchHelper.reset();
    if (!fFontManager)
        return;
    // The listener entry does not own this frame, so it has to be removed before the frame is
    // gone. The file name callback captures the frame as well and is cleared for the same reason.
    fFontManager->FontContainer().RemoveListener(this);
    fFontManager->SetUpdateFileName(nullptr);
    // The grid drops its cells before the glyphs they show go.
    delete fGlyphListView;
    fGlyphListView = nullptr;
    // The frame gives up the manager here, after everything that refers to the document has been
    // detached.
    TGarbageCollector::Collect(std::move(fFontManager));
}

// Takes ownership of the document, which must not be null. It has to come before Initialize, and
// events may arrive from here on, which is why the handlers below check their helpers.
void TFrameFont::SetFontManager(std::unique_ptr<TTrueTypeFontManager> aManager)
{
    fFontManager = std::move(aManager);
    // The container's listeners are shared; this one lives as long as the
    // frame, which unregisters itself before it goes.
    fFontManager->FontContainer().AddListener(TFontContainerEventListenerPtr(this, [](IFontContainerEventListener *) {}));
}

void TFrameFont::Initialize()
{
    const shell::TAppSettings *settings = shell::AppSettings();
    // Zero stands for no settings and fails the comparison below like any stored width under 250.
    // A stored 180 therefore opens at 250 pixels, scaled to the screen, while a stored 300 is used
    // as it is.
    const int width = settings ? settings->OverviewCategoryWidth : 0;
    splCategory->setSizes({width >= kMinimumCategoryWidth ? width : gui::scaling::ScaleFrom96(kMinimumCategoryWidth, logicalDpiX()),
                           std::max(1, this->width())});
    UpdateTheOverview();
    // The helpers must exist before the categories are calculated at the end, and the category
    // panel needs the selection helper for glyphs dropped on it.
    fSelection = std::make_unique<TFontOverViewFrmSelectionHelper>(FrameCategory1, fGlyphListView, fFontManager.get());
    fPosition = std::make_unique<TFontOverViewFrmPositionHelper>(fGlyphListView);
    FrameCategory1->SetGlyphListView(fGlyphListView);
    FrameCategory1->SetSelectionHelper(fSelection.get());
    // InvalidateCaption does nothing until this is set, so it comes right before the first
    // caption.
    fAvailable = true;
    InvalidateCaption();
    fFontManager->SetUpdateFileName([this](const QString &) { InvalidateCaption(); });
    // The list gets its font before the tree is filled, because the recalculation that follows
    // selects a category and so puts the first cells into the list.
    fGlyphListView->AssignFont(&fFontManager->FontContainer());
    FrameCategory1->Initialize();
    RecalculateCategories(true);
}

// The categories that sort glyphs by script look up the parts of ligature
// names; with the name index that is one look-up each instead of a walk over
// every glyph, which makes the difference for a font of 65 535 glyphs.
void TFrameFont::RecalculateCategories(bool aFull)
{
    TFontContainer &font = fFontManager->FontContainer();
    font.BeginFastGlyphNameSearch();
    // The guard closes the name index also when the recalculation throws.
    const auto end = qScopeGuard([&font] { font.EndFastGlyphNameSearch(); });
    FrameCategory1->RecalculateCategories(font, aFull);
}

void TFrameFont::UpdateTheOverview()
{
    const shell::TAppSettings *settings = shell::AppSettings();
    // Collects the setters below into one update of the list; the guard ends it on every way out.
    fGlyphListView->BeginUpdate();
    const auto end = qScopeGuard([this] { fGlyphListView->EndUpdate(); });
    fGlyphListView->StyleChanged();
    // Without settings the list keeps the values it has.
    if (settings) {
        fGlyphListView->SetGridZoomFactor(settings->OverviewGridZoom);
        fGlyphListView->SetFontZoomFactor(settings->OverviewFontZoom);
        fGlyphListView->SetSampleFont(settings->OverviewSampleFont);
        fGlyphListView->SetShowSamples(settings->OverviewShowSample);
        fGlyphListView->SetAutoCaption(settings->GlyphCaptionAuto);
        fGlyphListView->SetCaptionType(settings->GlyphCaptionType);
        fGlyphListView->SetGlyphDrawMode(settings->GlyphDrawMode);
    }
    fGlyphListView->SetFilledOutlines(true);
    if (fFontManager)
        fGlyphListView->SetOpenContours(TOpenContours(fFontManager->Project().OpenContours()));
    FrameCategory1->StyleChanged();
}

void TFrameFont::GlyphListZoomChanged()
{
    // The settings are written before the other overviews are told, because UpdateTheOverview
    // reads the zoom from there.
    if (shell::TAppSettings *settings = shell::AppSettings()) {
        settings->OverviewGridZoom = fGlyphListView->GridZoomFactor();
        settings->OverviewFontZoom = fGlyphListView->FontZoomFactor();
    }
    if (OnUpdateAllOverviewForms)
        OnUpdateAllOverviewForms();
}

// This and the following accessors go straight to the manager and need SetFontManager to have run.
QString TFrameFont::FontDisplayName() const
{
    return fFontManager->FontContainer().DisplayName();
}

QString TFrameFont::ProjectFileName() const
{
    return fFontManager->Project().FileName();
}

QString TFrameFont::ProjectName() const
{
    return ProjectFile(*fFontManager).Name();
}

int TFrameFont::FontNumber() const
{
    return fFontManager->FontIndex();
}

int TFrameFont::GlyphCount() const
{
    return fFontManager->FontContainer().Count();
}

int TFrameFont::SelectedGlyphCount() const
{
    return fGlyphListView->SelectedCount();
}

// May be called before Initialize, when there is no selection to sync yet.
void TFrameFont::SyncNeeded()
{
    if (fSelection)
        fSelection->SyncNeeded();
}

void TFrameFont::InvalidateCaption()
{
    if (!fAvailable)
        return;
    const QString project = ProjectName();
    setWindowTitle(project + QStringLiteral(" - ") + FontDisplayName());
    // The frame's own title names project and font, while the panel and its tab show the project
    // alone. A panel that is not among the document tabs gives a negative index and leaves the
    // tabs untouched.
    if (QWidget *panel = parentWidget()) {
        panel->setWindowTitle(project);
        QTabBar &tabs = fMainWindow.Documents().Tabs();
        if (const int index = fMainWindow.Documents().IndexOf(panel); index >= 0)
            tabs.setTabText(index, project);
    }
    InvalidateFontModified();
}

void TFrameFont::InvalidateFontModified()
{
    QWidget *panel = parentWidget();
    const int index = panel ? fMainWindow.Documents().IndexOf(panel) : -1;
    if (index < 0)
        return;
    // The tab carries both signs of a changed document, the icon and the tip; a saved one gets an
    // empty icon and text, which removes them.
    const bool dirty = IsDocumentDirty();
    fMainWindow.Documents().Tabs().setTabIcon(index, dirty ? style()->standardIcon(QStyle::SP_DialogSaveButton) : QIcon());
    fMainWindow.Documents().Tabs().setTabToolTip(index, dirty ? QStringLiteral("Modified") : QString());
}

void TFrameFont::SelectGlyph(int aGlyphIndex)
{
    // Selects through the search, so the result behaves like one found by the user: glyph 36
    // becomes the query "#36", limited to the glyph index field and run over the whole font
    // instead of the chosen category.
    fSearchHelper->Find(QStringLiteral("#%1").arg(aGlyphIndex), TSearchFields{sfiGlyphIndex}, TSearchFlags{},
                        sscGlobal, spaFindFirst);
}

void TFrameFont::GetScriptLanguageInfo(TScriptLanguageInfo &aInfo)
{
    fMainWindow.Preview().GetScriptLanguageInfo(fFontManager->FontContainer().GetFeatureSet(), aInfo);
}

int TFrameFont::AlternateIndex()
{
    return fMainWindow.Preview().GetAlternateIndex();
}

// Through the main window's command, so that its check mark and the glyph
// windows it repaints follow as they do from the View menu.
void TFrameFont::ToggleShowMask()
{
    if (QAction *command = fMainWindow.Command(QStringLiteral("acMaskView")))
        command->trigger();
}

// The overview's queries over every search field, from the Find bar's flags.
TFrameGlyph::TGlyphMatcher TFrameFont::prepareFind(const shell::TFindRequest &aRequest)
{
    // The returned matcher shares ownership of the query, which therefore lives as long as the
    // matcher or a copy of it.
    auto query = std::make_shared<TPreparedQuery>();
    query->PrepareQuery(fFontManager->FontContainer(), aRequest.Query, kFindFields, FindFlags(aRequest));
    return [query](TGlyphContainer &aGlyph) { return query->IncludeGlyph(aGlyph); };
}

void TFrameFont::Find(const shell::TFindRequest &aRequest)
{
    // The action is converted by its number, so both enumerations must keep the same order.
    fSearchHelper->Find(aRequest.Query, kFindFields, FindFlags(aRequest), aRequest.InCategory ? sscCategory : sscGlobal,
                        TSearchPerformAction(int(aRequest.Action)));
}

// The shell's values follow the order of the list's own.
shell::TOverviewGrouping TFrameFont::Grouping() const
{
    return shell::TOverviewGrouping(int(fGlyphListView->Sorter().GroupColumn()));
}

void TFrameFont::SetGrouping(shell::TOverviewGrouping aValue)
{
    fGlyphListView->Sorter().SetGroupColumn(TGroupColumn(int(aValue)));
}

shell::TOverviewSorting TFrameFont::Sorting() const
{
    return shell::TOverviewSorting(int(fGlyphListView->Sorter().SortColumn()));
}

void TFrameFont::SetSorting(shell::TOverviewSorting aValue)
{
    fGlyphListView->Sorter().SetSortColumn(TSortColumn(int(aValue)));
}

void TFrameFont::ReverseSorting()
{
    // Turns the direction of the items; the sort column and the grouping stay.
    TGlyphListViewSorter &sorter = fGlyphListView->Sorter();
    sorter.SetItemSortDirection(sorter.ItemSortDirection() == sdAscending ? sdDescending : sdAscending);
}

void TFrameFont::ZoomGrid(shell::TOverviewZoom aAction)
{
    // The zoom actions of the shell and of the list are matched by number, so a new one must be
    // added at the same place in both.
    fGlyphListView->ZoomGrid(TZoomAction(int(aAction)));
}

int TFrameFont::FontZoomFactor() const
{
    return fGlyphListView->FontZoomFactor();
}

void TFrameFont::SetFontZoomFactor(int aValue)
{
    fGlyphListView->SetFontZoomFactor(aValue);
    // Called directly so that a zoom set from outside is also stored and passed on to the other
    // overviews.
    GlyphListZoomChanged();
}

// The document's layer instance is the overview's: the selection syncs from
// it and new glyph windows open at it.
void TFrameFont::UpdateLayer(TBaseLayer *aLayer)
{
    TFontContainer &font = fFontManager->FontContainer();
    // The font's instance is changed first, since the manager and the list take their copies from
    // it.
    font.LayerInstance().SetLayer(aLayer);
    fFontManager->SelectedLayerInstance().Assign(font.LayerInstance());
    fGlyphListView->LayerInstance().Assign(font.LayerInstance());
    fGlyphListView->Invalidate();
    // Open glyph windows follow when the font keeps its coordinates in sync; otherwise each stays
    // at its own layer.
    if (font.SyncCoordinates())
        for (int i = 0; i < fGlyphWindows.Count(); ++i)
            fGlyphWindows.Items(i)->UpdateLayer(font.LayerInstance().Layer());
}

void TFrameFont::Transform()
{
    // Needs Initialize to have run, as the selection helper does not exist before.
    fSelection->Transform();
}

void TFrameFont::ImportImage()
{
    fSelection->ImportImage();
}

// The font's edits are the undo history's since the last save; the project
// adds its settings.
bool TFrameFont::IsDocumentDirty() const
{
    return ProjectFile(*fFontManager).IsDirty() || fFontManager->UndoRedoRepeat().Modified();
}

// Returns whether the frame may close. An unchanged document closes without a question, No closes
// and drops the changes, Yes closes when the save succeeded, and Cancel keeps the document open. A
// forced close offers no Cancel and returns true whatever the answer or the save brings.
bool TFrameFont::CheckFormClose(bool aForce)
{
    bool mayClose = true;
    TVeltraneProject &project = ProjectFile(*fFontManager);
    if (IsDocumentDirty()) {
        // A project made from a font is named after the font file, so the question shows the name
        // without its last extension: "Sample.ttf" is asked about as "Sample".
        QString name = project.Name();
        if (project.State() == psProjectFromFont)
            name = QFileInfo(name).completeBaseName();
        TDocumentUI &ui = fMainWindow.DocumentUI();
        const TMsgDlgButtons buttons = aForce ? TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}
                                              : TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
        const TMsgDlgBtn answer = ui.Ask(SnippetFormat(SSaveChanges, {name}), buttons);
        if (answer == TMsgDlgBtn::mbCancel) {
            mayClose = false;
        } else if (answer == TMsgDlgBtn::mbYes) {
            mayClose = fMainWindow.SaveToProject(*this, false);
            // A forced close cannot stay open: rather than lose the changes
            // without a word, the user learns the save did not happen and
            // may try once more.
            if (!mayClose && aForce &&
                ui.Ask(SnippetFormat(SSaveFailedOnClose, {name}), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
                    TMsgDlgBtn::mbYes)
                fMainWindow.SaveToProject(*this, false);
        }
    }
    if (aForce)
        mayClose = true;
    // Once the close is granted, the context menu and the caption updates are off; a refused close
    // makes the frame available again.
    fAvailable = !mayClose;
    return mayClose;
}

// Starts a batch with no flags, so that EndDispatch sees what this batch collected and nothing
// from before.
void TFrameFont::BeginDispatch(TFontContainerEventManager *)
{
    fInDispatch = true;
    fInvalidateEvents.Clear();
}

void TFrameFont::EndDispatch(TFontContainerEventManager *)
{
    // Reset on every return, but after the rebuild, so that the list events it causes are still
    // held back.
    const auto done = qScopeGuard([this] { fInDispatch = false; });
    if (fInvalidateEvents == TFontInvalidateEvents{ieGlyphsChange})
        InvalidateGlyphWindows();
    if (fInvalidateEvents.IsEmpty())
        return;
    // A batch of the selection alone is reported here and still goes on to the rebuild, which
    // takes care not to report it again.
    if (fInvalidateEvents == TFontInvalidateEvents{ieGlyphSelection} && OnGlyphSelectionChanged)
        OnGlyphSelectionChanged();
    // A change of the selected outline elements touches neither categories nor cells, so the
    // listeners are told and the rebuild is saved.
    if (fInvalidateEvents == TFontInvalidateEvents{ieElementSelection}) {
        if (OnElementSelectionChanged)
            OnElementSelectionChanged();
        return;
    }
    RebuildOverview();
}

void TFrameFont::RebuildOverview()
{
    // Both helpers are created together in Initialize, so this check also covers the use of
    // fPosition at the end.
    if (!fSelection)
        return;
    // A copy from before the flag is added below; the test at the end needs to know whether the
    // batch itself moved the selection.
    const TFontInvalidateEvents collected = fInvalidateEvents;
    // Refilling the list can move its scroll position, so the offset is kept and set again after
    // the selection is back.
    const int offset = fGlyphListView->VerticalOffset();
    fGlyphListView->BeginUpdate();
    const auto end = qScopeGuard([this] { fGlyphListView->EndUpdate(); });
    fInvalidateEvents.Include(ieGlyphSelection);
    fSelection->Store(true);
    {
        // The selection comes back also when the rebuild fails.
        const auto restore = qScopeGuard([this, offset] {
            fSelection->Restore();
            fGlyphListView->SetVerticalOffset(offset);
        });
        // The full recalculation includes the smaller one for outlines, so one of the two runs at
        // most.
        if (fInvalidateEvents.Contains(ieCategoriesFull))
            RecalculateCategories(true);
        else if (fInvalidateEvents.Contains(ieCategoriesOutlines))
            RecalculateCategories(false);
        // This test must stay behind the recalculation: selecting the category again runs
        // CategoryChanged, which removes ieGlyphs when new cells are on their way. Tested earlier,
        // the flag would cause a second, useless refresh.
        if (fInvalidateEvents.Contains(ieGlyphs))
            fGlyphListView->Sorter().Refresh();
        fGlyphListView->SortAll();
    }
    // From here on the selection is restored, so listeners that ask for it get the final state.
    TModelChanges changes;
    if (fInvalidateEvents.Contains(ieFont))
        changes.Include(mcFontProperties);
    if (fInvalidateEvents.Contains(ieMenuItems))
        changes.Include(mcGlyph);
    if (!changes.IsEmpty() && OnFontChanged)
        OnFontChanged(changes);
    // The list's own selection events are held back during the batch, so a
    // selection the batch moved (inserted glyphs become the selection, a
    // deletion re-syncs it) reaches the panels and the status bar only from
    // here; a batch of the selection alone has told them already.
    else if (collected.Contains(ieGlyphSelection) && collected != TFontInvalidateEvents{ieGlyphSelection} &&
             OnGlyphSelectionChanged)
        OnGlyphSelectionChanged();
    if (fInvalidateEvents.Contains(ieCaption))
        InvalidateCaption();
    // Comes last and so has the final word over the plain scroll offset set above.
    if (fInvalidateEvents.Contains(iePosition))
        fPosition->Restore();
}

void TFrameFont::FontChanged(TFontContainerEventManager *, TFontChangeStates aStates)
{
    // The manager and the list hold copies of the font's layer instance, which are out of date
    // once masters or axes have changed.
    if (aStates.Contains(fsMasters) || aStates.Contains(fsAxes)) {
        fFontManager->SelectedLayerInstance().Assign(fFontManager->FontContainer().LayerInstance());
        fGlyphListView->LayerInstance().Assign(fFontManager->FontContainer().LayerInstance());
        fGlyphListView->Invalidate();
    }
    // These three go with any change of the font; the states add to them. A change of fsValidation
    // alone adds the full categories but no caption, while fsOptions adds both.
    fInvalidateEvents += TFontInvalidateEvents{ieFont, ieGlyphs, ieMenuItems};
    if (aStates.Contains(fsOptions) || aStates.Contains(fsSettings))
        fInvalidateEvents.Include(ieCaption);
    // The product is the intersection of the two sets, so one state in common is enough for the
    // full recalculation.
    if (!(aStates * TFontChangeStates{fsOptions, fsSettings, fsEncoding, fsValidation, fsOpenTypeFeatures, fsMasters})
             .IsEmpty())
        fInvalidateEvents.Include(ieCategoriesFull);
}

void TFrameFont::GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs)
{
    // The inserted glyphs are stored as the selection, and the restore in RebuildOverview selects
    // them once the cells show them.
    if (fSelection)
        fSelection->Store(QList<TGlyphContainer *>(aGlyphs.begin(), aGlyphs.end()));
    if (fPosition)
        fPosition->Store(true);
    // No ieGlyphs is needed here: the full recalculation selects the category again, which brings
    // a new result set with the new glyphs.
    fInvalidateEvents += TFontInvalidateEvents{ieCategoriesFull, ieGlyphSelection, iePosition};
}

void TFrameFont::GlyphsChanged(TFontContainerEventManager *, const TGlyphContainerList &)
{
    if (fPosition)
        fPosition->Store(false);
    // Changed outlines ask for the smaller recalculation; if another event of the batch adds
    // ieCategoriesFull, that one takes precedence.
    fInvalidateEvents += TFontInvalidateEvents{ieGlyphs, ieGlyphsChange, ieMenuItems, ieCategoriesOutlines, iePosition};
}

void TFrameFont::GlyphsDeleted(TFontContainerEventManager *, const TGlyphContainerList &)
{
    // An empty selection is stored because the deleted glyphs cannot be selected again.
    if (fSelection)
        fSelection->StoreEmpty();
    if (fPosition)
        fPosition->Store(false);
    fInvalidateEvents += TFontInvalidateEvents{ieGlyphsChange, ieCategoriesFull, iePosition};
}

void TFrameFont::GlyphPropertiesChanged(TFontContainerEventManager *, const TGlyphContainerList &)
{
    if (fPosition)
        fPosition->Store(false);
    // Unlike a change of outlines, a change of properties asks for the full recalculation of the
    // categories.
    fInvalidateEvents += TFontInvalidateEvents{ieGlyphs, ieCategoriesFull, iePosition, ieMenuItems};
}

void TFrameFont::GlyphOutlineSelectionChanged(TFontContainerEventManager *, const TGlyphContainerList &)
{
    // When nothing else happens in the batch, EndDispatch answers this flag with a notification
    // and no rebuild.
    fInvalidateEvents.Include(ieElementSelection);
}

void TFrameFont::GlyphSyncSelection(TFontContainerEventManager *)
{
    if (fSelection)
        fSelection->ReverseSync();
    fInvalidateEvents.Include(ieGlyphSelection);
}

// A new result set replaces the cells, so a pending rebuild of them is moot.
void TFrameFont::CategoryChanged(TAbstractCategory *aCategory)
{
    fInvalidateEvents.Exclude(ieGlyphs);
    // A category that cannot be executed, or a frame without a document, leaves the present cells
    // in the list.
    if (!aCategory || !aCategory->Properties().Contains(cfExecutable) || !fFontManager)
        return;
    auto results = std::make_unique<TResultSet>(true);
    fGlyphListView->BeginUpdate();
    {
        // The inner block ends the update before SelectFirst runs, so the first cell is chosen
        // from the new result set. The guard also ends it when Execute throws.
        const auto end = qScopeGuard([this] { fGlyphListView->EndUpdate(); });
        aCategory->Execute(*results, fFontManager->FontContainer());
        fGlyphListView->SetResultSet(std::move(results));
    }
    // In a batch the selection is left alone, because RebuildOverview restores the stored one
    // afterwards.
    if (!fInDispatch)
        fGlyphListView->SelectFirst();
}

TFontContainer &TFrameFont::SearchFont()
{
    return fFontManager->FontContainer();
}

TCategoryManager &TFrameFont::SearchCategories()
{
    return FrameCategory1->CategoryManager();
}

TAbstractCategory *TFrameFont::SelectedCategory()
{
    return FrameCategory1->GetSelectedCategory();
}

int TFrameFont::ItemCount()
{
    return int(fGlyphListView->Items().size());
}

// The index must lie between 0 and ItemCount() - 1; it counts the cells shown, not the glyphs of
// the font.
TGlyphContainer *TFrameFont::ItemGlyph(int aIndex)
{
    return TGlyphListView::GetRowData(fGlyphListView->Items().at(size_t(aIndex)))->GlyphContainer();
}

// Gives -1 when nothing is selected, so the result must be checked before it goes to ItemGlyph or
// SelectOnly.
int TFrameFont::FirstSelectedItem()
{
    const TGlyphListItem *item = fGlyphListView->FirstSelected();
    return item ? item->GlobalIndex() : -1;
}

void TFrameFont::SelectOnly(int aIndex)
{
    TGlyphListItem *item = fGlyphListView->Items().at(size_t(aIndex));
    // The bracket joins clearing, selecting and focusing into one change, so that listeners need
    // not see the moment with nothing selected. Scrolling follows when the change is complete.
    fGlyphListView->BeginSelectionChange();
    fGlyphListView->ClearSelection();
    fGlyphListView->SetSelected(item, true);
    fGlyphListView->SetFocusedItem(item);
    fGlyphListView->EndSelectionChange();
    fGlyphListView->ScrollNodeIntoView(item);
}

// Anything but Yes counts as a refusal.
bool TFrameFont::Confirm(const QString &aText)
{
    return fMainWindow.DocumentUI().Ask(aText, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TMsgDlgBtn::mbYes;
}

void TFrameFont::Inform(const QString &aText)
{
    fMainWindow.DocumentUI().ShowMessage(aText);
}

} // namespace vt
