// The glyph edit controller's commands for menus, tool buttons and panels:
// selection, clipboard, numeric transforms and arrangement, the operations
// handed to the selection helper, opening a component, glyph navigation and
// the zoom commands.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/DocumentClipboard.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/ProjectHolder.h"
#include "document/SmartText.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/ContainerUpdate.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/GlyphContainerLookups.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// The checks that enable pasting and the paste itself must look for the same names, so both use
// these constants.
const QString kSelectionFormat = QStringLiteral("KV Selection");
const QString kContourDataFormat = QStringLiteral("KV Contour Data");
const QString kFileListFormat = QStringLiteral("text/uri-list");
// 80 degrees in radians. ApplySkew2 stays within it because a skew of 90 degrees has no finite
// matrix.
constexpr double kSkewLimit = 1.3962634016;

// The point of a selection box a handle sits on; Top holds the lowest Y.
TCoordinatePoint boxPoint(const TDoubleRect &aBox, TWorkingPoint aPoint)
{
    const double midX = (aBox.Left + aBox.Right) / 2;
    const double midY = (aBox.Top + aBox.Bottom) / 2;
    switch (aPoint) {
    case wpLeftTop: return {aBox.Left, aBox.Top};
    case wpTop: return {midX, aBox.Top};
    case wpRightTop: return {aBox.Right, aBox.Top};
    case wpRight: return {aBox.Right, midY};
    case wpRightBottom: return {aBox.Right, aBox.Bottom};
    case wpBottom: return {midX, aBox.Bottom};
    case wpLeftBottom: return {aBox.Left, aBox.Bottom};
    case wpLeft: return {aBox.Left, midY};
    // Every other value, the centre included, means the middle of the box.
    default: return {midX, midY};
    }
}

} // namespace

bool ClipboardHoldsGlyphs() { return DocumentClipboard().HasFormat(kSelectionFormat); }

bool ClipboardHoldsContours() { return DocumentClipboard().HasFormat(kContourDataFormat); }

QStringList ClipboardFileNames()
{
    QStringList names;
    const QString list = QString::fromUtf8(DocumentClipboard().Data(kFileListFormat));
    // Lines of a URI list end in CR LF: the split removes the LF and trimmed() the CR.
    for (const QString &line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QUrl url(line.trimmed());
        // Web addresses and the list's comment lines are not local files and drop out here, so the
        // result can be empty although the clipboard holds a list.
        if (url.isLocalFile())
            names << url.toLocalFile();
    }
    return names;
}

// --- selection ----------------------------------------------------------------------------

void TControllerGlyph::SelectAll()
{
    if (fGlyphMode == GM_TextToolStarted)
        fSmartText->ChangeCurrent(caSelectAll, false);
    if (!InNormalMode() || !ValidLayer())
        return;
    // Lives to the end of the method, so all selection changes below fall into one container
    // update.
    TContainerUpdate update(fFontManager.FontContainer());
    TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    // The order of the tests matters. Colour editing comes first; then an outline without
    // contours, made of components alone or empty, has its elements selected even in point mode,
    // as it has no points to select.
    if (InColorEditMode())
        selection.SelectAllColorGlyphs();
    else if (ActiveLayer()->Outline()->NumberOfContours() == 0)
        selection.SelectAllElements();
    else if (SelectionMode() == smElement) {
        // A second Select All adds the components.
        if (selection.AllContoursSelected())
            selection.SelectAllElements();
        else
            selection.SelectAllContours();
    } else if (SelectionMode() == smPoint)
        selection.SelectAllPoints();
}

void TControllerGlyph::DeselectSelection()
{
    if (fGlyphMode == GM_TextToolStarted)
        fSmartText->ChangeCurrent(caSelectNone, false);
    if (!InNormalMode() || !ValidLayer())
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    // Follows the branches of SelectAll, so whatever that selected in a given mode is cleared
    // here.
    if (InColorEditMode())
        selection.ClearColorGlyphSelection();
    else if (ActiveLayer()->Outline()->NumberOfContours() == 0 || SelectionMode() == smElement)
        selection.ClearElementSelection();
    else if (SelectionMode() == smPoint)
        selection.ClearPointSelection();
}

