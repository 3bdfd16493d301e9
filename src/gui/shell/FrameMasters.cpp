/*
 * Fills a tree with the active document's masters and the selected glyph's layers, and runs the
 * commands that act on them. SetData gathers the rows from the active form and the first selected
 * glyph, and replaces the model's list only when the rows differ. A selection made by the user
 * leaves through OnSetMaster; LayerChanged and TupleChanged bring the shown layer back as a
 * selected row. While the code itself changes rows or selection, fUpdateStatusVariationCoordinates
 * is set, so that SelectionChanged does not report it as the user's choice. UpdateActions ends
 * these paths and sets what is enabled and checked.
 */
#include "gui/shell/FrameMasters.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/CommandIcons.h"
#include "gui/shell/MastersListDelegate.h"
#include "gui/shell/MastersListModel.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

#include <QAction>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vt::shell {

namespace {

// The document's project file; a document made without one (as tools and
// tests make them) has no stored display settings.
TVeltraneProject *ProjectOf(TTrueTypeFontManager *aManager)
{
    // The cast gives null for any other kind of project, so callers test the result before they
    // read or store display settings.
    return aManager ? dynamic_cast<TVeltraneProject *>(&aManager->Project()) : nullptr;
}

QAction *MasterAction(QWidget &aOwner, const char *aName, const char *aCaption, const char *aHint)
{
    auto *action = new QAction(QString::fromLatin1(aCaption), &aOwner);
    // The object name is also the key for the icon lookup below, so it has to be set first.
    action->setObjectName(QString::fromLatin1(aName));
    action->setToolTip(QString::fromLatin1(aHint));
    action->setStatusTip(action->toolTip());
    action->setProperty("category", QStringLiteral("Masters"));
    action->setIcon(CommandIcon(action->objectName()));
    aOwner.addAction(action);
    return action;
}

QToolButton *ActionButton(QWidget &aOwner, QHBoxLayout &aBar, QAction *aAction)
{
    auto *button = new QToolButton(&aOwner);
    // The button takes picture, tooltip, enabled and checked state from the action. UpdateActions
    // therefore changes actions only and the buttons follow.
    button->setDefaultAction(aAction);
    // Pictures with the hint as tooltip: six captions would make the
    // docked panel wider than its dock.
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    aBar.addWidget(button);
    return button;
}

// The same rows, so that a refresh keeps the selection and scrolling.
bool SameRows(const TFontMastersEx &aOld, const TFontMastersEx &aNew)
{
    // Rows are compared by pointer and by position: the same two masters in swapped order already
    // differ at row 0 and cause a rebuild. The count test also keeps the loop inside aNew.
    if (aOld.Count() != aNew.Count())
        return false;
    for (int i = 0; i < aOld.Count(); ++i)
        if (aOld.Items(i)->FontMaster != aNew.Items(i)->FontMaster ||
            aOld.Items(i)->OutlineLayer != aNew.Items(i)->OutlineLayer)
            return false;
    return true;
}

// The selected glyph's outline layers, then the masters it has anchors on.
void AddGlyphRows(TFontMastersEx &aRows, TFontContainer &aFont, TGlyphContainer &aGlyph)
{
    TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        aRows.AddOutline(layers.Items(i));
    TVarAnchorSetList *sets = nullptr;
    // A glyph without anchor sets keeps just the outline rows added above.
    if (!aFont.GetFeatureSet().Anchors().FindByGlyph(aGlyph.GlyphIndex(), sets))
        return;
    for (int i = 0; i < sets->Count(); ++i) {
        const TVarAnchorLayers &anchorLayers = sets->Items(i)->AnchorsLayers();
        // An anchor layer counts only when it holds an existing anchor; empty ones add no row for
        // their master.
        for (int j = 0; j < anchorLayers.Count(); ++j)
            if (anchorLayers.Items(j)->Anchors().ContainsExistingAnchors())
                aRows.AddAnchor(anchorLayers.Items(j)->Master());
    }
}

} // namespace

// The order matters: CreateActions makes the layout that CreateList adds the tree to, and
// UpdateActions reads the tree's selection and the model's rows.
TFrameMasters::TFrameMasters(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("FrameMasters"));
    CreateActions();
    CreateList();
    UpdateActions();
}

