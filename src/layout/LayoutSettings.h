// The application settings the layout model reads. The shell owns the
// settings and installs them at start; until then (and in tools and tests
// that install nothing) every setting has its default.
#pragma once

namespace vt {

class TLayoutSettings {
public:
    virtual ~TLayoutSettings() = default;
    // "Optimize storage of OpenType layout features": let the table
    // optimizer pack sub-structures so that they overlap. Off by default.
    virtual bool FontExportCompressOTLF() const { return false; }
};

// The installed settings, or the defaults when none are installed.
const TLayoutSettings &LayoutSettings();
// Installs settings that outlive their use; nil restores the defaults.
void SetLayoutSettings(const TLayoutSettings *aSettings);

} // namespace vt