void TControllerGlyph::InvertSelection()
{
    if (!InNormalMode() || !ValidLayer())
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    // Inverting in element mode takes contours and components together, without the two steps of
    // SelectAll.
    if (InColorEditMode())
        selection.InvertAllColorGlyphs();
    else if (SelectionMode() == smElement)
        selection.InvertAllElements();
    else if (SelectionMode() == smPoint)
        selection.InvertAllPoints();
}

void TControllerGlyph::DeleteSelection()
{
    if (!ValidGlyph() || !ValidLayer())
        return;
    TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    // Selected anchors take precedence: while there are any, nothing else is deleted, and a second
    // call is needed for the points or elements.
    if (!selection.AnchorSelection().IsEmpty()) {
        TBaseLayer *base = fBaseLayerInstance->Layer();
        // Anchors are deleted for a font master; with another kind of base layer this branch does
        // nothing.
        if (auto *master = dynamic_cast<TFontMaster *>(base))
            fFontManager.DeleteAnchors(*fGlyphContainer, master);
    } else if (InColorEditMode()) {
        fFontManager.DeleteSelectedColorGlyphs(GlyphIndex());
    } else if (SelectionMode() == smElement) {
        fSelection.DeleteSelectedElements();
    } else if (SelectionMode() == smPoint) {
        fSelection.DeleteSelectedPoints(false);
    }
}

bool TControllerGlyph::CanDelete() const
{
    if (!ValidGlyph() || !ValidLayer())
        return false;
    TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    const TBaseLayer *base = fBaseLayerInstance->Layer();
    // Anchors are judged by the base layer, as in DeleteSelection, and so before the test of the
    // active layer that applies to all other deletions.
    if (!selection.AnchorSelection().IsEmpty() && base && base->IsMaster())
        return true;
    if (!fActiveLayerIsMaster)
        return false;
    if (InColorEditMode())
        return NumberOfSelectedColorGlyphs() > 0;
    // Either count is enough, whatever the selection mode.
    return NumberOfSelectedPoints() > 0 || NumberOfSelectedElements() > 0;
}

void TControllerGlyph::SelectAndCenterContour(int aIndex)
{
    // Checked before anything is touched, so a bad index leaves mode, selection and zoom as they
    // were.
    if (!ValidLayer() || !ActiveLayer()->Outline()->Elements().ValidIndex(aIndex))
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    SetSelectionMode(smElement);
    // Cleared first, so the zoom below measures this one element and nothing selected earlier.
    ActiveLayer()->Selection().ClearSelections();
    ActiveLayer()->Selection().AddElementSelection(aIndex);
    // The contour's box takes up 40 percent of the canvas in its tighter direction.
    ZoomToSelection(0.4);
}

void TControllerGlyph::SelectAndCenterPoint(int aContourIndex, int aPointIndex)
{
    if (!ValidLayer())
        return;
    const TOutlineElements &elements = ActiveLayer()->Outline()->Elements();
    // A component has no path and ends the method just as an index out of range does.
    const TOutlinePath *path = elements.ValidIndex(aContourIndex) ? elements[aContourIndex]->AsPath() : nullptr;
    if (!path || !path->Contour().ValidIndex(aPointIndex))
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    SetSelectionMode(smPoint);
    ActiveLayer()->Selection().ClearSelections();
    ActiveLayer()->Selection().AddPointSelection(aContourIndex, aPointIndex);
    // If the selected point's box has neither width nor height, ZoomToSelection uses its fixed
    // zoom and the 0.75 has no effect.
    ZoomToSelection(0.75);
}

// --- clipboard ----------------------------------------------------------------------------

