// TPerformanceManager: named performance timers around sections whose
// duration matters ("TGarbageCollector.CollectList"). The operations have no
// effect: they neither create the instance nor measure anything, take no lock
// and never block.
#pragma once

#include "framework/Format.h"
#include "framework/oop.patterns.singleton.h"

#include <cstdint>

namespace vt {

class TPerformanceManagerInstance : public TObjectEx {
};

class TPerformanceManager : public TSingleton<TPerformanceManagerInstance> {
public:
    static void StartTimer(const QString &, const QString & = QString()) {}
    static void StartTimer(const QString &, const FormatArgs &, const QString & = QString()) {}
    static int64_t PauseTimer(const QString &) { return 0; }
    static int64_t PauseTimer(const QString &, const FormatArgs &) { return 0; }
};

// The unit's initialization prepares the singleton and registers its
// initializer (priority 2), which releases it at finalization.
void InitializePerformanceManagerUnit();
void FinalizePerformanceManagerUnit();

} // namespace vt
