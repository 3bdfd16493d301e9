#include "framework/threading.progressthread.h"
#include "framework/utils.exceptionhandler.h"
#include "platform/SleepInhibitor.h"
#include "support/ChildTestRun.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>

using namespace vt;

namespace {

// A worker whose DoWork is given by the test.
class ScriptedWorker : public TProgressThreadEx {
public:
    explicit ScriptedWorker(std::function<void(ScriptedWorker &)> aWork)
        : TProgressThreadEx(QStringLiteral("ScriptedWorker")), fWork(std::move(aWork))
    {
    }
    void DoWork() override { fWork(*this); }

private:
    std::function<void(ScriptedWorker &)> fWork;
};

struct WorkerRun {
    QList<int> forwarded;
    TProgressThreadState state = TProgressThreadState::tfBusy;
    QString text;
    int finishedCalls = 0;
};

// Runs a worker to its end; the main thread serves its synchronized calls.
WorkerRun runWorker(std::function<void(ScriptedWorker &)> aWork)
{
    WorkerRun run;
    auto worker = CreateObject<ScriptedWorker>(std::move(aWork));
    worker->SetOnProgress([&](TProgressThreadEx *, const QString &, int aPercentage) { run.forwarded << aPercentage; });
    worker->SetOnFinished([&](TProgressThreadEx *, TProgressThreadState aState, const QString &aText) {
        run.state = aState;
        run.text = aText;
        ++run.finishedCalls;
    });
    worker->Start();
    EXPECT_TRUE(worker->WaitFor(30000));
    return run;
}

const char kBusMode[] = "VT_KEEP_AWAKE_TEST_MODE";

// A login manager that answers Inhibit: each call is recorded and gets the
// writing end of a pipe, whose reading end hangs up once every copy of the
// descriptor handed out is closed, as the real one watches its locks.
class TFakeLoginManager : public QDBusVirtualObject {
public:
    ~TFakeLoginManager() override
    {
        for (int end : fReadEnds)
            ::close(end);
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &aMessage, const QDBusConnection &aConnection) override
    {
        if (aMessage.interface() != TSleepInhibitor::Interface || aMessage.member() != QLatin1String("Inhibit"))
            return false;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        QStringList arguments;
        for (const QVariant &argument : aMessage.arguments())
            arguments << argument.toString();
        {
            std::lock_guard<std::mutex> guard(fLock);
            fCalls << arguments;
            fReadEnds << ends[0];
        }
        aConnection.send(aMessage.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        ::close(ends[1]);
        return true;
    }

    QList<QStringList> Calls() const
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fCalls;
    }

    // Whether the descriptor of the call is closed wherever it went.
    bool Released(int aCall) const
    {
        std::lock_guard<std::mutex> guard(fLock);
        pollfd end{fReadEnds.value(aCall, -1), POLLIN, 0};
        return ::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP);
    }

private:
    mutable std::mutex fLock;
    QList<QStringList> fCalls;
    QList<int> fReadEnds;
};

} // namespace

TEST(ProgressThread, ReportsAreThrottled)
{
    const WorkerRun run = runWorker([](ScriptedWorker &w) {
        w.ReportProgress("a", 10); // more than 4 points from 0
        w.ReportProgress("a", 12);
        w.ReportProgress("a", 14); // exactly 4 points: dropped
        w.ReportProgress("a", 19); // 9 points from 10
        w.ReportProgress("a", 20, true); // forced
        w.ReportProgress("a", 16); // 4 points back: dropped
        TThreadEx::SleepFor(150);
        w.ReportProgress("a", 21); // more than 100 ms later
    });
    EXPECT_EQ(run.forwarded, (QList<int> {10, 19, 20, 21}));
    EXPECT_EQ(run.state, TProgressThreadState::tfCompleted);
    EXPECT_EQ(run.finishedCalls, 1);
}