bool TControllerGlyph::AllowCopyToClipboard() const
{
    if (fGlyphMode == GM_TextToolStarted)
        return fSmartText->HasSelection();
    if (!ValidGlyph())
        return false;
    // Colour copying takes the glyph as a whole, so it asks for a colour document and not for a
    // selection.
    if (InColorEditMode())
        return !fGlyphContainer->ColorSVGDocument().isEmpty();
    return NumberOfSelectedElements() > 0;
}

bool TControllerGlyph::AllowCutToClipboard() const
{
    if (fGlyphMode == GM_TextToolStarted)
        return fSmartText->HasSelection();
    // Copying only reads and is allowed on any layer; cutting changes the outline and needs the
    // active layer to be a master.
    return fActiveLayerIsMaster && AllowCopyToClipboard();
}

bool TControllerGlyph::AllowPasteOutlineFromClipboard() const
{
    const TDocumentClipboard &clipboard = DocumentClipboard();
    if (fGlyphMode == GM_TextToolStarted)
        return !clipboard.Text().isEmpty();
    // Either format will do, matching the first two branches of PasteSelection.
    return ValidGlyph() && fActiveLayerIsMaster &&
           (clipboard.HasFormat(kContourDataFormat) || clipboard.HasFormat(kSelectionFormat));
}

bool TControllerGlyph::AllowPasteImageFromClipboard() const
{
    if (!ValidGlyph() || !fActiveLayerIsMaster)
        return false;
    const TDocumentClipboard &clipboard = DocumentClipboard();
    // The same kind of data may be offered under either name, depending on the program that copied
    // it.
    const bool svg = clipboard.HasFormat(QStringLiteral("Scalable Vector Graphics")) ||
                     clipboard.HasFormat(QStringLiteral("image/x-inkscape-svg"));
    // Colour glyphs accept SVG alone; the bitmap, PDF and PostScript formats below are for
    // outlines.
    if (InColorEditMode())
        return svg;
    // The bitmap is fetched only when there is no SVG, as the tests stop at the first that holds.
    return svg || !clipboard.Bitmap().isNull() || clipboard.HasFormat(QStringLiteral("Portable Document Format")) ||
           clipboard.HasFormat(QStringLiteral("application/pdf")) || clipboard.HasFormat(QStringLiteral("ADOBE AI3")) ||
           clipboard.HasFormat(QStringLiteral("Encapsulated PostScript"));
}

void TControllerGlyph::CopySelection()
{
    // While the text tool is active the command belongs to the text run, and the glyph must stay
    // untouched.
    if (fGlyphMode == GM_TextToolStarted) {
        fSmartText->ChangeCurrent(caCopy, false);
        return;
    }
    if (!InNormalMode() || !ValidGlyph())
        return;
    // In colour mode the whole glyph is copied by its index; otherwise the selected contours are.
    if (InColorEditMode())
        fFontManager.CopyGlyphAsColor(GlyphIndex());
    else
        fSelection.CopySelectedContours();
}

void TControllerGlyph::CutSelection()
{
    if (fGlyphMode == GM_TextToolStarted) {
        fSmartText->ChangeCurrent(caCut, false);
        return;
    }
    if (InNormalMode() && ValidGlyph())
        fSelection.CutSelectedContours();
}

void TControllerGlyph::PasteSelectedGlyphsToGlyph()
{
    // The flag tells the helper whether the glyphs are pasted while COLR layers are being edited.
    fSelection.PasteSelectedGlyphsToGlyph(SelectionMode() == smColorCOLR);
}

void TControllerGlyph::PasteSelection()
{
    if (fGlyphMode == GM_TextToolStarted) {
        fSmartText->ChangeCurrent(caPaste, false);
        return;
    }
    if (!InNormalMode() || !ValidGlyph())
        return;
    fSelection.SyncNeeded();
    // The first match wins, from the most specific content to the most general: whole glyphs,
    // contours, files, then whatever picture the clipboard holds. A clipboard with both glyphs and
    // contours is therefore pasted as glyphs.
    if (ClipboardHoldsGlyphs()) {
        PasteSelectedGlyphsToGlyph();
    } else if (ClipboardHoldsContours()) {
        fSelection.PasteContours();
    } else if (const QStringList files = ClipboardFileNames(); !files.isEmpty()) {
        ImportFiles(files);
    } else if (InColorEditMode()) {
        fFontManager.ImportGlyphColorFromClipBoard(GlyphIndex());
    } else {
        fSelection.ImportGlyphOutlineFromClipBoard();
    }
}

