/*
 * Turns an action type, a font container and a selection target into a new action object that the
 * caller owns. The type serves as index into a constant table of function pointers, and the
 * function found there constructs the class belonging to that type. The table is purely
 * positional, so its order must be that of the enumeration. Some classes serve several types,
 * which is why the type is also handed on to the constructor. Nothing is kept between calls. A
 * type out of range or without a creator ends in a font exception, not in a null result.
 */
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
#include "document/ActionFontAddGlyphs.h"
#include "document/ActionFontCompleteComposites.h"
#include "document/ActionFontDeleteGlyphs.h"
#include "document/ActionFontGlyphsFromStream.h"
#include "document/ActionFontTurnElementsIntoComponent.h"
#include "document/ActionGlyphBase.h"
#include "document/ActionGlyphCodePointsChange.h"
#include "document/ActionGlyphColor.h"
#include "document/ActionGlyphPropertyChange.h"
#include "document/ActionGlyphTypeChange.h"
#include "document/ActionLayerAutoMetrics.h"
#include "document/ActionLayerPropertyChange.h"
#include "document/ActionOutlineAddComponents.h"
#include "document/ActionOutlineAddElements.h"
#include "document/ActionOutlineAddPoints.h"
#include "document/ActionOutlineAlign.h"
#include "document/ActionOutlineContours.h"
#include "document/ActionOutlineConvertCurves.h"
#include "document/ActionOutlineDecompose.h"
#include "document/ActionOutlineDeleteElements.h"
#include "document/ActionOutlineDeletePoints.h"
#include "document/ActionOutlineDistribute.h"
#include "document/ActionOutlineElementsOrder.h"
#include "document/ActionOutlineGeneric.h"
#include "document/ActionOutlineImportFromFiles.h"
#include "document/ActionOutlineMakeEmpty.h"
#include "document/ActionOutlineMask.h"
#include "document/ActionOutlineMovePoints.h"
#include "document/ActionOutlineReplaceGlyphMember.h"
#include "document/ActionOutlineSegments.h"
#include "document/ActionOutlineTransform.h"
#include "document/ActionTagChange.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

using TActionCreator = std::unique_ptr<TActionBase> (*)(TFontContainer *, TActionType, TSelectionTarget);

