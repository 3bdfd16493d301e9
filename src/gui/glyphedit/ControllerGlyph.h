// TControllerGlyph: the editing state of one glyph edit window: the glyph
// shown, the design-space location and layer edited, the tool state
// (TGlyphMode), the drag, the text run, the free-draw layer and the view
// distances. It drives its window only through IControllerGlyphActions and
// listens to the font's change events, turning each batch into at most one
// refresh of the window.
//
// The window owns the painter and the selection helper; the controller owns
// its drag data, layer and metrics instances, text run, free-draw layer,
// contours and timers.
#pragma once

#include "document/FontContainerEvents.h"
#include "document/SmartText.h"
#include "gui/glyphedit/DragData.h"
#include "gui/glyphedit/FreeDrawLayer.h"
#include "gui/glyphedit/GlyphCursors.h"
#include "gui/glyphedit/SnapPasses.h"
#include "model/outlines/Contour.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vt {

class IControllerFontActions;
class TAnchorSelection;
class TBaseGlyphLayer;
class TBaseLayer;
class TBaseLayerInstance;
class TElementSelection;
class TGlyphContainer;
class TGlyphEditPainterBase;
class TGlyphLayerMaster;
class TGlyphLayerSelection;
class TGlyphLayerTemp;
class TGlyphSelectionHelper;
class TGlyphSnapPasses;
class TGuideLineSettings;
class TGuideline;
class TLayerInstance;
class TMetricsInstance;
class TPointSelection;
class TTrueTypeFontManager;
class TVariationMetrics;
struct TSelectionPreview;

// The glyph window as its controller drives it, in slot order.
class IControllerGlyphActions {
public:
    virtual ~IControllerGlyphActions() = default;

    virtual void RefreshGlyph() = 0;
    virtual void InvalidateCanvas() = 0;
    virtual void InvalidateCaret() = 0;
    virtual void UpdateStatus() = 0;
    virtual void ShowStatus(const QString &aHint, const QString &aHintInfo) = 0;
    virtual void UpdateRulerMarks(int X, int Y) = 0;
    virtual void AutoScroll() = 0;
    virtual int GetCanvasWidth() = 0;
    virtual int GetCanvasHeight() = 0;
    virtual void GlyphModeChanged(TGlyphMode aOldMode, TGlyphMode aNewMode) = 0;
    virtual void SetMeasureTexts(const QString &aXY, const QString &aWH, const QString &aDistance,
                                 const QString &aAngle) = 0;
    virtual void UpdateRulers() = 0;
    virtual void UpdateHintingIndicator() = 0;
    virtual void FreeDrawGlobalInc() = 0;
    virtual void FreeDrawGlobalDec() = 0;
    virtual void TextToolChanged() = 0;
    virtual void ResetToolBar() = 0;
    virtual void UpdateCaption() = 0;
    virtual int ScaleToDPI(int aValue) = 0;
    virtual TGuideline *EditGuideline(TGuideLineSettings &aSettings, TGuideline *aGuideline) = 0;
    virtual TCoordinatePoint CanvasPointToUnits(const TCoordinatePoint &aPoint) = 0;
    virtual double CanvasToUnitsX(double aX) = 0;
    virtual double CanvasToUnitsY(double aY) = 0;
    virtual double UnitsToCanvasX(double aX) = 0;
    virtual double UnitsToCanvasY(double aY) = 0;
    virtual void ZoomAtPoint(const TCoordinatePoint &aPoint, double aZoomFactor) = 0;
    virtual void SetActualZoomFactor(bool aStopAutoCenterAndZoomGlyph, double aValue) = 0;
    virtual void CenterCoordinate(const TCoordinatePoint &aPointUnits) = 0;
    virtual double GetActualZoomFactor() = 0;
    virtual void ScrollBy(double aDeltaX, double aDeltaY) = 0;
    virtual void ScrollByPixels(int aDeltaX, int aDeltaY) = 0;
    virtual TCoordinatePoint GetScrollPosition() = 0;
    // The editor's own cursors and the system ones it names (GlyphCursors.h).
    virtual void SetCanvasCursor(TGlyphCursor aCursor, bool aScreenOnly) = 0;
    virtual void RefreshCursor() = 0;
    virtual int GetSelectedPaletteIndex() = 0;
};