// --- transforms and arrangement -------------------------------------------------------------

void TControllerGlyph::ApplyTransform(const TCoordinatePoint &aPerformPoint, TTransformAction aAction,
                                      double aValueX, double aValueY, double aAngle)
{
    if (!ValidGlyph() || !ValidLayer())
        return;
    TCM matrix;
    // For a position the values are a destination, not a distance: with the perform point at (100,
    // 50) and values (120, 40) the selection moves by (20, -10).
    if (aAction == taPos) {
        MatrixTranslate(matrix, aValueX - aPerformPoint.X, aValueY - aPerformPoint.Y);
    } else {
        // Scaling, rotating and skewing work about the origin, so the perform point is brought
        // there and back again. Scaling by 2 about x = 100 takes 150 to 50, then 100, then 200,
        // while 100 itself stays put. The translation away from the point is added last because it
        // acts on the coordinates first.
        MatrixTranslatePoint(matrix, aPerformPoint);
        if (aAction == taScale)
            MatrixScale(matrix, aValueX, aValueY);
        else if (aAction == taRotate)
            MatrixRotate(matrix, aAngle);
        else if (aAction == taSkew)
            MatrixSkew(matrix, aValueX, aValueY);
        MatrixTranslate(matrix, -aPerformPoint.X, -aPerformPoint.Y);
    }
    // Point mode never widens the selection, unlike element mode below.
    if (SelectionMode() == smPoint) {
        fSelection.GlyphTransformSelectedPoints(QStringLiteral("Transform Points"), matrix);
        return;
    }
    // With no element selected the transform applies to the whole glyph, and all elements remain
    // selected afterwards. The braces end the container update before the transform starts.
    if (ActiveLayer()->Selection().ElementSelection().IsEmpty()) {
        TContainerUpdate update(fFontManager.FontContainer());
        ActiveLayer()->Selection().SelectAllElements();
    }
    fSelection.GlyphTransformSelectedElements(QStringLiteral("Transform Elements"), matrix);
}

void TControllerGlyph::ApplyPosition(const TCoordinatePoint &aPerformPoint, double aValueX, double aValueY)
{
    ApplyTransform(aPerformPoint, taPos, aValueX, aValueY, 0);
}

void TControllerGlyph::ApplyScale(const TCoordinatePoint &aPerformPoint, double aScaleX, double aScaleY)
{
    ApplyTransform(aPerformPoint, taScale, aScaleX, aScaleY, 0);
}

void TControllerGlyph::ApplyRotation(const TCoordinatePoint &aPerformPoint, double aAngle)
{
    ApplyTransform(aPerformPoint, taRotate, 0, 0, aAngle);
}

void TControllerGlyph::ApplySkew2(const TCoordinatePoint &aPerformPoint, double aAngleX, double aAngleY)
{
    // Angles are in radians. The Y angle changes its sign; as the limits are symmetric, clamping
    // before the change gives the same range as after it.
    ApplyTransform(aPerformPoint, taSkew, std::clamp(aAngleX, -kSkewLimit, kSkewLimit),
                   -std::clamp(aAngleY, -kSkewLimit, kSkewLimit), 0);
}

