/*
 * Shows the hits of a glyph search as a fully expanded tree. Typing in the search box or showing
 * the window leads to UpdateExplorer, which passes the text to the explorer root, lets it rebuild
 * its nodes while the model is in a refill, and then hides the filtered rows. The three tool bar
 * toggles skip the search and only rerun the hiding over the rows already there. Filter, log and
 * selection callback each turn a row's index back into its explorer node through the model.
 */
#include "gui/otdesigner/OpenTypeDesignerSearchForm.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/otdesigner/DesignerTestLog.h"
#include "gui/otdesigner/ExplorerTreeModel.h"
#include "gui/otdesigner/ToolWindowPosition.h"
#include "gui/shell/MainFormPosition.h"
#include "layout/FeatureSetLookup.h"
#include "layout/LayoutExplorer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

constexpr char kExplorerPositionKey[] = "Software/Karvello/Veltrane/15.0/Position/OTLE";

} // namespace

TOpenTypeDesignerSearchForm::TOpenTypeDesignerSearchForm(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet,
                                                         TTrueTypeFontManager &aFontManager)
    : QWidget(aOwner, Qt::Tool), fFontManager(aFontManager),
      fOpenTypeExplorer(std::make_unique<TOTLFExplorerRoot>(&aFontManager.FontContainer(), &aFeatureSet)),
      fModel(new TExplorerTreeModel(*fOpenTypeExplorer, this))
{
    setObjectName(QStringLiteral("OpenTypeDesignerSearchForm"));
    setWindowTitle(QStringLiteral("OpenType Explorer"));
    resize(420, 520);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    edSearch = new QComboBox(tbMain);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setEditable(true);
    // Without this, pressing Enter would add the typed text to the drop-down list.
    edSearch->setInsertPolicy(QComboBox::NoInsert);
    edSearch->setMinimumWidth(150);
    tbMain->addWidget(edSearch);
    acFilterGSUB = MakeFilter("acFilterGSUB", QStringLiteral("Filter GSUB"), QStringLiteral("Filter excluding GSUB"));
    acFilterGPOS = MakeFilter("acFilterGPOS", QStringLiteral("Filter GPOS"), QStringLiteral("Filter excluding GPOS"));
    acFilterContext = MakeFilter("acFilterContext", QStringLiteral("Filter Context"),
                                 QStringLiteral("Filter excluding Contextual"));
    vstExplorer = new QTreeView(this);
    vstExplorer->setObjectName(QStringLiteral("vstExplorer"));
    vstExplorer->setHeaderHidden(true);
    vstExplorer->setFrameShape(QFrame::NoFrame);
    vstExplorer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vstExplorer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view gets its selection model here, so this must come before the currentChanged
    // connection below. A later setModel would bring a new selection model without that
    // connection.
    vstExplorer->setModel(fModel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbMain);
    layout->addWidget(vstExplorer, 1);
    setFocusProxy(edSearch);

    connect(edSearch, &QComboBox::editTextChanged, this, &TOpenTypeDesignerSearchForm::UpdateExplorer);
    connect(vstExplorer->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aCurrent) {
                // The current index can become invalid when no row is current. OnSelectItem is
                // read at the time of the call, so the owner may set it after construction or
                // leave it empty.
                if (aCurrent.isValid() && OnSelectItem)
                    OnSelectItem(fModel->Node(aCurrent));
            });
    // Beside where the proofing window opens, so that both can be seen.
    RestoreToolWindowPosition(*this, QString::fromLatin1(kExplorerPositionKey), 540);
}

TOpenTypeDesignerSearchForm::~TOpenTypeDesignerSearchForm()
{
    // Uses the same key the constructor restores from, so the next window opens where this one was
    // closed.
    shell::StoreMainFormPosition(*this, QString::fromLatin1(kExplorerPositionKey), false);
}

