/*
 * Runs editing commands for one glyph through the font manager, whose operations act on the
 * manager's own selection. Each command goes through Synced(), which first points that selection
 * at fGlyph and fBaseLayerInstance and then returns the manager for the actual call. The commands
 * that return a bool pass on the manager's result unchanged. What this layer adds is the selection
 * step and a few fixed arguments, chiefly whether a command covers all layers or the active one. A
 * new command should also start from Synced(), or it would act on whatever was selected last.
 */
#include "gui/glyphedit/GlyphSelectionHelper.h"

#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

// Replaces the manager's selection, so anything selected there before is lost. With no glyph the
// list is left empty and the selected layer instance is not touched.
void TGlyphSelectionHelper::SyncNeeded()
{
    // Comes before the null test so that a glyph from an earlier call does not stay selected when
    // there is none now.
    fFontManager.SelectedGlyphList().Clear();
    if (!fGlyph)
        return;
    // Without a layer instance the manager keeps the one it had; only the glyph selection is
    // renewed.
    if (fBaseLayerInstance)
        fFontManager.SelectedLayerInstance().Assign(*fBaseLayerInstance);
    // The list was cleared above, so this glyph is the only one selected: with 5 and 9 selected
    // before and a glyph index of 36, just 36 remains.
    fFontManager.SelectedGlyphList().SetSelected(fGlyph->GetGlyphIndex(), true);
}

// Returns the manager so that selecting and calling fit in one expression. It does so even with no
// glyph, and the command then runs with an empty selection.
TTrueTypeFontManager &TGlyphSelectionHelper::Synced()
{
    SyncNeeded();
    return fFontManager;
}

bool TGlyphSelectionHelper::ActionAutoSideBearings()
{
    return Synced().ActionOutlineAutoSideBearings();
}

// The layer scope is fixed here, so callers choose only the target curve type.
bool TGlyphSelectionHelper::ActionConvertCurves(TBezierCurve aConvertTo)
{
    return Synced().ActionConvertCurves(aConvertTo, stAllLayers);
}

bool TGlyphSelectionHelper::ActionDecomposeComponents()
{
    return Synced().ActionDecomposeComponents();
}

bool TGlyphSelectionHelper::ActionGlyphDecompose()
{
    return Synced().ActionGlyphDecompose(stAllLayers);
}

bool TGlyphSelectionHelper::ActionGlyphMakeEmpty()
{
    return Synced().ActionGlyphMakeEmpty(stAllLayers);
}

// The third argument is fixed to false and the scope to all layers; callers control only the
// direction fix.
void TGlyphSelectionHelper::ActionOutlineAddContours(const QString &aUndoRedoText,
                                                     const TOutlineContours &aOutlineContours,
                                                     bool aFixContourDirection)
{
    Synced().ActionOutlineAddContours(aUndoRedoText, aOutlineContours, false, aFixContourDirection, stAllLayers);
}

// The three mask commands pass the active layer as their scope, whereas decomposing and emptying
// the glyph pass all layers.
bool TGlyphSelectionHelper::ActionOutlineAddToMask()
{
    return Synced().ActionOutlineAddToMask(stActiveLayer);
}

bool TGlyphSelectionHelper::ActionOutlineClearMask()
{
    return Synced().ActionOutlineClearMask(stActiveLayer);
}

bool TGlyphSelectionHelper::ActionOutlineSetAsMask()
{
    return Synced().ActionOutlineSetAsMask(stActiveLayer);
}

bool TGlyphSelectionHelper::ActionOutlineElementsOrder(TOrderAction aOrderAction)
{
    return Synced().ActionOutlineElementsOrder(aOrderAction);
}

bool TGlyphSelectionHelper::ActionOutlineElementsAlign(TAlignAction aAlignAction)
{
    return Synced().ActionOutlineElementsAlign(aAlignAction);
}

bool TGlyphSelectionHelper::ActionOutlineElementsDistribute(TDistributeAction aDistributeAction)
{
    return Synced().ActionOutlineElementsDistribute(aDistributeAction);
}

bool TGlyphSelectionHelper::ActionOutlinePointsAlign(TAlignAction aAlignAction)
{
    return Synced().ActionOutlinePointsAlign(aAlignAction);
}

bool TGlyphSelectionHelper::ActionOutlinePointsDistribute(TDistributeAction aDistributeAction)
{
    return Synced().ActionOutlinePointsDistribute(aDistributeAction);
}

