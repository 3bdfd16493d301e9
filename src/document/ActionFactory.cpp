#include "document/ActionFactory.h"

#include "document/ActionFontAutoMetrics.h"
#include "document/ActionFontAxes.h"
#include "document/ActionFontAxesPropertyChange.h"
#include "document/ActionFontAxisValues.h"
#include "document/ActionFontAxisValuesPropertyChange.h"
#include "document/ActionFontInstances.h"
#include "document/ActionFontInstancesPropertyChange.h"
#include "document/ActionFontItemsSetSingleName.h"
#include "document/ActionFontMasters.h"
#include "document/ActionFontMastersGaspRange.h"
#include "document/ActionFontMastersLayers.h"
#include "document/ActionFontMastersPropertyChange.h"
#include "document/ActionFontPropertyChange.h"
#include "document/ActionFontSetSingleName.h"
#include "document/ActionGlyphCodePointsChange.h"
#include "document/ActionGlyphTypeChange.h"
#include "document/ActionLayerAutoMetrics.h"
#include "document/ActionLayerPropertyChange.h"
#include "document/ActionOutlineMakeEmpty.h"
#include "document/ActionOutlineMovePoints.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

using TActionCreator = std::unique_ptr<TActionBase> (*)(TFontContainer *, TActionType, TSelectionTarget);

template <class A>
std::unique_ptr<TActionBase> make(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget)
{
    return std::make_unique<A>(aFontContainer, aActionType, aTarget);
}

