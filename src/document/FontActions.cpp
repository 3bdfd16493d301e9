/*
 * Gives the texts that describe undoable-style font actions and the base behaviour those actions
 * share. Two kinds of fixed tables, one row per action type and one entry per selection target,
 * are read through bounds-checked functions that answer an empty string for a number outside the
 * table. An action's display name joins both: the caption of its type, with the word for its
 * target put in place of the marker. The base class also takes a layer's selection into the
 * action, first widening it to all elements where the action asks for that.
 */
#include "document/FontActions.h"

#include "model/outlines/layers/GlyphLayer.h"

#include <array>

namespace vt {

namespace {

// One row of the action table. A row carries no number of its own: its position is the action
// type, so the rows must stand in the order of the type values. A row inserted or moved on its own
// would give every type behind it the texts of a neighbour.
struct TActionTypeInfo {
    const char *fName;
    // Not unique and not derivable from fName: several types share TActionOutlineGeneric, and
    // atFontGaspRange belongs to TActionFontMastersGaspRange. A class name therefore cannot be
    // turned back into one action type.
    const char *fClassName;
    // Formatted with the target's caption word; empty: the class name.
    const char *fCaption;
};

// Types whose class computes its own caption have none here.
const std::array<TActionTypeInfo, kActionTypeCount> kActionTypes{{
    {"atFontPropertyChange", "TActionFontPropertyChange", ""},
    {"atFontAxesPropertyChange", "TActionFontAxesPropertyChange", ""},
    {"atFontAxisValuesPropertyChange", "TActionFontAxisValuesPropertyChange", ""},
    {"atFontMastersPropertyChange", "TActionFontMastersPropertyChange", ""},
    {"atFontInstancesPropertyChange", "TActionFontInstancesPropertyChange", ""},
    {"atFontAxesAdd", "TActionFontAxesAdd", "Add Axis"},
    {"atFontAxesDelete", "TActionFontAxesDelete", "Delete Axes"},
    {"atFontAxisOrder", "TActionFontAxisOrder", ""},
    {"atFontAxisValuesAdd", "TActionFontAxisValuesAdd", "Add Axis Value"},
    {"atFontAxisValuesDelete", "TActionFontAxisValuesDelete", "Delete Axis Values"},
    {"atFontAxisValuesGenerate", "TActionFontAxisValuesGenerate", "Generate Axis Values"},
    {"atFontAxisValuesMultiAdd", "TActionFontAxisValuesMultiAdd", "Add Axis Value Combination"},
    {"atFontAxisValuesMultiChange", "TActionFontAxisValuesMultiChange", "Change Axis Value Combination"},
    {"atFontAxisValuesMultiDelete", "TActionFontAxisValuesMultiDelete", "Delete Axis Value Combinations"},
    {"atFontMastersAdd", "TActionFontMastersAdd", "Add Master"},
    {"atFontMastersDelete", "TActionFontMastersDelete", "Delete Master"},
    {"atFontInstancesAdd", "TActionFontInstancesAdd", "Add Instance"},
    {"atFontInstancesDelete", "TActionFontInstancesDelete", "Delete Instances"},
    {"atFontInstancesGenerate", "TActionFontInstancesGenerate", "Generate Instances"},
    {"atFontMastersInterpolate", "TActionFontMastersInterpolate", "Interpolate Master"},
    {"atFontMastersSetAsDefault", "TActionFontMastersSetAsDefault", "Set Default Master"},
    {"atFontMastersAddLayer", "TActionFontMastersAddLayer", "Add Layer"},
    {"atFontMastersDeleteLayer", "TActionFontMastersDeleteLayer", "Delete Layer"},
    {"atFontMastersMakeCompatible", "TActionFontMastersMakeCompatible", "Make Masters Compatible"},
    {"atFontMastersCalc", "TActionFontMastersCalc", ""},
    {"atFontAutoMetrics", "TActionFontAutoMetrics", ""},
    {"atFontOpticalMetrics", "TActionFontOpticalMetrics", "Optical Metrics"},
    {"atFontGaspRange", "TActionFontMastersGaspRange", "Gasp Range"},
    {"atFontSetSingleName", "TActionFontSetSingleName", ""},
    {"atFontAxesSetSingleName", "TActionFontAxesSetSingleName", ""},
    {"atFontAxisValuesSetSingleName", "TActionFontAxisValuesSetSingleName", ""},
    {"atFontMastersSetSingleName", "TActionFontMastersSetSingleName", ""},
    {"atFontInstancesSetSingleName", "TActionFontInstancesSetSingleName", ""},
    {"atFontDeleteGlyphs", "TActionFontDeleteGlyphs", "Delete Glyphs"},
    {"atFontAddCharacters", "TActionFontAddCharacters", ""},
    {"atFontGlyphNew", "TActionFontGlyphNew", "Insert Glyphs by Number"},
    {"atFontFormulaNew", "TActionFontFormulaNew", "Insert Glyphs by Name"},
    {"atFontGlyphsFromStream", "TActionFontGlyphsFromStream", ""},
    {"atFontCompleteComposites", "TActionFontCompleteComposites", ""},
    {"atFontTurnElementsIntoComponent", "TActionFontTurnElementsIntoComponent", "Turn Elements into Component"},
    {"atGlyphCodePointsChange", "TActionGlyphCodePointsChange", "Change Code-point(s)"},
    {"atGlyphCustomFormula", "TActionGlyphCustomFormula", "Custom Formula"},
    {"atGlyphAutoAttach", "TActionGlyphAutoAttach", "Auto Attach"},
    {"atGlyphTypeChange", "TActionGlyphTypeChange", "Set Type"},
    {"atGlyphPropertyChange", "TActionGlyphPropertyChange", ""},
    {"atGlyphColorize", "TActionGlyphColorize", "Colorize"},
    {"atGlyphDecolorize", "TActionGlyphDecolorize", "Decolorize"},
    {"atGlyphCOLRtoSVG", "TActionGlyphCOLRtoSVG", "COLR to SVG"},
    {"atGlyphColorSVGFromStream", "TActionGlyphColorSVGFromStream", ""},
    {"atTagChange", "TActionTagChange", "Set %s Tag Color"},
    {"atOutlineAutoMetrics", "TActionLayerAutoMetrics", "%s - Auto Metrics"},
    {"atLayerPropertyChange", "TActionLayerPropertyChange", ""},
    {"atOutlineMakeEmpty", "TActionOutlineMakeEmpty", "%s - Clear"},
    {"atOutlineDecompose", "TActionOutlineDecompose", "Decompose %s"},
    {"atOutlineDecomposeComponents", "TActionOutlineGeneric", "Decompose Components"},
    {"atOutlineOutlineContoursOperation", "TActionOutlineContoursOperation", ""},
    {"atOutlineConvertCurves", "TActionOutlineConvertCurves", ""},
    {"atOutlineDeleteElements", "TActionOutlineDeleteElements", "Delete Elements"},
    {"atOutlineDuplicateElements", "TActionOutlineDuplicateElements", "Duplicate Elements"},
    {"atOutlineAddElements", "TActionOutlineAddElements", ""},
    {"atOutlineImportFromFiles", "TActionOutlineImportFromFiles", "Import from File"},
    {"atOutlineTransformElements", "TActionOutlineTransformElements", ""},
    {"atOutlineJoinContours", "TActionOutlineGeneric", "Join Contours"},
    {"atOutlineSplitContours", "TActionOutlineGeneric", "Split Contours"},
    {"atOutlineSplitSelfIntersectingContours", "TActionOutlineGeneric", "Split Self Intersecting Contours"},
    {"atOutlineOptimizeContours", "TActionOutlineGeneric", "Optimize Contours"},
    {"atOutlineValidationAddOnCurveExtremes", "TActionOutlineGeneric", "Add On-Curve Extremes"},
    {"atOutlineValidationFixDuplicateKnots", "TActionOutlineGeneric", "Fix Duplicate Knots"},
    {"atOutlineValidationRemoveRedundantPoints", "TActionOutlineGeneric", "Remove Redundant Points"},
    {"atOutlineValidationRemoveDuplicateElements", "TActionOutlineGeneric", "Remove Duplicate Elements"},
    {"atOutlineValidationCorrectContourDirections", "TActionOutlineGeneric", "Correct Contour Directions"},
    {"atOutlineValidationRemoveMarginalElements", "TActionOutlineGeneric", "Remove Empty Components and Flat Contours"},
    {"atOutlineFirstPoint", "TActionOutlineChangeFirstPoint", "Set First Point"},
    {"atOutlineToggleOpenContours", "TActionOutlineToggleOpenContours", "Toggle Open Contours"},
    {"atOutlineContoursDirection", "TActionOutlineContoursDirection", "Change Contour Direction"},
    {"atOutlineTransformPoints", "TActionOutlineTransformPoints", ""},
    {"atOutlineAddPoints", "TActionOutlineAddPointsGeneric", "Add Points"},
    {"atOutlineDeletePoints", "TActionOutlineDeletePoints", "Delete Points"},
    {"atOutlineMovePoints", "TActionOutlineMovePoints", ""},
    {"atOutlineExtendCorner", "TActionOutlineAddPointsGeneric", "Extend Corner"},
    {"atOutlineAddOverlap", "TActionOutlineGeneric", "Add Overlap"},
    {"atOutlineContourSplitSegment", "TActionOutlineContourSplitSegment", "Split Segment"},
    {"atOutlineContourMoveSegment", "TActionOutlineContourMoveSegment", "Move Segment"},
    {"atOutlineContourKnifeOperation", "TActionOutlineContourKnifeOperation", "Slice Contours"},
    {"atOutlinePointsAlign", "TActionOutlinePointsAlign", ""},
    {"atOutlinePointsDistribute", "TActionOutlinePointsDistribute", ""},
    {"atOutlineElementsOrder", "TActionOutlineElementsOrder", ""},
    {"atOutlineElementsAlign", "TActionOutlineElementsAlign", ""},
    {"atOutlineElementsDistribute", "TActionOutlineElementsDistribute", ""},
    {"atOutlineAddGlyphMembers", "TActionOutlineAddComponents", "Add Glyph Members"},
    {"atOutlineReplaceGlyphMember", "TActionOutlineReplaceGlyphMember", "Replace Glyph Member"},
    {"atOutlineClearMask", "TActionOutlineMaskGeneric", "%s - Clear Mask"},
    {"atOutlineAddToMask", "TActionOutlineMaskGeneric", "%s - Add to Mask"},
    {"atOutlineSetAsMask", "TActionOutlineMaskGeneric", "%s - Set as Mask"},
    {"atOutlineSwapWithMask", "TActionOutlineSwapWithMask", "%s - Swap with Mask"},
}};

// Indexed by the numeric value of TSelectionTarget, in step with kTargetNames below. Entry 1
// (stFontGlyphs) has no caption word, so an empty result from the caption look-up does not by
// itself mean that the target was out of range.
const std::array<const char *, 6> kTargetCaptions{"Font", "", "Glyph", "Layer", "All Layers", "Visible Layers"};
// The target names as text, at the same positions as the captions above; a new target needs an
// entry in both arrays and a larger size in each.
const std::array<const char *, 6> kTargetNames{"stFont", "stFontGlyphs", "stGlyphs", "stActiveLayer", "stAllLayers",
                                               "stVisibleLayers"};

// Guards every index into kActionTypes, whose operator[] does no checking of its own. The
// functions below take a plain int, so a number that matches no type can reach them.
bool validType(int aActionType)
{
    return aActionType >= 0 && aActionType < kActionTypeCount;
}

} // namespace

QString ActionTypeName(int aActionType)
{
    // The cast to std::size_t is reached only after the check, so a negative number is never
    // turned into a huge index.
    return validType(aActionType) ? QString::fromLatin1(kActionTypes[std::size_t(aActionType)].fName) : QString();
}

QString ActionClassName(int aActionType)
{
    // An empty string here means an invalid type, since every row has a class name.
    return validType(aActionType) ? QString::fromLatin1(kActionTypes[std::size_t(aActionType)].fClassName)
                                  : QString();
}

// Gives the raw caption, with any %s still in it; GetName fills that in. Empty has two meanings:
// the type is out of range, or its row has no caption. Type 5 gives "Add Axis", type 0 an empty
// string.
QString ActionTypeCaption(int aActionType)
{
    return validType(aActionType) ? QString::fromLatin1(kActionTypes[std::size_t(aActionType)].fCaption) : QString();
}

QString SelectionTargetCaption(TSelectionTarget aTarget)
{
    // One comparison is enough: the enum value is converted to the array's unsigned size type,
    // where a negative value would become very large and fail the test too.
    return aTarget < kTargetCaptions.size() ? QString::fromLatin1(kTargetCaptions[aTarget]) : QString();
}

QString SelectionTargetName(int aTarget)
{
    // The parameter is a signed int, so both ends are tested and the size is cast to int to keep
    // the comparison signed. For example, 5 gives "stVisibleLayers", while 6 and -1 give an empty
    // string.
    return aTarget >= 0 && aTarget < int(kTargetNames.size()) ? QString::fromLatin1(kTargetNames[std::size_t(aTarget)])
                                                              : QString();
}

// Only stores its arguments; the font container is not accessed here. The type and target kept
// here are what GetName later builds the caption from.
TActionBase::TActionBase(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget)
    : fFontContainer(aFontContainer), fActionType(aActionType), fTarget(aTarget)
{
}

TActionBase::~TActionBase() = default;

// Picks the name in three steps: an explicit fName, then the table caption with its target word,
// then the class name. For type atOutlineMakeEmpty and target stGlyphs, "%s - Clear" becomes
// "Glyph - Clear".
QString TActionBase::GetName() const
{
    // A name set on the action wins and is returned as it stands, without %s being replaced.
    if (!fName.isEmpty())
        return fName;
    const QString caption = ActionTypeCaption(fActionType);
    // Must come before the replacement, so that types without a table caption still show some
    // text.
    if (caption.isEmpty())
        return ClassName();
    // Works on a copy because replace changes the string in place and caption is const. Captions
    // without %s, such as "Add Axis", come through unchanged.
    return QString(caption).replace(QStringLiteral("%s"), SelectionTargetCaption(fTarget));
}

// Takes the layer's selection into the action's own element and point selections. It may change
// the layer as well: selection is a reference to the layer's own object, so selecting all elements
// takes effect there and not just in the action.
void TActionBase::AssignSelections(TGlyphLayerMaster &aLayer)
{
    TGlyphLayerSelection &selection = aLayer.Selection();
    // AutoSelectAll() matters only when no element is selected, whereas fAlwaysSelectAll replaces
    // even an existing partial selection. The test looks at the element selection alone; selected
    // points do not enter into it.
    if ((selection.ElementSelection().IsEmpty() && AutoSelectAll()) || fAlwaysSelectAll)
        selection.SelectAllElements();
    // Both assignments must follow the widening above, or the action would hold the selection from
    // before it and miss the elements just selected.
    fElementSelection.Assign(selection.ElementSelection());
    fPointSelection.Assign(selection.PointSelection());
}

} // namespace vt
