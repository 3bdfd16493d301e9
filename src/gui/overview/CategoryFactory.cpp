#include "gui/overview/CategoryFactory.h"

#include "document/GlyphContainer.h"
#include "gui/overview/Categories.h"
#include "gui/overview/Search.h"
#include "model/outlines/OutlineBase.h"

namespace vt {

std::unique_ptr<TCategoryManager> BuildCategoryTree()
{
    auto manager = std::make_unique<TCategoryManager>();
    TRootCategory &root = manager->RootItem();
    root.AddSubCategory<TTroubleShootingSection>();
    root.AddSubCategory<TSearchCategory>();

    auto *glyphs = root.AddSubCategory<TAllGlyphCategory>();
    glyphs->AddSubCategory<TGlyphTypeVirtualCategory>();
    glyphs->AddSubCategory<TCountedGlyphCategory>(QStringLiteral("Auto Attach"), [](TGlyphContainer &aGlyph) {
        const TOutlineBase *outline = aGlyph.MainOutline();
        return outline && (outline->GlyphType() == gtComposite || outline->GlyphType() == gtHybrid) &&
               aGlyph.AutoAttach();
    });
    glyphs->AddSubCategory<TUnusedGlyphsCategory>();
    glyphs->AddSubCategory<TGlyphRuleCategory>(QStringLiteral("Unmapped"),
                                               [](TGlyphContainer &aGlyph) { return aGlyph.fCodepoints.IsEmpty(); });
    glyphs->AddSubCategory<TGlyphRuleCategory>(QStringLiteral("Multi Mapped"),
                                               [](TGlyphContainer &aGlyph) { return aGlyph.fCodepoints.Count() > 1; });
    auto *color = glyphs->AddSubCategory<TGlyphRuleCategory>(
        QStringLiteral("Color"), [](TGlyphContainer &aGlyph) { return aGlyph.HasColor(); }, ciiColor);
    auto *colr = color->AddSubCategory<TGlyphRuleCategory>(
        QStringLiteral("COLR"), [](TGlyphContainer &aGlyph) { return !aGlyph.ColorGlyphs().IsEmpty(); }, ciiColor);
    colr->AddSubCategory<TColorGlyphMembersCategory>();
    color->AddSubCategory<TGlyphRuleCategory>(
        QStringLiteral("SVG"), [](TGlyphContainer &aGlyph) { return !aGlyph.ColorSVGDocument().isEmpty(); },
        ciiColor);
    glyphs->AddSubCategory<TMastersCategory>();
    glyphs->AddSubCategory<TAllExportsCategory>();
    glyphs->AddSubCategory<TAllTagsCategory>();
    glyphs->AddSubCategory<TAllGlyphTypesCategory>();
    glyphs->AddSubCategory<TSuffixRootCategory>();
    glyphs->AddSubCategory<TAnchorRootCategory>();

    auto *characters = root.AddSubCategory<TAllCharacterCategory>();
    AddCharacterSubCategories(*characters);
    root.AddSubCategory<TScriptsCategory>();
    root.AddSubCategory<TSymbolCategory>();
    root.AddSubCategory<TUnicodeCategory>();
    return manager;
}

} // namespace vt
