/*
 * Reaches the font's masters and variation axes through the feature set, giving nil when the set
 * or its font is missing.
 */
#include "layout/MasterLayerList.h"

#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt {

TFontMasters *TFeatureSetMasters::FontMasters() const
{
    return fFeatureSet && fFeatureSet->Font() ? fFeatureSet->Font()->Masters() : nullptr;
}

const TVariationAxes *TFeatureSetMasters::VariationAxes() const
{
    return fFeatureSet && fFeatureSet->Font() ? fFeatureSet->Font()->Axes() : nullptr;
}

} // namespace vt