// Press point, last point and last modifiers of the mouse, in pixels.
struct TMouseMoveData {
    QPoint fPointFirst;
    QPoint fPointLast;
    TShiftState fShiftLast;

    void SetFirst(int X, int Y) { fPointFirst = QPoint(X, Y); }
    void SetLast(TShiftState aShift, int X, int Y)
    {
        fShiftLast = aShift;
        fPointLast = QPoint(X, Y);
    }
    bool SameLast(TShiftState aShift, int X, int Y) const { return aShift == fShiftLast && fPointLast == QPoint(X, Y); }
    // Halves truncate toward zero.
    QPoint MidPoint() const
    {
        return {(fPointFirst.x() + fPointLast.x()) / 2, (fPointFirst.y() + fPointLast.y()) / 2};
    }
};

enum TGlyphInvalidateEvent : quint8 { gieCaption, gieGlyph, gieGlyphDeleted };
using TGlyphInvalidateEvents = TEnumSet<TGlyphInvalidateEvent, quint8>;
enum class TObjectType : quint8 { Rectangle, Ellipse };
enum TInitialZoomMode : quint8 { IZM_None, IZM_ZoomIn, IZM_ZoomOut };
enum TCanvasHideMode : quint8 { hmNone, hmTemporary, hmPermanent };
// The handler that names the glyph before or after aIndex.
using TGetPrevNextGlyph = std::function<void(int aIndex, int &aNewIndex)>;
using TSetPreviewText = std::function<void(const QString &aPreviewText, bool aAdd)>;

// A background in one colour: pixels that are light over white (brightness
// 192 or more) become transparent, all others aColor.
void RecolorBackground(QImage &aBitmap, TAlphaColor aColor);

// What the clipboard holds for a paste into a glyph: glyphs copied in an
// overview, contours copied from a glyph, and the local files of a file list.
bool ClipboardHoldsGlyphs();
bool ClipboardHoldsContours();
QStringList ClipboardFileNames();

// Idle or an armed tool with no press in progress.
bool InNormalGlyphMode(TGlyphMode aMode);
// What a point drag keeps or forces, by the modifiers at its release.
TPointActions PointMoveActions(TShiftState aShift);

class TControllerGlyph : public TObjectEx, public IFontContainerEventListener {
public:
    TControllerGlyph(IControllerFontActions *aControllerFontActions, TGlyphEditPainterBase &aGlyphEditPainter,
                     TGlyphSelectionHelper &aSelection, TTrueTypeFontManager &aFontManager,
                     IControllerGlyphActions &aControllerGlyphActions);
    ~TControllerGlyph() override;
    TControllerGlyph(const TControllerGlyph &) = delete;
    TControllerGlyph &operator=(const TControllerGlyph &) = delete;

