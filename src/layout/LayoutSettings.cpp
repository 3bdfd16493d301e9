#include "layout/LayoutSettings.h"

#include <atomic>

namespace vt {

namespace {

const TLayoutSettings kDefaults;
// Exports run on worker threads and read the settings without a lock.
std::atomic<const TLayoutSettings *> gSettings{nullptr};

} // namespace

const TLayoutSettings &LayoutSettings()
{
    const TLayoutSettings *settings = gSettings.load(std::memory_order_acquire);
    return settings ? *settings : kDefaults;
}

void SetLayoutSettings(const TLayoutSettings *aSettings)
{
    gSettings.store(aSettings, std::memory_order_release);
}

} // namespace vt
