// The glyph edit canvas painter: every paint draws the whole canvas anew from
// the model the controller points it at (background image, grid, guidelines,
// metric lines with their captions, the text line, the edited glyph) and the
// editing overlays on top (GlyphEditPainter.overlays.cpp). Drawing goes to a
// pooled image which is then copied into the painter's own canvas image; the
// window stretches that one onto its paint box.
//
// Coordinates on the canvas are pixels with y downwards, the model's are font
// units with y upwards; ScrollPos is the unit position at the top-left
// corner with y negated.
//
// TGlyphPaintReport keeps what the last paint drew, so tests and the
// developer tool can check the canvas without reading pixels.
#pragma once

#include "gui/glyphedit/DragData.h"
#include "layout/OpenTypeFeature.h"
#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vt {

class TBaseGlyphLayer;
class TBaseLayer;
class TContour;
class TFontContainer;
class TFreeDrawLayer;
class TGlyphContainer;
class TGlyphPositioning;
class TGlyphRun;
class TSmartText;
class TVariationMetrics;
class TVeltraneProject;

inline QColor AlphaToQColor(TAlphaColor aColor) { return QColor::fromRgba(aColor); }

// The three states of the free-draw brush.
bool FreeDrawGlyphMode(TGlyphMode aMode);
// The drags that create, move or turn a guideline.
bool GuidelineDragGlyphMode(TGlyphMode aMode);

// One metric caption: its font y, the canvas y of its line and the text.
struct TLineCaption {
    int vYOrg = 0;
    int vYCanvas = 0;
    QString vCaption;
};

class TLineCaptions {
public:
    // A caption at a font y already present is appended with " & ".
    void Add(int aYOrg, int aYCanvas, const QString &aCaption);
    // Highest font y first.
    void SortM();
    int Count() const { return int(fItems.size()); }
    const TLineCaption &operator[](int aIndex) const { return *fItems.at(size_t(aIndex)); }

private:
    std::vector<std::unique_ptr<TLineCaption>> fItems;
};

// The canvas y on which each caption's text is centred: aGap above its line,
// or on the line itself when the previous (higher) caption's line lies less
// than aGap pixels above.
QList<int> CaptionTextPositions(const TLineCaptions &aCaptions, int aGap);

enum TGlyphPaintHandleKind { phkResize, phkRotate, phkSkew, phkCentre };

struct TGlyphPaintHandle {
    TGlyphPaintHandleKind Kind = phkResize;
    QPoint Pos;
};

struct TGlyphPaintCaption {
    QString Text; // caption and font y, as drawn
    int LineY = 0;
    int TextY = 0;
};

// One anchor label: wanted and final canvas position, name, text width.
struct TAnchorLabel {
    QPoint vPointOrg;
    QPoint vPointUse;
    QString vAnchorName;
    int vTextWidth = 0;
};

// Labels that would overlap move down by round(1.25 h), checked pair by pair
// after sorting by y, then x; the result is in vPointUse, in sorted order.
void RepositionLabels(std::vector<TAnchorLabel> &aLabels, int aLineHeight);

// The drawing origin of the layer at aPosition of the compatibility view when
// the active layer is at aActive: columns of aColumnUnits, rows of 0.3 em.
QPoint CompatibilityOrigin(const QPoint &aOrigin, double aColumnUnits, int aUnitsPerEm, double aScale,
                           int aPosition, int aActive);

// The selection a rubber band or lasso would leave, shown while it is
// dragged: the layer's own selection changes only at the release.
struct TSelectionPreview {
    TElementSelection ColorGlyphs;
    TElementSelection Elements;
    TPointSelection Points;
};

struct TGlyphPaintReport {
    bool Painted = false;
    QPoint Origin;
    // The grid step in units; 0 without a grid.
    qint64 GridStep = 0;
    QList<TGlyphPaintCaption> Captions;
    QStringList Info;
    bool HasFrame = false;
    QRect Frame; // the selection box on the canvas, before widening
    QList<TGlyphPaintHandle> Handles;
    QList<QPoint> CompatibilityOrigins;
    QList<TAnchorLabel> AnchorLabels;
    // The placeholder's colour; 0 when none was drawn.
    TAlphaColor PlaceholderColor = 0;
    TAlphaColor ColorText = 0;
    TAlphaColor BackgroundColor = 0;
    // Intersection and warning marks drawn.
    int IssueMarks = 0;
    // The points drawn selected and the elements outlined as selected.
    QList<TPointSelectionItem> SelectedPoints;
    QList<int> SelectedElements;

