/*
 * Paints the glyph edit canvas: Paint picks the colours, borrows a pooled bitmap, lets Prepare
 * work out the geometry and pixel sizes, runs DoPaint and copies the finished image into
 * fBitmapVCL. DoPaint builds the picture from the grid and metrics lines through the text line and
 * active layer to the points and the caret. Its stages share fCanvas and fImage, which are set
 * only while a pass runs, the origin and scale, and fOutlineDrawOptions, which InitDrawOptions
 * must fill before layers are drawn. Positions are font units with y upwards, turned into pixels
 * by UnitsToCanvas.
 */
#include "gui/glyphedit/GlyphEditPainter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "framework/utils.color.h"
#include "gui/glyphedit/FreeDrawLayer.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

int roundEven(double aValue) { return int(std::lrint(aValue)); }

TAlphaColor opaque(const QColor &aColor) { return aColor.rgb() | 0xFF000000u; }

// The settings' colours of a canvas that is not forced light.
struct TStyleColors {
    // Grid holds the palette's Base colour, and Paint uses it as the canvas background; the grid
    // lines take their colour from the project.
    TAlphaColor Highlight, HighlightText, GrayText, WindowText, Grid;
};

TStyleColors styleColors()
{
    const QPalette palette = QGuiApplication::palette();
    return {opaque(palette.color(QPalette::Highlight)), opaque(palette.color(QPalette::HighlightedText)),
            opaque(palette.color(QPalette::Disabled, QPalette::WindowText)), opaque(palette.color(QPalette::WindowText)),
            opaque(palette.color(QPalette::Base))};
}

} // namespace

// These states share one treatment: InitDrawOptions fills in grey, DrawOutsideArea narrows the
// drawing area and ShowsPlaceholder keeps the placeholder away. A state left out here loses all
// three.
bool FreeDrawGlyphMode(TGlyphMode aMode)
{
    return aMode == GM_FreeDrawStart || aMode == GM_FreeDrawStarted || aMode == GM_FreeDrawRestart;
}

bool GuidelineDragGlyphMode(TGlyphMode aMode)
{
    switch (aMode) {
    case GM_MoveGuidelineDiagonalStarted:
    case GM_MoveGuidelineDiagonalAngleStarted:
    case GM_GuidelineHorizontalStarted:
    case GM_MoveGuidelineHorizontalStarted:
    case GM_GuidelineVerticalStarted:
    case GM_MoveGuidelineVerticalStarted:
        return true;
    default:
        return false;
    }
}

// --- TLineCaptions ------------------------------------------------------------------

void TLineCaptions::Add(int aYOrg, int aYCanvas, const QString &aCaption)
{
    // Lines are matched by their font-unit height, not by pixel, so captions merge only when the
    // values are equal: WinAscent and TypoAscender both at 900 become "WinAscent & TypoAscender".
    // The entry keeps the canvas position of the first.
    for (auto &item : fItems)
        if (item->vYOrg == aYOrg) {
            item->vCaption += QStringLiteral(" & ") + aCaption;
            return;
        }
    auto item = std::make_unique<TLineCaption>();
    item->vYOrg = aYOrg;
    item->vYCanvas = aYCanvas;
    item->vCaption = aCaption;
    fItems.push_back(std::move(item));
}

// Puts the largest unit value first. As y grows downwards on the canvas, that is top to bottom,
// the order CaptionTextPositions needs to compare each line with the one before.
void TLineCaptions::SortM()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->vYOrg > b->vYOrg; });
}

// A caption sits aGap above its line, unless the line before is closer than aGap; then it sits on
// its own line, further from the caption above. With a gap of 8, lines at 100, 105 and 130 give
// 92, 105 and 122.
QList<int> CaptionTextPositions(const TLineCaptions &aCaptions, int aGap)
{
    QList<int> positions;
    for (int i = 0; i < aCaptions.Count(); ++i) {
        const int line = aCaptions[i].vYCanvas;
        const bool crowded = i > 0 && line - aCaptions[i - 1].vYCanvas < aGap;
        positions << (crowded ? line : line - aGap);
    }
    return positions;
}

// --- TGlyphEditPainterBase --------------------------------------------------------

TGlyphEditPainterBase::TGlyphEditPainterBase() = default;
TGlyphEditPainterBase::~TGlyphEditPainterBase() = default;

// Null without a project, so callers test the result; Prepare then takes an italic angle of 0 and
// InitDrawOptions falls back to InitEx.
TFontContainer *TGlyphEditPainterBase::Font() const
{
    return fVeltraneProject ? fVeltraneProject->FontContainer() : nullptr;
}

TGlyphContainer *TGlyphEditPainterBase::Glyph() const
{
    return fActiveLayer ? dynamic_cast<TGlyphContainer *>(fActiveLayer->OwnerGlyph()) : nullptr;
}

bool TGlyphEditPainterBase::ColorMode() const
{
    if (!fActiveLayer)
        return false;
    const TElementSelectionMode mode = fActiveLayer->SelectionMode();
    return mode == smColorCOLR || mode == smColorSVG;
}

// The inverse of UnitsToCanvas, worked out from the scroll position and not from fOrigin, so
// Prepare can call it before the origin is set. With a scale of 0.5 and a scroll of (-100, -800),
// canvas point (350, 50) gives units (600, 700). The scale must not be 0, which Paint checks. As
// UnitsToCanvas rounds, a round trip may be off by up to a pixel.
TCoordinatePoint TGlyphEditPainterBase::CanvasToUnits(double aX, double aY) const
{
    return {aX / fScaleFactor + fScrollPos.X, -aY / fScaleFactor - fScrollPos.Y};
}

// Subtracts y because units grow upwards and pixels downwards. With a scale of 0.5 and an origin
// of (50, 400), units (600, 700) land on 50 + 300 = 350 and 400 - 350 = 50. The result is right
// only once Prepare has set fOrigin for the current scroll and scale.
QPoint TGlyphEditPainterBase::UnitsToCanvas(double aX, double aY) const
{
    return {roundEven(fOrigin.x() + aX * fScaleFactor), roundEven(fOrigin.y() - aY * fScaleFactor)};
}

