/*
 * Keeps the rows of font masters, found by searching the list from the front; the rows are
 * allocated one by one, so a pointer handed out stays valid while the list grows and until Clear.
 */
#include "gui/shell/FontMastersEx.h"

#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/FontMaster.h"

namespace vt::shell {

int TFontMastersEx::IndexOf(const TFontMasterEx *aItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == aItem)
            return i;
    return -1;
}

bool TFontMastersEx::FindByMaster(const TBaseLayer *aLayer, TFontMasterEx *&aFontMasterEx) const
{
    // A null layer matches no row, not even one whose master is null.
    for (const auto &item : fItems)
        if (aLayer && item->FontMaster == aLayer) {
            aFontMasterEx = item.get();
            return true;
        }
    aFontMasterEx = nullptr;
    return false;
}

bool TFontMastersEx::FindByTuple(const TVarTuple &aTuple, TFontMasterEx *&aFontMasterEx) const
{
    // The search reads the master of each row it visits, so every row needs one.
    for (const auto &item : fItems)
        if (item->FontMaster->Tuple().Equals(aTuple)) {
            aFontMasterEx = item.get();
            return true;
        }
    aFontMasterEx = nullptr;
    return false;
}

TFontMasterEx *TFontMastersEx::ForceByMaster(TFontMaster *aMaster)
{
    TFontMasterEx *row = nullptr;
    if (FindByMaster(aMaster, row))
        return row;
    fItems.push_back(std::make_unique<TFontMasterEx>(TFontMasterEx{aMaster, nullptr}));
    return fItems.back().get();
}

void TFontMastersEx::AddOutline(TGlyphLayerMaster *aOutlineLayer)
{
    // A second outline for the same master replaces the first in its row.
    ForceByMaster(aOutlineLayer->Master())->OutlineLayer = aOutlineLayer;
}

} // namespace vt::shell
