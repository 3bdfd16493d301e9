#include "gui/otdesigner/RuleMgr.h"

#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

TRuleMgr::TRuleMgr(QWidget *aOwner, TAbstractContextBaseLookupSub &aLookupSub)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fLookupSub(aLookupSub)
{
    setObjectName(QStringLiteral("RuleMgr"));
    setWindowTitle(QStringLiteral("Rule Manager"));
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
    lbRules = new QListWidget(this);
    lbRules->setObjectName(QStringLiteral("lbRules"));
    lbRules->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(lbRules, 1);
    auto *buttons = new QVBoxLayout;
    for (QAction *action : {acNewLookup, acDelete, acRename, acMoveUp, acMovedown}) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
        button->setDefaultAction(action);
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
    connect(acNewLookup, &QAction::triggered, this, &TRuleMgr::AddRule);
    connect(acDelete, &QAction::triggered, this, &TRuleMgr::DeleteRules);
    connect(acRename, &QAction::triggered, this, &TRuleMgr::RenameRule);
    connect(acMoveUp, &QAction::triggered, this, [this] { MoveRule(-1); });
    connect(acMovedown, &QAction::triggered, this, [this] { MoveRule(1); });
    connect(acEditSelectAll, &QAction::triggered, lbRules, &QListWidget::selectAll);
    connect(lbRules, &QListWidget::itemSelectionChanged, this, &TRuleMgr::UpdateActions);
    connect(lbRules, &QListWidget::currentRowChanged, this, &TRuleMgr::UpdateActions);
    UpdateActions();
}

bool TRuleMgr::InputQuery(const QString &aCaption, const QString &aPrompt, QString &aValue)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, aCaption, aPrompt, QLineEdit::Normal, aValue, &ok);
    if (ok)
        aValue = text;
    return ok;
}

void TRuleMgr::Initialize()
{
    FillList();
    UpdateActions();
}

void TRuleMgr::FillList()
{
    const QSignalBlocker blocker(lbRules);
    lbRules->clear();
    for (const auto &rule : fLookupSub.Rules())
        lbRules->addItem(rule->Name());
}

void TRuleMgr::SelectOnly(int aRow)
{
    lbRules->setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
    UpdateActions();
}

void TRuleMgr::UpdateActions()
{
    const int current = lbRules->currentRow();
    const bool one = lbRules->selectedItems().size() == 1;
    acDelete->setEnabled(current >= 0);
    acRename->setEnabled(current >= 0 && one);
    acMoveUp->setEnabled(current > 0 && one);
    acMovedown->setEnabled(current >= 0 && current < lbRules->count() - 1 && one);
}

void TRuleMgr::AddRule()
{
    QString name = QStringLiteral("Rule %1").arg(fLookupSub.Rules().Count() + 1);
    if (!InputQuery(QStringLiteral("Enter rule name"), QStringLiteral("Rule name"), name))
        return;
    auto rule = std::make_unique<TContextRule>(fLookupSub.FeatureSet());
    rule->SetName(name);
    fLookupSub.Rules().Add(std::move(rule));
    fLookupSub.CreatePrettyRuleNames(false);
    FillList();
    SelectOnly(lbRules->count() - 1);
}

void TRuleMgr::RenameRule()
{
    const int row = lbRules->currentRow();
    if (!fLookupSub.Rules().ValidIndex(row))
        return;
    TContextRule *rule = fLookupSub.Rules().Items(row);
    QString name = rule->Name();
    if (!InputQuery(QStringLiteral("Enter new name"), QStringLiteral("New name"), name))
        return;
    rule->SetName(name);
    fLookupSub.CreatePrettyRuleNames(false);
    FillList();
    SelectOnly(row);
}

void TRuleMgr::DeleteRules()
{
    // From the last line to the first, so the rows still match the list.
    for (int row = lbRules->count() - 1; row >= 0; --row)
        if (lbRules->item(row)->isSelected())
            fLookupSub.Rules().Delete(row);
    FillList();
    UpdateActions();
}

void TRuleMgr::MoveRule(int aDelta)
{
    const int row = lbRules->currentRow();
    TContextRuleList &rules = fLookupSub.Rules();
    if (!rules.ValidIndex(row) || !rules.ValidIndex(row + aDelta))
        return;
    rules.Move(row, row + aDelta);
    FillList();
    SelectOnly(row + aDelta);
}

void TRuleMgr::PrepareScreenshot()
{
    if (lbRules->count() > 1)
        SelectOnly(1);
    btnOk->setFocus();
}

} // namespace vt::otdesigner
