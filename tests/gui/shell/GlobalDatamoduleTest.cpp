// The global data module mirrors the application progress on the taskbar
// progress: begin, position, state and end.
#include "gui/shell/GlobalDatamodule.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::shell;

namespace {

// Brackets each test with the set-up and shutdown of the application progress. A module declared
// in a test body is destroyed when that body ends, before TearDown runs, so it can still detach
// from a live progress manager.
class GlobalDataModule : public ::testing::Test {
protected:
    void SetUp() override { ApplicationProgressInitializer(ieInitialize); }
    void TearDown() override { ApplicationProgressInitializer(ieFinalize); }
};

} // namespace

TEST_F(GlobalDataModule, TaskbarProgressFollowsTheApplicationProgress)
{
    // Taken outside the inner block so that the listener count can still be read once the module
    // is gone.
    TApplicationProgress &progress = *TApplicationProgressManager::Instance();
    {
        // The inner block limits the module's lifetime. Constructing it sets dmGlobal and adds one
        // listener; leaving the block must undo both, which the two checks after it confirm.
        TdmGlobal module(nullptr);
        EXPECT_EQ(dmGlobal(), &module);
        EXPECT_EQ(progress.ListenerCount(), 1);
        const TTaskbarProgress &taskbar = module.TaskbarProgress();
        EXPECT_EQ(taskbar.State(), TProgressState::pbsNoProgress);

        progress.BeginProgress();
        EXPECT_EQ(taskbar.State(), TProgressState::pbsNormal);
        EXPECT_EQ(taskbar.Position(), 0);
        // The position travels from the application progress through the module's listener to the
        // taskbar, against a maximum of 100.
        progress.SetProgress(QStringLiteral("Saving"), 40);
        EXPECT_EQ(taskbar.Position(), 40);
        EXPECT_EQ(taskbar.MaxPos(), 100);
        // The table ends on the normal state, so EndProgress below has to leave a running state
        // and not a paused or failed one.
        const struct {
            TApplicationProgressState fState;
            TProgressState fShown;
        } states[] = {
            {TApplicationProgressState::apsPause, TProgressState::pbsPaused},
            {TApplicationProgressState::apsError, TProgressState::pbsError},
            {TApplicationProgressState::apsNormal, TProgressState::pbsNormal},
        };
        for (const auto &s : states) {
            progress.SetProgressState(s.fState);
            // The cast lets a failure print the state as a number.
            EXPECT_EQ(taskbar.State(), s.fShown) << int(s.fState);
        }
        progress.EndProgress();
        EXPECT_EQ(taskbar.State(), TProgressState::pbsNoProgress);
        EXPECT_EQ(taskbar.Position(), 40); // no progress leaves the values
    }
    EXPECT_EQ(dmGlobal(), nullptr);
    EXPECT_EQ(progress.ListenerCount(), 0);
}

TEST(TaskbarProgress, ProgressAndErrorSetStateAndValues)
{
    // This object works without a module or progress manager, so the test needs no fixture.
    TTaskbarProgress taskbar;
    taskbar.Progress(30, 60);
    EXPECT_EQ(taskbar.State(), TProgressState::pbsNormal);
    EXPECT_EQ(taskbar.Position(), 30);
    EXPECT_EQ(taskbar.MaxPos(), 60);
    // An error replaces the earlier 30 of 60 with 100 of 100, so the bar shows as full in the
    // error state.
    taskbar.SetError();
    EXPECT_EQ(taskbar.State(), TProgressState::pbsError);
    EXPECT_EQ(taskbar.Position(), 100);
    EXPECT_EQ(taskbar.MaxPos(), 100);
}

TEST_F(GlobalDataModule, JumpListOffersANewProjectAndCommitsOncePerUpdate)
{
    TdmGlobal module(nullptr);
    TTaskBarJumpList &list = module.JumpList();
    ASSERT_EQ(list.Tasks().Count(), 1);
    EXPECT_EQ(list.Tasks().Items(0).Title(), QStringLiteral("New project"));
    EXPECT_EQ(list.Tasks().Items(0).Arguments, QStringLiteral("/newproject"));
    EXPECT_EQ(list.Tasks().Items(0).Description, QStringLiteral("Start a new Veltrane project"));
    EXPECT_EQ(list.Tasks().Items(0).Parent(), &list.Tasks());
    EXPECT_TRUE(list.ShowRecent());
    // Kept as the baseline, since the checks below count commits relative to the one made at
    // start-up.
    const int commits = list.Commits();
    EXPECT_EQ(commits, 1) << "the start-up tasks were one update";
    list.SetShowRecent(true);
    EXPECT_EQ(list.Commits(), commits) << "an unchanged value commits nothing";
    // The two tasks added between BeginUpdate and EndUpdate lead to one commit, not two. The calls
    // must be paired for the batch to be written.
    list.BeginUpdate();
    list.AddSimpleTask(QStringLiteral("a"), QString(), QString());
    list.AddSimpleTask(QStringLiteral("b"), QString(), QString());
    list.EndUpdate();
    EXPECT_EQ(list.Commits(), commits + 1);
    // Reading the application ID gives a placeholder text and setting one returns false, so
    // callers must not depend on either call taking effect.
    EXPECT_EQ(GetCurrentProcessExplicitAppUserModelID(), QStringLiteral("<unknown>"));
    EXPECT_FALSE(SetCurrentProcessExplicitAppUserModelID(QStringLiteral("Karvello.Veltrane")));
}

// The recent category stands for the desktop's recently used documents: a
// document reaches them only while the list shows its recent category.
TEST(JumpList, RecentDocumentsReachTheDesktopOnlyWhileShown)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Has to come before the first AddToRecent: it sends the recently used list to the temporary
    // directory, so the test does not write to the user's own list. The environment belongs to the
    // whole process, which is why the earlier value is put back at the end.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString list = data.filePath(QStringLiteral("recently-used.xbel"));
    const QString font = data.filePath(QStringLiteral("a.ttf"));
    TTaskBarJumpList jumpList;
    // A new list starts with its recent category off, unlike the module's list above, so this call
    // must not even create the file. The same call after SetShowRecent(true) does.
    jumpList.AddToRecent(font);
    EXPECT_FALSE(QFile::exists(list)) << "ShowRecent is off";
    jumpList.SetShowRecent(true);
    jumpList.AddToRecent(font);
    EXPECT_TRUE(QFile::exists(list));
    qputenv("XDG_DATA_HOME", oldDataHome);
}

TEST(DesktopEntry, OffersANewProjectAction)
{
    QFile file(test::sourcePath(QStringLiteral("data/veltrane.desktop")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Actions=NewProject;")));
    // The entries are checked by position: the name must directly follow the group header and the
    // command must come next, so inserting a line between them fails the test.
    const qsizetype action = lines.indexOf(QStringLiteral("[Desktop Action NewProject]"));
    ASSERT_GE(action, 0);
    EXPECT_EQ(lines.value(action + 1), QStringLiteral("Name=New project"));
    EXPECT_TRUE(lines.value(action + 2).startsWith(QLatin1String("Exec=")));
    // The command must end in the same argument that the jump list's task passes.
    EXPECT_TRUE(lines.value(action + 2).endsWith(QLatin1String("/newproject")));
}
