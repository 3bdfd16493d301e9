// TTaskBarJumpList: the tasks and categories offered on the program's
// taskbar button. It keeps the lists and counts nested updates; this
// platform offers the program no jump list (the desktop entry's actions take
// its place), so committing writes nothing. The recent category is the
// desktop's list of recently used documents (platform/RecentlyUsedBookmarks.h),
// which docks and file choosers show: while ShowRecent is on, each document
// the program puts into its own recent lists goes there too.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace vt::shell {

class TJumpListCategory;

class TAbstractJumpListItem {
public:
    explicit TAbstractJumpListItem(TJumpListCategory *aParent) : fParent(aParent) {}
    virtual ~TAbstractJumpListItem() = default;
    const QString &Title() const { return fTitle; }
    void SetTitle(const QString &aValue) { fTitle = aValue; }
    TJumpListCategory *Parent() const { return fParent; }

private:
    QString fTitle;
    TJumpListCategory *fParent;
};

struct TJumpListItem : public TAbstractJumpListItem {
    using TAbstractJumpListItem::TAbstractJumpListItem;
    QString Arguments;
    QString Description;
    // The program to start.
    QString Location;
    QString IconLocation;
    QString WorkingDirectory;
    int IconIndex = 0;
};

class TJumpListCategory {
public:
    explicit TJumpListCategory(const QString &aName) : fName(aName) {}
    const QString &Name() const { return fName; }
    int Count() const { return int(fItems.size()); }
    TJumpListItem &Items(int aIndex) const { return *fItems.at(size_t(aIndex)); }
    TJumpListItem &Add();

private:
    QString fName;
    std::vector<std::unique_ptr<TJumpListItem>> fItems;
};

class TTaskBarJumpList {
public:
    // The application user-model identifier the list is registered for;
    // empty, as the platform has none.
    QString ApplicationId;
    TJumpListCategory &Recent() { return fRecent; }
    TJumpListCategory &Tasks() { return fTasks; }
    std::vector<std::unique_ptr<TJumpListCategory>> &Categories() { return fCategories; }
    bool ShowRecent() const { return fShowRecent; }
    bool ShowFrequent() const { return fShowFrequent; }
    // A change commits.
    void SetShowRecent(bool aValue);
    void SetShowFrequent(bool aValue);

    void BeginUpdate() { ++fUpdating; }
    // The outermost one commits.
    void EndUpdate();
    // A task that starts this program with aArguments.
    void AddSimpleTask(const QString &aName, const QString &aDescription, const QString &aArguments);
    // While ShowRecent: aFileName goes into the desktop's recently used
    // documents. Failures are silent, as every jump-list failure is.
    void AddToRecent(const QString &aFileName);
    // Commits made so far; none reach the platform.
    int Commits() const { return fCommits; }

private:
    void Commit();

    int fUpdating = 0;
    int fCommits = 0;
    bool fShowRecent = false;
    bool fShowFrequent = false;
    TJumpListCategory fRecent{QStringLiteral("<system.recent>")};
    TJumpListCategory fTasks{QStringLiteral("<system.tasks>")};
    std::vector<std::unique_ptr<TJumpListCategory>> fCategories;
};

// The process's explicit application user-model identifier: "<unknown>"
// where the platform has none.
QString GetCurrentProcessExplicitAppUserModelID();
// False where the platform has none.
bool SetCurrentProcessExplicitAppUserModelID(const QString &aId);

} // namespace vt::shell
