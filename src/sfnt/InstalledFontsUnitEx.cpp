/*
 * Holds the one installed-fonts list of the process: initialization replaces it with an empty one,
 * finalization frees it, and pointers taken from it earlier die either way.
 */
#include "sfnt/InstalledFontsUnitEx.h"

namespace vt {

namespace {

std::unique_ptr<TInstalledFonts> gInstalledFonts;

} // namespace

TInstalledFontItem *TInstalledFonts::Add(std::unique_ptr<TInstalledFontItem> aItem)
{
    fItems.push_back(std::move(aItem));
    return fItems.back().get();
}

TInstalledFonts *GlobalInstalledFonts()
{
    return gInstalledFonts.get();
}

void InitializeInstalledFontsUnit()
{
    gInstalledFonts = std::make_unique<TInstalledFonts>();
}

void FinalizeInstalledFontsUnit()
{
    gInstalledFonts.reset();
}

} // namespace vt
