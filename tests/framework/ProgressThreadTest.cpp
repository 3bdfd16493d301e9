#include "framework/threading.progressthread.h"
#include "framework/utils.exceptionhandler.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
