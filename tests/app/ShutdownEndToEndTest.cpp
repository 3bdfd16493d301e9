// The built program, offscreen, ending while a problem report is on its way
// to a report server that takes the connection and never answers: closing the
// main window must not leave a process without a window behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// A report as the exception handler writes it: UTF-16LE with a byte-order mark.
void WritePendingReport(const QString &aFolder)
{
    ASSERT_TRUE(QDir().mkpath(aFolder));
    QFile file(aFolder + "/Veltrane 20260101 120000 000.dat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString text = "- Computer and Operating System -\r\n- Message -\r\nAn old failure\r\n";
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(ShutdownEndToEnd, PendingReportOnASilentServerDoesNotHoldUpTheExit)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    WritePendingReport(data.filePath("Karvello/Errors"));
    QTcpServer silent; // accepts connections, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.append(socket);
    });

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", data.path());
    env.insert("VELTRANE_REPORT_SERVER", QString("http://127.0.0.1:%1/error.php").arg(silent.serverPort()));
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_CLOSE_MAIN_WINDOW", "1");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANE_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForStarted());

    // Serve the connection and watch for the end of the message loop, which
    // the closed main window brings about.
    QByteArray trace;
    bool offered = false;
    QElapsedTimer sinceClose;
    QElapsedTimer total;
    total.start();
    while (process.state() != QProcess::NotRunning && total.elapsed() < 90000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForReadyRead(20);
        trace += process.readAllStandardError();
        if (!sinceClose.isValid() && trace.contains("message loop: ended")) {
            offered = !held.isEmpty();
            sinceClose.start();
        }
        if (sinceClose.isValid() && sinceClose.elapsed() > 10000)
            break;
    }
    trace += process.readAllStandardError();
    const qint64 afterClose = sinceClose.isValid() ? sinceClose.elapsed() : -1;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
        FAIL() << "the program did not end after its window closed:\n" << trace.toStdString();
    }
    ASSERT_TRUE(sinceClose.isValid()) << trace.toStdString();
    EXPECT_TRUE(offered) << "the report was not being offered when the window closed";
    EXPECT_LT(afterClose, 3000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << trace.toStdString();
    EXPECT_FALSE(trace.contains("QEventLoop: Cannot be used without QApplication")) << trace.toStdString();
    EXPECT_FALSE(trace.contains("QObject::connect")) << trace.toStdString();
    // The report stays unmarked and is offered again at the next start.
    EXPECT_FALSE(QFile::exists(data.filePath("Karvello/Errors/Veltrane 20260101 120000 000.prd")));
}
