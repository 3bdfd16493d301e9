// The glyph edit controller's status-bar texts, the measuring texts and the
// preparation of the painter before every paint.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/ColorGlyphs.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QScopeGuard>

#include <cmath>

namespace vt {

namespace {

// Turns the radians held in the skew and rotation records into the degrees shown to the user: an
// angle of 0.5 prints as 28.65.
constexpr double kDegrees = 57.29577951308232;

// Builds the text for a single selected contour, for example "Quadratic contour [2] with 12 nodes
// and clockwise direction selected". The number in brackets is the element's index in the outline,
// not its place in the selection.
QString contourDescription(const TContour &aContour, int aElementIndex)
{
    QString kind;
    if (aContour.BezierCurve() == bcQuadraticTTF)
        kind = QStringLiteral("Quadratic");
    else if (aContour.BezierCurve() == bcCubicCFF)
        kind = QStringLiteral("Cubic");
    kind += aContour.Closed() ? QStringLiteral(" contour") : QStringLiteral(" open contour");
    // Stays as the answer for every direction other than the two handled below, so the text never
    // lacks a direction.
    QString direction = QStringLiteral("unknown");
    switch (aContour.ContourDirection()) {
    case cdClockwise:
        direction = QStringLiteral("clockwise");
        break;
    case cdCounterClockwise:
        direction = QStringLiteral("counter clockwise");
        break;
    default:
        break;
    }
    return Format(QStringLiteral("%s [%d] with %d nodes and %s direction selected"),
                  {kind, aElementIndex, aContour.Count(), direction});
}

} // namespace

// Describes the glyph and its selection for the idle status bar. The text falls back in steps:
// empty without a valid glyph, the bare name without an active layer, otherwise the name, an arrow
// and the first description that fits. Colour mode is tested first, then point mode, and only then
// the counts of selected components and contours.
QString TControllerGlyph::StatusGlyphInfo()
{
    if (!ValidGlyph())
        return QString();
    const QString name = fGlyphContainer->Name();
    TBaseGlyphLayer *layer = ActiveLayer();
    if (!layer)
        return name;
    const QString head = name + QStringLiteral(" -->      ");
    // A std::exception thrown while the selection is read costs only the description: the handler
    // returns the name and arrow, and the status bar keeps working.
    try {
        const TOutlineSelectionInfo info = layer->GetSelectionInfo();
        TGlyphLayerSelection &selection = layer->Selection();
        const TOutlineBase &outline = *layer->Outline();
        if (InColorEditMode()) {
            const TElementSelection &colors = selection.ColorGlyphSelection();
            QString text;
            // Nothing selected gives the total number of colour glyphs, one gives its index, and
            // several give their count.
            if (colors.Count() == 0)
                text = Format(QStringLiteral("%d glyphs"), {fGlyphContainer->ColorGlyphs().Count()});
            else if (colors.Count() == 1)
                text = Format(QStringLiteral("Glyph [%d] selected"), {colors.Items(0)});
            else
                text = Format(QStringLiteral("%d glyphs selected"), {colors.Count()});
            if (colors.Count() > 0) {
                const TDoubleRect box = ColorGlyphSelectionBoundingBoxUnits();
                // Appends the left and top of the selection's box, rounded to whole units because
                // %d takes an int. In the default rounding mode nearbyint sends halves to the even
                // neighbour, so 10.5 shows as 10 and 11.5 as 12.
                text += Format(QStringLiteral(" (%d, %d)"), {int(std::nearbyint(box.Left)), int(std::nearbyint(box.Top))});
            }
            return head + text;
        }
        if (SelectionMode() == smPoint)
            return head + (info.NumberOfPoints > 0 ? layer->GetStatusGlyphInfoPoints() : outline.GetStatusGlyphInfoBasic());
        const TElementSelection &elements = selection.ElementSelection();
        // From here on the two counts decide the text. Contours alone, both kinds together and
        // components alone are separate cases, and only a selection of exactly one element is
        // described in detail.
        if (info.NumberOfComponents == 0) {
            if (info.NumberOfConctours == 0)
                return head + outline.GetStatusGlyphInfoBasic();
            if (info.NumberOfConctours > 1)
                return head + Format(QStringLiteral("%d contours selected"), {info.NumberOfConctours});
            // The count says one contour is selected, but not which index it has. The loop takes
            // the first selected element that is a path; if none is, the bare head is returned.
            for (int i = 0; i < elements.Count(); ++i)
                if (const TOutlinePath *path = outline.Elements()[elements.Items(i)]->AsPath())
                    return head + contourDescription(path->Contour(), elements.Items(i));
            return head;
        }
        if (info.NumberOfConctours > 0)
            return head + Format(QStringLiteral("%d components and %d contours selected"),
                                 {info.NumberOfComponents, info.NumberOfConctours});
        if (info.NumberOfComponents > 1)
            return head + Format(QStringLiteral("%d components selected"), {info.NumberOfComponents});
        // Same search as for a single contour, now for the first selected element that is a
        // component.
        for (int i = 0; i < elements.Count(); ++i)
            if (const TOutlineComponent *component = outline.Elements()[elements.Items(i)]->AsComponent())
                return head + Format(QStringLiteral("Selected component [%d] --> %s"),
                                     {elements.Items(i), component->Component().Info()});
        return head;
    } catch (const std::exception &) {
        return head;
    }
}

// Fills two status texts. aHint is the cursor position and is set on every call, even when the
// result is false. aHintInfo describes the running drag, or the selection when no case below
// matches the mode. False means aHintInfo holds nothing to show; true does not promise a text,
// since StatusGlyphInfo() may return an empty one.
bool TControllerGlyph::GetStatus(QString &aHint, QString &aHintInfo)
{
    aHint = Format(QStringLiteral("(%.0f,%.0f)"), {CursorPositionInUnits.X, CursorPositionInUnits.Y});
    aHintInfo.clear();
    // These two modes report elsewhere: measuring through PrepareMeasureTexts(), and turning a
    // guideline through the ShowStatus() call in ToolMouseMove().
    if (!ValidGlyph() || fGlyphMode == GM_MeasureStarted || fGlyphMode == GM_MoveGuidelineDiagonalAngleStarted)
        return false;
    try {
        switch (fGlyphMode) {
        case GM_ContourWorkingPointStarted:
            if (ContourSelectionMode() == csmResize) {
                // The scales are factors, so 1.25 is shown as 125.00%. The doubled percent sign in
                // the format prints a single one.
                aHintInfo = Format(QStringLiteral("Resizing: H:%.2f%% V:%.2f%%"),
                                   {fResizeRecord.ScaleX * 100, fResizeRecord.ScaleY * 100});
            } else if (ContourSelectionMode() == csmRotateAndSkew) {
                // The handle being dragged tells skewing from rotating: top and bottom skew
                // horizontally, left and right vertically, and any other handle rotates.
                if (fActiveWorkingPoint == wpTop || fActiveWorkingPoint == wpBottom)
                    aHintInfo = Format(QStringLiteral("Horizontal skew: %.2f degrees"), {fSkewRecord.AngleX * kDegrees});
                else if (fActiveWorkingPoint == wpRight || fActiveWorkingPoint == wpLeft)
                    aHintInfo = Format(QStringLiteral("Vertical skew: %.2f degrees"), {fSkewRecord.AngleY * kDegrees});
                else
                    aHintInfo = Format(QStringLiteral("Rotating: %.2f degrees"), {fRotateRecord.TheAngle * kDegrees});
            } else {
                return false;
            }
            return true;
        case GM_MoveBearingLeftStarted:
        case GM_MoveBearingRightStarted:
        case GM_MoveBearingTopStarted:
        case GM_MoveBearingBottomStarted:
        case GM_MovePointsStarted:
        case GM_MoveElementsStarted:
        case GM_MoveGuidelineDiagonalStarted:
        case GM_MoveGuidelineHorizontalStarted:
        case GM_MoveGuidelineVerticalStarted:
        case GM_MoveAnchorStarted: {
            // The press is stored in canvas pixels and has to be converted before subtracting. A
            // press at (100,200) with the cursor now at (130,180) reads "Move (30,-20)".
            const TCoordinatePoint press = CanvasToUnitsCP(MouseMoveData.fPointFirst);
            aHintInfo = Format(QStringLiteral("Move (%.0f,%.0f)"),
                               {CursorPositionInUnits.X - press.X, CursorPositionInUnits.Y - press.Y});
            return true;
        }
        case GM_KnifeStarted: {
            // Uses the drag's own end points rather than the cursor, because the snap passes work
            // on the drag and the knife cuts between these points.
            const TCoordinatePoint &start = fDragData->PointStartUnits();
            const TCoordinatePoint &end = fDragData->PointEndUnits();
            aHintInfo = Format(QStringLiteral("(%.0f,%.0f) - (%.0f,%.0f) length %1.3f angle %1.3f degrees"),
                               {start.X, start.Y, end.X, end.Y, fDragData->LenghtUnits(), fDragData->AngleDegrees()});
            return true;
        }
        default:
            aHintInfo = StatusGlyphInfo();
            return true;
        }
    } catch (const std::exception &) {
        return false;
    }
}

// Outside a running measurement all four texts become dashes, which also wipes the values of the
// previous one. During a measurement they are read from fDragData, so the best end point must be
// calculated before this is called.
void TControllerGlyph::PrepareMeasureTexts()
{
    const QString none = QStringLiteral("-");
    if (fGlyphMode != GM_MeasureStarted) {
        fControllerGlyphActions.SetMeasureTexts(none, none, none, none);
        return;
    }
    const TDragData &drag = *fDragData;
    fControllerGlyphActions.SetMeasureTexts(
        Format(QStringLiteral("(%.0f, %.0f)"), {drag.PointStartUnits().X, drag.PointStartUnits().Y}),
        Format(QStringLiteral("(%.0f, %.0f)"), {drag.WidthUnits(), drag.HeightUnits()}),
        Format(QStringLiteral("%1.2f"), {drag.LenghtUnits()}), Format(QStringLiteral("%1.2f"), {drag.AngleDegrees()}));
}


// The pointer is only lent: the controller owns the layer, and the next PaintTheGlyph() destroys
// it. Null when the last paint had no preview.
const TBaseGlyphLayer *TControllerGlyph::TemporaryLayer() const
{
    return fPreviewLayer.get();
}

// Runs for every paint. It drops the old preview, lets the current mode settle the drag's end
// point or build a preview, tells the rulers and status bar, hands the state to the painter and
// then paints. Mouse handlers therefore only need to record the event and ask for a repaint.
void TControllerGlyph::PaintTheGlyph()
{
    // The painter is handed the new one, or none, below.
    fPreviewLayer.reset();
    if (fAvailable)
        UpdateActiveLayer();
    // This object and the two below are owned here, while the painter gets raw pointers. The scope
    // guard is declared after them, so it runs first and clears those pointers before the objects
    // are destroyed.
    std::unique_ptr<TContour> newObject;
    // The rubber band as a contour, and the selection it or the lasso would leave.
    std::unique_ptr<TContour> band;
    std::unique_ptr<TSelectionPreview> selectionPreview;
    if (ValidGlyph()) {
        TGlyphSnapPasses passes = SnapPassesFor();
        switch (fGlyphMode) {
        case GM_None:
            // An idle editor discards the drag on every paint, so nothing of a finished drag
            // reaches the next one.
            fDragData->ResetAll();
            break;
        case GM_RectangleSelectionStarted:
            band = std::make_unique<TContour>(bcQuadraticTTF);
            BandPath(*band);
            selectionPreview = PreviewLasso(*band);
            break;
        case GM_FreehandStarted:
            // The contour is dereferenced unchecked. That holds because ToolMouseDown() creates it
            // before it enters this mode.
            selectionPreview = PreviewLasso(*fFreehandContour);
            break;
        case GM_MoveBearingLeftStarted:
        case GM_MoveBearingRightStarted:
        case GM_MoveGuidelineDiagonalStarted:
            fDragData->CalculateBestEndPoint(passes.OneDirection());
            break;
        case GM_GuidelineHorizontalStarted:
        case GM_MoveGuidelineHorizontalStarted:
        case GM_GuidelineVerticalStarted:
        case GM_MoveGuidelineVerticalStarted:
            passes.RunGuidelineDrag(fDragData->PointEndUnits());
            break;
        case GM_MeasureStart:
        case GM_MeasureStarted:
            // The order matters: both snap passes run first, then the best end point is
            // calculated, and the texts come last because they print the result.
            passes.SnapToGuidelines();
            passes.SnapToOutlinePoints();
            fDragData->CalculateBestEndPoint(passes.OneDirection());
            PrepareMeasureTexts();
            break;
        case GM_KnifeStarted:
            passes.RunPointDrag();
            break;
        case GM_NewObjectStarted:
            // Only a picture of the rectangle or ellipse; the object itself is added by
            // AddNewObject() on release.
            newObject = NewObjectContour(fDragData->PointStartUnits(), fDragData->PointEndUnits(), fDragData->Shift());
            break;
        case GM_MoveAnchorStarted:
            passes.RunLineDrag();
            break;
        case GM_MovePointsStarted:
        case GM_MoveElementsStarted:
        case GM_OutlineSelectedStarted:
        case GM_PointWorkingPointStarted:
        case GM_ContourWorkingPointStarted:
            PreparePointerPreview();
            break;
        default:
            break;
        }
    }
    // These updates follow the switch so that whatever they read from the drag is already this
    // paint's end point, not the previous one.
    fControllerGlyphActions.UpdateRulers();
    fControllerGlyphActions.UpdateStatus();
    fControllerGlyphActions.UpdateHintingIndicator();
    SyncPainter();
    TGlyphEditPainterBase &p = fGlyphEditPainter;
    p.SetShowAll(fGlyphMode != GM_HandStart && fGlyphMode != GM_HandStarted && CanvasHideMode == hmNone);
    // Handed over again on each paint because ToolMouseDown() may have replaced the contour
    // object, which would leave the painter with a dead pointer.
    p.SetUserDefinedContour(fNewTrueTypeContour.get(), fUserDefinedContourPoint, fUserDefinedContourOpen);
    p.SetContourNewObject(newObject.get());
    p.SetBackgroundVisible(fBackgroundVisible);
    p.SetBackgroundScale(fBackgroundScale);
    p.SetBackgroundPos(TPoint{fBackgroundXPos, fBackgroundYPos});
    p.SetMovingLayer(fPreviewLayer.get());
    // The selection rectangle borrows the slot of the lasso contour for this one paint; the guard
    // below puts the real lasso contour back.
    if (band)
        p.SetFreehandContour(band.get());
    p.SetSelectionPreview(selectionPreview.get());
    // This paint's objects go with it, also when it fails.
    const auto forget = qScopeGuard([&p, this] {
        p.SetContourNewObject(nullptr);
        p.SetFreehandContour(fFreehandContour.get());
        p.SetSelectionPreview(nullptr);
    });
    p.Paint();
    // While the text tool is started the offset keeps the value from before, instead of following
    // the text.
    if (fGlyphMode != GM_TextToolStarted)
        fCurrentOffsetUnits = SmartTextOffset();
}

} // namespace vt
