// Paths and oracle helpers shared by the tests.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vt::test {

// The checkout's root and the build folder.
QString sourcePath(const QString &relative = QString());
QString binaryPath(const QString &relative = QString());

// Debian's Python, which carries fontTools; the first python3 on PATH may not.
QString oraclePython();

// Runs an oracle script from tools/oracle with the given arguments and returns
// its standard output; fails the current test (and returns an empty array) when
// the script cannot run or exits non-zero.
QByteArray runOracle(const QString &script, const QStringList &arguments, int timeoutMs = 300000);

// Feeds a Python snippet to the oracle interpreter on standard input.
QByteArray runOraclePython(const QByteArray &code, const QStringList &arguments = {}, int timeoutMs = 300000);

// A font file shipped by a Debian package; skips nothing, the scripts install it.
QString systemFont(const QString &relative);

// Whole-font oracle sweeps walk every glyph of each font they are given. A
// test run takes the fonts of `sample`, chosen to cover every kind of font the
// test tells apart; VT_FULL_SWEEPS=1 in the environment adds those of `more`.
bool fullSweeps();

template <typename T>
std::vector<T> sweepFonts(std::vector<T> sample, const std::vector<T> &more)
{
    if (fullSweeps())
        sample.insert(sample.end(), more.begin(), more.end());
    return sample;
}

// The outcome of a program a test ran: its exit code (-1 when it crashed or
// did not finish in time) and what it printed.
struct ProgramRun {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs a program to its end; one that outlives the time-out is killed and
// fails the current test.
ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 300000);

// Runs a program that is expected to succeed and answers its exit code; on
// any other outcome the command line and its output go to the test log.
int runChecked(const QString &program, const QStringList &arguments, int timeoutMs = 300000);

// The developer tool, built beside the tests.
QString vtfontPath();

} // namespace vt::test