void TFrameMasters::CreateActions()
{
    acMasterInterpolate = MasterAction(*this, "acMasterInterpolate", "Interpolate", "Re-interpolate");
    miMasterAddLayer = MasterAction(*this, "miMasterAddLayer", "Add Layer", "Add outline layer");
    acMasterDeleteLayer = MasterAction(*this, "acMasterDeleteLayer", "Delete Layer", "Delete glyph outline layer");
    acMasterEditAcrossLayers = MasterAction(*this, "acMasterEditAcrossLayers", "Edit Across Layers", "Edit across layers");
    acMasterShowCompatibility =
        MasterAction(*this, "acMasterShowCompatibility", "Show Compatibility", "Show compatibility issues");
    acMasterCompOffset = MasterAction(*this, "acMasterCompOffset", "Offset Masters", "Use offset");
    acMasterCompShowAllMasters = MasterAction(*this, "acMasterCompShowAllMasters", "Show All Masters", "Show all masters");
    acMasterCompShowIncompatible =
        MasterAction(*this, "acMasterCompShowIncompatible", "Show Incompatible Masters", "Show incompatible masters");
    acMasterCompShowAllConnections =
        MasterAction(*this, "acMasterCompShowAllConnections", "Show All Connections", "Show all connections");
    acMasterMakeCompatible =
        MasterAction(*this, "acMasterMakeCompatible", "Make Compatible", "Auto fix interpolation issues");

    // These three commands share RunOnSelection and differ only in the manager method passed to
    // it.
    connect(acMasterInterpolate, &QAction::triggered, this,
            [this] { RunOnSelection(&TTrueTypeFontManager::ActionFontMastersInterpolate); });
    connect(acMasterDeleteLayer, &QAction::triggered, this,
            [this] { RunOnSelection(&TTrueTypeFontManager::ActionFontMastersDeleteLayer); });
    connect(acMasterMakeCompatible, &QAction::triggered, this,
            [this] { RunOnSelection(&TTrueTypeFontManager::ActionFontMastersMakeCompatible); });
    acMasterEditAcrossLayers->setCheckable(true);
    // Connected to triggered, not toggled: UpdateActions calls setChecked, which would emit
    // toggled and run the handler without a click.
    connect(acMasterEditAcrossLayers, &QAction::triggered, this, [this] { EditAcrossLayersClicked(); });
    const std::pair<QAction *, TCompatibilityOption> options[] = {
        {acMasterShowCompatibility, copVisible},
        {acMasterCompOffset, copOffset},
        {acMasterCompShowAllMasters, copAllMasters},
        {acMasterCompShowIncompatible, copIncompatible},
        {acMasterCompShowAllConnections, copAllConnections},
    };
    for (const auto &[action, option] : options) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, option] {
            if (OnToggleCompatibility)
                OnToggleCompatibility(option);
            // The click has already flipped the check mark. This sets it back to what the project
            // stores, so a switch that nobody carried out does not stay checked.
            UpdateActions();
        });
    }

    // The buttons sit in a row of their own: the window's toolbars are its
    // direct ones only.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    layout->addLayout(bar);
    ActionButton(*this, *bar, acMasterInterpolate);
    QToolButton *addLayer = ActionButton(*this, *bar, miMasterAddLayer);
    addLayer->setObjectName(QStringLiteral("btnAddLayer"));
    // A click on any part of the button opens the menu; the action itself has no triggered
    // handler.
    addLayer->setPopupMode(QToolButton::InstantPopup);
    pmAddLayer = new QMenu(addLayer);
    pmAddLayer->setObjectName(QStringLiteral("pmAddLayer"));
    miMasterAddLayer->setMenu(pmAddLayer);
    // The entries are supplied just before each opening, so they can follow the current glyph. The
    // panel does not empty the menu first; the callback receives it with whatever is still in it.
    connect(pmAddLayer, &QMenu::aboutToShow, this, [this] {
        if (OnFillAddLayer)
            OnFillAddLayer(*pmAddLayer);
    });
    ActionButton(*this, *bar, acMasterDeleteLayer);
    ActionButton(*this, *bar, acMasterEditAcrossLayers);
    QToolButton *compatibility = ActionButton(*this, *bar, acMasterShowCompatibility);
    // The main part of the button toggles the display, the arrow beside it opens the four detail
    // switches.
    compatibility->setPopupMode(QToolButton::MenuButtonPopup);
    auto *compatibilityMenu = new QMenu(compatibility);
    compatibilityMenu->addActions({acMasterCompOffset, acMasterCompShowAllMasters, acMasterCompShowIncompatible,
                                   acMasterCompShowAllConnections});
    compatibility->setMenu(compatibilityMenu);
    ActionButton(*this, *bar, acMasterMakeCompatible);
    bar->addStretch(1);
}