TSelectionMetrics TControllerGlyph::CalcSelectionMetrics(TWorkingPoint aWorkingPoint) const
{
    TSelectionMetrics metrics;
    const TElementSelectionMode mode = SelectionMode();
    // In the colour modes, or without a layer, there is no box to measure, and the zero scales go
    // with that result.
    if (!ValidLayer() || (mode != smElement && mode != smPoint)) {
        metrics.ScaleX = metrics.ScaleY = 0;
        return metrics;
    }
    const TDoubleRect box = mode == smElement ? SelectionBoundingBoxUnitsElements() : PointSelectionBoundingBoxUnits();
    // The box is measured either way; Valid tells the caller whether anything was selected for it
    // to mean something.
    metrics.Valid = mode == smElement ? NumberOfSelectedElements() > 0 : NumberOfSelectedPoints() > 0;
    metrics.WorkingPoint = boxPoint(box, aWorkingPoint);
    metrics.Width = box.Right - box.Left;
    metrics.Height = box.Bottom - box.Top;
    // Scale, angle and skew come from a component's matrix, so they are read only for a single
    // selected element: several could each have a different matrix. A contour has none and leaves
    // these values at their defaults.
    if (mode == smElement && NumberOfSelectedElements() == 1) {
        const TElementSelection &selected = ActiveLayer()->Selection().ElementSelection();
        const TOutlineElements &elements = ActiveLayer()->Outline()->Elements();
        if (const TOutlineComponent *component = elements[selected.Items(0)]->AsComponent()) {
            const TMatrixDecomposition parts = DecomposeMatrix(component->Component().Matrix());
            metrics.ScaleX = parts.ScaleX;
            metrics.ScaleY = parts.ScaleY;
            metrics.Angle = parts.Rotation;
            // The decomposition yields a single skew, reported as the X one.
            metrics.SkewX = parts.Skew;
        }
    }
    return metrics;
}

void TControllerGlyph::ActionAlign(TAlignAction aAction)
{
    // In the colour modes neither branch applies and the command does nothing; ActionDistribute
    // works the same way.
    if (SelectionMode() == smElement)
        fSelection.ActionOutlineElementsAlign(aAction);
    else if (SelectionMode() == smPoint)
        fSelection.ActionOutlinePointsAlign(aAction);
}

void TControllerGlyph::ActionDistribute(TDistributeAction aAction)
{
    if (SelectionMode() == smElement)
        fSelection.ActionOutlineElementsDistribute(aAction);
    else if (SelectionMode() == smPoint)
        fSelection.ActionOutlinePointsDistribute(aAction);
}

void TControllerGlyph::ActionOrder(TOrderAction aAction)
{
    // Order matters for colour layers too, so unlike aligning this also works in colour mode.
    if (InColorEditMode())
        fFontManager.ColorGlyphOrder(GlyphIndex(), aAction);
    else
        fSelection.ActionOutlineElementsOrder(aAction);
}

// --- forwarded operations -------------------------------------------------------------------

void TControllerGlyph::AddCompositeGlyphMember() { fSelection.ShowAddCompositeGlyphMember(); }
void TControllerGlyph::AddSelectedPoints() { fSelection.AddSelectedPoints(); }
void TControllerGlyph::ChangeSelectedContoursDirection() { fSelection.ChangeDirectionSelectedContours(); }
void TControllerGlyph::ChangeSelectedPointsCurveKind(bool aCurveKind)
{
    fSelection.GlyphSelectedPointsChangeCurveKind(aCurveKind);
}
void TControllerGlyph::ClearElements() { fSelection.ActionGlyphMakeEmpty(); }
void TControllerGlyph::Colorize() { fSelection.Colorize(); }
void TControllerGlyph::ColrToSvg() { fSelection.ColrToSvg(); }
void TControllerGlyph::CompleteComposites(TCompleteCompositesAction aAction) { fSelection.CompleteComposites(aAction); }
void TControllerGlyph::ContoursOperation(TMSIOperation aOperation) { fSelection.ContoursOperation(aOperation); }
// The same path as ContoursOperation, with the operation fixed.
void TControllerGlyph::Union() { fSelection.ContoursOperation(opUnion); }
void TControllerGlyph::ConvertGlyphOutlines(TBezierCurve aConvertTo) { fSelection.ActionConvertCurves(aConvertTo); }
void TControllerGlyph::CustomFormula() { fSelection.CustomFormula(); }
void TControllerGlyph::Decolorize() { fSelection.Decolorize(); }
void TControllerGlyph::Decompose() { fSelection.ActionGlyphDecompose(); }
void TControllerGlyph::OptimizeContours() { fSelection.OptimizeContours(); }
void TControllerGlyph::SetFirstPoint() { fSelection.SetFirstPoint(); }
void TControllerGlyph::SyncNeeded() { fSelection.SyncNeeded(); }

