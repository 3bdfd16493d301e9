// Shared main of every test executable: offscreen Qt, private home and XDG
// folders, then GoogleTest.
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each test process gets a home of its own inside the build folder, so no test
// ever writes to the real home folder or leaves anything in the system's
// temporary folder: ctest runs the processes of one program side by side, and
// they must not meet in each other's locks, sockets and settings. The folder
// goes when the process ends; one a crash leaves behind stays in test-home for
// a look. Its path is kept short for the sockets in XDG_RUNTIME_DIR.
void usePrivateFolders(const QTemporaryDir &home)
{
    const QString base = home.path();
    qputenv("HOME", QFile::encodeName(base));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + "/cache"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + "/runtime"));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        QDir().mkpath(QFile::decodeName(qgetenv(name)));
    QFile::setPermissions(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString homes = vt::test::binaryPath(QStringLiteral("test-home"));
    QDir().mkpath(homes);
    const QTemporaryDir home(homes + QStringLiteral("/XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a private home in %s: %s\n", qPrintable(homes), qPrintable(home.errorString()));
        return 1;
    }
    usePrivateFolders(home);
    // Problem reports are never offered to the maker's site from a test, also
    // not by programs the tests start.
    if (qEnvironmentVariableIsEmpty("VELTRANE_REPORT_SERVER"))
        qputenv("VELTRANE_REPORT_SERVER", "http://127.0.0.1:9/error.php");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
