// The exporter and the layout model see the published settings object: each
// export option of "settings.json" and Options, on and off, reaches the
// setting its export step reads, and the defaults return when the object is
// withdrawn.
#include "gui/shell/ApplicationSettings.h"
#include "layout/LayoutSettings.h"
#include "sfnt/io/FontExportSettings.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace vt::shell {

TEST(ExportSettingsAdapters, EachExportOptionReachesItsStep)
{
    struct TCase {
        const char *name;
        bool TAppSettings::*field;
        bool (*read)();
    };
    const TCase cases[] = {
        {"FontExportForceNotdef", &TAppSettings::FontExportForceNotdef,
         [] { return FontExportSettings().FontExportForceNotdef(); }},
        {"FontExportExcludeUnusedGlyphs", &TAppSettings::FontExportExcludeUnusedGlyphs,
         [] { return FontExportSettings().FontExportExcludeUnusedGlyphs(); }},
        {"FontExportFlattenComponents", &TAppSettings::FontExportFlattenComponents,
         [] { return FontExportSettings().FontExportFlattenComponents(); }},
        {"FontExportExcludeLegacy", &TAppSettings::FontExportExcludeLegacy,
         [] { return FontExportSettings().FontExportExcludeLegacy(); }},
        {"FontExportCalcOverlap", &TAppSettings::FontExportCalcOverlap,
         [] { return FontExportSettings().FontExportCalcOverlap(); }},
        {"FontExportCompressOTLF", &TAppSettings::FontExportCompressOTLF,
         [] { return LayoutSettings().FontExportCompressOTLF(); }},
    };
    TAppSettings settings;
    SetAppSettings(&settings);
    const auto withdraw = qScopeGuard([] { SetAppSettings(nullptr); });
    for (const TCase &c : cases) {
        const bool byDefault = settings.*c.field;
        for (bool value : {true, false}) {
            settings.*c.field = value;
            EXPECT_EQ(c.read(), value) << c.name;
        }
        settings.*c.field = byDefault;
    }

    // A key of the file acts at the next export as well.
    settings.ApplyJson(R"({"FontExportFlattenComponents": true, "FontExportExcludeUnusedGlyphs": false})");
    EXPECT_TRUE(FontExportSettings().FontExportFlattenComponents());
    EXPECT_FALSE(FontExportSettings().FontExportExcludeUnusedGlyphs());

    SetAppSettings(nullptr);
    for (const TCase &c : cases)
        EXPECT_EQ(c.read(), TAppSettings().*c.field) << c.name << ": the default without settings";
}

} // namespace vt::shell