// Needs fCanvas set and must run before DoPaint. The order inside matters: the drag points need
// fOrigin, and the report takes the text colour worked out earlier. Without settings the option
// fields keep the values they had.
void TGlyphEditPainterBase::Prepare(int aWidth, int aHeight, int aPPI)
{
    OpenContours = fVeltraneProject ? fVeltraneProject->OpenContours() : 0;
    int fillMode = 0;
    if (const shell::TAppSettings *settings = shell::AppSettings()) {
        LayoutMode = settings->OpenTypeDesignerLayoutMode;
        GlyphFillApplyAll = settings->GlyphFillApplyAll;
        GlyphFillAlpha = settings->GlyphFillAlpha;
        FilledOutline = settings->FilledOutline;
        GlyphDrawMode = settings->GlyphDrawMode;
        ShowWarningPoints = settings->ShowWarningPoints;
        ShowIntersections = settings->ShowIntersections;
        EnableGlyphProblemDetection = settings->EnableGlyphProblemDetection;
        ShowConnectionsBetweenPoints = settings->ShowConnectionsBetweenPoints;
        ShowFirstAndLastPointIndicators = settings->ShowFirstAndLastPointIndicators;
        fillMode = settings->GlyphOutlineFillMode;
    }
    OutlineMode = TTrueTypeFontManager::OutlineMode(OpenContours, fillMode);

    fRect = QRect(0, 0, aWidth, aHeight);
    const TCoordinatePoint a = CanvasToUnits(0, 0), b = CanvasToUnits(aWidth, aHeight);
    // The y axis flips between canvas and units, so the corners are sorted: Top becomes the
    // smallest unit y and Bottom the largest, which DrawGrid relies on.
    fRectUnits = TDoubleRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};

    fCurrentPPI = aPPI;
    DPIValueS1 = float(aPPI) / 96;
    DPIValueS1D5 = float(aPPI) * 1.5f / 96;
    // Sizes are given for 96 PPI and scaled once per pass: at 144 PPI, DPIValue2 is 3, DPIValue10
    // is 15 and fIndicatorSizeDiv2 is 24 / 2 = 12.
    DPIValue2 = MulDivRound(2, aPPI, 96);
    DPIValue3 = MulDivRound(3, aPPI, 96);
    DPIValue4 = MulDivRound(4, aPPI, 96);
    DPIValue6 = MulDivRound(6, aPPI, 96);
    DPIValue8 = MulDivRound(8, aPPI, 96);
    DPIValue10 = MulDivRound(10, aPPI, 96);
    DPIValue12 = MulDivRound(12, aPPI, 96);
    MinGridPixel = fVeltraneProject ? MulDivRound(fVeltraneProject->Grid().MinGridPixel(), aPPI, 96) : 16;
    fIndicatorSizeDiv2 = MulDivRound(16, aPPI, 96) / 2;
    fWorkingPointHalfSize = MulDivRound(4, aPPI, 96);
    fWorkingPointSkewHalfSizeSmall = MulDivRound(2, aPPI, 96);
    fWorkingPointSkewHalfSizeLarge = MulDivRound(3, aPPI, 96);
    fWorkDist = MulDivRound(20, aPPI, 96);

    // A text colour close to white is replaced by a fixed one: a white ColorOutlineFill has
    // distance 0 and becomes 0xFFF0FBFF. At a distance of 64 or more the colour is kept.
    fColorText = ARGBDistance(ColorOutlineFill, 0xFFFFFFFF) < 64 ? 0xFFF0FBFF : ColorOutlineFill;
    fColorTextSelected = ColorHighlightText;

    QFont font = fCanvas->font();
    font.setPixelSize(std::max(1, DPIValue10));
    fCanvas->setFont(font);

    // The origin is rounded to whole pixels once, so lines, layers and drag points share one
    // offset. The caret starts here and stays here when UpdateSmartText has no font or text to
    // walk.
    fOrigin = QPointF(roundEven(-(fScrollPos.X * fScaleFactor)), roundEven(-(fScrollPos.Y * fScaleFactor)));
    fCursorPos = fOrigin;
    fOutlinePositionScaleTransformData = {fLayer, fOrigin, fScaleFactor};
    if (fDragData) {
        fStartPoint = UnitsToCanvas(fDragData->PointStartUnits().X, fDragData->PointStartUnits().Y);
        fEndPoint = UnitsToCanvas(fDragData->PointEndUnits().X, fDragData->PointEndUnits().Y);
    }
    fItalicAngle = Font() ? Font()->ItalicAngle(fLayer) : 0;
    fReport.Origin = fOrigin.toPoint();
    fReport.ColorText = fColorText;
}