    // --- queries ------------------------------------------------------------------
    bool ValidGlyph() const;
    bool ValidLayer() const { return fLayerInstance != nullptr; }
    TBaseGlyphLayer *ActiveLayer() const;
    TVariationMetrics *ActiveMetrics() const;
    bool ActiveLayerIsMaster() const { return fActiveLayerIsMaster; }
    TGlyphLayerMaster *ActiveLayerMaster() const { return fActiveLayerMaster; }
    TBaseLayerInstance &BaseLayerInstance() const { return *fBaseLayerInstance; }
    int GlyphIndex() const;
    TGlyphContainer *GlyphContainer() const { return fGlyphContainer; }
    TTrueTypeFontManager &FontManager() const { return fFontManager; }
    TGlyphSelectionHelper &Selection() const { return fSelection; }
    TDragData &DragData() const { return *fDragData; }
    TSmartText &SmartText() const { return *fSmartText; }
    TFreeDrawLayer &FreeDrawLayer() const { return *fFreeDrawLayer; }
    TContour &NewTrueTypeContour() const { return *fNewTrueTypeContour; }
    TContour &FreehandContour() const { return *fFreehandContour; }
    bool FreeDrawIsEmpty() const { return fFreeDrawLayer->IsEmpty(); }
    TElementSelectionMode SelectionMode() const;
    void SetSelectionMode(TElementSelectionMode aValue);
    TPointSelectionMode PointSelectionMode() const;
    void SetPointSelectionMode(TPointSelectionMode aValue);
    bool InColorEditMode() const;
    bool InNormalMode() const { return InNormalGlyphMode(fGlyphMode); }
    bool CurrentGlyphIsColor() const;
    int NumberOfSelectedPoints() const;
    int NumberOfSelectedElements() const;
    int NumberOfSelectedColorGlyphs() const;
    // The larger of the outline's own count and its count through components.
    int NumberOfPoints() const;
    int NumberOfContours() const;
    int NumberOfCompositeGlyphMembers() const;
    TContourSelectionMode ContourSelectionMode() const;
    void SetContourSelectionMode(TContourSelectionMode aValue);
    TDoubleRect PointSelectionBoundingBoxUnits() const;
    TDoubleRect SelectionBoundingBoxUnitsElements() const;
    TDoubleRect ColorGlyphSelectionBoundingBoxUnits() const;
    // Side-bearing positions of the active layer; 0 without one.
    int MetricsLeft() const;
    int MetricsRight() const;
    int MetricsTop() const;
    int MetricsBottom() const;
    TInitialZoomMode InitialZoomMode() const { return FInitialZoomMode; }
    void SetInitialZoomMode(TInitialZoomMode aValue) { FInitialZoomMode = aValue; }
    double ActualZoomFactor() const;
    TGlyphMode GlyphMode() const { return fGlyphMode; }
    void SetGlyphMode(TGlyphMode aValue);
    bool Available() const { return fAvailable; }
    void SetAvailable(bool aValue) { fAvailable = aValue; }
    bool CaretVisible() const { return fCaretVisible; }
    TGlyphInvalidateEvents InvalidateEvents() const { return fInvalidateEvents; }
    bool LeftMouseButtonDown() const { return fLeftMouseButtonDown; }
    const QTimer &BlinkingCaretTimer() const { return *tmrBlinkingCaret; }
    int SelectionMargin() const { return fSelectionMargin; }
    int DragDist() const { return fDragDist; }
    int SnapDist() const { return fSnapDist; }
    int WorkDist() const { return fWorkDist; }
    const TCoordinatePoint &CurrentOffsetUnits() const { return fCurrentOffsetUnits; }

    std::function<void()> OnAppliedUserAction;
    std::function<void()> GlyphChanged;

    // --- operations ---------------------------------------------------------------
    void InitDistanceValues(double aFactor);
    void SetGlyphContainer(TGlyphContainer *aGlyph);
    void SelectGlyph(TGlyphContainer *aGlyph);
    void SelectGlyphLayer(TGlyphContainer *aGlyph, TBaseLayer *aLayer);
    bool JumpToGlyph(int aGlyphIndex);
    void UpdateActiveLayer();
    // Shows the glyph of the text run's current character where the run
    // showed it.
    void SwitchToSmartTextGlyph();
    // Hands the painter everything it draws from, then lets it lay out the
    // text run.
    void SyncPainter();
    void PaintTheGlyph();
    // The free-draw strokes traced into contours of the glyph; the layer is
    // emptied.
    void FreeDrawCompleted();
    TCoordinatePoint CanvasToUnits(float aX, float aY) const;
    TCoordinatePoint CanvasToUnitsCP(const QPoint &aPoint) const;

