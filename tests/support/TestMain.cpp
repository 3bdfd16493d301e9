// Shared main of every test executable: offscreen Qt, private home and XDG
// folders, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// ctest gives each executable its own home; a test run started by hand gets a
// temporary one, so no test ever writes to the real home folder.
void ensurePrivateFolders()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.contains("test-home")) {
        const QString base = QDir::tempPath() + "/veltrane-test-home-" + QString::number(QCoreApplication::applicationPid());
        qputenv("HOME", base.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (base + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (base + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (base + "/cache").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toLocal8Bit());
    }
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        QDir().mkpath(QString::fromLocal8Bit(qgetenv(name)));
    QFile::setPermissions(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensurePrivateFolders();
    // Problem reports are never offered to the maker's site from a test, also
    // not by programs the tests start.
    if (qEnvironmentVariableIsEmpty("VELTRANE_REPORT_SERVER"))
        qputenv("VELTRANE_REPORT_SERVER", "http://127.0.0.1:9/error.php");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
