// The editing commands that run an action: each fixes the action type, the
// target, the caption and the parameters, and hands the action to the
// executor. The commands that record their own undo steps are in
// TrueTypeFontManager.steps.cpp.
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontTurnElementsIntoComponent.h"
#include "document/ActionOutlineAddComponents.h"
#include "document/ActionOutlineAddElements.h"
#include "document/ActionOutlineAlign.h"
#include "document/ActionOutlineConvertCurves.h"
#include "document/ActionOutlineDeletePoints.h"
#include "document/ActionOutlineDistribute.h"
#include "document/ActionOutlineElementsOrder.h"
#include "document/ActionOutlineMovePoints.h"
#include "document/ActionOutlineReplaceGlyphMember.h"
#include "document/ActionOutlineSegments.h"
#include "document/ActionOutlineTransform.h"

namespace vt {

// Builds the action for the type and target, lets the setup fill in its parameters, names it and
// hands it to PerformSelectionAction, whose result becomes the command's result. The action is
// owned here and destroyed on return; the executor gets a reference, not ownership. The setups
// below cast the action without a check, so the type passed must be one for which CreateAction
// builds the class named in the cast.
bool TTrueTypeFontManager::runCommandAction(TActionType aType, TSelectionTarget aTarget, const QString &aCaption,
                                            const std::function<void(TActionBase &)> &aSetup)
{
    std::unique_ptr<TActionBase> action = CreateAction(aType, aTarget);
    // Commands without parameters leave the setup out. When there is one, it has finished before
    // this call returns, which is what lets the callers below capture their arguments by
    // reference.
    if (aSetup)
        aSetup(*action);
    // An empty caption leaves the name the action already has, so commands that pass QString()
    // keep it. StepCaption reads this name when it builds an undo caption, so it has to be set
    // before the action runs.
    if (!aCaption.isEmpty())
        action->SetName(aCaption);
    return PerformSelectionAction(*action);
}

// The four mask commands differ only in their action type. The caller picks the target for each of
// them, and the action keeps its own name.
bool TTrueTypeFontManager::ActionOutlineAddToMask(TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineAddToMask, aTarget, QString());
}

bool TTrueTypeFontManager::ActionOutlineSetAsMask(TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineSetAsMask, aTarget, QString());
}

bool TTrueTypeFontManager::ActionOutlineSwapWithMask(TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineSwapWithMask, aTarget, QString());
}

bool TTrueTypeFontManager::ActionOutlineClearMask(TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineClearMask, aTarget, QString());
}

// Takes its target from the caller, while ActionDecomposeComponents uses a different action type
// and is fixed to stAllLayers; the two are not interchangeable.
bool TTrueTypeFontManager::ActionGlyphDecompose(TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineDecompose, aTarget, QString());
}

bool TTrueTypeFontManager::ActionGlyphMakeEmpty(TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineMakeEmpty, aTarget, QString());
}

bool TTrueTypeFontManager::ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget)
{
    return runCommandAction(atOutlineConvertCurves, aTarget, QString(), [aConvertTo](TActionBase &aAction) {
        // The cast holds only while atOutlineConvertCurves creates this class. Change the type and
        // the cast together, as nothing checks the match at run time.
        static_cast<TActionOutlineConvertCurves &>(aAction).SetConvertTo(aConvertTo);
    });
}