// One line per type, so that families added side by side touch separate lines.
const TActionCreator kCreators[kActionTypeCount] = {
    /* atFontPropertyChange */ &make<TActionFontPropertyChange>,
    /* atFontAxesPropertyChange */ &make<TActionFontAxesPropertyChange>,
    /* atFontAxisValuesPropertyChange */ &make<TActionFontAxisValuesPropertyChange>,
    /* atFontMastersPropertyChange */ &make<TActionFontMastersPropertyChange>,
    /* atFontInstancesPropertyChange */ &make<TActionFontInstancesPropertyChange>,
    /* atFontAxesAdd */ &make<TActionFontAxesAdd>,
    /* atFontAxesDelete */ &make<TActionFontAxesDelete>,
    /* atFontAxisOrder */ &make<TActionFontAxisOrder>,
    /* atFontAxisValuesAdd */ &make<TActionFontAxisValuesAdd>,
    /* atFontAxisValuesDelete */ &make<TActionFontAxisValuesDelete>,
    /* atFontAxisValuesGenerate */ &make<TActionFontAxisValuesGenerate>,
    /* atFontAxisValuesMultiAdd */ &make<TActionFontAxisValuesMultiAdd>,
    /* atFontAxisValuesMultiChange */ &make<TActionFontAxisValuesMultiChange>,
    /* atFontAxisValuesMultiDelete */ &make<TActionFontAxisValuesMultiDelete>,
    /* atFontMastersAdd */ &make<TActionFontMastersAdd>,
    /* atFontMastersDelete */ &make<TActionFontMastersDelete>,
    /* atFontInstancesAdd */ &make<TActionFontInstancesAdd>,
    /* atFontInstancesDelete */ &make<TActionFontInstancesDelete>,
    /* atFontInstancesGenerate */ &make<TActionFontInstancesGenerate>,
    /* atFontMastersInterpolate */ &make<TActionFontMastersInterpolate>,
    /* atFontMastersSetAsDefault */ &make<TActionFontMastersSetAsDefault>,
    /* atFontMastersAddLayer */ &make<TActionFontMastersAddLayer>,
    /* atFontMastersDeleteLayer */ &make<TActionFontMastersDeleteLayer>,
    /* atFontMastersMakeCompatible */ &make<TActionFontMastersMakeCompatible>,
    /* atFontMastersCalc */ &make<TActionFontMastersCalc>,
    /* atFontAutoMetrics */ &make<TActionFontAutoMetrics>,
    /* atFontOpticalMetrics */ &make<TActionFontOpticalMetrics>,
    /* atFontGaspRange */ &make<TActionFontMastersGaspRange>,
    /* atFontSetSingleName */ &make<TActionFontSetSingleName>,
    /* atFontAxesSetSingleName */ &make<TActionFontAxesSetSingleName>,
    /* atFontAxisValuesSetSingleName */ &make<TActionFontAxisValuesSetSingleName>,
    /* atFontMastersSetSingleName */ &make<TActionFontMastersSetSingleName>,
    /* atFontInstancesSetSingleName */ &make<TActionFontInstancesSetSingleName>,
    /* atFontDeleteGlyphs */ nullptr,
    /* atFontAddCharacters */ nullptr,
    /* atFontGlyphNew */ nullptr,
    /* atFontFormulaNew */ nullptr,
    /* atFontGlyphsFromStream */ nullptr,
    /* atFontCompleteComposites */ nullptr,
    /* atFontTurnElementsIntoComponent */ nullptr,
    /* atGlyphCodePointsChange */ &make<TActionGlyphCodePointsChange>,
    /* atGlyphCustomFormula */ nullptr,
    /* atGlyphAutoAttach */ nullptr,
    /* atGlyphTypeChange */ &make<TActionGlyphTypeChange>,
    /* atGlyphPropertyChange */ nullptr,
    /* atGlyphColorize */ nullptr,
    /* atGlyphDecolorize */ nullptr,
    /* atGlyphCOLRtoSVG */ nullptr,
    /* atGlyphColorSVGFromStream */ nullptr,
    /* atTagChange */ nullptr,
    /* atOutlineAutoMetrics */ &make<TActionLayerAutoMetrics>,
    /* atLayerPropertyChange */ &make<TActionLayerPropertyChange>,
    /* atOutlineMakeEmpty */ &make<TActionOutlineMakeEmpty>,
    /* atOutlineDecompose */ nullptr,
    /* atOutlineDecomposeComponents */ nullptr,
    /* atOutlineOutlineContoursOperation */ nullptr,
    /* atOutlineConvertCurves */ nullptr,
    /* atOutlineDeleteElements */ nullptr,
    /* atOutlineDuplicateElements */ nullptr,
    /* atOutlineAddElements */ nullptr,
    /* atOutlineImportFromFiles */ nullptr,
    /* atOutlineTransformElements */ nullptr,
    /* atOutlineJoinContours */ nullptr,
    /* atOutlineSplitContours */ nullptr,
    /* atOutlineSplitSelfIntersectingContours */ nullptr,
    /* atOutlineOptimizeContours */ nullptr,
    /* atOutlineValidationAddOnCurveExtremes */ nullptr,
    /* atOutlineValidationFixDuplicateKnots */ nullptr,
    /* atOutlineValidationRemoveRedundantPoints */ nullptr,
    /* atOutlineValidationRemoveDuplicateElements */ nullptr,
    /* atOutlineValidationCorrectContourDirections */ nullptr,
    /* atOutlineValidationRemoveMarginalElements */ nullptr,
    /* atOutlineFirstPoint */ nullptr,
    /* atOutlineToggleOpenContours */ nullptr,
    /* atOutlineContoursDirection */ nullptr,
    /* atOutlineTransformPoints */ nullptr,
    /* atOutlineAddPoints */ nullptr,
    /* atOutlineDeletePoints */ nullptr,
    /* atOutlineMovePoints */ &make<TActionOutlineMovePoints>,
    /* atOutlineExtendCorner */ nullptr,
    /* atOutlineAddOverlap */ nullptr,
    /* atOutlineContourSplitSegment */ nullptr,
    /* atOutlineContourMoveSegment */ nullptr,
    /* atOutlineContourKnifeOperation */ nullptr,
    /* atOutlinePointsAlign */ nullptr,
    /* atOutlinePointsDistribute */ nullptr,
    /* atOutlineElementsOrder */ nullptr,
    /* atOutlineElementsAlign */ nullptr,
    /* atOutlineElementsDistribute */ nullptr,
    /* atOutlineAddGlyphMembers */ nullptr,
    /* atOutlineReplaceGlyphMember */ nullptr,
    /* atOutlineClearMask */ nullptr,
    /* atOutlineAddToMask */ nullptr,
    /* atOutlineSetAsMask */ nullptr,
    /* atOutlineSwapWithMask */ nullptr,
};

} // namespace

std::unique_ptr<TActionBase> CreateActionOfType(TFontContainer *aFontContainer, TActionType aActionType,
                                                TSelectionTarget aTarget)
{
    const TActionCreator creator = aActionType < kActionTypeCount ? kCreators[aActionType] : nullptr;
    if (!creator)
        RaiseFontException(QStringLiteral("Unknown action type"));
    return creator(aFontContainer, aActionType, aTarget);
}

} // namespace vt
