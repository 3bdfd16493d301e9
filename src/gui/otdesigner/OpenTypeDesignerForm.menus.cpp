// The page lists' context menu: a right click first selects the row under
// the pointer (or nothing below the last row) and runs the list's click, so
// the menu's commands act on that row; the menu then offers the commands of
// that list only.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerContextMenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace vt::otdesigner {

void TOpenTypeDesignerForm::CreateContextMenu()
{
    pmContext = new QMenu(this);
    pmContext->setObjectName(QStringLiteral("pmContext"));
    for (int e = 0; e < kContextEntryCount; ++e) {
        // Select and the code editor, then add and delete, then the moves.
        if (e == ceAddItem || e == ceMoveItemUp)
            pmContext->addSeparator();
        QAction *entry = pmContext->addAction(QString());
        entry->setObjectName(QString::fromLatin1(kContextEntryNames[size_t(e)]));
        connect(entry, &QAction::triggered, this, [entry] {
            if (auto *command = entry->data().value<QAction *>())
                command->trigger();
        });
    }
}

void TOpenTypeDesignerForm::InstallListContextMenu(QAbstractItemView &aList)
{
    aList.viewport()->installEventFilter(this);
    aList.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&aList, &QWidget::customContextMenuRequested, this, [this, &aList](const QPoint &aPosition) {
        PrepareContextMenu(aList);
        pmContext->popup(aList.viewport()->mapToGlobal(aPosition));
    });
}

void TOpenTypeDesignerForm::PrepareContextMenu(const QWidget &aControl)
{
    const TContextCommands commands = ContextCommandsOf(aControl.objectName());
    const QList<QAction *> actions = pmContext->actions();
    int e = 0;
    for (QAction *entry : actions) {
        if (entry->isSeparator())
            continue;
        const char *name = commands[size_t(e++)];
        QAction *command = name ? findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
        entry->setData(QVariant::fromValue(command));
        entry->setVisible(command != nullptr);
        if (!command)
            continue;
        entry->setText(command->text());
        entry->setEnabled(command->isEnabled());
    }
}

bool TOpenTypeDesignerForm::ListRightClickSelect(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() != QEvent::MouseButtonPress)
        return false;
    const auto *press = static_cast<QMouseEvent *>(aEvent);
    auto *list = aWatched->parent() ? qobject_cast<QAbstractItemView *>(aWatched->parent()) : nullptr;
    if (press->button() != Qt::RightButton || !list || list->viewport() != aWatched)
        return false;
    const QModelIndex row = list->indexAt(press->position().toPoint());
    if (row.isValid()) {
        list->setCurrentIndex(row);
    } else {
        list->clearSelection();
        list->setCurrentIndex(QModelIndex());
    }
    emit list->clicked(row);
    return true;
}

} // namespace vt::otdesigner