TEST(ProgressThread, EndStates)
{
    QTemporaryDir reports;
    TExceptionHandler::SetReportFolder(reports.path());
    TExceptionHandler::SetBuildDate(QDateTime::currentDateTime());
    TExceptionHandler::ResetForTesting();

    WorkerRun run = runWorker([](ScriptedWorker &w) { w.RaiseAborted(); });
    EXPECT_EQ(run.state, TProgressThreadState::tfAbortedByUser);
    run = runWorker([](ScriptedWorker &w) { w.Abort(); }); // returns normally after an abort request
    EXPECT_EQ(run.state, TProgressThreadState::tfAbortedByUser);
    EXPECT_TRUE(QDir(reports.path()).entryList({"*.dat"}).isEmpty());

    run = runWorker([](ScriptedWorker &) { throw EConvertError("bad glyph name"); });
    EXPECT_EQ(run.state, TProgressThreadState::tfError);
    EXPECT_EQ(run.text, "bad glyph name");
    // The failure was reported and the worker went on to its end.
    EXPECT_EQ(QDir(reports.path()).entryList({"*.dat"}).size(), 1);

    bool asked = false;
    auto worker = CreateObject<ScriptedWorker>([&](ScriptedWorker &w) { asked = w.CheckAbort(); });
    worker->SetOnCheckAbort([](TObjectEx *, bool &aAbort) { aAbort = true; });
    worker->Start();
    worker->WaitFor(30000);
    EXPECT_TRUE(asked);

    TExceptionHandler::SetReportFolder(QString());
    TExceptionHandler::ResetForTesting();
}

// A private bus stands in for the system bus: first without a login manager,
// where the work runs at once, then with one, whose lock the worker holds
// while it works and gives back when it ends.
TEST(ProgressThread, AWorkerKeepsTheMachineAwakeUntilItEnds)
{
    if (!test::InChild(kBusMode, "bus")) {
        const std::optional<QString> failure = test::RunInChildOnPrivateBus(kBusMode, "bus");
        if (!failure)
            GTEST_SKIP() << "no private bus: dbus-run-session is missing";
        EXPECT_EQ(failure->toStdString(), "");
        return;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runWorker([](ScriptedWorker &) {}).state, TProgressThreadState::tfCompleted);
    EXPECT_LT(clock.elapsed(), 3000) << "the work waited for a login manager that is not there";

    TFakeLoginManager manager;
    QDBusConnection service = QDBusConnection::sessionBus();
    ASSERT_TRUE(service.registerVirtualObject(TSleepInhibitor::ObjectPath, &manager));
    ASSERT_TRUE(service.registerService(TSleepInhibitor::Service));
    std::atomic<bool> mayEnd{false};
    auto worker = CreateObject<ScriptedWorker>([&](ScriptedWorker &) {
        while (!mayEnd.load())
            TThreadEx::SleepFor(5);
    });
    worker->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.Calls().isEmpty(); }, 10000));
    EXPECT_EQ(manager.Calls().first(), (QStringList{"sleep:idle", "Veltrane", "A long operation is running", "block"}));
    EXPECT_FALSE(QTest::qWaitFor([&] { return manager.Released(0); }, 300)) << "the lock went while the work ran";
    mayEnd = true;
    ASSERT_TRUE(worker->WaitFor(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.Released(0); }, 5000)) << "the lock outlived the work";
    EXPECT_EQ(manager.Calls().size(), 1);
    service.unregisterService(TSleepInhibitor::Service);
    service.unregisterObject(TSleepInhibitor::ObjectPath);
}

TEST(ProgressThread, WithoutASystemBusTheWorkRunsAtOnce)
{
    if (!test::InChild(kBusMode, "none")) {
        EXPECT_EQ(test::RunInChildWithoutBus(kBusMode, "none").toStdString(), "");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const WorkerRun run = runWorker([](ScriptedWorker &w) { w.ReportProgress("a", 50, true); });
    EXPECT_EQ(run.state, TProgressThreadState::tfCompleted);
    EXPECT_EQ(run.forwarded, QList<int>{50});
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(TSleepInhibitor(QStringLiteral("Veltrane"), QStringLiteral("test")).Asked());
}
