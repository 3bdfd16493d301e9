/*
 * Runs downloads and update requests against an HTTP server on the loopback address, and once
 * against a stubbed name lookup, and checks the state, text and bytes they report. Results come
 * back through callbacks that write to locals of the test, so each wait is a QTest::qWaitFor on
 * such a local. The server lives on the test's own thread and answers only while that wait turns
 * the event loop. The last test replaces the resolver that THostLookup uses, so it has to take it
 * out again before it ends.
 */
#include "framework/utils.hostlookup.h"
#include "services/update/DownloadThreadEx.h"
#include "services/update/LocalHttpServer.h"
#include "services/update/UpdateRequest.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace vt {
namespace {

// State starts as tfBusy, so a run whose callback never came cannot be taken for a completed or
// failed one.
struct TRun {
    TProgressThreadState State = TProgressThreadState::tfBusy;
    QString Text;
};

// Runs one worker to its end and hands back what its finish callback reported. If nothing comes
// within 20 seconds the expectation fails here, and the caller gets the initial tfBusy with an
// empty text.
TRun Download(const QString &aURL, const QString &aFile)
{
    TRun run;
    TDownloadThreadEx worker(aURL, aFile);
    bool finished = false;
    worker.SetOnFinished([&](TProgressThreadEx *, TProgressThreadState aState, const QString &aText) {
        run.State = aState;
        run.Text = aText;
        finished = true;
    });
    worker.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
    return run;
}

TEST(DownloadThreadExTest, WritesWhatTheServerAnswersErrorPagesToo)
{
    test::TLocalHttpServer server;
    const QByteArray installer(300000, 'v');
    server.Answer(QStringLiteral("/good.tar.gz"), 200, installer);
    QTemporaryDir dir;
    struct Case {
        const char *Path;
        QByteArray Body;
    };
    // The server looks up the path without its query, so the first address finds the answer stored
    // for /good.tar.gz. The second path has no stored answer and gets status 404 with "not here",
    // which still counts as a completed download.
    const Case cases[] = {{"/good.tar.gz?nocache=7", installer}, {"/missing.tar.gz", "not here"}};
    for (const Case &c : cases) {
        // Both cases write to the same file name, so the second also shows that 300000 old bytes
        // give way to the 8 new ones.
        const QString file = dir.filePath(QStringLiteral("download"));
        const TRun run = Download(server.Address(QString::fromLatin1(c.Path)), file);
        EXPECT_EQ(run.State, TProgressThreadState::tfCompleted) << c.Path << run.Text.toStdString();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.Path;
        EXPECT_EQ(written.readAll(), c.Body) << c.Path;
    }
    // The recorded target still has its query, which shows that the worker sent it.
    EXPECT_EQ(server.Requests().first(), QStringLiteral("/good.tar.gz?nocache=7"));
}

TEST(DownloadThreadExTest, NoAnswerEndsWithAnError)
{
    QTemporaryDir dir;
    // Listening on port 0 picks a free port. Once the server is closed nobody listens there, so
    // the connection is refused quickly instead of running into a timeout.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    const TRun run = Download(QStringLiteral("http://127.0.0.1:%1/x").arg(port), dir.filePath(QStringLiteral("x")));
    EXPECT_EQ(run.State, TProgressThreadState::tfError);
    EXPECT_FALSE(run.Text.isEmpty());
}

TEST(DownloadThreadExTest, ProgressTextsHaveNoDecimals)
{
    EXPECT_EQ(TDownloadThreadEx::InitialProgressText(), QStringLiteral("0 of 0 KB downloaded (0 KB/s)"));
    // Sizes are divided by 1024 and rounded: 2097852 bytes are 2048.68 KB, shown as 2,049, and
    // 1536 bytes a second are 1.5 KB, shown as 2.
    EXPECT_EQ(TDownloadThreadEx::ProgressText(2048 * 1024 + 700, 4096 * 1024, 1536),
              QStringLiteral("2,049 of 4,096 KB downloaded (2 KB/s)"));
    // A total of 0 means the size is unknown, and the "of" part is left out. 5000 bytes are 4.88
    // KB, shown as 5.
    EXPECT_EQ(TDownloadThreadEx::ProgressText(5000, 0, 0), QStringLiteral("5 KB downloaded (0 KB/s)"));
}

TEST(UpdateRequestTest, AnswersArriveWithoutBlockingAndTheTestAddressWins)
{
    test::TLocalHttpServer server;
    server.Answer(QStringLiteral("/check"), 200, "<versioninfo/>");
    qputenv("VELTRANE_TEST_UPDATE_URL", server.Address(QStringLiteral("/check")).toUtf8());
    // The variable is read during this call, so it can be unset straight after and does not leak
    // into other tests.
    const QString address = UpdateRequestAddress(true, QStringLiteral("en"));
    qunsetenv("VELTRANE_TEST_UPDATE_URL");
    EXPECT_EQ(address, server.Address(QStringLiteral("/check")));
    EXPECT_TRUE(UpdateRequestAddress(false, QStringLiteral("en")).contains(QStringLiteral("app=vx")));
    struct Case {
        QString Address;
        int Status;
    };
    const Case cases[] = {{address, 200}, {server.Address(QStringLiteral("/nothing")), 404}};
    for (const Case &c : cases) {
        TUpdateRequest request;
        // -1 stands for no report yet. It differs from the HTTP statuses and from the 0 that a
        // failed lookup reports.
        int status = -1;
        QByteArray body;
        request.Start(c.Address, [&](int aStatus, const QByteArray &aBody, const QString &) {
            status = aStatus;
            body = aBody;
        });
        EXPECT_TRUE(request.Running());
        EXPECT_TRUE(QTest::qWaitFor([&] { return status != -1; }, 20000));
        EXPECT_EQ(status, c.Status);
        if (c.Status == 200)
            EXPECT_EQ(body, QByteArray("<versioninfo/>"));
    }
}

// The name server of an offline machine: silent until the test lets it
// answer that the name is unknown.
struct TSilentNameServer {
    // Both members are atomic because Resolve runs on another thread than the test: on the test's
    // thread its wait loop would never let Start return.
    static inline std::atomic<bool> Answer{false};
    static inline std::atomic<int> Asking{0};

