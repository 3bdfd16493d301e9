#include "document/ActionFactory.h"

#include "document/ActionFontAddGlyphs.h"
#include "document/ActionFontCompleteComposites.h"
#include "document/ActionFontDeleteGlyphs.h"
#include "document/ActionFontGlyphsFromStream.h"
#include "document/ActionFontTurnElementsIntoComponent.h"
#include "document/ActionGlyphBase.h"
#include "document/ActionGlyphColor.h"
#include "document/ActionGlyphPropertyChange.h"
#include "document/ActionGlyphTypeChange.h"
#include "document/ActionOutlineMakeEmpty.h"
#include "document/ActionOutlineMovePoints.h"
#include "document/ActionTagChange.h"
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
    /* atFontPropertyChange */ nullptr,
    /* atFontAxesPropertyChange */ nullptr,
    /* atFontAxisValuesPropertyChange */ nullptr,
    /* atFontMastersPropertyChange */ nullptr,
    /* atFontInstancesPropertyChange */ nullptr,
    /* atFontAxesAdd */ nullptr,
    /* atFontAxesDelete */ nullptr,
    /* atFontAxisOrder */ nullptr,
    /* atFontAxisValuesAdd */ nullptr,
    /* atFontAxisValuesDelete */ nullptr,
    /* atFontAxisValuesGenerate */ nullptr,
    /* atFontAxisValuesMultiAdd */ nullptr,
    /* atFontAxisValuesMultiChange */ nullptr,
    /* atFontAxisValuesMultiDelete */ nullptr,
    /* atFontMastersAdd */ nullptr,
    /* atFontMastersDelete */ nullptr,
    /* atFontInstancesAdd */ nullptr,
    /* atFontInstancesDelete */ nullptr,
    /* atFontInstancesGenerate */ nullptr,
    /* atFontMastersInterpolate */ nullptr,
    /* atFontMastersSetAsDefault */ nullptr,
    /* atFontMastersAddLayer */ nullptr,
    /* atFontMastersDeleteLayer */ nullptr,
    /* atFontMastersMakeCompatible */ nullptr,
    /* atFontMastersCalc */ nullptr,
    /* atFontAutoMetrics */ nullptr,
    /* atFontOpticalMetrics */ nullptr,
    /* atFontGaspRange */ nullptr,
    /* atFontSetSingleName */ nullptr,
    /* atFontAxesSetSingleName */ nullptr,
    /* atFontAxisValuesSetSingleName */ nullptr,
    /* atFontMastersSetSingleName */ nullptr,
    /* atFontInstancesSetSingleName */ nullptr,
    /* atFontDeleteGlyphs */ &make<TActionFontDeleteGlyphs>,
    /* atFontAddCharacters */ &make<TActionFontAddCharacters>,
    /* atFontGlyphNew */ &make<TActionFontGlyphNew>,
    /* atFontFormulaNew */ &make<TActionFontFormulaNew>,
    /* atFontGlyphsFromStream */ &make<TActionFontGlyphsFromStream>,
    /* atFontCompleteComposites */ &make<TActionFontCompleteComposites>,
    /* atFontTurnElementsIntoComponent */ &make<TActionFontTurnElementsIntoComponent>,
    /* atGlyphCodePointsChange */ nullptr,
    /* atGlyphCustomFormula */ &make<TActionGlyphCustomFormula>,
    /* atGlyphAutoAttach */ &make<TActionGlyphAutoAttach>,
    /* atGlyphTypeChange */ &make<TActionGlyphTypeChange>,
    /* atGlyphPropertyChange */ &make<TActionGlyphPropertyChange>,
    /* atGlyphColorize */ &make<TActionGlyphColorize>,
    /* atGlyphDecolorize */ &make<TActionGlyphDecolorize>,
    /* atGlyphCOLRtoSVG */ &make<TActionGlyphCOLRtoSVG>,
    /* atGlyphColorSVGFromStream */ &make<TActionGlyphColorSVGFromStream>,
    /* atTagChange */ &make<TActionTagChange>,
    /* atOutlineAutoMetrics */ nullptr,
    /* atLayerPropertyChange */ nullptr,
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
