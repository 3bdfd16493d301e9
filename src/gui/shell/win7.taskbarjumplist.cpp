/*
 * Keeps the jump list's tasks and settings in memory and counts commits. BeginUpdate and EndUpdate
 * form a nesting count that holds commits back until the outermost end, so several changes in
 * between count as one. Recent files bypass this and go straight to TRecentlyUsedBookmarks.
 */
#include "gui/shell/win7.taskbarjumplist.h"

#include "platform/RecentlyUsedBookmarks.h"

#include <QCoreApplication>

namespace vt::shell {

TJumpListItem &TJumpListCategory::Add()
{
    // Each item has its own allocation, so a returned reference stays valid when the vector grows.
    fItems.push_back(std::make_unique<TJumpListItem>(this));
    return *fItems.back();
}

void TTaskBarJumpList::SetShowRecent(bool aValue)
{
    if (fShowRecent == aValue)
        return;
    fShowRecent = aValue;
    Commit();
}

void TTaskBarJumpList::SetShowFrequent(bool aValue)
{
    if (fShowFrequent == aValue)
        return;
    fShowFrequent = aValue;
    Commit();
}

void TTaskBarJumpList::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero.
    if (fUpdating > 0 && --fUpdating == 0)
        Commit();
}

void TTaskBarJumpList::AddSimpleTask(const QString &aName, const QString &aDescription, const QString &aArguments)
{
    // The bracket gives one commit for the finished task, or none yet inside a caller's own
    // update.
    BeginUpdate();
    TJumpListItem &item = fTasks.Add();
    item.SetTitle(aName);
    item.Description = aDescription;
    item.Arguments = aArguments;
    item.Location = QCoreApplication::applicationFilePath();
    EndUpdate();
}

void TTaskBarJumpList::AddToRecent(const QString &aFileName)
{
    if (fShowRecent)
        TRecentlyUsedBookmarks::Add(aFileName);
}

void TTaskBarJumpList::Commit()
{
    if (fUpdating > 0)
        return;
    ++fCommits;
}

QString GetCurrentProcessExplicitAppUserModelID()
{
    return QStringLiteral("<unknown>");
}

bool SetCurrentProcessExplicitAppUserModelID(const QString &)
{
    return false;
}

} // namespace vt::shell
