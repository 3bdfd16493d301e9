// Paths and oracle helpers shared by the tests.
#pragma once

#include <QString>
#include <QStringList>

namespace vt::test {

// The checkout's root and the build folder.
QString sourcePath(const QString &relative = QString());
QString binaryPath(const QString &relative = QString());

// Debian's Python, which carries fontTools; the first python3 on PATH may not.
QString oraclePython();

// Runs an oracle script from tools/oracle with the given arguments and returns
// its standard output; fails the current test (and returns an empty array) when
// the script cannot run or exits non-zero.
QByteArray runOracle(const QString &script, const QStringList &arguments, int timeoutMs = 120000);

// Feeds a Python snippet to the oracle interpreter on standard input.
QByteArray runOraclePython(const QByteArray &code, const QStringList &arguments = {}, int timeoutMs = 120000);

// A font file shipped by a Debian package; skips nothing, the scripts install it.
QString systemFont(const QString &relative);

} // namespace vt::test
