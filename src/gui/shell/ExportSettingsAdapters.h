// The exporter and the layout model read a few application settings through
// interfaces of their own, as they know nothing of the shell. These adapters
// answer them from the published settings object, so that a key of
// "settings.json" or a check of Options acts at the next export.
#pragma once

namespace vt::shell {

// Installs the adapters (SetAppSettings does); with no settings object
// published they answer the defaults.
void InstallExportSettingsAdapters();
// Restores the defaults of the exporter and the layout model.
void RemoveExportSettingsAdapters();

} // namespace vt::shell
