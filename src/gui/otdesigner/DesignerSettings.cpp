/*
 * Copies eight display values from the application settings in one pass, so later changes there
 * stay unseen until Load runs again; before the first call the member defaults hold.
 */
#include "gui/otdesigner/DesignerSettings.h"

#include "gui/shell/ApplicationSettings.h"

namespace vt::otdesigner {

void TDesignerSettings::Load(const shell::TAppSettings &aSettings)
{
    fBackground = aSettings.KerningColorBackground;
    fBaseLineColor = aSettings.KerningColorBaseLine;
    fBaseLineEnabled = aSettings.KerningShowBaseLine;
    fBearingsEnabled = aSettings.KerningShowBearingLines;
    fGridColor = aSettings.KerningColorGridLines;
    fGridEnabled = aSettings.KerningShowGridLines;
    fAnchorCloudColor = aSettings.KerningColorAnchorCloud;
    fAnchorCloudEnabled = aSettings.KerningShowAnchorCloud;
}

} // namespace vt::otdesigner