void TFrameMasters::CreateList()
{
    vstMasters = new QTreeView(this);
    vstMasters->setObjectName(QStringLiteral("vstMasters"));
    // The model gets the row list only here. Later calls just announce that the list changes, so
    // fFontMastersEx must not be altered outside BeginRebuild and EndRebuild.
    fModel = new TMastersListModel(fFontMastersEx, vstMasters);
    vstMasters->setModel(fModel);
    vstMasters->setItemDelegate(new TMastersListDelegate(vstMasters));
    vstMasters->setRootIsDecorated(false);
    vstMasters->setUniformRowHeights(true);
    vstMasters->setAllColumnsShowFocus(true);
    vstMasters->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstMasters->setSelectionMode(QAbstractItemView::SingleSelection);
    vstMasters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vstMasters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = vstMasters->header();
    header->setStretchLastSection(false);
    // No larger than the narrowest fixed columns below, so that their 20 pixels remain an allowed
    // width.
    header->setMinimumSectionSize(20);
    // The fixed columns take 20 + 64 + 20 + 20 = 124 pixels; the name column stretches over what
    // is left.
    header->setSectionResizeMode(TMastersListModel::colName, QHeaderView::Stretch);
    const std::pair<int, int> widths[] = {{TMastersListModel::colPreview, 20},
                                          {TMastersListModel::colOther, 64},
                                          {TMastersListModel::colLock, 20},
                                          {TMastersListModel::colColor, 20}};
    for (const auto &[column, width] : widths) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, width);
    }
    // This is the vertical layout from CreateActions, so the tree lands below the row of buttons.
    layout()->addWidget(vstMasters);
    // Mouse events of an item view arrive at its viewport; a filter on the tree itself would miss
    // the clicks.
    vstMasters->viewport()->installEventFilter(this);
    // setModel gives the view a new selection model, so this connection has to come after it and
    // would be lost if another model were set.
    connect(vstMasters->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
}

// Null without form info or without an active document. It is asked anew on each use, so no
// manager is kept after its document has closed.
TTrueTypeFontManager *TFrameMasters::Manager() const
{
    IFrameFont *document = fActiveFormInfo ? fActiveFormInfo->ActiveDocument() : nullptr;
    return document ? &document->FontManager() : nullptr;
}

void TFrameMasters::SetData(TActiveFormInfo *aActiveFormInfo)
{
    fActiveFormInfo = aActiveFormInfo;
    // Cleared before anything else, so that a glyph of the previous document is not kept when the
    // new state has none.
    fGlyph = nullptr;
    const TActiveForm form = aActiveFormInfo ? aActiveFormInfo->ActiveForm() : tafNone;
    TFontMastersEx rows;
    if (TTrueTypeFontManager *manager = Manager()) {
        TFontContainer &font = manager->FontContainer();
        // Has to come before the selected list is read, so that the list reflects the active
        // form's selection. The pointer is not null here, since Manager() found a document through
        // it.
        aActiveFormInfo->SyncActiveSelection();
        const TSelectedGlyphList &selected = manager->SelectedGlyphList();
        // Only the first selected glyph supplies rows. Its index is checked against the font
        // before it is used.
        if (selected.Count() > 0 && font.ValidGlyphId(selected.Items(0)))
            fGlyph = font.Items(selected.Items(0));
        // The font window lists all masters of the font first; a glyph window shows only the rows
        // of its glyph.
        if (form == tafFont)
            for (int i = 0; i < font.FontMasters().Count(); ++i)
                rows.ForceByMaster(font.FontMasters().Items(i));
        if (fGlyph)
            AddGlyphRows(rows, font, *fGlyph);
        // The stored setting is handed to the manager on each refresh, so a newly active document
        // takes it over too.
        if (const TAppSettings *settings = AppSettings())
            manager->SetEditAcrossLayers(settings->EditAcrossLayers);
    }
    setEnabled(form != tafNone);
    // A rebuild can change the selection. Without this state SelectionChanged would pass that on
    // as a wish to show another master.
    fUpdateStatusVariationCoordinates = usUpdatingUI;
    const bool plus = form == tafGlyph;
    if (SameRows(fFontMastersEx, rows)) {
        fModel->RowsChanged(plus);
    } else {
        fModel->BeginRebuild();
        // The swap lies between the two calls because the view must drop its indexes into the old
        // rows before those go away.
        fFontMastersEx = std::move(rows);
        fModel->EndRebuild(plus);
    }
    fUpdateStatusVariationCoordinates = usIdle;
    UpdateActions();
}