    void Clear() { *this = TGlyphPaintReport(); }
};

// What the painter paints on: its size and resolution.
class IGlyphPaintBox {
public:
    virtual ~IGlyphPaintBox() = default;
    virtual QSize PaintBoxSize() const = 0;
    virtual int PaintBoxPPI() const = 0;
};

class TGlyphEditPainterBase : public TObjectEx {
public:
    TGlyphEditPainterBase();
    ~TGlyphEditPainterBase() override;

    // Display options, taken from the settings at every paint.
    bool LayoutMode = true;
    int OpenContours = 0;
    bool GlyphFillApplyAll = false;
    int GlyphFillAlpha = 26;
    bool FilledOutline = true;
    TGlyphDrawMode GlyphDrawMode = gdmColorIfAvailable;
    TGlyphOutlineMode OutlineMode = gomFMX_Winding;
    bool ShowIntersections = false;
    bool EnableGlyphProblemDetection = true;
    bool ShowConnectionsBetweenPoints = false;
    bool ShowFirstAndLastPointIndicators = false;
    bool ShowWarningPoints = false;
    TAlphaColor ColorSelectFill = 0;
    TAlphaColor ColorHighlightText = 0;
    TAlphaColor ColorGrayText = 0;
    TAlphaColor ColorOutlineFill = 0;

    // References and modes the controller sets.
    TVeltraneProject *VeltraneProject() const { return fVeltraneProject; }
    void SetVeltraneProject(TVeltraneProject *aValue) { fVeltraneProject = aValue; }
    TVariationMetrics *ActiveMetrics() const { return fActiveMetrics; }
    void SetActiveMetrics(TVariationMetrics *aValue) { fActiveMetrics = aValue; }
    TBaseGlyphLayer *ActiveLayer() const { return fActiveLayer; }
    void SetActiveLayer(TBaseGlyphLayer *aValue) { fActiveLayer = aValue; }
    TBaseGlyphLayer *MovingLayer() const { return fMovingLayer; }
    void SetMovingLayer(TBaseGlyphLayer *aValue) { fMovingLayer = aValue; }
    const TBaseLayer *Layer() const { return fLayer; }
    void SetLayer(const TBaseLayer *aValue) { fLayer = aValue; }
    TGlyphMode GlyphMode() const { return fGlyphMode; }
    void SetGlyphMode(TGlyphMode aValue) { fGlyphMode = aValue; }
    double ScaleFactor() const { return fScaleFactor; }
    void SetScaleFactor(double aValue) { fScaleFactor = aValue; }
    const TCoordinatePoint &ScrollPos() const { return fScrollPos; }
    void SetScrollPos(const TCoordinatePoint &aValue) { fScrollPos = aValue; }
    const TDragData *DragData() const { return fDragData; }
    void SetDragData(const TDragData *aValue) { fDragData = aValue; }
    bool ShowAll() const { return fShowAll; }
    void SetShowAll(bool aValue) { fShowAll = aValue; }
    const TCoordinatePoint &CurrentOffsetUnits() const { return fCurrentOffsetUnits; }
    void SetCurrentOffsetUnits(const TCoordinatePoint &aValue) { fCurrentOffsetUnits = aValue; }
    const TFreeDrawLayer *FreeDrawLayer() const { return fFreeDrawLayer; }
    void SetFreeDrawLayer(const TFreeDrawLayer *aValue) { fFreeDrawLayer = aValue; }
    const TContour *FreehandContour() const { return fFreehandContour; }
    void SetFreehandContour(const TContour *aValue) { fFreehandContour = aValue; }
    TSmartText *SmartText() const { return fSmartText; }
    void SetSmartText(TSmartText *aValue) { fSmartText = aValue; }
    bool CaretHide() const { return fCaretHide; }
    void SetCaretHide(bool aValue) { fCaretHide = aValue; }
    const TScriptLanguageInfo &ScriptLanguageInfo() const { return fScriptLanguageInfo; }
    void SetScriptLanguageInfo(const TScriptLanguageInfo &aValue) { fScriptLanguageInfo = aValue; }
    int AlternateIndex() const { return fAlternateIndex; }
    void SetAlternateIndex(int aValue) { fAlternateIndex = aValue; }
    const TPoint &BackgroundPos() const { return fBackgroundPos; }
    void SetBackgroundPos(const TPoint &aValue) { fBackgroundPos = aValue; }
    double BackgroundScale() const { return fBackgroundScale; }
    void SetBackgroundScale(double aValue) { fBackgroundScale = aValue; }
    bool BackgroundVisible() const { return fBackgroundVisible; }
    void SetBackgroundVisible(bool aValue) { fBackgroundVisible = aValue; }
    QImage &BitmapBackgroundFMX() { return fBitmapBackgroundFMX; }
    // The contour drawn point by point, the mouse point and the open flag.
    void SetUserDefinedContour(const TContour *aContour, const TCoordinatePoint &aPoint, bool aOpen)
    {
        fUserDefinedContour = aContour;
        fUserDefinedContourPoint = aPoint;
        fUserDefinedContourOpen = aOpen;
    }
    void SetContourNewObject(const TContour *aValue) { fContourNewObject = aValue; }
    // Shown instead of the active layer's selection while set.
    void SetSelectionPreview(const TSelectionPreview *aValue) { fSelectionPreview = aValue; }

