// TWarningCollector: the process-wide receiver of recoverable problems that
// readers and importers report. It keeps nothing: every warning is dropped,
// so Warnings stays empty.
#pragma once

#include "framework/Format.h"

#include <QStringList>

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
};

// The unit's initialization creates the process-wide instance with its empty
// list; the finalization frees it.
void InitializeWarningCollectorUnit();
void FinalizeWarningCollectorUnit();

} // namespace vt
