/*
 * Answers what the font exporter and the layout model ask about their settings with the values of
 * the application settings object. Each override fetches that object again through AppSettings()
 * and falls back to the base class's answer when there is none. One constant instance of each
 * adapter is handed over by address at installation and withdrawn again by passing null.
 */
#include "gui/shell/ExportSettingsAdapters.h"

#include "gui/shell/ApplicationSettings.h"
#include "layout/LayoutSettings.h"
#include "sfnt/io/FontExportSettings.h"

namespace vt::shell {

namespace {

// Exports run on worker threads while the main thread waits in the modal
// progress dialog, where no setting can change: each export reads one set of
// values, the ones in force when it started.
class TAppFontExportSettings final : public TFontExportSettings {
public:
    bool FontExportForceNotdef() const override
    {
        // The qualified name calls the base class version directly; without it the call would come
        // back to this override and never end.
        return Read(&TAppSettings::FontExportForceNotdef, TFontExportSettings::FontExportForceNotdef());
    }
    bool FontExportExcludeUnusedGlyphs() const override
    {
        return Read(&TAppSettings::FontExportExcludeUnusedGlyphs,
                    TFontExportSettings::FontExportExcludeUnusedGlyphs());
    }
    bool FontExportFlattenComponents() const override
    {
        return Read(&TAppSettings::FontExportFlattenComponents, TFontExportSettings::FontExportFlattenComponents());
    }
    bool FontExportExcludeLegacy() const override
    {
        return Read(&TAppSettings::FontExportExcludeLegacy, TFontExportSettings::FontExportExcludeLegacy());
    }
    bool FontExportCalcOverlap() const override
    {
        return Read(&TAppSettings::FontExportCalcOverlap, TFontExportSettings::FontExportCalcOverlap());
    }

private:
    static bool Read(bool TAppSettings::*aField, bool aDefault)
    {
        const TAppSettings *settings = AppSettings();
        return settings ? settings->*aField : aDefault;
    }
};

class TAppLayoutSettings final : public TLayoutSettings {
public:
    bool FontExportCompressOTLF() const override
    {
        const TAppSettings *settings = AppSettings();
        return settings ? settings->FontExportCompressOTLF : TLayoutSettings::FontExportCompressOTLF();
    }
};

// The setters are given the addresses of these objects, so they have static storage instead of
// living in InstallExportSettingsAdapters.
const TAppFontExportSettings kFontExportSettings;
const TAppLayoutSettings kLayoutSettings;

} // namespace

void InstallExportSettingsAdapters()
{
    SetFontExportSettings(&kFontExportSettings);
    SetLayoutSettings(&kLayoutSettings);
}

void RemoveExportSettingsAdapters()
{
    SetFontExportSettings(nullptr);
    SetLayoutSettings(nullptr);
}

} // namespace vt::shell
