// The program's start-up table: the process-wide set-up of each unit that has
// one, in one explicit order, run once before the main procedure; their
// release runs in the reverse order after it. A unit that needs set-up adds
// its row here, at the place its dependencies ask for.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

namespace vt {

struct TStartupRow {
    const char *fUnit;
    void (*fInitialization)();
    void (*fFinalization)(); // may be none
};

const std::vector<TStartupRow> &StartupTable();

// Runs every row's initialization once, in table order.
void RunUnitInitializations();
// Runs the finalization of every initialized row in reverse order. Never
// raises: a failing finalization is written to the standard error output and
// the others still run.
void RunUnitFinalizations();

// The data modules the splash creates, one per tick, after TdmMedia.
std::vector<std::function<void()>> SplashDataModules();

} // namespace vt