    TGlyphRun *GlyphRun() const { return fGlyphRun.get(); }
    bool OutdatedGlyphRun() const { return fOutdatedGlyphRun; }
    void InvalidateGlyphRun() { fOutdatedGlyphRun = true; }
    // Rebuilds, shapes and lays out the text line; with aCompensate the
    // edited glyph is put on the editing origin.
    void UpdateSmartText(bool aCompensate);
    const QPointF &CursorPos() const { return fCursorPos; }

    const TGlyphPaintReport &Report() const { return fReport; }

    virtual double GetScale() const { return 1; }
    virtual void Paint() = 0;

    // Canvas and units (y up), as the painter maps them.
    TCoordinatePoint CanvasToUnits(double aX, double aY) const;
    QPoint UnitsToCanvas(double aX, double aY) const;

protected:
    // The font the edited layer belongs to; none without a project.
    TFontContainer *Font() const;
    TGlyphContainer *Glyph() const;
    bool ColorMode() const;
    void Prepare(int aWidth, int aHeight, int aPPI);
    void DoPaint(QImage &aImage);

    // Pens.
    void SetStroke(TGuideLineStyle aStyle, TAlphaColor aColor);
    void SetStrokeStyle(TGuideLineStyle aStyle) { SetStroke(aStyle, fColorText); }
    void DrawLineCrisp(const QPointF &a, const QPointF &b);
    void DrawRectCrisp(const QRectF &aRect);
    void InitDrawOptions();
    void DrawIndicator(int aIndex, const QPoint &aPos);
    // The layer draws itself on the canvas image; the painter is suspended
    // meanwhile.
    void DrawLayer(TBaseGlyphLayer &aLayer, const TOutlineDrawOptions &aOptions, const QPoint &aOrigin);

    // Stage A.
    void DrawBackgroundImage();
    void DrawGrid();
    void DrawOutsideArea();
    void DrawGuidelines();
    void DrawMetricLine(bool aHorizontal, int aPos, TAlphaColor aColor, int aMarker, double aSlant, int aIndicator);
    void DrawMetricsLines();
    // Stage B.
    void DrawTextLine();
    bool TextSelected(const TGlyphPositioning *aGlyph) const;
    // Stage C.
    void DrawLayerOrPlaceholder(TBaseGlyphLayer &aLayer);
    // An empty glyph of a visible character shows that character instead.
    bool ShowsPlaceholder(TBaseGlyphLayer &aLayer) const;
    static qint32 PlaceholderCodePoint(TGlyphContainer &aGlyph);
    void DrawPlaceholder(TGlyphContainer &aGlyph, const QPoint &aOrigin, TAlphaColor aColor);
    // Stage D (overlays).
    void DrawMasters();
    void DrawCompatibility();
    // A font point drawn at another origin than the glyph's.
    QPointF AtOrigin(const QPoint &aOrigin, const TCoordinatePoint &aPoint) const;
    void DrawFirstMismatches(TBaseGlyphLayer &aMaster, const QPoint &aOrigin);
    void DrawConnections(TBaseGlyphLayer &aFrom, const QPoint &aFromOrigin, TBaseGlyphLayer &aTo,
                         const QPoint &aToOrigin);
    void DrawCompatibilityLabels(TBaseGlyphLayer &aLayer, const QPoint &aOrigin);
    void DrawMask();
    // Stage E (overlays).
    void DrawInformationTexts();
    // Each selected colour layer's glyph outlined in red, without fill.
    void DrawColorGlyphSelection();
    void DrawSelectedElements();
    void DrawIndicatorAtUnits(int aIndex, const TCoordinatePoint &aPoint);
    void DrawIntersections();
    void DrawWarningPoints();
    void DrawMovingGuideline();
    void DrawMovingMetricLine();
    void DrawPoints(TBaseGlyphLayer &aLayer, bool aForce);
    // The points of aLayer drawn selected: the preview's for the active layer.
    const TPointSelection &ShownPointSelection(const TBaseGlyphLayer &aLayer) const;
    void DrawContourPoints(const TContour &aContour, int aElement, const TBaseGlyphLayer &aLayer);
    void DrawAnchors();
    void DrawSnapIndicators();
    void DrawSelectionFrame();
    void DrawHandle(TGlyphPaintHandleKind aKind, const QPoint &aPos, bool aHorizontalEdge = false);
    void DrawRubberBand();
    void DrawMeasureLine();
    void DrawUserDefinedContour();
    void DrawNewObject();
    void DrawFreeDraw();
    void DrawCaret();
    void DrawRedDot(const QPointF &aPos);