    // --- tools, keys, status, background and commands ------------------------------
    // (ControllerGlyph.tools.cpp, .guides.cpp, .drawing.cpp, .keys.cpp,
    // .status.cpp, .background.cpp, .commands.cpp). The pointer frame hands the tools their presses, moves
    // and releases; each Tool* entry answers whether the mode was a tool's.
    bool ToolMouseDown(Qt::MouseButton aButton, TShiftState aShift, int X, int Y);
    bool ToolMouseMove(TShiftState aShift, int X, int Y);
    bool ToolMouseUp(Qt::MouseButton aButton, TShiftState aShift, int X, int Y);
    // The side-bearing lines, then the guidelines, under a press in the idle
    // or colour mode; true when one was grabbed.
    bool PressBearingOrGuideline(Qt::MouseButton aButton, TShiftState aShift, int X, int Y);
    // The cursor the mode's tool shows over the canvas; none for the idle
    // selection and the states whose cursor the press chose.
    std::optional<TGlyphCursor> ToolCursor(TShiftState aShift, int X, int Y);
    void StartNewRectangle();
    void StartNewEllipse();
    TObjectType NewObjectType() const { return ObjectType; }
    void NewUserDefinedContour();
    void ApplyNewUserDefinedContour();
    void ApplyBackNewUserDefinedContour();
    void ApplyPreviewNewUserDefinedContour(bool aAllowOpenContour);
    void CancelUserDefinedContour();
    void NewFreeDraw();
    void FreeDrawCancelled();
    void FreeDrawUndo();
    // The rectangle or ellipse a drag from aStart to aEnd makes, rounded.
    std::unique_ptr<TContour> NewObjectContour(const TCoordinatePoint &aStart, const TCoordinatePoint &aEnd,
                                               TShiftState aShift) const;
    void StartTemporaryHand();
    void EndTemporaryHand();
    TCanvasHideMode HideMode() const { return CanvasHideMode; }
    // The drag's preview the last paint showed; none outside a drag.
    const TBaseGlyphLayer *TemporaryLayer() const;
    void SetHideMode(TCanvasHideMode aValue) { CanvasHideMode = aValue; }

    void FormKeyDown(quint16 &aKey, TShiftState aShift);
    void FormKeyPress(QChar &aKey);
    void FormKeyUp(quint16 &aKey, TShiftState aShift);
    TGetPrevNextGlyph GetPrevGlyph;
    TGetPrevNextGlyph GetNextGlyph;
    TSetPreviewText OnSetPreviewText;

    bool GetStatus(QString &aHint, QString &aHintInfo);
    QString StatusGlyphInfo();
    const TCoordinatePoint &CursorPosition() const { return CursorPositionInUnits; }
    void SetCursorPosition(const TCoordinatePoint &aValue) { CursorPositionInUnits = aValue; }
    TResizeRecord &ResizeRecord() { return fResizeRecord; }
    TRotateRecord &RotateRecord() { return fRotateRecord; }
    TSkewRecord &SkewRecord() { return fSkewRecord; }
    TWorkingPoint ActiveWorkingPoint() const { return fActiveWorkingPoint; }
    void SetActiveWorkingPoint(TWorkingPoint aValue) { fActiveWorkingPoint = aValue; }

    const QString &BackgroundFilename() const { return fBackgroundFilename; }
    void SetBackgroundFilename(const QString &aValue);
    bool BackgroundVisible() const { return fBackgroundVisible; }
    void SetBackgroundVisible(bool aValue);
    bool BackgroundMono() const { return fBackgroundMono; }
    void SetBackgroundMono(bool aValue);
    TAlphaColor BackgroundMonoColor() const { return fBackgroundMonoColor; }
    void SetBackgroundMonoColor(TAlphaColor aValue);
    double BackgroundScale() const { return fBackgroundScale; }
    void SetBackgroundScale(double aValue);
    int BackgroundXPos() const { return fBackgroundXPos; }
    void SetBackgroundXPos(int aValue);
    int BackgroundYPos() const { return fBackgroundYPos; }
    void SetBackgroundYPos(int aValue);
    const QImage &BackgroundBitmap() const { return fBackgroundBitmapOrg; }
    void BackgroundToGlyphEditPainter();
    void BackgroundFromGlyph();
    void BackgroundPaste();
    void ConvertBackgroundImage();

