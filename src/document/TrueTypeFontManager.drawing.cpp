// How the document draws its glyphs: the fill rule follows the project's
// open-contour mode and the application's fill setting, and drawing options
// start from the font's with both.
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/ProjectHolder.h"
#include "document/TrueTypeFontManager.h"

namespace vt {

namespace {

// The project's open-contour modes, in their stored numbering.
enum TProjectOpenContours { pocClose, pocExclude, pocSingleStroke, pocDoubleStroke };

TGlyphDrawMode settingDrawMode(int aValue)
{
    return aValue >= gdmMonochrome && aValue <= gdmColorSBIX ? TGlyphDrawMode(aValue) : gdmMonochrome;
}

} // namespace

TGlyphOutlineMode TTrueTypeFontManager::OutlineMode(int aOpenContours, int aGlyphOutlineFillMode)
{
    if (aOpenContours == pocSingleStroke || aOpenContours == pocDoubleStroke)
        return gomFMX_OpenContours;
    return aGlyphOutlineFillMode != 0 ? gomFMX_Alternate : gomFMX_Winding;
}

TGlyphOutlineMode TTrueTypeFontManager::OutlineMode() const
{
    return OutlineMode(OpenContours(), UI().Settings().GlyphOutlineFillMode);
}

int TTrueTypeFontManager::OpenContours() const
{
    return fProject->OpenContours();
}

void TTrueTypeFontManager::InitOutlineDrawOptions(TOutlineDrawOptions &aOptions, int aCurrentPPI,
                                                  bool aInEditor) const
{
    const TAppSettings &settings = UI().Settings();
    fFontContainer->InitOutlineDrawOptions(aOptions, aCurrentPPI, settingDrawMode(settings.GlyphDrawMode),
                                           OutlineMode(), settings.FilledOutline, aInEditor);
    switch (OpenContours()) {
    case pocClose:
        aOptions.OpenContourMode = ocmClose;
        break;
    case pocExclude:
        aOptions.OpenContourMode = ocmExclude;
        break;
    default:
        aOptions.OpenContourMode = ocmOpen;
        break;
    }
}

void TTrueTypeFontManager::BeginUpdate()
{
    fFontContainer->BeginUpdate();
}

} // namespace vt