    QPainter *fCanvas = nullptr;
    QImage *fImage = nullptr;
    QImage fBitmapBackgroundFMX;
    TVeltraneProject *fVeltraneProject = nullptr;
    TVariationMetrics *fActiveMetrics = nullptr;
    TBaseGlyphLayer *fActiveLayer = nullptr;
    TBaseGlyphLayer *fMovingLayer = nullptr;
    const TContour *fUserDefinedContour = nullptr;
    TCoordinatePoint fUserDefinedContourPoint;
    bool fUserDefinedContourOpen = false;
    const TContour *fContourNewObject = nullptr;
    const TSelectionPreview *fSelectionPreview = nullptr;
    const TFreeDrawLayer *fFreeDrawLayer = nullptr;
    TGlyphMode fGlyphMode = GM_None;
    double fScaleFactor = 1;
    TCoordinatePoint fScrollPos;
    const TDragData *fDragData = nullptr;
    bool fShowAll = true;
    TOutlineDrawOptions fOutlineDrawOptions;
    TOutlinePositionScaleTransformData fOutlinePositionScaleTransformData;
    QRect fRect;
    TDoubleRect fRectUnits{};
    QPointF fOrigin;
    TCoordinatePoint fCurrentOffsetUnits;
    QPointF fCursorPos;
    TAlphaColor fColorText = 0xFF000000;
    TAlphaColor fColorTextSelected = 0xFFFFFFFF;
    std::unique_ptr<TGlyphRun> fGlyphRun;
    int fCurrentPPI = 96;
    float DPIValueS1 = 1;
    float DPIValueS1D5 = 1.5f;
    int DPIValue2 = 2, DPIValue3 = 3, DPIValue4 = 4, DPIValue6 = 6, DPIValue8 = 8, DPIValue10 = 10,
        DPIValue12 = 12;
    int MinGridPixel = 16;
    TAlphaColor fBackgroundColor = 0xFFFFFFFF;
    int fWorkingPointHalfSize = 4;
    int fIndicatorSizeDiv2 = 8;
    int fWorkDist = 20;
    int fWorkingPointSkewHalfSizeSmall = 2;
    int fWorkingPointSkewHalfSizeLarge = 3;
    QPoint fStartPoint;
    QPoint fEndPoint;
    TPoint fBackgroundPos;
    double fBackgroundScale = 1;
    bool fBackgroundVisible = false;
    double fItalicAngle = 0;
    const TContour *fFreehandContour = nullptr;
    const TBaseLayer *fLayer = nullptr;
    bool fCaretHide = false;
    TSmartText *fSmartText = nullptr;
    bool fOutdatedGlyphRun = true;
    TScriptLanguageInfo fScriptLanguageInfo;
    int fAlternateIndex = 0;
    TGlyphPaintReport fReport;
};

// The painter of a paint box: draws into a pooled image and keeps the result
// in Canvas(), which the paint box shows.
class TGlyphEditPainter : public TGlyphEditPainterBase {
public:
    explicit TGlyphEditPainter(IGlyphPaintBox &aPaintBox);
    ~TGlyphEditPainter() override;

    void Paint() override;
    // The last paint, at the paint box's size.
    const QImage &Canvas() const { return fBitmapVCL; }

private:
    IGlyphPaintBox &fPaintBox;
    QImage fBitmapVCL;
};

} // namespace vt
