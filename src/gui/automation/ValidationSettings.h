// The validation tests of the application settings, as the wizard's check
// boxes hand them to the report builder: the interpolation test only in a
// font of several masters, the unbalanced-components test only with it.
#pragma once

namespace vt {

class TProblemReportBuilder;

namespace shell {
class TAppSettings;
}

void ApplyValidationSettings(const shell::TAppSettings &aSettings, bool aSeveralMasters,
                             TProblemReportBuilder &aBuilder);

} // namespace vt
