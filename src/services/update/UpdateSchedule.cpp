/*
 * Compares the stored day of the last check with the current day count and names the outcome; only
 * the first run writes to the registry.
 */
#include "services/update/UpdateSchedule.h"

#include "services/update/UpdateRegistry.h"

#include <cmath>

namespace vt {

TBackgroundCheck DecideBackgroundCheck(int aIntervalDays, TUpdateRegistry &aRegistry, double aNow)
{
    if (aIntervalDays <= 0)
        return TBackgroundCheck::bcNever;
    const int last = aRegistry.ReadInt(QStringLiteral("LastUpdateCheck"), -1);
    if (last == -1) {
        aRegistry.WriteInt(QStringLiteral("LastUpdateCheck"), int(std::nearbyint(aNow)));
        return TBackgroundCheck::bcFirstRunRecorded;
    }
    // With 45000 stored and an interval of 7, 45006.9 gives bcNotYet and 45007.0 gives bcDue.
    return aNow - last >= aIntervalDays ? TBackgroundCheck::bcDue : TBackgroundCheck::bcNotYet;
}

} // namespace vt