void TControllerGlyph::ImportImage()
{
    // Called before the import, as in PasteSelection, because the glyph is about to change.
    fSelection.SyncNeeded();
    fFontManager.ImportImage();
}

bool TControllerGlyph::ImportFiles(const QStringList &aFileNames)
{
    if (aFileNames.isEmpty())
        return false;
    // Outside SVG mode the helper takes the whole list and its result is passed on.
    if (SelectionMode() != smColorSVG)
        return fSelection.ImportFromFiles(aFileNames);
    // A glyph has one SVG document, so only the first file is used; the true returned says that
    // the files were taken on, not how the loading went.
    fFontManager.ColorSVGLoadFromFilePerform(GlyphIndex(), aFileNames.first());
    return true;
}

void TControllerGlyph::TextToolAddGlyphs()
{
    TGlyphMemberRequest request;
    request.fLayer = fBaseLayerInstance->Layer();
    request.fOpenContours = fFontManager.Project().OpenContours();
    request.fStyle = gmfsTextTool;
    QList<int> picked;
    TFontContainer &font = fFontManager.FontContainer();
    // A cancelled choice leaves the text run as it was.
    if (!fFontManager.UI().SelectGlyphMembers(font, request, picked))
        return;
    // Glyphs are added by name and in the order picked; an index that is not valid in the font is
    // passed over.
    for (const int index : picked)
        if (font.ValidGlyphId(index))
            fSmartText->AddGlyph(font.Items(index)->Name(), true);
}

// --- components and navigation --------------------------------------------------------------

bool TControllerGlyph::EditSelectedComponent()
{
    // Exactly one element, which also guarantees that Items(0) below exists.
    if (!ValidLayer() || NumberOfSelectedElements() != 1)
        return false;
    const TElementSelection &selected = ActiveLayer()->Selection().ElementSelection();
    const TOutlineComponent *component = ActiveLayer()->Outline()->Elements()[selected.Items(0)]->AsComponent();
    TFontContainer &font = fFontManager.FontContainer();
    const TGlyphContainerLookups *placed = component ? component->Component().GetGlyphContainer() : nullptr;
    // A contour, or a component whose glyph is not found, gives -1, and the method stops before
    // the text run is changed.
    const int baseIndex = placed ? placed->GlyphIndex() : -1;
    if (!font.ValidGlyphId(baseIndex))
        return false;
    TGlyphContainer *base = font.Items(baseIndex);
    // The run is cut after its current character and goes on with the base glyph.
    const int current = fSmartText->Current();
    // With the run A B C D and B current (index 1), positions 2 up to 4 are selected and deleted,
    // and the base glyph X is put at 2: A B X. If the current character is the last one, the
    // selection is empty and nothing is deleted.
    fSmartText->SetSelStart(current + 1);
    fSmartText->SetSelEnd(fSmartText->Count());
    if (fSmartText->HasSelection())
        fSmartText->ChangeCurrent(caDelete, false);
    // Sets the place where the base glyph goes in, right after the character it was opened from.
    fSmartText->SetCurrent(current + 1);
    fSmartText->AddCharacter(base->GetPreferredCodePoint(), base->Name(), true);
    // Set once more after the insertion, so that the base glyph is the current one when
    // SwitchToSmartTextGlyph takes it up.
    fSmartText->SetCurrent(current + 1);
    SwitchToSmartTextGlyph();
    return true;
}