// Replaces the whole pen and clears the brush, so shapes drawn next are outlines only. Qt measures
// dash patterns in pen widths; with a width of 1 the dashes come out in pixels, for example 3 on
// and 6 off for glsDots at 144 PPI. The point styles change the width, but they are solid.
void TGlyphEditPainterBase::SetStroke(TGuideLineStyle aStyle, TAlphaColor aColor)
{
    QPen pen(AlphaToQColor(aColor));
    pen.setWidthF(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (aStyle) {
    case glsDots:
        pen.setDashPattern({qreal(DPIValue2), qreal(DPIValue4)});
        pen.setDashOffset(0);
        break;
    case glsSelect:
        pen.setDashPattern({qreal(DPIValue2), qreal(DPIValue2)});
        break;
    case glsDash:
        pen.setDashPattern({qreal(DPIValue4), qreal(DPIValue4)});
        break;
    case glsWorkPoint:
    case glsCompPoint:
        pen.setWidthF(DPIValueS1);
        break;
    case glsCompSelectedPoint:
        pen.setWidthF(DPIValue2);
        break;
    case glsLine:
        break;
    }
    fCanvas->setPen(pen);
    fCanvas->setBrush(Qt::NoBrush);
}

// The shift comes from the width of the pen in force, so the stroke has to be set before the call.
void TGlyphEditPainterBase::DrawLineCrisp(const QPointF &a, const QPointF &b)
{
    fCanvas->drawLine(DrawItDirect::OffsetPointByHalfStroke(a, fCanvas->pen().widthF()),
                      DrawItDirect::OffsetPointByHalfStroke(b, fCanvas->pen().widthF()));
}

void TGlyphEditPainterBase::DrawRectCrisp(const QRectF &aRect)
{
    fCanvas->drawRect(DrawItDirect::OffsetRectByHalfStroke(aRect, fCanvas->pen().widthF()));
}

// Starts from the font's defaults, then lets the layer's selection mode, the tool and the colour
// mode override them in that order. It also resets pen and brush through SetStroke.
// UpdateSmartText and DrawTextLine read the result, so DoPaint calls this before them.
void TGlyphEditPainterBase::InitDrawOptions()
{
    SetStroke(glsLine, fColorText);
    TOutlineDrawOptions &o = fOutlineDrawOptions;
    if (TFontContainer *font = Font())
        font->InitOutlineDrawOptions(o, fCurrentPPI, GlyphDrawMode, OutlineMode, FilledOutline, true);
    else
        o.InitEx(fCurrentPPI);
    o.FillOutline = FilledOutline;
    if (fActiveLayer) {
        o.OpenContourMode = OpenContours == 0 ? ocmClose : OpenContours == 1 ? ocmExclude : ocmOpen;
        o.EditMode = true;
        switch (fActiveLayer->SelectionMode()) {
        case smElement:
        case smPoint:
            o.GlyphDrawMode = gdmMonochrome;
            break;
        case smColorSVG:
            o.GlyphDrawMode = gdmColorSVG;
            break;
        case smColorCOLR:
            o.GlyphDrawMode = fShowAll ? gdmColorDev : gdmColorCOLR;
            break;
        case smUnknown:
            break;
        }
    }
    if (fGlyphMode == GM_HandStart || fGlyphMode == GM_HandStarted) {
        o.FillOutline = true;
        o.FillColor = fColorText;
    } else if (FreeDrawGlyphMode(fGlyphMode)) {
        o.FillColor = ColorGrayText;
    } else {
        o.FillColor = SetAlpha(fColorText, GlyphFillAlpha);
    }
    if (ColorMode()) {
        if (o.FillOutline)
            o.LineColor = ColorGrayText;
    } else {
        // A nearly opaque fill has the same colour as the line and would swallow it, so with
        // fShowAll on and an alpha above 240 the line turns grey: an alpha of 255 gives grey, 128
        // keeps the text colour.
        o.LineColor = fShowAll && o.FillOutline && GlyphFillAlpha > 240 ? ColorGrayText : fColorText;
    }
    fOutlinePositionScaleTransformData.Origin = fOrigin;
    fOutlinePositionScaleTransformData.Layer = fLayer;
}

// The layer draws on fImage itself, and Qt allows one active painter per image, so fCanvas is
// ended first and started again afterwards. Restarting resets the pen, brush and opacity; only the
// font is carried over, so callers must set a pen again before they draw lines. fImage has to be
// the image fCanvas paints on.
void TGlyphEditPainterBase::DrawLayer(TBaseGlyphLayer &aLayer, const TOutlineDrawOptions &aOptions,
                                      const QPoint &aOrigin)
{
    TOutlinePositionScaleTransformData transform = fOutlinePositionScaleTransformData;
    transform.Origin = aOrigin;
    const QFont font = fCanvas->font();
    fCanvas->end();
    aLayer.DrawOnBitmap(*fImage, aOptions, transform);
    fCanvas->begin(fImage);
    fCanvas->setFont(font);
}

void TGlyphEditPainterBase::DrawIndicator(int aIndex, const QPoint &aPos)
{
    // Plain marks: a square for on-curve points, a circle for off-curve ones
    // and the metrics marks, a diamond for smooth points and anchors; filled
    // when selected, red for problems.
    static constexpr TAlphaColor kProblem = 0xFFFF0000, kWarning = 0xFFFF9900, kMark = 0xFF0000A0;
    // At 96 PPI fIndicatorSizeDiv2 is 8, so r is 4 and the box reaches 3.5 pixels to each side of
    // the point; with the pen's width the mark covers 8 pixels.
    const int r = std::max(2, fIndicatorSizeDiv2 / 2);
    const bool selected = aIndex == 1 || aIndex == 7 || aIndex == 9 || aIndex == 11;
    const TAlphaColor color = aIndex == 2 ? kProblem : aIndex == 3 ? kWarning : kMark;
    fCanvas->setPen(QPen(AlphaToQColor(color), 1));
    fCanvas->setBrush(selected ? QBrush(AlphaToQColor(color)) : QBrush(Qt::white));
    const QRectF box(aPos.x() - r + 0.5, aPos.y() - r + 0.5, 2 * r - 1, 2 * r - 1);
    switch (aIndex) {
    case 6:
    case 7:
    case 4:
    case 5:
        fCanvas->drawRect(box);
        break;
    case 0:
    case 1:
    case 10:
    case 11: {
        const QPointF c = box.center();
        fCanvas->drawPolygon(QPolygonF({{c.x(), box.top()}, {box.right(), c.y()}, {c.x(), box.bottom()},
                                        {box.left(), c.y()}}));
        break;
    }
    default:
        fCanvas->drawEllipse(box);
    }
}

// --- Paint cycle ----------------------------------------------------------------------

void TGlyphEditPainterBase::DoPaint(QImage &aImage)
{
    // DrawLayer needs fImage, so it is set before any stage runs. The text tool hides the grid,
    // guidelines, metrics lines and active layer; what remains is the caret and, with fShowAll,
    // the text line.
    fImage = &aImage;
    aImage.fill(AlphaToQColor(fBackgroundColor));
    const bool textTool = fGlyphMode == GM_TextToolStarted;
    if (fShowAll && !textTool) {
        DrawBackgroundImage();
        DrawGrid();
        DrawOutsideArea();
        DrawGuidelines();
        DrawMetricsLines();
    }
    // The hand modes show the text line even with fShowAll off. The calls build on each other: the
    // options give UpdateSmartText its glyph draw mode, and the run it makes is what DrawTextLine
    // draws.
    if (fGlyphMode == GM_HandStart || fGlyphMode == GM_HandStarted || fShowAll) {
        InitDrawOptions();
        UpdateSmartText(true);
        DrawTextLine();
    }
    if (!textTool && fActiveLayer) {
        // During a move the active layer is drawn first as an unfilled grey outline, with
        // fMovingLayer over it. The grey settings live in a local copy, so the moving layer still
        // gets the normal options.
        if (fMovingLayer) {
            InitDrawOptions();
            TOutlineDrawOptions moving = fOutlineDrawOptions;
            moving.PenWidth = DPIValueS1;
            moving.FillOutline = false;
            moving.LineColor = 0xFFC0C0C0;
            DrawLayer(*fActiveLayer, moving, fOrigin.toPoint());
            InitDrawOptions();
            DrawLayer(*fMovingLayer, fOutlineDrawOptions, fOrigin.toPoint());
        } else {
            InitDrawOptions();
            DrawLayerOrPlaceholder(*fActiveLayer);
        }
        const TElementSelectionMode mode = fActiveLayer->SelectionMode();
        if (fShowAll && (mode == smElement || mode == smPoint)) {
            if (fVeltraneProject && fVeltraneProject->ShowCompatibility.Contains(copVisible))
                DrawCompatibility();
            else
                DrawMasters();
            DrawMask();
        }
        // Drawing layers restarted the painter and dropped its pen, so options and stroke are set
        // again before the marks on top.
        InitDrawOptions();
        DrawInformationTexts();
        if (fShowAll) {
            DrawColorGlyphSelection();
            DrawSelectedElements();
            DrawIntersections();
            DrawWarningPoints();
            DrawPoints(fMovingLayer ? *fMovingLayer : *fActiveLayer, false);
            DrawAnchors();
            DrawMovingGuideline();
            DrawMovingMetricLine();
            DrawSnapIndicators();
            DrawSelectionFrame();
            DrawRubberBand();
            DrawMeasureLine();
        }
        DrawUserDefinedContour();
        DrawNewObject();
        DrawFreeDraw();
    }
    DrawCaret();
}

// --- Stage A ---------------------------------------------------------------------------

void TGlyphEditPainterBase::DrawBackgroundImage()
{
    if (!fBackgroundVisible || fBitmapBackgroundFMX.isNull())
        return;
    const double w = fBitmapBackgroundFMX.width() * fBackgroundScale;
    const double h = fBitmapBackgroundFMX.height() * fBackgroundScale;
    // fBackgroundPos is the image's lower-left corner in units, and one image pixel covers
    // fBackgroundScale units. A 500 by 400 image at scale 2 spans 1000 by 800 units; placed at (0,
    // 0), with the canvas origin at (50, 400) and a zoom of 0.5, it runs from (50, 400) up to
    // (550, 0).
    const QPoint lowerLeft = UnitsToCanvas(roundEven(fBackgroundPos.X), roundEven(fBackgroundPos.Y));
    const QPoint upperRight = UnitsToCanvas(roundEven(fBackgroundPos.X + w), roundEven(fBackgroundPos.Y + h));
    fCanvas->drawImage(QRect(QPoint(lowerLeft.x(), upperRight.y()), QPoint(upperRight.x(), lowerLeft.y())),
                       fBitmapBackgroundFMX);
}

void TGlyphEditPainterBase::DrawGrid()
{
    if (!fVeltraneProject || !fVeltraneProject->Grid().Visible())
        return;
    const TGridSettings &grid = fVeltraneProject->Grid();
    // A damaged project may hold 0 or less: every walk below must end.
    qint64 step = std::max(1, grid.MinGridUnits());
    const int minPixel = std::max(1, MinGridPixel);
    // Doubles the spacing until lines are at least minPixel apart: 10 units at a zoom of 0.2 are 2
    // pixels, so with a minimum of 16 the step grows to 20, 40 and then 80. The upper limit ends
    // the loop when the zoom is tiny.
    while (step * fScaleFactor < minPixel && step < (qint64(1) << 40))
        step *= 2;
    fReport.GridStep = step;
    const TCoordinatePoint centre = CanvasToUnits(fRect.width() / 2.0, fRect.height() / 2.0);
    // Snaps the centre to a multiple of the step, so lines keep to the same unit values while
    // scrolling: 137 with a step of 50 gives 100. Division truncates towards 0, so -137 gives
    // -100.
    const qint64 cx = qint64(std::llrint(centre.X)) / step * step;
    const qint64 cy = qint64(std::llrint(centre.Y)) / step * step;
    const TAlphaColor color = ColorToARGB(grid.LineColor()) | 0xFF000000u;
    if (grid.LineStyle() == 0)
        SetStroke(glsLine, color);
    else
        SetStroke(glsDots, color);

    // While the left bearing is dragged, the vertical lines shift by the drag's horizontal
    // distance in pixels.
    const int shift = fGlyphMode == GM_MoveBearingLeftStarted ? fEndPoint.x() - fStartPoint.x() : 0;
    const double slant = grid.Slanted() ? std::tan(fItalicAngle * M_PI / 180) : 0;
    const int w = fRect.width(), h = fRect.height();
    // One vertical line; false once it lies beyond the edge on the side walked to.
    auto vertical = [&](qint64 x, bool aRight) {
        // A slanted line is found from its x at the top and bottom edges. An italic angle of -12
        // gives a slant of about -0.21, so the line for x = 100 stands near 249 at a height of 700
        // units, leaning right.
        const double top = fRectUnits.Bottom, bottom = fRectUnits.Top; // units: top is the larger y
        const double xTop = x - top * slant, xBottom = x - bottom * slant;
        const QPointF a(UnitsToCanvas(xTop, top).x() + shift, 0), b(UnitsToCanvas(xBottom, bottom).x() + shift, h);
        DrawLineCrisp(a, b);
        // Walking right, a line is past the edge only when its leftmost end is; walking left, when
        // its rightmost end is. A slanted line that still cuts a corner thus keeps the walk going.
        return aRight ? std::min(a.x(), b.x()) <= w : std::max(a.x(), b.x()) >= 0;
    };
    auto horizontal = [&](qint64 y, bool aUp) {
        const int cy2 = UnitsToCanvas(0, y).y();
        DrawLineCrisp(QPointF(0, cy2), QPointF(w, cy2));
        return aUp ? cy2 >= 0 : cy2 <= h;
    };
    // A second bound, which ends each walk even if the lambda keeps returning true. The walks to
    // the left and downwards start at 1, since the others have drawn the line at 0.
    const int maxX = w + 2, maxY = h + 2;
    for (int n = 0; n < maxX && vertical(cx + n * step, true); ++n) {
    }
    for (int n = 1; n < maxX && vertical(cx - n * step, false); ++n) {
    }
    for (int n = 0; n < maxY && horizontal(cy + n * step, true); ++n) {
    }
    for (int n = 1; n < maxY && horizontal(cy - n * step, false); ++n) {
    }
}

void TGlyphEditPainterBase::DrawOutsideArea()
{
    // Free drawing gets a smaller square than the usual range. With 1000 units per em, a is 1000 /
    // 32 * 16 = 496 in whole numbers, so the square runs from -496 to 1488; below 544 units per em
    // a is 256.
    double low = -16384, high = 16383;
    if (FreeDrawGlyphMode(fGlyphMode)) {
        const int upm = Font() ? Font()->UnitsPerEm() : 1000;
        const int a = upm >= 544 ? (upm / 32) * 16 : 256;
        low = -a;
        high = 3.0 * a;
    }
    const QPoint tl = UnitsToCanvas(low, high), br = UnitsToCanvas(high, low);
    const QColor grey = AlphaToQColor(0xFFC0C0C0);
    const int w = fRect.width(), h = fRect.height();
    if (tl.x() > 0)
        fCanvas->fillRect(QRect(0, 0, tl.x(), h), grey);
    if (tl.y() > 0)
        fCanvas->fillRect(QRect(0, 0, w, tl.y()), grey);
    if (br.x() < w)
        fCanvas->fillRect(QRect(br.x(), 0, w - br.x(), h), grey);
    if (br.y() < h)
        fCanvas->fillRect(QRect(0, br.y(), w, h - br.y()), grey);
}

void TGlyphEditPainterBase::DrawGuidelines()
{
    if (!fVeltraneProject)
        return;
    TGuideLineSettings &guides = fVeltraneProject->GuideLines();
    if (!guides.ShowGuidelines())
        return;
    SetStroke(guides.GuideLineStyle(), ColorToARGB(guides.GuideColor()) | 0xFF000000u);
    const TGuideline *moving = fDragData ? fDragData->SelectedGuideline() : nullptr;
    // Without a drag moving is null, so no line matches and all are opaque. The reset after the
    // loops keeps the half opacity from carrying into later stages.
    auto opacity = [&](const TGuideline *aLine) { fCanvas->setOpacity(aLine == moving ? 0.5 : 1); };
    for (int i = 0; i < guides.Horizontal().GetCount(); ++i) {
        const TGuidelineHorizontal *line = guides.Horizontal().Get(i);
        opacity(line);
        const int y = UnitsToCanvas(0, line->Value()).y();
        DrawLineCrisp(QPointF(0, y), QPointF(fRect.width(), y));
    }
    for (int i = 0; i < guides.Vertical().GetCount(); ++i) {
        const TGuidelineVertical *line = guides.Vertical().Get(i);
        opacity(line);
        const int x = UnitsToCanvas(line->Value(), 0).x();
        DrawLineCrisp(QPointF(x, 0), QPointF(x, fRect.height()));
    }
    for (int i = 0; i < guides.Diagonal().GetCount(); ++i) {
        const TGuidelineDiagonal *line = guides.Diagonal().Get(i);
        opacity(line);
        // Long enough to cross the visible rectangle; the canvas clips it.
        const double a = line->GetAngle() * M_PI / 180;
        const double reach = (fRectUnits.Right - fRectUnits.Left) + (fRectUnits.Bottom - fRectUnits.Top);
        const double x = line->Point1().X, y = line->Point1().Y;
        DrawLineCrisp(UnitsToCanvas(x - reach * std::cos(a), y - reach * std::sin(a)),
                      UnitsToCanvas(x + reach * std::cos(a), y + reach * std::sin(a)));
    }
    fCanvas->setOpacity(1);
}

// Draws one line across the canvas, with an indicator near its start and a half disc at its start;
// -1 leaves either out. aPos is in pixels: y for a horizontal line, x at the baseline for a
// vertical one. aMarker indexes kStart, so it must stay below 4.
void TGlyphEditPainterBase::DrawMetricLine(bool aHorizontal, int aPos, TAlphaColor aColor, int aMarker,
                                           double aSlant, int aIndicator)
{
    QPointF a, b, indicator;
    if (aHorizontal) {
        a = QPointF(fRect.left(), aPos);
        b = QPointF(fRect.right() + 1, aPos);
        indicator = QPointF(fRect.left() + DPIValue10, aPos);
    } else {
        a = QPointF(aPos, fRect.top());
        b = QPointF(aPos, fRect.bottom() + 1);
        indicator = QPointF(aPos, fRect.top() + DPIValue10);
        // Tilts the vertical line about the baseline: an aSlant of -12 moves a point 100 pixels
        // above it by -100 * tan(-12°), about 21 pixels to the right. The indicator moves too, so
        // it stays on the line.
        if (std::abs(aSlant) > 0.0001) {
            const double y0 = UnitsToCanvas(0, 0).y(), t = std::tan(aSlant * M_PI / 180);
            for (QPointF *p : {&a, &b, &indicator})
                p->setX(p->x() + (p->y() - y0) * t);
        }
    }
    fCanvas->setOpacity(1);
    DrawLineCrisp(a, b);
    if (aIndicator >= 0)
        DrawIndicator(aIndicator, indicator.toPoint());
    if (aMarker >= 0) {
        // Start angles clockwise from +x: left 90 - slant, right 270 - slant,
        // top 180, bottom 0.
        static constexpr int kStart[] = {90, 270, 180, 0};
        const double start = kStart[aMarker] - (aMarker < 2 ? aSlant : 0);
        fCanvas->save();
        fCanvas->setOpacity(0.5);
        fCanvas->setPen(Qt::NoPen);
        fCanvas->setBrush(AlphaToQColor(aColor));
        const QRectF disc(a.x() - DPIValue6, a.y() - DPIValue6, 2 * DPIValue6, 2 * DPIValue6);
        // drawPie counts sixteenths of a degree anticlockwise, so the clockwise angles are
        // negated. Marker 0 without slant starts at 90, straight down, and sweeps through the left
        // to straight up: a left half disc. Taking off the slant keeps its flat edge along a
        // tilted line.
        fCanvas->drawPie(disc, int(-start * 16), -180 * 16);
        fCanvas->restore();
    }
}

// Draws the lines first and the captions after them, since captions are gathered over all lines so
// that equal heights share one text. The glyph's own reference values need a font and an active
// layer besides the project and fActiveMetrics.
void TGlyphEditPainterBase::DrawMetricsLines()
{
    if (!fVeltraneProject || !fActiveMetrics)
        return;
    const TMetricsSettings &settings = fVeltraneProject->Metrics();
    if (!settings.Visible())
        return;
    const TAlphaColor color = ColorToARGB(settings.LineColor()) | 0xFF000000u;
    SetStroke(TGuideLineStyle(settings.LineStyle()), color);
    const bool locked = settings.Locked();
    auto y = [&](int aUnits) { return UnitsToCanvas(0, aUnits).y(); };
    auto x = [&](int aUnits) { return UnitsToCanvas(aUnits, 0).x(); };
    auto on = [&](TMetricReferenceLine aLine) { return settings.HasLine(aLine); };
    const TVariationMetrics &m = *fActiveMetrics;
    TGlyphMetrics glyph;
    const bool hasGlyph = fActiveLayer && Font();
    if (hasGlyph)
        glyph = Font()->GetMetricsByGlyphName(*fActiveLayer);
    // Reads fActiveLayer, so it may be called only inside the block that tests it. 18 marks a
    // bearing whose target is not etValue, 17 a locked one, and -1 draws none; 18 wins when both
    // apply.
    auto indicator = [&](TExpressionDestination aMetric) {
        if (fActiveLayer->Metrics().Target(aMetric) != etValue)
            return 18;
        return locked ? 17 : -1;
    };

    if (on(mrlBaseLine))
        DrawMetricLine(true, y(0), color, -1, 0, -1);
    if (on(mrlYAxis))
        DrawMetricLine(false, x(0), color, -1, 0, -1);
    if (hasGlyph && on(mrlBaseLine) && glyph.fMetricsOrigin.Contains(moSuffixBase))
        DrawMetricLine(true, y(glyph.BaseR), color, -1, 0, -1);
    if (fActiveLayer) {
        const TOutlineMetrics &om = fActiveLayer->Metrics();
        if (on(mrlLeftSideBearing) && fGlyphMode != GM_MoveBearingLeftStarted)
            DrawMetricLine(false, x(om.PosLSB() + m.CaretOffset()), color, 0, fItalicAngle, indicator(edLSB));
        if (on(mrlRightSideBearing) && fGlyphMode != GM_MoveBearingRightStarted)
            DrawMetricLine(false, x(om.PosRSB() + m.CaretOffset()), color, 1, fItalicAngle, indicator(edRSB));
        const bool vertical = Font() && Font()->IncludesVertical();
        if (vertical && on(mrlTopSideBearing) && fGlyphMode != GM_MoveBearingTopStarted)
            DrawMetricLine(true, y(om.PosTSB()), color, 2, 0, indicator(edTSB));
        if (vertical && on(mrlBottomSideBearing) && fGlyphMode != GM_MoveBearingBottomStarted)
            DrawMetricLine(true, y(om.PosBSB()), color, 3, 0, indicator(edBSB));
    }
    if (hasGlyph && on(mrlCapHeight) && glyph.fMetricsOrigin.Contains(moSuffixCap))
        DrawMetricLine(true, y(glyph.CapHeightR), color, -1, 0, -1);
    if (hasGlyph && on(mrlXHeight) && glyph.fMetricsOrigin.Contains(moSuffixX))
        DrawMetricLine(true, y(glyph.xHeightR), color, -1, 0, -1);
    if (on(mrlCapHeight))
        DrawMetricLine(true, y(m.CapHeight()), color, -1, 0, -1);
    if (on(mrlXHeight))
        DrawMetricLine(true, y(m.xHeight()), color, -1, 0, -1);
    const std::pair<TMetricReferenceLine, int> fontLines[] = {{mrlWinAscent, m.WinAscent()},
                                                              {mrlWinDescent, m.WinDescent()},
                                                              {mrlTypoAscender, m.TypoAscender()},
                                                              {mrlTypoDescender, m.TypoDescender()}};
    for (const auto &[line, value] : fontLines)
        if (on(line))
            DrawMetricLine(true, y(value), color, -1, 0, -1);

    // Captions.
    TLineCaptions captions;
    auto add = [&](int aUnits, const QString &aCaption) { captions.Add(aUnits, y(aUnits), aCaption); };
    if (on(mrlWinAscent))
        add(m.WinAscent(), QStringLiteral("WinAscent"));
    if (on(mrlWinDescent))
        add(m.WinDescent(), QStringLiteral("WinDescent"));
    if (on(mrlTypoAscender))
        add(m.TypoAscender(), QStringLiteral("TypoAscender"));
    if (on(mrlTypoDescender))
        add(m.TypoDescender(), QStringLiteral("TypoDescender"));
    // A glyph's own reference line (with its suffix), and the font's line
    // only where it differs.
    auto glyphCaption = [&](TMetricReferenceLine aLine, TMetricsOrigin aOrigin, int aGlyphValue, int aFontValue,
                            const QString &aCaption) {
        if (!on(aLine))
            return;
        // With a glyph value of 650, the suffix "sc" and a font value of 700 this adds
        // "CapHeight.sc" at 650 and "CapHeight" at 700. If both values are 700, only the suffixed
        // caption is added.
        if (hasGlyph && glyph.fMetricsOrigin.Contains(aOrigin)) {
            add(aGlyphValue, glyph.Suffix.isEmpty() ? aCaption : aCaption + QLatin1Char('.') + glyph.Suffix);
            if (aFontValue != aGlyphValue)
                add(aFontValue, aCaption);
        } else {
            add(aFontValue, aCaption);
        }
    };
    glyphCaption(mrlCapHeight, moSuffixCap, glyph.CapHeightR, m.CapHeight(), QStringLiteral("CapHeight"));
    glyphCaption(mrlXHeight, moSuffixX, glyph.xHeightR, m.xHeight(), QStringLiteral("x-Height"));
    glyphCaption(mrlBaseLine, moSuffixBase, glyph.BaseR, 0, QStringLiteral("Baseline"));
    captions.SortM();
    const QList<int> textY = CaptionTextPositions(captions, DPIValue8);
    fCanvas->setPen(AlphaToQColor(0xFF696969));
    fCanvas->setOpacity(1);
    for (int i = 0; i < captions.Count(); ++i) {
        const QString text = QStringLiteral("%1 %2").arg(captions[i].vCaption).arg(captions[i].vYOrg);
        // The box is 400 high and centred on textY, so AlignVCenter puts the middle of the text
        // there: a textY of 92 gives a top of -108.
        fCanvas->drawText(QRect(DPIValue4, textY[i] - 200, 800 - DPIValue4, 400),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        fReport.Captions << TGlyphPaintCaption{text, captions[i].vYCanvas, textY[i]};
    }
}

// --- Stage B ------------------------------------------------------------------------------

void TGlyphEditPainterBase::UpdateSmartText(bool aCompensate)
{
    // Rebuilds the run on each call: it shapes the text, applies features segment by segment,
    // positions the glyphs and finds the caret. Without a font or text fGlyphRun stays null, which
    // DrawTextLine checks.
    fOutdatedGlyphRun = false;
    fGlyphRun.reset();
    TFontContainer *font = Font();
    if (!font || !fSmartText)
        return;
    fGlyphRun = std::make_unique<TGlyphRun>(font, false);
    try {
        fGlyphRun->AddSmartText(*fSmartText, fLayer);
        fGlyphRun->Prepare(2000);
        TOpenTypeFeatureTagRecList tags;
        for (int i = 0; i < fGlyphRun->Count(); ++i) {
            TScriptSegment &segment = *(*fGlyphRun)[i];
            if (fScriptLanguageInfo.IsValid())
                ApplyToRunSL(font->GetFeatureSet(), fScriptLanguageInfo.Script, fScriptLanguageInfo.Language,
                             LayoutMode, fAlternateIndex, tags, segment);
            else
                ApplyToRun(font->GetFeatureSet(), segment, tags, LayoutMode, fAlternateIndex);
        }
    } catch (const Exception &) {
        // A failed shaping leaves the line empty; the rest of the canvas is painted.
        fGlyphRun = std::make_unique<TGlyphRun>(font, false);
    }
    const double scale = fScaleFactor / GetScale();
    const TCoordinatePoint start{fOrigin.x() - fCurrentOffsetUnits.X * scale,
                                 fOrigin.y() - fCurrentOffsetUnits.Y * scale};
    TRunLayoutMetrics metrics;
    if (fActiveMetrics) {
        // WinDescent counts as negative below the baseline, so it is negated for clipping and
        // subtracted for the line height: 900 and -200 give 1100.
        metrics.ClippingAscent = fActiveMetrics->WinAscent();
        metrics.ClippingDescent = -fActiveMetrics->WinDescent();
        metrics.LineHeight = fActiveMetrics->WinAscent() - fActiveMetrics->WinDescent();
    }
    const TDoubleRect rect{double(fRect.left()), double(fRect.top()), double(fRect.right() + 1),
                           double(fRect.bottom() + 1)};
    fGlyphRun->CalcPositions(rect, start, fOutlineDrawOptions.GlyphDrawMode, false, false, metrics, wmHorizontalTB,
                             false, false, fScaleFactor);
    TGlyphPositioning *current = fGlyphRun->GetCurrent();
    // Shifts the whole run so that the current glyph lands on fOrigin, where DoPaint draws the
    // active layer, with its neighbours in line around it. If it was laid out at 340 and the
    // origin is at 50, the run moves by -290. The text tool skips this, so its text stays where it
    // was laid out.
    if (aCompensate && fGlyphMode != GM_TextToolStarted && current)
        fGlyphRun->Scroll(fOrigin.x() - current->fLeft, fOrigin.y() - current->fBase);

    // The caret walks the positioned glyphs up to the current one.
    const double caretOffset = fActiveMetrics ? std::lrint(fActiveMetrics->CaretOffset() * fScaleFactor) : 0;
    const QPointF lineStart(start.X, start.Y);
    fCursorPos = QPointF(lineStart.x() + caretOffset, lineStart.y());
    for (int s = 0; s < fGlyphRun->Count(); ++s) {
        const TScriptSegment &segment = *(*fGlyphRun)[s];
        // The caret goes after a passed glyph, at its right edge in left-to-right text and its
        // left edge in right-to-left text; before the current glyph it is the opposite edge. A
        // line break sends it to the line's start, one line height down. With no current glyph it
        // ends after the last one.
        const bool rtl = segment.RightToLeftScript();
        for (int g = 0; g < segment.Count(); ++g) {
            const TGlyphPositioning *p = segment[g];
            if (p == current) {
                fCursorPos = QPointF(rtl ? p->fRight : p->fLeft, std::lrint(p->fBase));
                return;
            }
            if (p->IsNewLine())
                fCursorPos = QPointF(lineStart.x(), std::lrint(p->fBase) + p->fLineHeight);
            else
                fCursorPos = QPointF(rtl ? p->fLeft : p->fRight, std::lrint(p->fBase));
        }
    }
}

// The selection may run either way, so low is the smaller of its start and the current position.
// Three characters selected back from 7 to 4 give low 4, and indexes 4, 5 and 6 count as selected.
bool TGlyphEditPainterBase::TextSelected(const TGlyphPositioning *aGlyph) const
{
    if (!fSmartText || !aGlyph->SmartChar() || !fSmartText->HasSelection())
        return false;
    const int index = fSmartText->IndexOf(aGlyph->SmartChar());
    const int low = std::min(fSmartText->SelStart(), fSmartText->Current());
    return index >= low && index < low + fSmartText->SelCount();
}

void TGlyphEditPainterBase::DrawTextLine()
{
    if (!fGlyphRun)
        return;
    const bool textTool = fGlyphMode == GM_TextToolStarted;
    TOutlineDrawOptions options = fOutlineDrawOptions;
    if (ColorMode())
        options.GlyphDrawMode = gdmColorIfAvailable;
    // With GlyphFillApplyAll the neighbours get an outline and the fill alpha from the settings;
    // otherwise they are solid shapes without a line.
    if (GlyphFillApplyAll) {
        options.DrawLine = true;
        options.FillColor = SetAlpha(fColorText, GlyphFillAlpha);
        options.FillOutline = FilledOutline;
    } else {
        options.FillOutline = true;
        options.FillColor = fColorText;
        options.DrawLine = false;
    }
    const TGlyphPositioning *current = fGlyphRun->GetCurrent();
    for (int s = 0; s < fGlyphRun->Count(); ++s) {
        const TScriptSegment &segment = *(*fGlyphRun)[s];
        for (int g = 0; g < segment.Count(); ++g) {
            TGlyphPositioning *p = segment[g];
            const bool selected = TextSelected(p);
            if (p->IsNewLine())
                continue;
            // Filled before the glyph, so that the highlight lies behind it.
            if (selected) {
                const TDoubleRect r = p->SelectedRect();
                fCanvas->fillRect(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), AlphaToQColor(ColorSelectFill));
            }
            // DoPaint draws the active layer in this place, so drawing the glyph here too would
            // double a translucent fill. The text tool draws no active layer, so there it is
            // included.
            if (p == current && !textTool)
                continue;
            TGlyphLayerNew *layer = p->DrawLayer();
            if (!layer)
                continue;
            const QPoint origin(roundEven(p->fLeft), roundEven(p->fBase));
            if (textTool) {
                options.FillColor = selected ? fColorTextSelected : fColorText;
                if (layer->Outline()->Elements().Count() == 0 && p->Glyph()) {
                    DrawPlaceholder(*p->Glyph(), origin, 0xFFFF6600);
                    continue;
                }
            }
            DrawLayer(*layer, options, origin);
        }
    }
}

// --- Stage C ------------------------------------------------------------------------------

bool TGlyphEditPainterBase::ShowsPlaceholder(TBaseGlyphLayer &aLayer) const
{
    // A placeholder is for an empty glyph, outside the modes in which a new shape is drawn. A
    // glyph with colour data is left to DrawLayer unless the draw mode is monochrome. That mode
    // comes from fOutlineDrawOptions, so InitDrawOptions must have run.
    switch (fGlyphMode) {
    case GM_UserDefinedContour:
    case GM_UserDefinedContourDragging:
    case GM_NewObjectStart:
    case GM_NewObjectStarted:
        return false;
    default:
        if (FreeDrawGlyphMode(fGlyphMode))
            return false;
        break;
    }
    TGlyphContainer *glyph = dynamic_cast<TGlyphContainer *>(aLayer.OwnerGlyph());
    if (!glyph || aLayer.Outline()->Elements().Count() > 0)
        return false;
    if (fOutlineDrawOptions.GlyphDrawMode != gdmMonochrome && glyph->HasColor())
        return false;
    return PlaceholderCodePoint(*glyph) >= 0;
}

qint32 TGlyphEditPainterBase::PlaceholderCodePoint(TGlyphContainer &aGlyph)
{
    // A negative code means the glyph has none, and then fFallbackCodePoint gets its turn. Both
    // callers take -1 as nothing to show: 0x41 passes, while the space 0x20 is turned down.
    qint32 code = aGlyph.GetPreferredCodePoint();
    if (code < 0)
        code = aGlyph.fFallbackCodePoint;
    // A visible character only: no blank, control or format character, and a
    // Unicode scalar value.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    const QChar::Category category = QChar::category(char32_t(code));
    if (QChar::isSpace(char32_t(code)) || category == QChar::Other_Control || category == QChar::Other_Format)
        return -1;
    return code;
}

void TGlyphEditPainterBase::DrawPlaceholder(TGlyphContainer &aGlyph, const QPoint &aOrigin, TAlphaColor aColor)
{
    const qint32 code = PlaceholderCodePoint(aGlyph);
    TFontContainer *font = Font();
    if (code < 0 || !font || !fActiveLayer)
        return;
    // The character is sized like the font: 1000 units per em at a zoom of 0.5 give 500 pixels. It
    // is centred on half the advance, so 600 units from an origin at 100 give 100 + 150 = 250. The
    // box is 4 em wide to leave room on both sides and starts 1.08 em above the baseline.
    const double em = font->UnitsPerEm() * fScaleFactor;
    QFont canvasFont = fCanvas->font();
    const QFont saved = canvasFont;
    canvasFont.setPixelSize(std::max(1, int(std::lrint(em))));
    fCanvas->setFont(canvasFont);
    fCanvas->setPen(AlphaToQColor(aColor));
    fCanvas->setOpacity(1);
    const double advance = aGlyph.Layers().DefaultMaster()
                               ? aGlyph.Layers().DefaultMaster()->Metrics().AdvanceWidth()
                               : font->UnitsPerEm() / 2.0;
    const double centreX = aOrigin.x() + advance / 2 * fScaleFactor;
    const double top = aOrigin.y() - 1.08 * em;
    fCanvas->drawText(QRectF(centreX - 2 * em, top, 4 * em, 2 * em), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                      QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1));
    fCanvas->setFont(saved);
    fReport.PlaceholderColor = aColor;
}

