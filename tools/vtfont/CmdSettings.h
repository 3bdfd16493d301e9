// Settings of the document layer set by name from the command line.
#pragma once

#include "document/AppSettings.h"

namespace vt::tool {

// aSetting is "NAME=VALUE" with NAME a field of TAppSettings; booleans are
// "true" or "false". Raises VtError for an unknown name or a bad value.
void ApplySetting(TAppSettings &aSettings, const QString &aSetting);

} // namespace vt::tool
