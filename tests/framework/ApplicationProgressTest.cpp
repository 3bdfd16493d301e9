/*
 * Checks how an application progress tells its listeners, which calls it refuses, and how its
 * shared instance is set up and torn down. Notifications and exception messages are both turned
 * into strings, so a test compares plain text in the order things happened. A progress has to be
 * begun before it can change or end, and ended before it can begin again.
 */
#include "framework/gui.applicationprogress.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vt;

namespace {

// Listeners share the caller's log by reference, so the log shows the order between them and has
// to outlive them.
struct RecordingListener : IApplicationProcessListener {
    RecordingListener(QStringList &aLog, QString aName) : log(aLog), name(std::move(aName)) {}
    void ProgressBegun(TApplicationProgress *) override { log << name + ":begun"; }
    void ProgressEnded(TApplicationProgress *) override { log << name + ":ended"; }
    void ProgressChanged(TApplicationProgress *, const QString &aAction, int aPercentage) override
    {
        // Name and action are filled in together, the percentage after them: "a", "Loading" and 10
        // give "a:Loading 10".
        log << QString("%1:%2 %3").arg(name, aAction).arg(aPercentage);
    }
    void ProgressStateChanged(TApplicationProgress *, TApplicationProgressState aState) override
    {
        log << QString("%1:state %2").arg(name).arg(int(aState));
    }
    QStringList &log;
    QString name;
};

QString messageOf(const std::function<void()> &aCall)
{
    // Only Exception is caught here. The text returned for a call that doesn't throw makes a
    // comparison with an expected message fail.
    try {
        aCall();
    } catch (const Exception &e) {
        return e.Message();
    }
    return "<no exception>";
}

} // namespace

TEST(ApplicationProgress, ListenersInOrderAndTheRules)
{
    TApplicationProgress progress;
    QStringList log;
    RecordingListener first(log, "a"), second(log, "b");
    progress.AddListener(&first);
    progress.AddListener(&second);

    // Same text and percentage as before: nobody is told, not even outside a progress.
    progress.SetProgress(QString(), 0);
    // A new progress holds an empty text and 0, so this call changes nothing and returns before
    // the check that throws below.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(messageOf([&] { progress.SetProgress("Loading", 5); }), "Not in Begin/EndProgress!");
    EXPECT_EQ(messageOf([&] { progress.EndProgress(); }), "Not in Begin/EndProgress!");

    progress.BeginProgress();
    // The refused call leaves the running progress as it was, and the log further down holds a
    // single "begun" for each listener.
    EXPECT_EQ(messageOf([&] { progress.BeginProgress(); }), "Cannot nest Begin/EndProgress calls!");
    EXPECT_TRUE(progress.InProgress());
    progress.SetProgress("Loading", 10);
    progress.SetProgress("Loading", 10); // unchanged: no notification
    progress.SetProgress(20); // keeps the text
    progress.SetProgressState(TApplicationProgressState::apsError);
    progress.EndProgress();
    EXPECT_FALSE(progress.InProgress());
    EXPECT_EQ(log, (QStringList {"a:begun", "b:begun", "a:Loading 10", "b:Loading 10", "a:Loading 20",
                                 "b:Loading 20", "a:state 2", "b:state 2", "a:ended", "b:ended"}));

    // The progress is declared first and so destroyed last; removing the listeners keeps it from
    // holding pointers to destroyed ones.
    progress.RemoveListener(&first);
    progress.RemoveListener(&second);
    EXPECT_EQ(progress.ListenerCount(), 0);
}

TEST(ApplicationProgress, OnlyTheMainThreadMayTouchIt)
{
    TApplicationProgress progress;
    progress.BeginProgress();
    progress.SetProgress("Saving", 40);
    progress.EndProgress();
    QString message;
    // The exception is caught inside the worker, because one that leaves a thread's function ends
    // the process. The join also makes the message ready to read here.
    std::thread worker([&] { message = messageOf([&] { progress.BeginProgress(); }); });
    worker.join();
    EXPECT_EQ(message, "ApplicationProgress not updated from main thread context! Make sure you synchronize!!");
    // The refused call has already reset the values.
    EXPECT_EQ(progress.Progress(), 0);
    EXPECT_TRUE(progress.LastAction().isEmpty());
    EXPECT_FALSE(progress.InProgress());
}

TEST(ApplicationProgress, InitializerOwnsTheInstance)
{
    ASSERT_EQ(TApplicationProgressManager::Instance(), nullptr);
    // The instance exists only between ieInitialize and ieFinalize, and the static calls in
    // between follow the same nesting rule as a progress of one's own.
    ApplicationProgressInitializer(ieInitialize);
    ASSERT_NE(TApplicationProgressManager::Instance(), nullptr);
    TApplicationProgressManager::BeginProgress();
    EXPECT_EQ(messageOf([] { TApplicationProgressManager::BeginProgress(); }), "Cannot nest Begin/EndProgress calls!");
    TApplicationProgressManager::EndProgress();
    ApplicationProgressInitializer(ieFinalize);
    EXPECT_EQ(TApplicationProgressManager::Instance(), nullptr);
}