bool TTrueTypeFontManager::ActionOutlineAutoSideBearings()
{
    return runCommandAction(atOutlineAutoMetrics, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionDecomposeComponents()
{
    return runCommandAction(atOutlineDecomposeComponents, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineTransformElements(const QString &aTitle, const TCM &aMatrix)
{
    // The matrix is captured by reference without a copy, which is enough because SetMatrix is
    // called before runCommandAction returns, while the caller's matrix still exists.
    return runCommandAction(atOutlineTransformElements, stActiveLayer, aTitle, [&aMatrix](TActionBase &aAction) {
        static_cast<TActionOutlineTransformElements &>(aAction).SetMatrix(aMatrix);
    });
}

bool TTrueTypeFontManager::ActionOutlineTransformPoints(const QString &aTitle, const TCM &aMatrix)
{
    // Follows the same path as the element transform, but the class in the cast is a different
    // one, so the setup of one command cannot be reused for the other.
    return runCommandAction(atOutlineTransformPoints, stActiveLayer, aTitle, [&aMatrix](TActionBase &aAction) {
        static_cast<TActionOutlineTransformPoints &>(aAction).SetMatrix(aMatrix);
    });
}

bool TTrueTypeFontManager::GlyphTransformSelectedElements(const QString &aTitle, const TCM &aMatrix)
{
    return ActionOutlineTransformElements(aTitle, aMatrix);
}

bool TTrueTypeFontManager::GlyphTransformSelectedPoints(const QString &aTitle, const TCM &aMatrix)
{
    return ActionOutlineTransformPoints(aTitle, aMatrix);
}

bool TTrueTypeFontManager::GlyphMoveSelectedElements(double aDiffX, double aDiffY)
{
    TCM matrix;
    MatrixInitTranslation(matrix, aDiffX, aDiffY);
    // A move of elements is a transform by a pure translation: 10 and -5 give a matrix that shifts
    // x by 10 and y by -5. The title is fixed here because the transform command takes its caption
    // from its caller.
    return ActionOutlineTransformElements(QStringLiteral("Move Elements"), matrix);
}

bool TTrueTypeFontManager::GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions)
{
    // Points get their own action instead of a translation matrix, because the action set travels
    // with the two numbers and tells how to use them. ApplyPointPosition sends positions through
    // the same two parameters.
    return runCommandAction(atOutlineMovePoints, stActiveLayer, QString(), [=](TActionBase &aAction) {
        auto &move = static_cast<TActionOutlineMovePoints &>(aAction);
        move.SetActions(aActions);
        move.SetOffset({aDiffX, aDiffY});
    });
}

// Turns the flags into an action set and reuses GlyphMoveSelectedPoints. With aUpdateX true,
// aUpdateY false, aUpdateCurve true and aOnCurve false, the set becomes paSet, paSetPosX and
// paSetOffCurve, and the values go along as the offset.
bool TTrueTypeFontManager::ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX,
                                              double aValueY, bool aOnCurve)
{
    // paSet is included whatever the flags say, so with all three flags false the command still
    // runs, with paSet alone in the set.
    TPointActions actions{paSet};
    if (aUpdateX)
        actions.Include(paSetPosX);
    if (aUpdateY)
        actions.Include(paSetPosY);
    // aOnCurve counts only when aUpdateCurve is true. At most one of the two curve actions gets
    // in, so they cannot contradict each other.
    if (aUpdateCurve)
        actions.Include(aOnCurve ? paSetOnCurve : paSetOffCurve);
    // Both values are passed on even when their flag is off; the absence of paSetPosX or paSetPosY
    // is then the only sign that a value is not to be applied.
    return GlyphMoveSelectedPoints(aValueX, aValueY, actions);
}

bool TTrueTypeFontManager::GlyphSelectedPointsChangeCurveKind(bool aCurveKind)
{
    return runCommandAction(atOutlineMovePoints, stAllLayers, QString(), [aCurveKind](TActionBase &aAction) {
        // The set holds the one curve action, without paSet, and no offset is given. Unlike
        // ApplyPointPosition, which ends up on stActiveLayer, this command targets stAllLayers.
        static_cast<TActionOutlineMovePoints &>(aAction).SetActions(
            TPointActions{aCurveKind ? paSetOnCurve : paSetOffCurve});
    });
}

bool TTrueTypeFontManager::GlyphDuplicateSelectedElements(double aDiffX, double aDiffY)
{
    // The one offset is given to a single action that targets all layers, so there is no separate
    // distance for each layer. The numbers are captured by value.
    return runCommandAction(atOutlineDuplicateElements, stAllLayers, QString(), [=](TActionBase &aAction) {
        static_cast<TActionOutlineDuplicateElements &>(aAction).SetOffset({aDiffX, aDiffY});
    });
}

bool TTrueTypeFontManager::DeleteSelectedElements()
{
    return runCommandAction(atOutlineDeleteElements, stAllLayers, QString());
}

bool TTrueTypeFontManager::DeleteSelectedPoints(bool aSmart)
{
    // aSmart is handed on unread; both ways of deleting share one action type, so the flag has to
    // reach the action before it runs.
    return runCommandAction(atOutlineDeletePoints, stAllLayers, QString(), [aSmart](TActionBase &aAction) {
        static_cast<TActionOutlineDeletePoints &>(aAction).SetSmart(aSmart);
    });
}

bool TTrueTypeFontManager::AddSelectedPoints()
{
    return runCommandAction(atOutlineAddPoints, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineContoursDirection()
{
    return runCommandAction(atOutlineContoursDirection, stAllLayers, QString());
}

bool TTrueTypeFontManager::ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget, bool aAll)
{
    // The operation's numeric value is the index here, so the order must follow the enumeration
    // and the value must be 0, 1 or 2: 1 gives "Intersection of Contours". A new operation needs
    // its caption added at the matching place. The array is built once, on the first call.
    static const QString captions[] = {QStringLiteral("Union of Contours"), QStringLiteral("Intersection of Contours"),
                                       QStringLiteral("Exclusion of Contours")};
    return runCommandAction(atOutlineOutlineContoursOperation, aTarget, captions[aOperation],
                            [=](TActionBase &aAction) {
                                auto &operation = static_cast<TActionOutlineContoursOperation &>(aAction);
                                operation.SetOperation(aOperation);
                                // Set apart from the target: aTarget chooses what the action is
                                // created for, while this flag is a parameter of the contour
                                // operation itself.
                                operation.SetAlwaysSelectAll(aAll);
                            });
}

bool TTrueTypeFontManager::KnifeOperation(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd)
{
    // Both positions are captured by reference and read during the setup. The knife is tied to the
    // active layer, unlike the contour commands that target all layers.
    return runCommandAction(atOutlineContourKnifeOperation, stActiveLayer, QString(), [&](TActionBase &aAction) {
        auto &knife = static_cast<TActionOutlineContourKnifeOperation &>(aAction);
        knife.SetPosStart(aPosStart);
        knife.SetPosEnd(aPosEnd);
    });
}

bool TTrueTypeFontManager::SegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd,
                                       double aMargin)
{
    // Three parameters must be set before the action runs: the two positions and the margin. The
    // positions have the same type, so swapping them would compile and reverse the move.
    return runCommandAction(atOutlineContourMoveSegment, stActiveLayer, QString(), [&](TActionBase &aAction) {
        auto &move = static_cast<TActionOutlineContourMoveSegment &>(aAction);
        move.SetPosStart(aPosStart);
        move.SetPosEnd(aPosEnd);
        move.SetMargin(aMargin);
    });
}

bool TTrueTypeFontManager::SplitContourSegmentAtPos(const TCoordinatePoint &aPos, double aMargin)
{
    // Needs one position and a margin, where KnifeOperation needs two positions and no margin.
    return runCommandAction(atOutlineContourSplitSegment, stActiveLayer, QString(), [&](TActionBase &aAction) {
        auto &split = static_cast<TActionOutlineContourSplitSegment &>(aAction);
        split.SetPos(aPos);
        split.SetMargin(aMargin);
    });
}

bool TTrueTypeFontManager::JoinContours()
{
    return runCommandAction(atOutlineJoinContours, stAllLayers, QString());
}

bool TTrueTypeFontManager::SplitContours()
{
    return runCommandAction(atOutlineSplitContours, stAllLayers, QString());
}

bool TTrueTypeFontManager::SplitSelfIntersectingContours()
{
    // Limited to the active layer, while JoinContours and SplitContours target all layers.
    return runCommandAction(atOutlineSplitSelfIntersectingContours, stActiveLayer, QString());
}

bool TTrueTypeFontManager::SetFirstPoint()
{
    return runCommandAction(atOutlineFirstPoint, stActiveLayer, QString());
}

bool TTrueTypeFontManager::ToggleOpenContours()
{
    return runCommandAction(atOutlineToggleOpenContours, stAllLayers, QString());
}

bool TTrueTypeFontManager::ExtendCorner()
{
    return runCommandAction(atOutlineExtendCorner, stAllLayers, QString());
}

bool TTrueTypeFontManager::AddOverlap()
{
    return runCommandAction(atOutlineAddOverlap, stAllLayers, QString());
}

bool TTrueTypeFontManager::OptimizeContours()
{
    return runCommandAction(atOutlineOptimizeContours, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineAddOnCurveExtremes()
{
    // This command and the next five run the validation actions. They take no parameters and share
    // target and caption handling, so the action type alone selects the work.
    return runCommandAction(atOutlineValidationAddOnCurveExtremes, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineFixDuplicateKnots()
{
    return runCommandAction(atOutlineValidationFixDuplicateKnots, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineRemoveRedundantPoints()
{
    return runCommandAction(atOutlineValidationRemoveRedundantPoints, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineRemoveDuplicateElements()
{
    return runCommandAction(atOutlineValidationRemoveDuplicateElements, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineCorrectContourDirections()
{
    return runCommandAction(atOutlineValidationCorrectContourDirections, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineRemoveMarginalElements()
{
    return runCommandAction(atOutlineValidationRemoveMarginalElements, stAllLayers, QString());
}

bool TTrueTypeFontManager::ActionOutlineElementsOrder(TOrderAction aOrderAction)
{
    // The cast goes to the base class that declares SetOrderAction, so the setup does not depend
    // on the concrete class behind atOutlineElementsOrder.
    return runCommandAction(atOutlineElementsOrder, stAllLayers, QString(), [aOrderAction](TActionBase &aAction) {
        static_cast<TActionOutlineOrderBase &>(aAction).SetOrderAction(aOrderAction);
    });
}

bool TTrueTypeFontManager::ActionOutlineElementsAlign(TAlignAction aAlignAction)
{
    // Elements and points share the base class that takes the align action; the action type
    // decides which of the two gets aligned.
    return runCommandAction(atOutlineElementsAlign, stAllLayers, QString(), [aAlignAction](TActionBase &aAction) {
        static_cast<TActionOutlineAlignBase &>(aAction).SetAlignAction(aAlignAction);
    });
}

bool TTrueTypeFontManager::ActionOutlinePointsAlign(TAlignAction aAlignAction)
{
    return runCommandAction(atOutlinePointsAlign, stAllLayers, QString(), [aAlignAction](TActionBase &aAction) {
        static_cast<TActionOutlineAlignBase &>(aAction).SetAlignAction(aAlignAction);
    });
}

bool TTrueTypeFontManager::ActionOutlineElementsDistribute(TDistributeAction aDistributeAction)
{
    // As with aligning, one base class serves elements and points, and the setup differs from the
    // points version in nothing but the action type passed beside it.
    return runCommandAction(atOutlineElementsDistribute, stAllLayers, QString(),
                            [aDistributeAction](TActionBase &aAction) {
                                static_cast<TActionOutlineDistributeBase &>(aAction).SetDistributeAction(
                                    aDistributeAction);
                            });
}

bool TTrueTypeFontManager::ActionOutlinePointsDistribute(TDistributeAction aDistributeAction)
{
    return runCommandAction(atOutlinePointsDistribute, stAllLayers, QString(),
                            [aDistributeAction](TActionBase &aAction) {
                                static_cast<TActionOutlineDistributeBase &>(aAction).SetDistributeAction(
                                    aDistributeAction);
                            });
}

bool TTrueTypeFontManager::AddGlyphMembers(const QList<int> &aGlyphList, const QString &aCaption)
{
    // The list is captured by reference and only has to live until this call returns. The caption
    // comes from the caller, and an empty one keeps the action's own name.
    return runCommandAction(atOutlineAddGlyphMembers, stAllLayers, aCaption, [&aGlyphList](TActionBase &aAction) {
        static_cast<TActionOutlineAddComponents &>(aAction).SetGlyphList(aGlyphList);
    });
}

bool TTrueTypeFontManager::ReplaceGlyphMember(int aMemberIndex, int aGlyphIndex)
{
    // Both indexes are plain integers, so the compiler cannot catch a swap: the first selects the
    // member to replace, the second the glyph to put in its place.
    return runCommandAction(atOutlineReplaceGlyphMember, stAllLayers, QString(), [=](TActionBase &aAction) {
        auto &replace = static_cast<TActionOutlineReplaceGlyphMember &>(aAction);
        replace.SetMemberIndex(aMemberIndex);
        replace.SetGlyphIndex(aGlyphIndex);
    });
}

bool TTrueTypeFontManager::ActionTurnIntoComponent(const QString &aGlyphName)
{
    // The one command here that fixes stFont as its target; the others take a layer target or
    // leave the choice to the caller.
    return runCommandAction(atFontTurnElementsIntoComponent, stFont, QString(), [&aGlyphName](TActionBase &aAction) {
        static_cast<TActionFontTurnElementsIntoComponent &>(aAction).SetGlyphName(aGlyphName);
    });
}

} // namespace vt
