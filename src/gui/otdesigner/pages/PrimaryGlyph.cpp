/*
 * Tests the class pointer before using it and the primary index before the font lookup; failing
 * either test yields null.
 */
#include "gui/otdesigner/pages/PrimaryGlyph.h"

#include "document/FontContainer.h"
#include "layout/GlyphClass.h"

namespace vt::otdesigner {

TGlyphContainer *PrimaryGlyphOf(TFontContainer &aFont, const TGlyphClass *aClass)
{
    if (!aClass || aClass->Empty() || !aFont.ValidGlyphId(aClass->GetPrimaryGlyphIndex()))
        return nullptr;
    return aFont.Items(aClass->GetPrimaryGlyphIndex());
}

} // namespace vt::otdesigner
