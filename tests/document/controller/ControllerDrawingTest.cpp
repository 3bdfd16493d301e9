// The controller's drawing options: the fill rule from the project's
// open-contour mode and the fill setting, the stroke of open contours, and
// the application's draw mode and fill flag.
#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(ControllerDrawing, OutlineModeFollowsOpenContoursThenTheFillSetting)
{
    struct Case {
        int openContours;
        int fillMode;
        TGlyphOutlineMode expected;
    };
    const Case cases[] = {
        {0, 0, gomFMX_Winding},       {0, 1, gomFMX_Alternate},     {1, 0, gomFMX_Winding},
        {1, 2, gomFMX_Alternate},     {2, 0, gomFMX_OpenContours}, {3, 1, gomFMX_OpenContours},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTrueTypeFontManager::OutlineMode(c.openContours, c.fillMode), c.expected)
            << c.openContours << ", " << c.fillMode;
}

TEST(ControllerDrawing, DrawOptionsTakeTheProjectsModeAndTheSettings)
{
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    manager->SetUI(&ui);
    ASSERT_TRUE(manager->LoadFontFromFileEx(test::systemFont("truetype/dejavu/DejaVuSans.ttf")).Succeeded());
    auto &project = dynamic_cast<TVeltraneProject &>(manager->Project());
    ui.Settings().FilledOutline = true;
    ui.Settings().GlyphDrawMode = gdmColorCOLR;
    ui.Settings().GlyphOutlineFillMode = 1;

    struct Case {
        int openContours;
        TGlyphOutlineMode mode;
        TOpenContourMode contours;
    };
    const Case cases[] = {
        {0, gomFMX_Alternate, ocmClose},
        {1, gomFMX_Alternate, ocmExclude},
        {2, gomFMX_OpenContours, ocmOpen},
        {3, gomFMX_OpenContours, ocmOpen},
    };
    for (const Case &c : cases) {
        project.SetOpenContours(c.openContours);
        TOutlineDrawOptions options;
        manager->InitOutlineDrawOptions(options, 192, true);
        EXPECT_EQ(options.GlyphOutlineMode, c.mode) << c.openContours;
        EXPECT_EQ(options.OpenContourMode, c.contours) << c.openContours;
        EXPECT_TRUE(options.FillOutline);
        EXPECT_EQ(options.GlyphDrawMode, gdmColorCOLR);
    }
    // Open contours are stroked at 2048 div 128 = 16 units, scaled from 96
    // to 192 pixels per inch in the editor, and half that elsewhere.
    TOutlineDrawOptions editor, print;
    manager->InitOutlineDrawOptions(editor, 192, true);
    manager->InitOutlineDrawOptions(print, 192, false);
    EXPECT_FLOAT_EQ(editor.StrokeWidth, 32);
    EXPECT_FLOAT_EQ(print.StrokeWidth, 16);
}

} // namespace
} // namespace vt