// Gives the topmost selected row, or -1 when nothing is selected. The minimum is searched for
// because Qt promises no order for selectedRows.
int TFrameMasters::SelectedRow() const
{
    const QModelIndexList rows = vstMasters->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

TFontMaster *TFrameMasters::MasterAt(int aRow) const
{
    return fModel->MasterAt(aRow);
}

// Moves the mark without reporting it through OnSetMaster. A row that is not in the list clears
// the selection.
void TFrameMasters::SelectRow(const TFontMasterEx *aRow)
{
    fUpdateStatusVariationCoordinates = usUpdatingUI;
    const int row = fFontMastersEx.IndexOf(aRow);
    if (row >= 0)
        vstMasters->selectionModel()->setCurrentIndex(fModel->index(row, TMastersListModel::colName),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        vstMasters->selectionModel()->clearSelection();
    fUpdateStatusVariationCoordinates = usIdle;
    UpdateActions();
}

void TFrameMasters::LayerChanged(const TBaseLayer *aLayer)
{
    // The search result is not tested: row starts as null, and SelectRow gets whatever the search
    // left in it.
    TFontMasterEx *row = nullptr;
    fFontMastersEx.FindByMaster(aLayer, row);
    SelectRow(row);
}

void TFrameMasters::TupleChanged(const TVarTuple &aTuple)
{
    TFontMasterEx *row = nullptr;
    fFontMastersEx.FindByTuple(aTuple, row);
    SelectRow(row);
}

TFontMaster *TFrameMasters::LayerChange(TLayerChange aDirection)
{
    const int count = RowCount();
    if (count == 0)
        return nullptr;
    const int current = SelectedRow();
    // Adding count - 1 steps back without a negative operand for %: with five rows, previous from
    // 0 gives (0 + 4) % 5 = 4, and next from 4 gives 5 % 5 = 0. The selection itself is not moved
    // here.
    const int row = current < 0 ? 0 : (current + (aDirection == lcNext ? 1 : count - 1)) % count;
    UpdateActions();
    return MasterAt(row);
}

void TFrameMasters::SelectionChanged()
{
    // Leaves early for changes made by SetData and SelectRow, which call UpdateActions themselves
    // once they are done.
    if (fUpdateStatusVariationCoordinates != usIdle || !fActiveFormInfo || !fActiveFormInfo->IsAvailable())
        return;
    UpdateActions();
    if (TFontMaster *master = MasterAt(SelectedRow()); master && OnSetMaster)
        OnSetMaster(master);
}

void TFrameMasters::UpdateActions()
{
    const TAppSettings *settings = AppSettings();
    acMasterEditAcrossLayers->setChecked(settings && settings->EditAcrossLayers);
    TTrueTypeFontManager *manager = Manager();
    // Without a project there are no stored options, and the compatibility switches keep the marks
    // they have.
    if (const TVeltraneProject *project = ProjectOf(manager)) {
        const TCompatibilityOptions options = project->ShowCompatibility;
        acMasterShowCompatibility->setChecked(options.Contains(copVisible));
        acMasterCompShowAllMasters->setChecked(options.Contains(copAllMasters));
        acMasterCompShowIncompatible->setChecked(options.Contains(copIncompatible));
        acMasterCompShowAllConnections->setChecked(options.Contains(copAllConnections));
        acMasterCompOffset->setChecked(options.Contains(copOffset));
    }
    const bool glyph = manager && fGlyph;
    const bool variable = glyph && manager->FontContainer().IsVariable();
    const int rows = RowCount();
    // Interpolating needs a variable font and exactly one selected row.
    acMasterInterpolate->setEnabled(variable && vstMasters->selectionModel()->selectedRows().size() == 1);
    // In a font that is not variable, a layer can be added only while there are no rows, and
    // deleted only while more than one is left. With exactly one row both are disabled.
    miMasterAddLayer->setEnabled(glyph && (variable || rows == 0));
    acMasterDeleteLayer->setEnabled(glyph && (variable || rows > 1));
    acMasterMakeCompatible->setEnabled(variable);
}

void TFrameMasters::RunOnSelection(bool (TTrueTypeFontManager::*aAction)())
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager)
        return;
    // Manager() returned a manager, so fActiveFormInfo is set. The sync makes the command work on
    // the glyphs selected at this moment.
    fActiveFormInfo->SyncActiveSelection();
    // Rebuilt at once: a deleted layer must not be drawn from the old rows.
    if ((manager->*aAction)() && OnFontChanged)
        OnFontChanged();
}