bool TControllerGlyph::GlyphPrevious()
{
    // Starts as the glyph's own index, so a callback that finds no neighbour can leave it alone;
    // the comparison below then returns false without a jump.
    int index = GlyphIndex();
    if (!GetPrevGlyph)
        return false;
    GetPrevGlyph(GlyphIndex(), index);
    return index != GlyphIndex() && JumpToGlyph(index);
}

bool TControllerGlyph::GlyphNext()
{
    // Works as in GlyphPrevious: an index the callback leaves unchanged means there is no next
    // glyph.
    int index = GlyphIndex();
    if (!GetNextGlyph)
        return false;
    GetNextGlyph(GlyphIndex(), index);
    return index != GlyphIndex() && JumpToGlyph(index);
}

// --- zoom ---------------------------------------------------------------------------------------

TDoubleRect TControllerGlyph::ZoomBox() const
{
    // Used without a null check, so callers must test ValidLayer() first, as ZoomToSelection does.
    TBaseGlyphLayer *layer = ActiveLayer();
    if (InColorEditMode())
        return NumberOfSelectedColorGlyphs() > 0 ? ColorGlyphSelectionBoundingBoxUnits()
                                                 : layer->BoundingBoxByMode(gdmColorCOLR);
    // An empty selection falls through to the box of the whole layer, so zooming still has a
    // target.
    if (SelectionMode() == smPoint && NumberOfSelectedPoints() > 0)
        return PointSelectionBoundingBoxUnits();
    if (SelectionMode() == smElement && NumberOfSelectedElements() > 0)
        return SelectionBoundingBoxUnitsElements();
    return layer->BoundingBoxByMode(gdmMonochrome);
}

void TControllerGlyph::ZoomToSelection(double aScale)
{
    if (!ValidLayer())
        return;
    const TDoubleRect box = ZoomBox();
    const double w = box.Right - box.Left;
    const double h = box.Bottom - box.Top;
    const double zoom = ActualZoomFactor();
    // Used when the box is a single point, which fits any zoom.
    double value = 5;
    if (w != 0 || h != 0) {
        // Canvas size in font units at the present zoom, to compare with the box.
        const double cw = fControllerGlyphActions.GetCanvasWidth() / zoom;
        const double ch = fControllerGlyphActions.GetCanvasHeight() / zoom;
        // The tighter direction decides; a side of zero length is left out, as it would divide by
        // zero. At zoom 0.5 a canvas of 1000 by 800 pixels shows 2000 by 1600 units; for a box of
        // 400 by 800 the ratios are 5 and 2, so r is 2. With aScale 0.75 the new zoom is 0.75, and
        // the box is 600 of the 800 pixels high.
        const double r = w == 0 ? ch / h : (h == 0 ? cw / w : std::min(cw / w, ch / h));
        value = zoom * aScale * r;
    }
    // Automatic fitting is switched off first, so that it does not replace the zoom chosen here.
    AutoCenterAndZoomGlyph = false;
    fControllerGlyphActions.SetActualZoomFactor(true, value);
    // Comes after the zoom, so the centre is placed at the new scale.
    fControllerGlyphActions.CenterCoordinate(box.CenterPoint());
}

void TControllerGlyph::ZoomBy(double aFactor)
{
    // A zoom chosen by hand ends automatic fitting, as in ZoomToSelection. The factor is relative:
    // 2 doubles the present zoom, 0.5 halves it.
    AutoCenterAndZoomGlyph = false;
    fControllerGlyphActions.SetActualZoomFactor(true, ActualZoomFactor() * aFactor);
}

void TControllerGlyph::Scrolled()
{
    if (fGlyphMode == GM_TextToolStarted) {
        // Shows the caret at once and restarts the timer, so a full interval passes before it next
        // blinks and it can be found after scrolling.
        fCaretVisible = true;
        tmrBlinkingCaret->start();
    }
}

} // namespace vt
