// TCommandLineArgsProcessor: turns the program's own arguments, or a text of
// arguments handed over by another instance, into a list and gives the list
// with its source to the one process-wide handler (OnProcessArgs), which the
// main window installs. Without a handler the arguments are dropped.
//
// A handed-over text separates its arguments with TAB (or U+0014): blanks
// belong to the paths, so "a b.ttf" stays one argument.
#pragma once

#include "framework/utils.exceptions.h"

#include <QStringList>

#include <functional>

namespace vt {

enum TCommandLineArgsSource { casUnknown = 0, casShell = 1, casOtherInstance = 2, casInternal = 3 };

using TProcessArgsEvent = std::function<void(TCommandLineArgsSource source, const QStringList &args)>;

namespace module_commandlineargs {
// Empty at start; main-thread only.
extern TProcessArgsEvent OnProcessArgs;
} // namespace module_commandlineargs

class TCommandLineArgsProcessor : public TObjectEx {
public:
    // The program's arguments without the program path, as the system split
    // them, with the source casShell.
    static void ProcessDefault();
    // Splits the text (below) and processes the arguments with the source.
    static void ProcessManually(TCommandLineArgsSource source, const QString &commandLine);
    static void Process(TCommandLineArgsSource source, const QStringList &args);

    // TAB and U+0014 end an argument; double quotes are dropped; arguments are trimmed
    // of blanks and control characters and empty ones skipped.
    static QStringList Split(const QString &commandLine);
};

} // namespace vt
