// The part of the application settings a document's controller reads, taken
// from the settings object for each document the main window makes.
#pragma once

#include "document/AppSettings.h"
#include "gui/shell/ApplicationSettings.h"

namespace vt::shell {

vt::TAppSettings DocumentSettings(const TAppSettings &aSettings);

} // namespace vt::shell
