/*
 * Runs the current test again in a process of its own, so that it can have a different environment
 * or wrapper. An environment variable marks the child: a test has to ask InChild first and start a
 * child only when the answer is no, or each child would start another. An empty result means the
 * child passed; otherwise the text tells what went wrong.
 */
#include "support/ChildTestRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vt::test {

bool InChild(const char *aVariable, const char *aMode)
{
    return qgetenv(aVariable) == aMode;
}

QString RunInChild(const char *aVariable, const char *aMode, const QStringList &aWrapper,
                   const QProcessEnvironment &aEnvironment)
{
    // Set only while a test runs, so call this from within a test body.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QStringList arguments = aWrapper;
    arguments << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
    QProcessEnvironment environment = aEnvironment;
    environment.insert(QString::fromLatin1(aVariable), QString::fromLatin1(aMode));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The first entry, the wrapper or else the test program itself, is the program to start.
    child.start(arguments.takeFirst(), arguments);
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("the child did not end: ") + QString::fromUtf8(child.readAll());
    }
    const QString output = QString::fromUtf8(child.readAll());
    // Exit code 0 is not enough: a filter that matches nothing, or a skipped test, also ends with
    // 0.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !output.contains(QLatin1String("[  PASSED  ] 1 test.")))
        return output;
    return QString();
}

std::optional<QString> RunInChildOnPrivateBus(const char *aVariable, const char *aMode)
{
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    // No value means the tool is not installed, which differs from a failed child.
    if (runner.isEmpty())
        return std::nullopt;
    return RunInChild(aVariable, aMode, {runner, QStringLiteral("--")}, QProcessEnvironment::systemEnvironment());
}

QString RunInChildWithoutBus(const char *aVariable, const char *aMode)
{
    const QTemporaryDir runtime;
    if (!runtime.isValid())
        return QStringLiteral("no temporary folder: ") + runtime.errorString();
    // Nothing creates this socket, so connecting to either bus fails.
    const QString nowhere = QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("no-bus"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), nowhere);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), nowhere);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("DISPLAY"));
    return RunInChild(aVariable, aMode, {}, environment);
}

} // namespace vt::test
