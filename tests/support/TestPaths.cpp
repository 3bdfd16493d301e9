/*
 * Resolves the paths tests use and runs outside programs for them. The oracle helpers share
 * runProcess, which returns standard output, or records a test failure and returns an empty array.
 * Other programs go through runProgram, which leaves a non-zero exit code to the caller;
 * runChecked adds a failure for it. These calls block until the program ends or the time-out
 * passes.
 */
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace vt::test {

QString sourcePath(const QString &relative)
{
    // The root is fixed when the tests are compiled, so the working directory plays no part; an
    // absolute argument comes back unchanged.
    return QDir(QStringLiteral(VT_SOURCE_DIR)).filePath(relative);
}

QString binaryPath(const QString &relative)
{
    return QDir(QStringLiteral(VT_BINARY_DIR)).filePath(relative);
}

QString oraclePython()
{
    return QStringLiteral("/usr/bin/python3");
}

static QByteArray runProcess(const QStringList &arguments, const QByteArray &input, int timeoutMs)
{
    QProcess process;
    process.start(oraclePython(), arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << oraclePython().toStdString();
        return {};
    }
    if (!input.isEmpty())
        process.write(input);
    // Python reads a program from standard input up to its end, so without this a snippet would
    // wait until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        ADD_FAILURE() << "oracle timed out: " << arguments.join(' ').toStdString();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "oracle failed: " << arguments.join(' ').toStdString() << "\n"
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QByteArray runOracle(const QString &script, const QStringList &arguments, int timeoutMs)
{
    return runProcess(QStringList{sourcePath("tools/oracle/" + script)} + arguments, {}, timeoutMs);
}

QByteArray runOraclePython(const QByteArray &code, const QStringList &arguments, int timeoutMs)
{
    // The "-" makes Python take its program from standard input; the arguments after it start at
    // sys.argv[1].
    return runProcess(QStringList{"-"} + arguments, code, timeoutMs);
}

QString systemFont(const QString &relative)
{
    return QDir(QStringLiteral("/usr/share/fonts")).filePath(relative);
}

bool fullSweeps()
{
    // Unset or non-numeric values read as 0, so "true" does not switch the sweeps on.
    return qEnvironmentVariableIntValue("VT_FULL_SWEEPS") == 1;
}

ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish within " << timeoutMs << " ms";
        return {};
    }
    ProgramRun run;
    // After a crash exitCode() has no meaning, so -1 stands in and runChecked sees a failure.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

int runChecked(const QString &program, const QStringList &arguments, int timeoutMs)
{
    const ProgramRun run = runProgram(program, arguments, timeoutMs);
    if (run.exitCode != 0)
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(QLatin1Char(' ')).toStdString()
                      << " exited with " << run.exitCode << "\n"
                      << run.standardOutput.toStdString() << run.standardError.toStdString();
    return run.exitCode;
}

QString vtfontPath()
{
    return binaryPath(QStringLiteral("tools/vtfont/vtfont"));
}

} // namespace vt::test