bool TGlyphSelectionHelper::ActionTurnIntoComponent(const QString &aGlyphName)
{
    return Synced().ActionTurnIntoComponent(aGlyphName);
}

void TGlyphSelectionHelper::AddContoursToGlyphEx(TBaseGlyphLayer *aLayerMasterSrc, const QString &aTitle)
{
    Synced().AddContoursToGlyphEx(aLayerMasterSrc, aTitle);
}

bool TGlyphSelectionHelper::AddOverlap()
{
    return Synced().AddOverlap();
}

bool TGlyphSelectionHelper::AddSelectedPoints()
{
    return Synced().AddSelectedPoints();
}

// The order of the arguments matters: bools and doubles convert into each other silently, so a
// swapped 120.0 would compile and arrive as true.
bool TGlyphSelectionHelper::ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX,
                                               double aValueY, bool aOnCurve)
{
    return Synced().ApplyPointPosition(aUpdateX, aUpdateY, aUpdateCurve, aValueX, aValueY, aOnCurve);
}

bool TGlyphSelectionHelper::ChangeDirectionSelectedContours()
{
    return Synced().ActionOutlineContoursDirection();
}

bool TGlyphSelectionHelper::Colorize()
{
    return Synced().ActionGlyphColorize();
}

bool TGlyphSelectionHelper::ColrToSvg()
{
    return Synced().ActionGlyphCOLRtoSVG();
}

bool TGlyphSelectionHelper::Decolorize()
{
    return Synced().ActionGlyphDecolorize();
}

bool TGlyphSelectionHelper::CompleteComposites(TCompleteCompositesAction aAction)
{
    return Synced().CompleteComposites(aAction);
}

bool TGlyphSelectionHelper::CompositesAutoAttach(bool aActivate)
{
    return Synced().CompositesAutoAttach(aActivate);
}

// Only the operation is the caller's choice; the scope is all layers and the last argument is
// false.
bool TGlyphSelectionHelper::ContoursOperation(TMSIOperation aOperation)
{
    return Synced().ContoursOperation(aOperation, stAllLayers, false);
}

void TGlyphSelectionHelper::CopySelectedContours()
{
    Synced().CopySelectedContours();
}

void TGlyphSelectionHelper::CutSelectedContours()
{
    Synced().CutSelectedContours();
}

// Pasting names the active layer as its target, while copy and cut above pass no scope.
void TGlyphSelectionHelper::PasteContours()
{
    Synced().PasteSelectedContoursToGlyphLayer(stActiveLayer);
}

void TGlyphSelectionHelper::PasteSelectedGlyphsToGlyph(bool aAsColorMembers)
{
    Synced().PasteSelectedGlyphsToGlyph(aAsColorMembers);
}

void TGlyphSelectionHelper::CustomFormula()
{
    Synced().CustomFormula();
}

bool TGlyphSelectionHelper::DeleteSelectedElements()
{
    return Synced().DeleteSelectedElements();
}

bool TGlyphSelectionHelper::DeleteSelectedPoints(bool aSmart)
{
    return Synced().DeleteSelectedPoints(aSmart);
}

bool TGlyphSelectionHelper::ExtendCorner()
{
    return Synced().ExtendCorner();
}

// Calls the manager's duplicate operation with an offset. It is separate from
// CopySelectedContours, which takes no offset.
bool TGlyphSelectionHelper::GlyphCopySelectedElements(double aDiffX, double aDiffY)
{
    return Synced().GlyphDuplicateSelectedElements(aDiffX, aDiffY);
}

bool TGlyphSelectionHelper::GlyphMoveSelectedElements(double aDiffX, double aDiffY)
{
    return Synced().GlyphMoveSelectedElements(aDiffX, aDiffY);
}

bool TGlyphSelectionHelper::GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions)
{
    return Synced().GlyphMoveSelectedPoints(aDiffX, aDiffY, aActions);
}

bool TGlyphSelectionHelper::GlyphSelectedPointsChangeCurveKind(bool aCurveKind)
{
    return Synced().GlyphSelectedPointsChangeCurveKind(aCurveKind);
}

bool TGlyphSelectionHelper::GlyphTransformSelectedElements(const QString &aTitle, const TCM &aMatrix)
{
    return Synced().GlyphTransformSelectedElements(aTitle, aMatrix);
}

bool TGlyphSelectionHelper::GlyphTransformSelectedPoints(const QString &aTitle, const TCM &aMatrix)
{
    return Synced().GlyphTransformSelectedPoints(aTitle, aMatrix);
}