// Each instantiation is a plain function with the signature of TActionCreator. C++ has no pointers
// to constructors, so these functions are what lets different classes share one table. A class
// fits only if it derives from TActionBase and can be constructed from container, type and target
// in this order. Its full definition must be visible, hence the many action headers above. A new
// type needs its table line at the position of its enumerator: all slots have the same pointer
// type, so the compiler accepts a misplaced line, and the labels beside the entries are mere
// comments that it does not check.
template <class A>
std::unique_ptr<TActionBase> make(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget)
{
    // The type is passed on although the class is already chosen, because a class may stand in
    // several slots. TActionOutlineGeneric fills twelve, among them atOutlineJoinContours and
    // atOutlineAddOverlap, TActionOutlineMaskGeneric three and TActionOutlineAddPointsGeneric two.
    // For the same container and target, the type is the only thing that tells such objects apart
    // when they are built. On return the pointer converts to one to TActionBase, and ownership
    // moves with it.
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
    /* atFontDeleteGlyphs */ &make<TActionFontDeleteGlyphs>,
    /* atFontAddCharacters */ &make<TActionFontAddCharacters>,
    /* atFontGlyphNew */ &make<TActionFontGlyphNew>,
    /* atFontFormulaNew */ &make<TActionFontFormulaNew>,
    /* atFontGlyphsFromStream */ &make<TActionFontGlyphsFromStream>,
    /* atFontCompleteComposites */ &make<TActionFontCompleteComposites>,
    /* atFontTurnElementsIntoComponent */ &make<TActionFontTurnElementsIntoComponent>,
    /* atGlyphCodePointsChange */ &make<TActionGlyphCodePointsChange>,
    /* atGlyphCustomFormula */ &make<TActionGlyphCustomFormula>,
    /* atGlyphAutoAttach */ &make<TActionGlyphAutoAttach>,
    /* atGlyphTypeChange */ &make<TActionGlyphTypeChange>,
    /* atGlyphPropertyChange */ &make<TActionGlyphPropertyChange>,
    /* atGlyphColorize */ &make<TActionGlyphColorize>,
    /* atGlyphDecolorize */ &make<TActionGlyphDecolorize>,
    /* atGlyphCOLRtoSVG */ &make<TActionGlyphCOLRtoSVG>,
    /* atGlyphColorSVGFromStream */ &make<TActionGlyphColorSVGFromStream>,
    /* atTagChange */ &make<TActionTagChange>,
    /* atOutlineAutoMetrics */ &make<TActionLayerAutoMetrics>,
    /* atLayerPropertyChange */ &make<TActionLayerPropertyChange>,
    /* atOutlineMakeEmpty */ &make<TActionOutlineMakeEmpty>,
    /* atOutlineDecompose */ &make<TActionOutlineDecompose>,
    /* atOutlineDecomposeComponents */ &make<TActionOutlineGeneric>,
    /* atOutlineOutlineContoursOperation */ &make<TActionOutlineContoursOperation>,
    /* atOutlineConvertCurves */ &make<TActionOutlineConvertCurves>,
    /* atOutlineDeleteElements */ &make<TActionOutlineDeleteElements>,
    /* atOutlineDuplicateElements */ &make<TActionOutlineDuplicateElements>,
    /* atOutlineAddElements */ &make<TActionOutlineAddElements>,
    /* atOutlineImportFromFiles */ &make<TActionOutlineImportFromFiles>,
    /* atOutlineTransformElements */ &make<TActionOutlineTransformElements>,
    /* atOutlineJoinContours */ &make<TActionOutlineGeneric>,
    /* atOutlineSplitContours */ &make<TActionOutlineGeneric>,
    /* atOutlineSplitSelfIntersectingContours */ &make<TActionOutlineGeneric>,
    /* atOutlineOptimizeContours */ &make<TActionOutlineGeneric>,
    /* atOutlineValidationAddOnCurveExtremes */ &make<TActionOutlineGeneric>,
    /* atOutlineValidationFixDuplicateKnots */ &make<TActionOutlineGeneric>,
    /* atOutlineValidationRemoveRedundantPoints */ &make<TActionOutlineGeneric>,
    /* atOutlineValidationRemoveDuplicateElements */ &make<TActionOutlineGeneric>,
    /* atOutlineValidationCorrectContourDirections */ &make<TActionOutlineGeneric>,
    /* atOutlineValidationRemoveMarginalElements */ &make<TActionOutlineGeneric>,
    /* atOutlineFirstPoint */ &make<TActionOutlineChangeFirstPoint>,
    /* atOutlineToggleOpenContours */ &make<TActionOutlineToggleOpenContours>,
    /* atOutlineContoursDirection */ &make<TActionOutlineContoursDirection>,
    /* atOutlineTransformPoints */ &make<TActionOutlineTransformPoints>,
    /* atOutlineAddPoints */ &make<TActionOutlineAddPointsGeneric>,
    /* atOutlineDeletePoints */ &make<TActionOutlineDeletePoints>,
    /* atOutlineMovePoints */ &make<TActionOutlineMovePoints>,
    /* atOutlineExtendCorner */ &make<TActionOutlineAddPointsGeneric>,
    /* atOutlineAddOverlap */ &make<TActionOutlineGeneric>,
    /* atOutlineContourSplitSegment */ &make<TActionOutlineContourSplitSegment>,
    /* atOutlineContourMoveSegment */ &make<TActionOutlineContourMoveSegment>,
    /* atOutlineContourKnifeOperation */ &make<TActionOutlineContourKnifeOperation>,
    /* atOutlinePointsAlign */ &make<TActionOutlinePointsAlign>,
    /* atOutlinePointsDistribute */ &make<TActionOutlinePointsDistribute>,
    /* atOutlineElementsOrder */ &make<TActionOutlineElementsOrder>,
    /* atOutlineElementsAlign */ &make<TActionOutlineElementsAlign>,
    /* atOutlineElementsDistribute */ &make<TActionOutlineElementsDistribute>,
    /* atOutlineAddGlyphMembers */ &make<TActionOutlineAddComponents>,
    /* atOutlineReplaceGlyphMember */ &make<TActionOutlineReplaceGlyphMember>,
    /* atOutlineClearMask */ &make<TActionOutlineMaskGeneric>,
    /* atOutlineAddToMask */ &make<TActionOutlineMaskGeneric>,
    /* atOutlineSetAsMask */ &make<TActionOutlineMaskGeneric>,
    /* atOutlineSwapWithMask */ &make<TActionOutlineSwapWithMask>,
};

} // namespace

// For atOutlineExtendCorner, the slot holds the creator of TActionOutlineAddPointsGeneric, so the
// caller gets an object of that class, constructed with atOutlineExtendCorner as its type. Each
// successful call makes a fresh object. The container is passed on as a bare pointer: it is
// neither tested for null nor owned here, so what a null container means is up to the action's
// constructor.
std::unique_ptr<TActionBase> CreateActionOfType(TFontContainer *aFontContainer, TActionType aActionType,
                                                TSelectionTarget aTarget)
{
    // The bound is tested before the table is read, since an index of kActionTypeCount or more
    // would lie past its end. Such a value yields null, just like a slot without an initializer,
    // which the language fills with null, so that one test below covers both cases. If the
    // enumeration grows at its end together with kActionTypeCount but the table does not, the new
    // types come out null here and the existing ones keep their creators.
    const TActionCreator creator = aActionType < kActionTypeCount ? kCreators[aActionType] : nullptr;
    // This must raise before the call below, which would otherwise go through a null pointer. The
    // opposite mismatch, more table lines than kActionTypeCount, cannot get this far because it
    // does not compile.
    if (!creator)
        RaiseFontException(QStringLiteral("Unknown action type"));
    // An exception from the constructor passes through to the caller. Nothing has been stored or
    // registered by then, so there is nothing to undo here.
    return creator(aFontContainer, aActionType, aTarget);
}

} // namespace vt
