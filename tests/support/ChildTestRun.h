// Running the current test again in a child process of the same test program,
// for cases that need a process of their own: a private bus, no bus at all,
// or anything else a process looks up once and keeps.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace vt::test {

// Whether this process is the child a test started with aVariable set to aMode.
bool InChild(const char *aVariable, const char *aMode);

// Runs the current test in a child with aVariable set to aMode in aEnvironment,
// started through aWrapper when one is given (a program and the arguments that
// come before the test program). Empty when the child passed the test,
// otherwise what it printed.
QString RunInChild(const char *aVariable, const char *aMode, const QStringList &aWrapper,
                   const QProcessEnvironment &aEnvironment);

// The same on a session bus of the child's own (dbus-run-session), so that no
// bus of the developer's session takes part; nothing when that program is
// missing (Debian package dbus-daemon), for the test to skip.
std::optional<QString> RunInChildOnPrivateBus(const char *aVariable, const char *aMode);

// The same without any bus: the session and the system bus addresses lead
// where nothing listens, and there is neither a runtime folder's bus nor a
// display to start a bus for.
QString RunInChildWithoutBus(const char *aVariable, const char *aMode);

} // namespace vt::test
