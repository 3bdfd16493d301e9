// TWarningCollector: the process-wide receiver of recoverable problems that
// readers and importers report. It keeps nothing: every warning is dropped,
// so Warnings stays empty. Tests and the developer tool can install a
// listener that sees each warning; the program leaves it unset.
#pragma once

#include "framework/Format.h"

#include <QStringList>

#include <functional>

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

// The unit's initialization creates the process-wide instance with its empty
// list; the finalization frees it.
void InitializeWarningCollectorUnit();
void FinalizeWarningCollectorUnit();

} // namespace vt