    static bool Resolve(const QByteArray &, QString &aError)
    {
        // Counted up before the wait and down just before the return, so Asking is 0 only when no
        // lookup is inside the loop.
        ++Asking;
        while (!Answer.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        aError = QStringLiteral("Name or service not known");
        --Asking;
        return false;
    }
};

TEST(UpdateRequestTest, WithoutANameServerTheCheckFailsAndCanBeGivenUpAtOnce)
{
    TSilentNameServer::Answer = false;
    THostLookup::SetResolver(&TSilentNameServer::Resolve);
    const QString address = QStringLiteral("https://update.example.com/process.php?app=vx");
    // Given up (the dialog closes, the program ends) while the name server is
    // silent: nothing waits for it and nobody hears of it.
    bool reported = false;
    QElapsedTimer clock;
    clock.start();
    {
        TUpdateRequest request;
        request.Start(address, [&](int, const QByteArray &, const QString &) { reported = true; });
        EXPECT_TRUE(request.Running());
        QTest::qWait(200);
        EXPECT_TRUE(request.Running());
    }
    // The time includes the 200 ms wait above. Answer is still false, so a destructor that waited
    // for the lookup would never come back.
    EXPECT_LT(clock.elapsed(), 2000);
    // Turns the event loop once more, so that a late report would have its chance to arrive and be
    // noticed.
    QTest::qWait(100);
    EXPECT_FALSE(reported);

    // Once the name server answers, the failure is reported with its reason.
    TSilentNameServer::Answer = true;
    TUpdateRequest request;
    int status = -1;
    QString error;
    request.Start(address, [&](int aStatus, const QByteArray &, const QString &aError) {
        status = aStatus;
        error = aError;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return status != -1; }, 10000));
    // Status 0 means that no HTTP answer came at all; the error text then carries the host and the
    // resolver's own reason.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, QStringLiteral("Host update.example.com not found (Name or service not known)"));
    EXPECT_FALSE(request.Running());
    // The lookup given up earlier also ends only now that Answer is true. Both have to be out of
    // Resolve before the resolver is taken away.
    EXPECT_TRUE(QTest::qWaitFor([] { return TSilentNameServer::Asking.load() == 0; }, 10000));
    THostLookup::SetResolver(nullptr);
}

} // namespace
} // namespace vt
