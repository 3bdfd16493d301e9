#include "services/update/DownloadThreadEx.h"
#include "services/update/LocalHttpServer.h"
#include "services/update/UpdateRequest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace vt {
namespace {

struct TRun {
    TProgressThreadState State = TProgressThreadState::tfBusy;
    QString Text;
};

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
    const Case cases[] = {{"/good.tar.gz?nocache=7", installer}, {"/missing.tar.gz", "not here"}};
    for (const Case &c : cases) {
        const QString file = dir.filePath(QStringLiteral("download"));
        const TRun run = Download(server.Address(QString::fromLatin1(c.Path)), file);
        EXPECT_EQ(run.State, TProgressThreadState::tfCompleted) << c.Path << run.Text.toStdString();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.Path;
        EXPECT_EQ(written.readAll(), c.Body) << c.Path;
    }
    EXPECT_EQ(server.Requests().first(), QStringLiteral("/good.tar.gz?nocache=7"));
}

TEST(DownloadThreadExTest, NoAnswerEndsWithAnError)
{
    QTemporaryDir dir;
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
    EXPECT_EQ(TDownloadThreadEx::ProgressText(2048 * 1024 + 700, 4096 * 1024, 1536),
              QStringLiteral("2,049 of 4,096 KB downloaded (2 KB/s)"));
    EXPECT_EQ(TDownloadThreadEx::ProgressText(5000, 0, 0), QStringLiteral("5 KB downloaded (0 KB/s)"));
}

TEST(UpdateRequestTest, AnswersArriveWithoutBlockingAndTheTestAddressWins)
{
    test::TLocalHttpServer server;
    server.Answer(QStringLiteral("/check"), 200, "<versioninfo/>");
    qputenv("VELTRANE_TEST_UPDATE_URL", server.Address(QStringLiteral("/check")).toUtf8());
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

} // namespace
} // namespace vt
