/*
 * Assembles the fixed hierarchy of categories behind a font overview. The root of a new manager
 * receives the general sections directly, while glyphs and characters become branches with their
 * own children. AddSubCategory hands back the child it has just added, so a branch is either kept
 * in a pointer for further calls or extended at once by chaining.
 */
#include "gui/overview/CategoryFactory.h"

#include "gui/overview/Categories.h"
#include "gui/overview/Search.h"

namespace vt {

// Ownership of the manager passes to the caller. The raw pointers to the branches serve only while
// the tree is being built.
std::unique_ptr<TCategoryManager> BuildCategoryTree()
{
    auto manager = std::make_unique<TCategoryManager>();
    TRootCategory &root = manager->RootItem();
    root.AddSubCategory<TTroubleShootingSection>();
    root.AddSubCategory<TSearchCategory>();

    auto *glyphs = root.AddSubCategory<TAllGlyphCategory>();
    glyphs->AddSubCategory<TGlyphTypeVirtualCategory>();
    glyphs->AddSubCategory<TAutoAttachGlyphsCategory>();
    glyphs->AddSubCategory<TUnusedGlyphsCategory>();
    glyphs->AddSubCategory<TUnmappedGlyphsCategory>();
    glyphs->AddSubCategory<TMultiMappedGlyphsCategory>();
    auto *color = glyphs->AddSubCategory<TColorGlyphsCategory>();
    // The chained call hangs the members category beneath the COLR category, not beneath color,
    // which makes it the fourth level under the root. The next line starts from color again, so
    // SVG becomes a sibling of COLR.
    color->AddSubCategory<TColorCOLRGlyphsCategory>()->AddSubCategory<TColorGlyphMembersCategory>();
    color->AddSubCategory<TColorSVGGlyphsCategory>();
    glyphs->AddSubCategory<TMastersCategory>();
    glyphs->AddSubCategory<TAllExportsCategory>();
    glyphs->AddSubCategory<TAllTagsCategory>();
    glyphs->AddSubCategory<TAllGlyphTypesCategory>();
    glyphs->AddSubCategory<TSuffixRootCategory>();
    glyphs->AddSubCategory<TAnchorRootCategory>();

    auto *characters = root.AddSubCategory<TAllCharacterCategory>();
    characters->AddSubCategory<TUpperCaseCharacterCategory>();
    characters->AddSubCategory<TLowerCaseCharacterCategory>();
    characters->AddSubCategory<TOtherLettersCharacterCategory>();
    characters->AddSubCategory<TNumberCharacterCategory>();
    characters->AddSubCategory<TCurrencyCharacterCategory>();
    characters->AddSubCategory<TPunctuationCharacterCategory>();
    characters->AddSubCategory<TMarksCharacterCategory>();
    characters->AddSubCategory<TSymbolsCharacterCategory>();
    characters->AddSubCategory<TSeparatorCharacterCategory>();
    characters->AddSubCategory<TOtherCharacterCategory>();
    root.AddSubCategory<TScriptsCategory>();
    root.AddSubCategory<TSymbolCategory>();
    root.AddSubCategory<TUnicodeCategory>();
    return manager;
}

} // namespace vt
