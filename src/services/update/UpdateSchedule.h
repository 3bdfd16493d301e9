// When the background update check runs: never with an interval of 0 days
// or less (the registry is then not even read), not on the first run (which
// only records the day), and otherwise once the interval has passed since
// the last successful check.
#pragma once

namespace vt {

class TUpdateRegistry;

enum class TBackgroundCheck { bcNever, bcFirstRunRecorded, bcNotYet, bcDue };

// aNow: the current day count (days since 30 December 1899, with the fraction).
TBackgroundCheck DecideBackgroundCheck(int aIntervalDays, TUpdateRegistry &aRegistry, double aNow);

} // namespace vt
