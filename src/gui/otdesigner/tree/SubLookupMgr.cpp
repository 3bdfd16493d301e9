#include "gui/otdesigner/tree/SubLookupMgr.h"

#include "layout/FeatureSetLookup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

QToolButton *ActionButton(QWidget *aParent, const char *aName, QAction *aAction)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setDefaultAction(aAction);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

TSubLookupMgr::TSubLookupMgr(QWidget *aOwner, TAbstractFeatureSetLookup *aLookup)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fLookup(aLookup)
{
    setObjectName(QStringLiteral("SubLookupMgr"));
    setWindowTitle(QStringLiteral("Subtable Manager"));
    auto makeAction = [this](const char *aName, const QString &aCaption) {
        auto *action = new QAction(aCaption, this);
        action->setObjectName(QString::fromLatin1(aName));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    acNewLookup = makeAction("acNewLookup", QStringLiteral("Add..."));
    acDelete = makeAction("acDelete", QStringLiteral("Delete"));
    acRename = makeAction("acRename", QStringLiteral("Rename"));
    acRename->setShortcut(QKeySequence(Qt::Key_F2));
    acMoveUp = makeAction("acMoveUp", QStringLiteral("Move &Up"));
    acMovedown = makeAction("acMovedown", QStringLiteral("Move &Down"));
    acEditSelectAll = makeAction("acEditSelectAll", QStringLiteral("Select &All"));
    acEditSelectAll->setToolTip(QStringLiteral("Select All"));
    acEditSelectAll->setStatusTip(QStringLiteral("Selects the entire document"));
    acEditSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    auto *layout = new QHBoxLayout(this);
    lbLookups = new QListWidget(this);
    lbLookups->setObjectName(QStringLiteral("lbLookups"));
    lbLookups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(lbLookups, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ActionButton(this, "btnAdd", acNewLookup));
    buttons->addWidget(ActionButton(this, "btnDelete", acDelete));
    buttons->addWidget(ActionButton(this, "btnRename", acRename));
    buttons->addWidget(ActionButton(this, "btnMoveUp", acMoveUp));
    buttons->addWidget(ActionButton(this, "btnMoveDown", acMovedown));
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Close"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    resize(420, 300);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(acNewLookup, &QAction::triggered, this, &TSubLookupMgr::AddSubTable);
    connect(acDelete, &QAction::triggered, this, &TSubLookupMgr::DeleteSubTables);
    connect(acRename, &QAction::triggered, this, &TSubLookupMgr::RenameSubTable);
    connect(acMoveUp, &QAction::triggered, this, [this] { MoveSubTable(-1); });
    connect(acMovedown, &QAction::triggered, this, [this] { MoveSubTable(1); });
    connect(acEditSelectAll, &QAction::triggered, lbLookups, &QListWidget::selectAll);
    connect(lbLookups, &QListWidget::itemSelectionChanged, this, &TSubLookupMgr::UpdateActions);
    connect(lbLookups, &QListWidget::currentRowChanged, this, &TSubLookupMgr::UpdateActions);
    UpdateActions();
}

bool TSubLookupMgr::InputQuery(const QString &aCaption, const QString &aPrompt, QString &aValue)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, aCaption, aPrompt, QLineEdit::Normal, aValue, &ok);
    if (ok)
        aValue = text;
    return ok;
}

void TSubLookupMgr::Initialize()
{
    FillList();
    UpdateActions();
}

void TSubLookupMgr::FillList()
{
    lbLookups->clear();
    for (const auto &sub : fLookup->SubTables())
        lbLookups->addItem(sub->DisplayName());
}

int TSubLookupMgr::FocusedRow() const
{
    return lbLookups->currentRow();
}

int TSubLookupMgr::SelectedCount() const
{
    return int(lbLookups->selectedItems().size());
}

void TSubLookupMgr::SelectOnly(int aRow)
{
    lbLookups->setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
}

void TSubLookupMgr::UpdateActions()
{
    const int focused = FocusedRow();
    const bool one = SelectedCount() == 1;
    acDelete->setEnabled(focused >= 0);
    acRename->setEnabled(focused >= 0 && one);
    acMoveUp->setEnabled(focused > 0 && one);
    acMovedown->setEnabled(focused >= 0 && focused < lbLookups->count() - 1 && one);
}

void TSubLookupMgr::AddSubTable()
{
    QString name = QStringLiteral("Subtable %1").arg(fLookup->SubTables().Count() + 1);
    if (!InputQuery(QStringLiteral("Enter subtable name"), QStringLiteral("Subtable name"), name))
        return;
    fLookup->AddSubTable(name);
    fLookup->CreatePrettySubTableNames(false);
    FillList();
    SelectOnly(lbLookups->count() - 1);
}

void TSubLookupMgr::RenameSubTable()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    TAbstractFeatureSetLookupSub *sub = fLookup->SubTables().Items(row);
    QString name = sub->Name();
    if (!InputQuery(QStringLiteral("Enter new name"), QStringLiteral("New name"), name))
        return;
    sub->SetName(name);
    fLookup->CreatePrettySubTableNames(false);
    FillList();
    SelectOnly(row);
}

void TSubLookupMgr::DeleteSubTables()
{
    // From the last entry to the first, so the rows still match the list.
    for (int row = lbLookups->count() - 1; row >= 0; --row)
        if (lbLookups->item(row)->isSelected())
            fLookup->SubTables().Delete(row);
    FillList();
    UpdateActions();
}

void TSubLookupMgr::MoveSubTable(int aDelta)
{
    const int row = FocusedRow();
    TFeatureSetLookupSubList &subs = fLookup->SubTables();
    if (!subs.ValidIndex(row) || !subs.ValidIndex(row + aDelta))
        return;
    subs.Move(row, row + aDelta);
    FillList();
    SelectOnly(row + aDelta);
}

void TSubLookupMgr::PrepareScreenshot()
{
    if (lbLookups->count() > 1)
        SelectOnly(1);
    btnOk->setFocus();
}

} // namespace vt::otdesigner
