// TWarningCollector: the process-wide receiver of recoverable problems that
// readers and importers report. It keeps nothing: every warning is dropped,
// so Warnings stays empty. Tests and the developer tool can install a
// listener that sees each warning; the program leaves it unset.
#pragma once

#include "framework/Format.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <utility>

namespace vt {

class TWarningCollector {
public:
    TWarningCollector() = delete;

    static void Add(const QString &aText);
    // Formats with Format: a format that does not fit its arguments raises
    // the formatting error to the caller.
    static void AddFmt(const QString &aFormat, const FormatArgs &aArgs);
    static void Clear();
    static QStringList Warnings();

    using Listener = std::function<void(const QString &aText)>;
    // Replaces the listener; an empty function removes it. Warnings reach it
    // from whichever thread adds them, one at a time.
    static void SetListener(Listener aListener);
};

// While it lives, the warnings its own thread adds are kept in it instead of
// going on to the listener; work moved to another thread hands them over
// with Take and they are passed on (Add) where the work would have run, so
// the listener sees them in the same order. Captures on one thread nest.
class TWarningCapture {
public:
    TWarningCapture();
    ~TWarningCapture();
    TWarningCapture(const TWarningCapture &) = delete;
    TWarningCapture &operator=(const TWarningCapture &) = delete;

    QStringList Take() { return std::exchange(fWarnings, {}); }

private:
    friend class TWarningCollector;
    QStringList fWarnings;
    TWarningCapture *fOuter;
};

// The outcome of work run out of its turn (on another thread, beside other
// work): Run keeps the warnings the work adds on its thread and its failure;
// PassOn, called where the work would have run, hands the warnings on (Add)
// and throws the failure again, forgetting both.
class TDeferredOutcome {
public:
    void Run(const std::function<void()> &aWork);
    void PassOn();

private:
    QStringList fWarnings;
    std::exception_ptr fFailure;
};

// The unit's initialization creates the process-wide instance with its empty
// list; the finalization frees it.
void InitializeWarningCollectorUnit();
void FinalizeWarningCollectorUnit();

} // namespace vt