// Uses the same manager import as ImportFromFreeDraw below; the two differ only in the text they
// pass.
bool TGlyphSelectionHelper::ImportFromBackground(const QImage &aBitmap, double aMultiplier, const QPoint &aPosition)
{
    return Synced().ImportFreeDrawBitmap(aBitmap, aMultiplier, aPosition, QStringLiteral("Background to Contours"));
}

bool TGlyphSelectionHelper::ImportFromFreeDraw(const QImage &aBitmap, double aMultiplier, const QPoint &aPosition)
{
    return Synced().ImportFreeDrawBitmap(aBitmap, aMultiplier, aPosition, QStringLiteral("Free Draw"));
}

// Both flags after the file names are fixed to false, so callers cannot vary them.
bool TGlyphSelectionHelper::ImportFromFiles(const QStringList &aFileNames)
{
    return Synced().ActionOutlineImportFromFiles(aFileNames, false, false);
}

// Synced() runs before the null test, so the manager's selection is cleared even when there is no
// glyph and nothing is imported. The other commands have no such test and call the manager
// regardless.
void TGlyphSelectionHelper::ImportGlyphOutlineFromClipBoard()
{
    TTrueTypeFontManager &manager = Synced();
    if (fGlyph)
        manager.ImportGlyphOutlineFromClipBoard();
}

void TGlyphSelectionHelper::ImportImage()
{
    Synced().ImportImage();
}

bool TGlyphSelectionHelper::JoinContours()
{
    return Synced().JoinContours();
}

bool TGlyphSelectionHelper::KnifeOperation(const TCoordinatePoint &aPointStart, const TCoordinatePoint &aPointEnd)
{
    return Synced().KnifeOperation(aPointStart, aPointEnd);
}

bool TGlyphSelectionHelper::OptimizeContours()
{
    return Synced().OptimizeContours();
}

// The manager takes property values as text, so the value is rounded to an integer and then
// formatted: 12.0 is passed as "12". Any fraction is lost here.
bool TGlyphSelectionHelper::OutlineMetrics(TGlyphProperty aProperty, double aValue)
{
    return Synced().ActionLayerPropertyChange(aProperty, QString::number(RoundToInt(aValue)));
}

// This and the three methods below only choose the property. OutlineMetrics does the selecting and
// rounding, so they need no Synced() call of their own.
bool TGlyphSelectionHelper::OutlineMetricsLSB(double aValue)
{
    return OutlineMetrics(gpLSB, aValue);
}

bool TGlyphSelectionHelper::OutlineMetricsRSB(double aValue)
{
    return OutlineMetrics(gpRSB, aValue);
}

bool TGlyphSelectionHelper::OutlineMetricsTSB(double aValue)
{
    return OutlineMetrics(gpTSB, aValue);
}

bool TGlyphSelectionHelper::OutlineMetricsBSB(double aValue)
{
    return OutlineMetrics(gpBSB, aValue);
}

// The positions and the margin are forwarded without conversion, so the caller has to supply them
// in the units the manager expects.
bool TGlyphSelectionHelper::SegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd,
                                        float aMargin)
{
    return Synced().SegmentMove(aPosStart, aPosEnd, aMargin);
}

bool TGlyphSelectionHelper::SetFirstPoint()
{
    return Synced().SetFirstPoint();
}

void TGlyphSelectionHelper::ShowAddCompositeGlyphMember()
{
    Synced().ShowAddCompositeGlyphMember();
}

// Returns nothing, so the caller cannot tell from this call whether a component was replaced.
void TGlyphSelectionHelper::ShowReplaceCompositeGlyphMember()
{
    Synced().ShowReplaceCompositeGlyphMember();
}

bool TGlyphSelectionHelper::SplitContours()
{
    return Synced().SplitContours();
}

bool TGlyphSelectionHelper::SplitContourSegmentAtPos(const TCoordinatePoint &aPos, float aMargin)
{
    return Synced().SplitContourSegmentAtPos(aPos, aMargin);
}

bool TGlyphSelectionHelper::SplitSelfIntersectingContours()
{
    return Synced().SplitSelfIntersectingContours();
}

bool TGlyphSelectionHelper::ToggleOpenContours()
{
    return Synced().ToggleOpenContours();
}

// Takes no matrix, unlike the GlyphTransform methods above, which pass on the caller's matrix and
// title.
void TGlyphSelectionHelper::Transform()
{
    Synced().Transform();
}

} // namespace vt
