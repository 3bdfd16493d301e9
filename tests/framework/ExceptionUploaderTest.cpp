/*
 * Runs the report uploader against a small HTTP server in the test process and checks both the
 * requests it sends and the marker file it leaves beside each report. The fixture writes numbered
 * reports, points the uploader at the server and creates it; a report is then offered by GET and,
 * if accepted, sent by POST. The uploader works on its own thread, while the server answers only
 * when the test's thread handles events. Tests must therefore wait through waitFor, which does
 * that while it polls the uploader's counters.
 */
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.exceptionuploader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 that records every request and answers
// offers (GET) with a fixed text and uploads (POST) with "Stored <n>".
class LocalReportServer : public QObject {
public:
    struct Request {
        QByteArray method, target, headers, body;
    };

    explicit LocalReportServer(QByteArray aOfferAnswer) : fOfferAnswer(std::move(aOfferAnswer))
    {
        // Port 0 lets the system pick a free port, which url() reads back, so test processes
        // running side by side do not collide.
        EXPECT_TRUE(fServer.listen(QHostAddress::LocalHost, 0));
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several connections, so all pending ones are taken.
            while (QTcpSocket *socket = fServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    QString url() const { return QString("http://127.0.0.1:%1/error.php").arg(fServer.serverPort()); }
    QList<Request> requests;

private:
    // Runs for each arrival of data. A request may come in pieces, so bytes gather in the socket's
    // own buffer, and nothing is recorded or answered until the headers and the announced body are
    // complete.
    void serve(QTcpSocket *aSocket)
    {
        QByteArray &buffer = fBuffers[aSocket];
        buffer += aSocket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.headers = buffer.left(end);
        // The first line, such as "GET /error.php HTTP/1.1", splits at spaces into method and
        // target; value() gives an empty text where a part is lacking.
        const QList<QByteArray> first = request.headers.split('\r').value(0).split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (const QByteArray &line : request.headers.split('\n'))
            if (line.trimmed().toLower().startsWith("content-length:"))
                length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        // The end position equals the length of the headers, and 4 is the blank line after them.
        // With 100 bytes of headers and a content length of 50, the request is complete at 154
        // bytes. Without that header the length stays 0.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // Emptied so that a later signal for this socket cannot record the same request twice.
        buffer.clear();
        requests << request;
        // The number counts offers too, and this request is already in the list, so the upload
        // that follows the first offer gets "Stored 2".
        const QByteArray answer = request.method == "GET" ? fOfferAnswer : "Stored " + QByteArray::number(requests.size());
        aSocket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                       + QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        aSocket->disconnectFromHost();
    }

    QTcpServer fServer;
    QByteArray fOfferAnswer;
    QHash<QTcpSocket *, QByteArray> fBuffers;
};

// Polls until the condition holds or the time is up. Handling events here is essential: the local
// server lives on this thread, and a plain sleep would leave the uploader without answers.
bool waitFor(const std::function<bool()> &aCondition, int aTimeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
        if (timer.elapsed() > aTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

class ExceptionUploaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        TExceptionHandler::SetReportFolder(fDir.path());
        // Ten minutes keep a second pass out of a test, so the request counts stay fixed after the
        // first one. Cases that need more passes shorten it before they start the uploader.
        TExceptionUploaderInstance::SetPassInterval(600000);
    }
    void TearDown() override
    {
        // The uploader goes first, so that its thread has stopped before address and folder
        // change.
        fUploader.reset();
        TExceptionUploaderInstance::SetServerAddress(QString());
        TExceptionHandler::SetReportFolder(QString());
        TExceptionUploaderInstance::SetPassInterval(600000);
    }

    // A report as the exception handler writes it: UTF-16LE, BOM, CR LF.
    QString writeReport(int aNumber, int aLines = 3)
    {
        // The number, padded to three digits, takes the place of the milliseconds, so the reports
        // sort by number.
        const QString path = fDir.filePath(QString("Veltrane 20260101 120000 %1.dat").arg(aNumber, 3, 10, QChar('0')));
        QByteArray bytes("\xFF\xFE", 2);
        for (int i = 0; i < aLines; ++i) {
            const QString line = QString("line %1 of report %2\r\n").arg(i).arg(aNumber);
            // Copies the 16-bit units as they lie in memory, which fits the FF FE mark on a
            // little-endian machine; size() counts units, hence times 2.
            bytes.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray marker(const QString &aReport)
    {
        QFile file(TExceptionUploaderInstance::MarkerFileName(aReport));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // The address has to be set first, because the uploader starts work once created, without a
    // further call.
    void start(LocalReportServer &aServer)
    {
        TExceptionUploaderInstance::SetServerAddress(aServer.url());
        fUploader = CreateObject<TExceptionUploaderInstance>();
    }
    bool firstPassDone()
    {
        return waitFor([this] { return fUploader->PassCount() >= 1; });
    }

    QTemporaryDir fDir;
    std::unique_ptr<TExceptionUploaderInstance> fUploader;
};

} // namespace

TEST_F(ExceptionUploaderTest, AcceptOffersThenUploads)
{
    const QString first = writeReport(1), second = writeReport(2);
    LocalReportServer server("Accept");
    start(server);
    ASSERT_TRUE(firstPassDone());
    // Two reports, each with one offer and one upload.
    ASSERT_EQ(server.requests.size(), 4);

    const QString text = TExceptionUploaderInstance::ReportText(TExceptionUploaderInstance::LoadReportLines(first));
    EXPECT_TRUE(text.startsWith("line 0 of report 1\r\n"));
    const auto &offer = server.requests[0];
    EXPECT_EQ(offer.method, "GET");
    // The announced size is the length of the decoded text in characters, not the size of the
    // UTF-16 file in bytes.
    EXPECT_EQ(offer.target, "/error.php?app=Veltrane&ver=15.0.0.0&size=" + QByteArray::number(text.size()));
    EXPECT_TRUE(offer.headers.contains("User-Agent: Mozilla/5.0 (compatible; Karvello)"));

    const auto &upload = server.requests[1];
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.target, "/error.php");
    EXPECT_TRUE(upload.headers.toLower().contains("content-type: multipart/form-data"));
    const qsizetype app = upload.body.indexOf("name=\"app\""), ver = upload.body.indexOf("name=\"ver\""),
                    data = upload.body.indexOf("name=\"data\"");
    EXPECT_TRUE(app >= 0 && app < ver && ver < data) << upload.body.toStdString();
    EXPECT_TRUE(upload.body.contains("\r\n\r\nVeltrane\r\n"));
    EXPECT_TRUE(upload.body.contains(text.toUtf8()));

    // The marker holds the server's answer to the upload plus a line end; the uploads were
    // requests 2 and 4.
    EXPECT_EQ(marker(first), "Stored 2\r\n");
    EXPECT_EQ(marker(second), "Stored 4\r\n");
    EXPECT_EQ(fUploader->UploadCount(), 2);
    // A report of a later pass is offered too; marked ones are not again.
    writeReport(3);
    fUploader.reset(); // stops during the ten-minute wait at once
    EXPECT_EQ(server.requests.size(), 4);
}

TEST_F(ExceptionUploaderTest, DiscardMarksEveryReportIgnored)
{
    const QStringList reports {writeReport(1), writeReport(2), writeReport(3)};
    LocalReportServer server("Discard");
    start(server);
    ASSERT_TRUE(firstPassDone());
    // One Discard speaks for the whole folder: the first report is offered, and the other two are
    // marked without a request.
    EXPECT_EQ(server.requests.size(), 1);
    for (const QString &report : reports)
        EXPECT_EQ(marker(report), "Ignored\r\n");
}

TEST_F(ExceptionUploaderTest, AnyOtherAnswerStopsTheRun)
{
    // The answer is compared exactly, so a small letter or a line end after Accept already counts
    // as something else.
    for (const char *answer : {"accept", "Accept\n", "Maybe", ""}) {
        QTemporaryDir folder;
        TExceptionHandler::SetReportFolder(folder.path());
        QFile::copy(writeReport(1), folder.filePath("Veltrane 20260101 120000 001.dat"));
        QFile::copy(writeReport(2), folder.filePath("Veltrane 20260101 120000 002.dat"));
        // The thread ends only after another wait, which at ten minutes would outlast the 20
        // seconds of waitFor.
        TExceptionUploaderInstance::SetPassInterval(20);
        LocalReportServer server(answer);
        start(server);
        // One offer, then one more wait, and the thread ends for the run.
        ASSERT_TRUE(waitFor([this] { return fUploader->Finished(); })) << answer;
        EXPECT_EQ(server.requests.size(), 1) << answer;
        EXPECT_TRUE(QDir(folder.path()).entryList({"*.prd"}).isEmpty()) << answer;
        // Server and folder go away at the end of this round, so the uploader has to stop before
        // them.
        fUploader.reset();
    }
}

TEST_F(ExceptionUploaderTest, TooLargeReportsAreNeverOffered)
{
    // The limit counts lines: 4096 are still offered, one more is too many.
    const QString large = writeReport(1, 4097);
    const QString limit = writeReport(2, 4096);
    LocalReportServer server("Discard");
    start(server);
    ASSERT_TRUE(firstPassDone());
    EXPECT_EQ(marker(large), "Ignored - Too Large\r\n");
    // The large report is marked without asking the server; the size in the single request shows
    // that it was about the other one.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].target.endsWith(
        "size=" + QByteArray::number(TExceptionUploaderInstance::ReportText(
                                         TExceptionUploaderInstance::LoadReportLines(limit)).size())));
    EXPECT_EQ(marker(limit), "Ignored\r\n");
}

TEST_F(ExceptionUploaderTest, AtMostTenUploadsPerRun)
{
    QStringList reports;
    for (int i = 1; i <= 12; ++i)
        reports << writeReport(i);
    // Lets the thread reach its end soon after the tenth upload.
    TExceptionUploaderInstance::SetPassInterval(20);
    LocalReportServer server("Accept");
    start(server);
    ASSERT_TRUE(waitFor([this] { return fUploader->Finished(); }));
    EXPECT_EQ(fUploader->UploadCount(), 10);
    // Ten uploads with an offer each make 20 requests; the eleventh and twelfth reports, at index
    // 10 and 11, are not even offered.
    EXPECT_EQ(server.requests.size(), 20);
    EXPECT_EQ(marker(reports[10]), "<none>"); // offered again in the next run
    EXPECT_EQ(marker(reports[11]), "<none>");
}

TEST_F(ExceptionUploaderTest, NoFolderOnlyWaits)
{
    TExceptionHandler::SetReportFolder(fDir.filePath("missing"));
    TExceptionUploaderInstance::SetPassInterval(10);
    LocalReportServer server("Accept");
    start(server);
    // Passes are counted without a folder too, and the thread goes on waiting for one instead of
    // ending.
    ASSERT_TRUE(waitFor([this] { return fUploader->PassCount() >= 3; }));
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(fUploader->Finished());
}

TEST_F(ExceptionUploaderTest, TestsNeverReachTheMakersSite)
{
    // The harness points every test process (and its children) at 127.0.0.1.
    EXPECT_TRUE(TExceptionUploaderInstance::ServerAddress().startsWith("http://127.0.0.1:"));
}

TEST_F(ExceptionUploaderTest, ShutdownAbortsARequestThatGetsNoAnswer)
{
    const QString report = writeReport(1);
    QTcpServer silent; // accepts the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    TExceptionUploaderInstance::SetServerAddress(QString("http://127.0.0.1:%1/error.php").arg(silent.serverPort()));
    fUploader = CreateObject<TExceptionUploaderInstance>();
    // From here on the uploader is connected and waits for an answer, so the reset below meets a
    // request under way.
    ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections(); }));

    QElapsedTimer shutdown;
    shutdown.start();
    fUploader.reset();
    EXPECT_LT(shutdown.elapsed(), 5000); // not the 60 s transfer time-out
    EXPECT_EQ(marker(report), "<none>"); // offered again next run
}
