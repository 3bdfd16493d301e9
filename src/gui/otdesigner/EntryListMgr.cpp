/*
 * Builds the shared window of a list manager and keeps its commands enabled to suit the list. The
 * handlers come in through ConnectCommands, and Initialize has the derived class fill the list;
 * from then on changes of focus or selection run UpdateActions. The entries themselves stay with
 * the derived class, so after a deletion the list is filled again from there.
 */
#include "gui/otdesigner/EntryListMgr.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

TEntryListMgr::TEntryListMgr(QWidget *aOwner, const TNames &aNames)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Each action is also added to the window itself, so its shortcut works wherever the focus is
    // in the window; Select All has no button at all.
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
    acEditSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    auto *layout = new QHBoxLayout(this);
    fList = new QListWidget(this);
    fList->setObjectName(QString::fromLatin1(aNames.fList));
    fList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(fList, 1);
    auto *buttons = new QVBoxLayout;
    // The order must match TNames::fButtons, since one index picks both the action and the
    // button's object name.
    const std::array<QAction *, 5> actions{acNewLookup, acDelete, acRename, acMoveUp, acMovedown};
    for (size_t i = 0; i < actions.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(aNames.fButtons[i]));
        button->setDefaultAction(actions[i]);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Close"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    resize(420, 300);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(acEditSelectAll, &QAction::triggered, fList, &QListWidget::selectAll);
    // Both signals are needed: focus and selection can change independently, and UpdateActions
    // reads both.
    connect(fList, &QListWidget::itemSelectionChanged, this, &TEntryListMgr::UpdateActions);
    connect(fList, &QListWidget::currentRowChanged, this, &TEntryListMgr::UpdateActions);
}

void TEntryListMgr::ConnectCommands(const std::function<void()> &aAdd, const std::function<void()> &aDelete,
                                    const std::function<void()> &aRename, const std::function<void(int)> &aMove)
{
    connect(acNewLookup, &QAction::triggered, this, aAdd);
    connect(acDelete, &QAction::triggered, this, aDelete);
    connect(acRename, &QAction::triggered, this, aRename);
    // Both moves share one handler and differ only in the step, -1 for up and 1 for down.
    connect(acMoveUp, &QAction::triggered, this, [aMove] { aMove(-1); });
    connect(acMovedown, &QAction::triggered, this, [aMove] { aMove(1); });
    UpdateActions();
}

bool TEntryListMgr::InputQuery(const QString &aCaption, const QString &aPrompt, QString &aValue)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, aCaption, aPrompt, QLineEdit::Normal, aValue, &ok);
    // On Cancel the caller's value stays as it was.
    if (ok)
        aValue = text;
    return ok;
}

// FillList is pure virtual in this class, so this must run once the derived object is built, not
// from the constructor above.
void TEntryListMgr::Initialize()
{
    FillList();
    UpdateActions();
}

void TEntryListMgr::SelectOnly(int aRow)
{
    // Drops a multiple selection, so that aRow alone is left and the commands that need exactly
    // one row can be enabled.
    fList->setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
    UpdateActions();
}

void TEntryListMgr::UpdateActions()
{
    // Without a focused row this is -1, which disables all four commands. With three rows and only
    // row 0 focused and selected, Move Down is enabled (0 < 2) and Move Up is not.
    const int current = fList->currentRow();
    const bool one = fList->selectedItems().size() == 1;
    acDelete->setEnabled(current >= 0);
    acRename->setEnabled(current >= 0 && one);
    acMoveUp->setEnabled(current > 0 && one);
    acMovedown->setEnabled(current >= 0 && current < fList->count() - 1 && one);
}

void TEntryListMgr::DeleteSelected(const std::function<void(int)> &aDelete)
{
    // With rows 1 and 3 selected, aDelete gets 3 and then 1, so removing entry 3 leaves entry 1 in
    // place; the other way round, entry 3 would already have become entry 2.
    for (int row = fList->count() - 1; row >= 0; --row)
        if (fList->item(row)->isSelected())
            aDelete(row);
    FillList();
    UpdateActions();
}

void TEntryListMgr::PrepareScreenshot()
{
    // Picks the second entry; with fewer than two the selection stays as it is.
    if (fList->count() > 1)
        SelectOnly(1);
    btnOk->setFocus();
}

} // namespace vt::otdesigner
