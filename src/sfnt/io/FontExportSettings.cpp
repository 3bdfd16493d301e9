#include "sfnt/io/FontExportSettings.h"

#include <atomic>

namespace vt {

namespace {

const TFontExportSettings kDefaults;
// Exports run on worker threads and read the settings without a lock.
std::atomic<const TFontExportSettings *> gSettings{nullptr};

} // namespace

const TFontExportSettings &FontExportSettings()
{
    const TFontExportSettings *settings = gSettings.load(std::memory_order_acquire);
    return settings ? *settings : kDefaults;
}

void SetFontExportSettings(const TFontExportSettings *aSettings)
{
    gSettings.store(aSettings, std::memory_order_release);
}

} // namespace vt
