// TGlyphSelectionHelper: the bridge between a glyph edit window, which works
// on one glyph at one layer instance, and the document controller, whose
// commands act on its own glyph selection and selected layer instance. Every
// operation first makes the controller's selection exactly this glyph at
// this layer instance, then calls the controller's command of the same
// meaning, which builds and runs the undoable action. The helper owns nothing
// and keeps no other state.
#pragma once

#include "model/outlines/Contour.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace vt {

class TBaseGlyphLayer;
class TBaseLayerInstance;
class TGlyphContainer;
class TOutlineContours;
class TTrueTypeFontManager;

class TGlyphSelectionHelper {
public:
    explicit TGlyphSelectionHelper(TTrueTypeFontManager &aFontManager) : fFontManager(aFontManager) {}

    // None: the controller's selection stays empty.
    void SetGlyph(TGlyphContainer *aGlyph) { fGlyph = aGlyph; }
    void SetBaseLayerInstance(TBaseLayerInstance *aBaseLayerInstance) { fBaseLayerInstance = aBaseLayerInstance; }
    TGlyphContainer *Glyph() const { return fGlyph; }

    void SyncNeeded();

    bool ActionAutoSideBearings();
    bool ActionConvertCurves(TBezierCurve aConvertTo);
    bool ActionDecomposeComponents();
    bool ActionGlyphDecompose();
    bool ActionGlyphMakeEmpty();
    // Nothing for an empty list.
    void ActionOutlineAddContours(const QString &aUndoRedoText, const TOutlineContours &aOutlineContours,
                                  bool aFixContourDirection);
    bool ActionOutlineAddToMask();
    bool ActionOutlineClearMask();
    bool ActionOutlineSetAsMask();
    bool ActionOutlineElementsOrder(TOrderAction aOrderAction);
    bool ActionOutlineElementsAlign(TAlignAction aAlignAction);
    bool ActionOutlineElementsDistribute(TDistributeAction aDistributeAction);
    bool ActionOutlinePointsAlign(TAlignAction aAlignAction);
    bool ActionOutlinePointsDistribute(TDistributeAction aDistributeAction);
    bool ActionTurnIntoComponent(const QString &aGlyphName);
    void AddContoursToGlyphEx(TBaseGlyphLayer *aLayerMasterSrc, const QString &aTitle);
    bool AddOverlap();
    bool AddSelectedPoints();
    bool ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY,
                            bool aOnCurve);
    bool ChangeDirectionSelectedContours();
    bool Colorize();
    bool ColrToSvg();
    bool Decolorize();
    bool CompleteComposites(TCompleteCompositesAction aAction);
    bool CompositesAutoAttach(bool aActivate);
    bool ContoursOperation(TMSIOperation aOperation);
    void CopySelectedContours();
    void CutSelectedContours();
    void PasteContours();
    void PasteSelectedGlyphsToGlyph(bool aAsColorMembers);
    void CustomFormula();
    bool DeleteSelectedElements();
    bool DeleteSelectedPoints(bool aSmart);
    bool ExtendCorner();
    bool GlyphCopySelectedElements(double aDiffX, double aDiffY);
    bool GlyphMoveSelectedElements(double aDiffX, double aDiffY);
    bool GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions);
    bool GlyphSelectedPointsChangeCurveKind(bool aCurveKind);
    bool GlyphTransformSelectedElements(const QString &aTitle, const TCM &aMatrix);
    bool GlyphTransformSelectedPoints(const QString &aTitle, const TCM &aMatrix);
    bool ImportFromBackground(const QImage &aBitmap, double aMultiplier, const QPoint &aPosition);
    bool ImportFromFreeDraw(const QImage &aBitmap, double aMultiplier, const QPoint &aPosition);
    bool ImportFromFiles(const QStringList &aFileNames);
    // Nothing without a glyph.
    void ImportGlyphOutlineFromClipBoard();
    void ImportImage();
    bool JoinContours();
    bool KnifeOperation(const TCoordinatePoint &aPointStart, const TCoordinatePoint &aPointEnd);
    bool OptimizeContours();
    // The value rounded (halves to even); no step when the glyph already
    // has it.
    bool OutlineMetricsLSB(double aValue);
    bool OutlineMetricsRSB(double aValue);
    bool OutlineMetricsTSB(double aValue);
    bool OutlineMetricsBSB(double aValue);
    // aMargin: the pick tolerance in units.
    bool SegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd, float aMargin);
    bool SetFirstPoint();
    void ShowAddCompositeGlyphMember();
    void ShowReplaceCompositeGlyphMember();
    bool SplitContours();
    bool SplitContourSegmentAtPos(const TCoordinatePoint &aPos, float aMargin);
    bool SplitSelfIntersectingContours();
    bool ToggleOpenContours();
    void Transform();

private:
    // The controller after the synchronisation.
    TTrueTypeFontManager &Synced();
    bool OutlineMetrics(TGlyphProperty aProperty, double aValue);

    TTrueTypeFontManager &fFontManager;
    TBaseLayerInstance *fBaseLayerInstance = nullptr;
    TGlyphContainer *fGlyph = nullptr;
};

} // namespace vt
