// The application settings the exporter reads. The shell owns the settings
// and installs them at start; until then (and in tools and tests that install
// nothing) every setting has its default.
#pragma once

namespace vt {

class TFontExportSettings {
public:
    virtual ~TFontExportSettings() = default;
    // Give every export a ".notdef" glyph at index 0. On by default.
    virtual bool FontExportForceNotdef() const { return true; }
    // Leave out glyphs that nothing maps, substitutes or places. On by default.
    virtual bool FontExportExcludeUnusedGlyphs() const { return true; }
    // Replace nested components by components of the innermost glyphs. Off by default.
    virtual bool FontExportFlattenComponents() const { return false; }
    // Leave out the Macintosh cmap and name records and the DSIG table. On by default.
    virtual bool FontExportExcludeLegacy() const { return true; }
    // Flag glyphs whose layer has crossing elements as overlapping. Off by default.
    virtual bool FontExportCalcOverlap() const { return false; }
};

// The installed settings, or the defaults when none are installed.
const TFontExportSettings &FontExportSettings();
// Installs settings that outlive their use; nil restores the defaults.
void SetFontExportSettings(const TFontExportSettings *aSettings);

} // namespace vt
