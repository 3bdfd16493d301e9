// The global data module mirrors the application progress on the taskbar
// progress: begin, position, state and end.
#include "gui/shell/GlobalDatamodule.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::shell;

namespace {

class GlobalDataModule : public ::testing::Test {
protected:
    void SetUp() override { ApplicationProgressInitializer(ieInitialize); }
    void TearDown() override { ApplicationProgressInitializer(ieFinalize); }
};

} // namespace

TEST_F(GlobalDataModule, TaskbarProgressFollowsTheApplicationProgress)
{
    TApplicationProgress &progress = *TApplicationProgressManager::Instance();
    {
        TdmGlobal module(nullptr);
        EXPECT_EQ(dmGlobal(), &module);
        EXPECT_EQ(progress.ListenerCount(), 1);
        const TTaskbarProgress &taskbar = module.TaskbarProgress();
        EXPECT_EQ(taskbar.State(), TProgressState::pbsNoProgress);

        progress.BeginProgress();
        EXPECT_EQ(taskbar.State(), TProgressState::pbsNormal);
        EXPECT_EQ(taskbar.Position(), 0);
        progress.SetProgress(QStringLiteral("Saving"), 40);
        EXPECT_EQ(taskbar.Position(), 40);
        EXPECT_EQ(taskbar.MaxPos(), 100);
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
    TTaskbarProgress taskbar;
    taskbar.Progress(30, 60);
    EXPECT_EQ(taskbar.State(), TProgressState::pbsNormal);
    EXPECT_EQ(taskbar.Position(), 30);
    EXPECT_EQ(taskbar.MaxPos(), 60);
    taskbar.SetError();
    EXPECT_EQ(taskbar.State(), TProgressState::pbsError);
    EXPECT_EQ(taskbar.Position(), 100);
    EXPECT_EQ(taskbar.MaxPos(), 100);
}