void TGlyphEditPainterBase::DrawLayerOrPlaceholder(TBaseGlyphLayer &aLayer)
{
    if (ShowsPlaceholder(aLayer)) {
        // ShowsPlaceholder has already found the owner to be a TGlyphContainer, so the cast cannot
        // give null here.
        DrawPlaceholder(*dynamic_cast<TGlyphContainer *>(aLayer.OwnerGlyph()), fOrigin.toPoint(), 0xFFD8D8D8);
        return;
    }
    DrawLayer(aLayer, fOutlineDrawOptions, fOrigin.toPoint());
}

// --- The caret ------------------------------------------------------------------------------

void TGlyphEditPainterBase::DrawCaret()
{
    if (fGlyphMode != GM_TextToolStarted || fCaretHide || !fActiveMetrics)
        return;
    QPen pen(AlphaToQColor(fColorText));
    // The width follows the zoom but never drops below DPIValueS1: at 96 PPI a zoom of 0.1 rounds
    // 0.4 to 0, so it stays 1, while a zoom of 2 gives 8.
    pen.setWidthF(std::max<double>(DPIValueS1, std::lrint(DPIValue4 * fScaleFactor)));
    pen.setCapStyle(Qt::FlatCap);
    fCanvas->setPen(pen);
    const double a = (90 - fItalicAngle) * M_PI / 180;
    const double shift = std::lrint(fActiveMetrics->CaretOffset() * fScaleFactor);
    const QPointF c(std::lrint(fCursorPos.x()) + shift, std::lrint(fCursorPos.y()));
    // The caret spans WinAscent to WinDescent: values of 900 and -200 at a zoom of 0.5 reach 450
    // pixels above the baseline and 100 below it.
    const double top = fCursorPos.y() - std::lrint(fActiveMetrics->WinAscent() * fScaleFactor);
    const double bottom = fCursorPos.y() - std::lrint(fActiveMetrics->WinDescent() * fScaleFactor);
    // Along (cos a, -sin a) upwards on the canvas: y falls, x moves by cot a.
    const double dxPerY = std::abs(std::sin(a)) < 1e-9 ? 0 : std::cos(a) / std::sin(a);
    fCanvas->drawLine(QPointF(c.x() + (c.y() - top) * dxPerY, top), QPointF(c.x() - (bottom - c.y()) * dxPerY, bottom));
}