// Adds a checkable action to tbMain, which must exist by now. A checked action means "leave these
// lookups out", and each toggle runs ApplyFilter without a new search.
QAction *TOpenTypeDesignerSearchForm::MakeFilter(const char *aName, const QString &aCaption, const QString &aHint)
{
    QAction *action = tbMain->addAction(aCaption);
    action->setObjectName(QString::fromLatin1(aName));
    action->setToolTip(aHint);
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, &TOpenTypeDesignerSearchForm::ApplyFilter);
    return action;
}

void TOpenTypeDesignerSearchForm::showEvent(QShowEvent *aEvent)
{
    QWidget::showEvent(aEvent);
    // Catches up with text or features that changed while the window was hidden, when
    // UpdateExplorer returned early. Qt already reports the widget as visible here, so the search
    // does run.
    UpdateExplorer();
    edSearch->setFocus();
}

void TOpenTypeDesignerSearchForm::UpdateExplorer()
{
    if (!isVisible())
        return;
    // The nodes are replaced between BeginRefill and EndRefill, so the view must not use old
    // indexes in that stretch. Keep each change to the explorer inside the pair.
    fModel->BeginRefill();
    fOpenTypeExplorer->SetSearchString(edSearch->currentText());
    fOpenTypeExplorer->Update();
    fModel->EndRefill();
    // Hiding belongs to single rows of the view, so the new rows need the filters applied again.
    ApplyFilter();
    vstExplorer->expandAll();
}

bool TOpenTypeDesignerSearchForm::Excluded(const TOTLFExplorerBase &aNode) const
{
    const auto *node = dynamic_cast<const TOTLFExplorerLookup *>(&aNode);
    const TAbstractFeatureSetLookup *lookup = node ? node->Lookup() : nullptr;
    if (!lookup)
        return false;
    // One matching checked filter is enough. A chained context lookup in GSUB is hidden by "Filter
    // Context" even while "Filter GSUB" is off. Rows that are not lookups, or have none attached,
    // returned false above.
    return (acFilterGSUB->isChecked() && lookup->IsGSUB()) || (acFilterGPOS->isChecked() && lookup->IsGPOS()) ||
           (acFilterContext->isChecked() && lookup->IsChainedContext());
}

void TOpenTypeDesignerSearchForm::ApplyFilter()
{
    // Only lookup rows are hidden; their subtables and items go with them.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &aParent) {
        for (int row = 0; row < fModel->rowCount(aParent); ++row) {
            const QModelIndex index = fModel->index(row, 0, aParent);
            // Sets the state both ways, so that unchecking a filter brings its rows back.
            vstExplorer->setRowHidden(row, aParent, Excluded(*fModel->Node(index)));
            walk(index);
        }
    };
    // The empty index stands for the invisible root, so the walk starts at the top-level rows.
    walk({});
    LogState();
}

// Writes the tree as a flat list of depth and name pairs in display order: a top-level row has
// depth 0, its children 1. It does nothing unless the test log is on and the window is shown.
void TOpenTypeDesignerSearchForm::LogState()
{
    if (!DesignerTestLogEnabled() || !isVisible())
        return;
    QJsonArray nodes;
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &aParent, int aDepth) {
        for (int row = 0; row < fModel->rowCount(aParent); ++row) {
            // Skipping a hidden row also skips its children, so the log holds just the rows the
            // filters leave in view.
            if (vstExplorer->isRowHidden(row, aParent))
                continue;
            const QModelIndex index = fModel->index(row, 0, aParent);
            nodes.append(QJsonArray{aDepth, fModel->Node(index)->DisplayName()});
            walk(index, aDepth + 1);
        }
    };
    walk({}, 0);
    AppendDesignerTestLog(QStringLiteral("explorer"),
                          {{QStringLiteral("search"), edSearch->currentText()},
                           {QStringLiteral("nodes"), nodes},
                           {QStringLiteral("tools"),
                            ToolButtonRects(*tbMain, {acFilterGSUB, acFilterGPOS, acFilterContext})}});
}

} // namespace vt::otdesigner
