// TDesignerSettings: the colours and switches of the designer's visual area,
// read from the application settings when the designer opens and again
// whenever its settings dialog closes with OK; nothing is written back.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt::shell {
class TAppSettings;
}

namespace vt::otdesigner {

class TDesignerSettings : public TObjectEx {
public:
    void Load(const shell::TAppSettings &aSettings);

    TAlphaColor fBackground = 0xFFFFFFFF;
    TAlphaColor fBaseLineColor = 0xFFFF0000;
    bool fBaseLineEnabled = true;
    bool fBearingsEnabled = true;
    TAlphaColor fGridColor = 0xFFC0C0C0;
    bool fGridEnabled = false;
    TAlphaColor fAnchorCloudColor = 0xFF80B0F0;
    bool fAnchorCloudEnabled = false;
};

} // namespace vt::otdesigner