// --- TGlyphEditPainter -------------------------------------------------------------------------

TGlyphEditPainter::TGlyphEditPainter(IGlyphPaintBox &aPaintBox) : fPaintBox(aPaintBox)
{
    const QSize size = aPaintBox.PaintBoxSize();
    // Kept at least 1 by 1, because a QImage with an empty size would be null.
    fBitmapVCL = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
}

TGlyphEditPainter::~TGlyphEditPainter() = default;

void TGlyphEditPainter::Paint()
{
    const QSize size = fPaintBox.PaintBoxSize();
    // A zoom of 0 would divide by zero in CanvasToUnits, and an empty size has nothing to paint.
    // The report and bitmap of the last pass stay as they were.
    if (fScaleFactor <= 0 || size.width() <= 0 || size.height() <= 0)
        return;
    const shell::TAppSettings *settings = shell::AppSettings();
    const bool forceLight = settings && settings->ForceLightGlyphBackground;
    const TStyleColors style = styleColors();
    // These must be set before Prepare, which derives fColorText from ColorOutlineFill and
    // fColorTextSelected from ColorHighlightText. The fixed set goes with the white background,
    // whatever the application palette is.
    if (forceLight) {
        ColorSelectFill = 0xFF4C63B1;
        ColorHighlightText = 0xFFFFFFFF;
        ColorGrayText = 0xFF808080;
        ColorOutlineFill = 0xFF000000;
    } else {
        ColorSelectFill = style.Highlight;
        ColorHighlightText = style.HighlightText;
        ColorGrayText = style.GrayText;
        ColorOutlineFill = style.WindowText;
    }
    const int ppi = fPaintBox.PaintBoxPPI();
    if (fBitmapVCL.size() != size)
        fBitmapVCL = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const TFontContainer *font = Font();
    // In colour mode a valid palette supplies the background, even when the light one is forced.
    if (ColorMode() && font && font->Palettes().ValidIndex(font->ColorPaletteIndex()))
        fBackgroundColor = font->Palettes()[size_t(font->ColorPaletteIndex())].fBackgroundColor;
    else
        fBackgroundColor = forceLight ? 0xFFFFFFFF : style.Grid;

    fReport.Clear();
    fReport.BackgroundColor = fBackgroundColor;
    // Without the program's pool (a tool or a test) a pool of our own serves.
    TBitmapPool ownPool;
    // ownPool is declared first so that it outlives pooled, whose bitmap may come from it.
    TPooledBitmap pooled(GlobalBitmapPool() ? *GlobalBitmapPool() : ownPool, size.width(), size.height());
    QImage &image = pooled.Bitmap();
    {
        QPainter painter(&image);
        fCanvas = &painter;
        try {
            Prepare(size.width(), size.height(), ppi);
            DoPaint(image);
        } catch (...) {
            // painter ends with this block, so both pointers are cleared on the way out, also when
            // a stage throws; left set, they would dangle until the next Paint. The exception
            // still reaches the caller.
            fCanvas = nullptr;
            fImage = nullptr;
            throw;
        }
        fCanvas = nullptr;
        fImage = nullptr;
    }
    // Stands after the painter's block, so painting has ended before the pixels are read. A pass
    // that throws never gets here, so fBitmapVCL receives finished pictures only.
    DrawItDirect::CopyBitmapPixels(image, fBitmapVCL);
    fReport.Painted = true;
}

} // namespace vt