void TFrameMasters::EditAcrossLayersClicked()
{
    // The setting is written as well as the manager, because SetData copies it back to the
    // manager. Telling the manager alone would last only until the next refresh.
    if (TAppSettings *settings = AppSettings())
        settings->EditAcrossLayers = acMasterEditAcrossLayers->isChecked();
    if (TTrueTypeFontManager *manager = Manager())
        manager->SetEditAcrossLayers(acMasterEditAcrossLayers->isChecked());
    if (OnFontChanged)
        OnFontChanged();
}

// A click on the visibility, lock or colour cell changes that setting and
// leaves the selection, and with it the shown layer, alone.
bool TFrameMasters::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const QEvent::Type type = aEvent->type();
    if (aWatched != vstMasters->viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
        return QWidget::eventFilter(aWatched, aEvent);
    auto *mouse = static_cast<QMouseEvent *>(aEvent);
    // The event comes from the viewport, so its position already is in the coordinates indexAt
    // expects.
    const QModelIndex index = vstMasters->indexAt(mouse->position().toPoint());
    const int column = index.column();
    if (mouse->button() != Qt::LeftButton || !index.isValid() ||
        (column != TMastersListModel::colPreview && column != TMastersListModel::colLock &&
         column != TMastersListModel::colColor))
        return QWidget::eventFilter(aWatched, aEvent);
    TFontMaster *master = MasterAt(index.row());
    // Only the press acts. A double click arrives as press, release, double click and release, so
    // it changes the setting once, not twice.
    if (type == QEvent::MouseButtonPress && master && fActiveFormInfo && fActiveFormInfo->IsAvailable()) {
        // The two switches always change something; only the colour dialog can end without a
        // change.
        bool changed = true;
        if (column == TMastersListModel::colPreview)
            master->SetVisible(!master->Visible());
        else if (column == TMastersListModel::colLock)
            master->SetLocked(!master->Locked());
        else
            changed = ChooseColor(*master);
        if (changed)
            MasterDisplayChanged(index.row());
    }
    // Release and double click are swallowed too, so the tree sees no part of the click and its
    // selection stays.
    return true;
}

bool TFrameMasters::ChooseColor(TFontMaster &aMaster)
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgba(aMaster.Color()), this);
    // The alpha byte is forced to opaque, so 0x80336699 would become 0xFF336699. A cancelled
    // dialog returns an invalid colour, which the next line discards together with an unchanged
    // one; neither marks the project as changed.
    const TAlphaColor color = chosen.rgba() | 0xFF000000u;
    if (!chosen.isValid() || color == aMaster.Color())
        return false;
    aMaster.SetColor(color);
    return true;
}

// The display settings are stored with the project but are no edit to
// undo: the document still has to be saved for them.
void TFrameMasters::MasterDisplayChanged(int aRow)
{
    if (TVeltraneProject *project = ProjectOf(Manager()))
        project->FontChangedOutsideHistory();
    // Only this row is announced; the list of rows is the same, so no rebuild is needed.
    fModel->RowChanged(aRow);
    if (OnMastersDisplayChanged)
        OnMastersDisplayChanged();
}

} // namespace vt::shell