    void SelectAll();
    void DeselectSelection();
    void InvertSelection();
    void DeleteSelection();
    bool CanDelete() const;
    void SelectAndCenterContour(int aIndex);
    void SelectAndCenterPoint(int aContourIndex, int aPointIndex);
    bool AllowCopyToClipboard() const;
    bool AllowCutToClipboard() const;
    bool AllowPasteOutlineFromClipboard() const;
    bool AllowPasteImageFromClipboard() const;
    void CopySelection();
    void CutSelection();
    void PasteSelection();
    void PasteSelectedGlyphsToGlyph();
    void ApplyPosition(const TCoordinatePoint &aPerformPoint, double aValueX, double aValueY);
    void ApplyScale(const TCoordinatePoint &aPerformPoint, double aScaleX, double aScaleY);
    void ApplyRotation(const TCoordinatePoint &aPerformPoint, double aAngle);
    void ApplySkew2(const TCoordinatePoint &aPerformPoint, double aAngleX, double aAngleY);
    TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) const;
    void ActionAlign(TAlignAction aAction);
    void ActionDistribute(TDistributeAction aAction);
    void ActionOrder(TOrderAction aAction);
    void AddCompositeGlyphMember();
    void AddSelectedPoints();
    void ChangeSelectedContoursDirection();
    void ChangeSelectedPointsCurveKind(bool aCurveKind);
    void ClearElements();
    void Colorize();
    void ColrToSvg();
    void CompleteComposites(TCompleteCompositesAction aAction);
    void ContoursOperation(TMSIOperation aOperation);
    void Union();
    void ConvertGlyphOutlines(TBezierCurve aConvertTo);
    void CustomFormula();
    void Decolorize();
    void Decompose();
    void OptimizeContours();
    void SetFirstPoint();
    void SyncNeeded();
    void ImportImage();
    // In SVG colour mode the first file becomes the glyph's SVG document;
    // otherwise the files are imported into the glyph. True when something
    // was imported.
    bool ImportFiles(const QStringList &aFileNames);
    // The glyphs the user picks are appended to the text run by name.
    void TextToolAddGlyphs();
    // Guidelines along the selection: the rounded box of the selected
    // elements, one or two selected points, or the one selected anchor; true
    // when any was added or already there.
    bool AddGuidelinesFromSelection();
    bool EditSelectedComponent();
    bool GlyphPrevious();
    bool GlyphNext();
    void ZoomToSelection(double aScale);
    void ZoomBy(double aFactor);
    void Scrolled();

    // --- pointer input and handle transforms (ControllerGlyph.pointer.cpp,
    // ControllerGlyph.handles.cpp) -------------------------------------------------
    // aShift holds the modifier keys, aButtons the buttons held after the event.
    void MouseDown(Qt::MouseButton aButton, TShiftState aShift, int X, int Y, bool aDoubleClick = false);
    void MouseMove(TShiftState aShift, Qt::MouseButtons aButtons, int X, int Y);
    void MouseUp(Qt::MouseButton aButton, TShiftState aShift, Qt::MouseButtons aButtons, int X, int Y);
    void DblClick();
    // The selection handle under a canvas point; wpNone when there is none.
    TWorkingPoint HandleAt(int X, int Y);
    bool AutoCenterAndZoomGlyphOn() const { return AutoCenterAndZoomGlyph; }
    void SetAutoCenterAndZoomGlyph(bool aValue) { AutoCenterAndZoomGlyph = aValue; }
    // Fits the ink box, stretched to the clipping ascent and descent, into
    // the canvas.
    void CenterAndZoomGlyph();
    // The drag's preview for this paint: a detached copy of the active layer
    // moved or transformed as the release would commit it; none for the
    // other states.
    void PreparePointerPreview();
    // The guideline, grid and outline settings of the project and the view,
    // for one run of snap passes.
    void PrepareSnapPasses(TGlyphSnapPasses &aPasses);

    // --- IFontContainerEventListener ----------------------------------------------
    void BeginDispatch(TFontContainerEventManager *aSender) override;
    void EndDispatch(TFontContainerEventManager *aSender) override;
    void FontChanged(TFontContainerEventManager *aSender, TFontChangeStates aStates) override;
    void GlyphsInserted(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphsChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphsDeleted(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphPropertiesChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphSyncSelection(TFontContainerEventManager *aSender) override;

private:
    // Tools, keys, status and commands.
    TGlyphSnapPasses SnapPassesFor();
    // The document prefers cubic curves for new contours.
    bool PreferredCubic() const;
    // The pointer frame's bookkeeping of an event, so the tools also work
    // when driven alone.
    void NoteToolEvent(TShiftState aShift, int X, int Y, bool aPress);
    bool MetricsEditable() const;
    bool GuidelinesEditable() const;
    int BearingLineAt(const TCoordinatePoint &aUnits, int X) const;
    bool GuidelineAt(int X, int Y);
    void GrabGuideline(TShiftState aShift);
    void ReleaseBearing();
    void ReleaseGuideline(TShiftState aShift, int X, int Y);
    void UpdateRubberBand(int X, int Y);
    void PassesAtPress(int X, int Y, bool aGrid);
    void AddNewObject();
    bool TextRunGlyphAt(int X, int Y, int &aIndex);
    void MakeTextRunCharCurrent(int aIndex);
    void ApplyTransform(const TCoordinatePoint &aPerformPoint, TTransformAction aAction, double aValueX,
                        double aValueY, double aAngle);
    void SelectNextItem(bool aForward, bool aReplace);
    void Nudge(quint16 aKey, TShiftState aShift);
    bool KeyDownModes(quint16 aKey, TShiftState aShift);
    bool KeyDownNormal(quint16 aKey, TShiftState aShift);
    void PrepareMeasureTexts();
    TDoubleRect ZoomBox() const;

    // --- pointer input and handle transforms ----------------------------------------
    // The drag threshold passed, with the permission of that kind.
    bool DragTest(int aPermission) const;
    TDoubleRect PickRect(int X, int Y) const;
    void PressIdle(Qt::MouseButton aButton, TShiftState aShift, int X, int Y);
    void DragSelectionState(TShiftState aShift, int X, int Y, std::optional<TGlyphCursor> &aCursor);
    std::optional<TGlyphCursor> HoverIdle(TShiftState aShift, int X, int Y);
    // An idle hover over a side-bearing line, a guideline or another glyph
    // of the run (ControllerGlyph.tools.cpp).
    std::optional<TGlyphCursor> HoverLinesAndRun(TShiftState aShift, int X, int Y);
    void ReleaseSelectionState(TShiftState aShift, int X, int Y);
    void RunPointSnaps(bool aOutline);
    void RunBoxSnaps();
    // The four corners of the rubber band in units, following the slant.
    void BandPath(TContour &aPath) const;
    void ApplyLasso(const TContour &aPath, TGlyphLayerSelection &aSelection);
    void ApplyLasso(const TContour &aPath, TElementSelection &aColorGlyphs, TElementSelection &aElements,
                    TPointSelection &aPoints);
    // What the band or lasso of aPath would leave selected; none without a layer.
    std::unique_ptr<TSelectionPreview> PreviewLasso(const TContour &aPath);
    bool ElementsUnder(const TCoordinatePoint &aPos, TElementSelection &aFound);
    // The project's anchors are shown and not locked, and some lie near the point.
    bool AnchorsUnder(int X, int Y, TAnchorSelection &aFound);
    std::unique_ptr<TGlyphLayerTemp> NewPreviewLayer();
    // The selection box the handles sit on; false when there are none.
    bool HandleBox(TDoubleRect &aBox) const;
    QPointF HandlePosition(TWorkingPoint aHandle, const QRectF &aWidened) const;
    void ResizeStart(TWorkingPoint aHandle, const TDoubleRect &aBox, int X, int Y, TShiftState aShift);
    void ResizeUpdate(int X, int Y, TShiftState aShift);
    bool ResizeSnap(TCoordinatePoint &aEnd, const QPointF &aCursor, bool aShift);
    void RotateUpdate(int X, int Y, TShiftState aShift);
    void SkewStart(TWorkingPoint aHandle);
    void SkewUpdate(int X, int Y, TShiftState aShift);
    void HandleDragUpdate(int X, int Y, TShiftState aShift);

    QPoint EndPointObsolete;
    TCoordinatePoint EndPointUnitsObsolete;
    std::unique_ptr<TGlyphLayerTemp> fPreviewLayer;

    bool Affected(const TGlyphContainerList &aGlyphs) const;
    TCoordinatePoint SmartTextOffset();
    void CopyContainerLayer();
    void FreeLayer();

    IControllerFontActions *fControllerFontActions;
    IControllerGlyphActions &fControllerGlyphActions;
    TGlyphSelectionHelper &fSelection;
    TGlyphEditPainterBase &fGlyphEditPainter;
    TCoordinatePoint CursorPositionInUnits;
    bool CompositeDoubleClick = false;
    bool GuidelineDoubleClick = false;
    int TheHorizontalGuidelineIndex = -1;
    int TheVerticalGuidelineIndex = -1;
    int TheDiagonalGuidelineIndex = -1;
    TCoordinatePoint TheDiagonalCrossPoint;
    double RotateAngleStart = 0;
    double RotateAngleEnd = 0;
    TMouseMoveData MouseMoveData;
    std::unique_ptr<TDragData> fDragData;
    std::unique_ptr<TContour> fNewTrueTypeContour;
    std::unique_ptr<TContour> fFreehandContour;
    QImage fBackgroundBitmapOrg;
    TGlyphMode fGlyphMode = GM_None;
    int fNoneCount = 0;
    TCoordinatePoint fCurrentOffsetUnits;
    int fSelectionMargin = 4;
    int fDragDist = 3;
    int fSnapDist = 6;
    int fWorkDist = 20;
    bool fAvailable = true;
    TCanvasHideMode CanvasHideMode = hmNone;
    std::unique_ptr<TBaseLayerInstance> fBaseLayerInstance;
    bool fActiveLayerIsMaster = false;
    TGlyphLayerMaster *fActiveLayerMaster = nullptr;
    std::unique_ptr<TMetricsInstance> fMetricsInstance;
    std::unique_ptr<TLayerInstance> fLayerInstance;
    TGlyphInvalidateEvents fInvalidateEvents;
    TAlphaColor fBackgroundMonoColor = 0xFF000000;
    double fBackgroundScale = 1;
    QString fBackgroundFilename;
    int fBackgroundXPos = 0;
    int fBackgroundYPos = 0;
    TInitialZoomMode FInitialZoomMode = IZM_None;
    TGlyphContainer *fGlyphContainer = nullptr;
    TTrueTypeFontManager &fFontManager;
    bool fBackgroundMono = true;
    bool fBackgroundVisible = false;
    bool fCaretVisible = false;
    std::unique_ptr<TFreeDrawLayer> fFreeDrawLayer;
    std::unique_ptr<TSmartText> fSmartText;
    std::unique_ptr<QTimer> tmrBlinkingCaret;
    std::unique_ptr<QTimer> tmrAutoScroll;
    bool fLeftMouseButtonDown = false;
    bool AutoCenterAndZoomGlyph = true;
    TObjectType ObjectType = TObjectType::Rectangle;
    TShiftState fKeyDownShiftState;
    quint16 fPreviousKey = 0;
    quint16 fLastKey = 0;
    bool KeyAlreadyDown_A = false;
    bool KeyAlreadyDown_D = false;
    bool KeyAlreadyDown_F = false;
    bool KeyAlreadyDown_G = false;
    bool KeyAlreadyDown_N = false;
    bool KeyAlreadyDown_Q = false;
    bool KeyAlreadyDown_S = false;
    bool KeyAlreadyDown_W = false;
    bool KeyAlreadyDown_Spacebar = false;
    TResizeRecord fResizeRecord;
    TRotateRecord fRotateRecord;
    TSkewRecord fSkewRecord;
    TWorkingPoint fActiveWorkingPoint = wpNone;
    QPoint StartPointObsolete;
    TCoordinatePoint fUserDefinedContourPoint;
    bool fUserDefinedContourOpen = false;
    // Lives until the next paint, as the painter may still point at it.
    // The font's event manager holds its listeners shared; this one forwards
    // to the controller and is withdrawn before the controller goes.
    std::shared_ptr<IFontContainerEventListener> fListener;
};

} // namespace vt
