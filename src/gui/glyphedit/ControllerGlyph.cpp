/*
 * Keeps the state behind a glyph editing canvas: the glyph and layer on show, the tool mode, the
 * snap distances and the text tool's caret. SetGlyphContainer changes the glyph and
 * UpdateActiveLayer pairs it with the base layer to obtain the layer instance and metrics that the
 * queries read. SetGlyphMode winds up the outgoing tool before the next one starts. SyncPainter
 * hands the current state to the painter, and has to run before a position is read from the
 * painter's glyph run. Font events only set flags between BeginDispatch and EndDispatch, apart
 * from master and axis changes, which rebuild the layer at once.
 */
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/ContainerUpdate.h"

#include "document/FontContainer.h"
#include "document/ColorGlyphs.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/ContainerUpdate.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/overview/ControllerFontActions.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/shaping/GlyphRun.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Registered with the font container in place of the controller, since AddListener is given a
// shared pointer and the controller's own lifetime is not shared. It holds a bare reference, so it
// must be removed from the container before the controller is destroyed.
class TListenerForward : public IFontContainerEventListener {
public:
    explicit TListenerForward(IFontContainerEventListener &aTarget) : fTarget(aTarget) {}
    void BeginDispatch(TFontContainerEventManager *s) override { fTarget.BeginDispatch(s); }
    void EndDispatch(TFontContainerEventManager *s) override { fTarget.EndDispatch(s); }
    void FontChanged(TFontContainerEventManager *s, TFontChangeStates a) override { fTarget.FontChanged(s, a); }
    void GlyphsInserted(TFontContainerEventManager *s, const TGlyphContainerList &g) override
    {
        fTarget.GlyphsInserted(s, g);
    }
    void GlyphsChanged(TFontContainerEventManager *s, const TGlyphContainerList &g) override
    {
        fTarget.GlyphsChanged(s, g);
    }
    void GlyphsDeleted(TFontContainerEventManager *s, const TGlyphContainerList &g) override
    {
        fTarget.GlyphsDeleted(s, g);
    }
    void GlyphPropertiesChanged(TFontContainerEventManager *s, const TGlyphContainerList &g) override
    {
        fTarget.GlyphPropertiesChanged(s, g);
    }
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *s, const TGlyphContainerList &g) override
    {
        fTarget.GlyphOutlineSelectionChanged(s, g);
    }
    void GlyphSyncSelection(TFontContainerEventManager *s) override { fTarget.GlyphSyncSelection(s); }

private:
    IFontContainerEventListener &fTarget;
};

} // namespace

// True when idle, in a tool's start state or with the paint bucket, and false once a drag or a
// longer operation such as the text tool or a point-by-point contour is running. A newly added
// mode falls under default and counts as not normal until it is listed here.
bool InNormalGlyphMode(TGlyphMode aMode)
{
    switch (aMode) {
    case GM_None:
    case GM_HandStart:
    case GM_ZoomInStart:
    case GM_FreeDrawStart:
    case GM_FreehandStart:
    case GM_MeasureStart:
    case GM_KnifeStart:
    case GM_NewObjectStart:
    case GM_PaintBucket:
        return true;
    default:
        return false;
    }
}

TControllerGlyph::TControllerGlyph(IControllerFontActions *aControllerFontActions,
                                   TGlyphEditPainterBase &aGlyphEditPainter, TGlyphSelectionHelper &aSelection,
                                   TTrueTypeFontManager &aFontManager,
                                   IControllerGlyphActions &aControllerGlyphActions)
    : fControllerFontActions(aControllerFontActions), fControllerGlyphActions(aControllerGlyphActions),
      fSelection(aSelection), fGlyphEditPainter(aGlyphEditPainter), fFontManager(aFontManager)
{
    fNewTrueTypeContour = std::make_unique<TContour>(bcQuadraticTTF);
    fFreehandContour = std::make_unique<TContour>(bcQuadraticTTF);
    fFreeDrawLayer = std::make_unique<TFreeDrawLayer>();
    // OnAppliedUserAction is tested at each call, not here, so it may be assigned after
    // construction or left empty.
    fFreeDrawLayer->OnChange = [this] {
        if (OnAppliedUserAction)
            OnAppliedUserAction();
    };
    fDragData = std::make_unique<TDragData>();
    fBaseLayerInstance = std::make_unique<TBaseLayerInstance>();
    fBaseLayerInstance->Assign(fFontManager.FontContainer().LayerInstance());
    fSmartText = std::make_unique<TSmartText>();
    // A change to the text shows the caret at once and restarts the timer, so the caret stays
    // visible for a full interval after each edit instead of vanishing in the middle of typing.
    fSmartText->OnChange = [this] {
        if (fGlyphMode == GM_TextToolStarted) {
            fCaretVisible = true;
            tmrBlinkingCaret->start();
        }
        fControllerGlyphActions.TextToolChanged();
        fControllerGlyphActions.InvalidateCanvas();
    };

    tmrBlinkingCaret = std::make_unique<QTimer>();
    // The caret toggles every 650 ms, so one full blink takes 1.3 seconds.
    tmrBlinkingCaret->setInterval(650);
    QObject::connect(tmrBlinkingCaret.get(), &QTimer::timeout, [this] {
        fCaretVisible = !fCaretVisible;
        fControllerGlyphActions.InvalidateCaret();
    });
    tmrAutoScroll = std::make_unique<QTimer>();
    tmrAutoScroll->setInterval(50);
    QObject::connect(tmrAutoScroll.get(), &QTimer::timeout, [this] { fControllerGlyphActions.AutoScroll(); });

    // The helper receives a raw pointer. It stays valid because this instance is changed in place
    // through Assign and SetLayer and is not replaced while the controller lives.
    fSelection.SetBaseLayerInstance(fBaseLayerInstance.get());
    // Needs fDragData, which also receives the snap distance.
    InitDistanceValues(1.0);
    if (const shell::TAppSettings *settings = shell::AppSettings()) {
        fBackgroundScale = settings->BackgroundInitScale;
        fBackgroundMonoColor = settings->BackgroundInitColor;
    }
    fBackgroundScale = 1.0;
    fBackgroundMono = true;
    if (const shell::TAppSettings *settings = shell::AppSettings()) {
        fBackgroundScale = settings->BackgroundInitScale;
        fBackgroundMonoColor = settings->BackgroundInitColor;
    }
    // Registered after the members above exist, because an event can reach them straight away:
    // FontChanged, for one, uses fBaseLayerInstance.
    fListener = std::make_shared<TListenerForward>(*this);
    fFontManager.FontContainer().AddListener(fListener);
}

TControllerGlyph::~TControllerGlyph()
{
    // The forwarder refers to this object, so no event may arrive through it from here on.
    fFontManager.FontContainer().RemoveListener(fListener.get());
}

// --- Queries ----------------------------------------------------------------------------

bool TControllerGlyph::ValidGlyph() const
{
    // fAvailable goes false as soon as a delete event names the glyph, while fGlyphContainer keeps
    // its pointer until EndDispatch. Testing the pointer alone would therefore let a deleted glyph
    // through.
    return fAvailable && fGlyphContainer && !fGlyphContainer->GlyphStates().Contains(gsDeletePending);
}

TBaseGlyphLayer *TControllerGlyph::ActiveLayer() const { return fLayerInstance ? fLayerInstance->Layer() : nullptr; }

TVariationMetrics *TControllerGlyph::ActiveMetrics() const
{
    // These metrics belong to the base layer, so they can exist when no glyph, and hence no active
    // layer, is set.
    return fMetricsInstance ? &fMetricsInstance->Metrics() : nullptr;
}

int TControllerGlyph::GlyphIndex() const { return fGlyphContainer ? fGlyphContainer->GetGlyphIndex() : -1; }

TElementSelectionMode TControllerGlyph::SelectionMode() const
{
    return ActiveLayer() ? ActiveLayer()->SelectionMode() : smUnknown;
}

void TControllerGlyph::SetSelectionMode(TElementSelectionMode aValue)
{
    // ValidLayer comes first because ActiveLayer is dereferenced below. An unchanged mode returns
    // before an update is opened or the current tool is ended.
    if (!ValidLayer() || aValue == SelectionMode())
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    ActiveLayer()->SetSelectionMode(aValue);
    // The test matters: SetGlyphMode(GM_None) while already in GM_None is the request to clear the
    // selections.
    if (fGlyphMode != GM_None)
        SetGlyphMode(GM_None);
}

TPointSelectionMode TControllerGlyph::PointSelectionMode() const
{
    return ActiveLayer() ? ActiveLayer()->PointSelectionMode() : psmMove;
}

void TControllerGlyph::SetPointSelectionMode(TPointSelectionMode aValue)
{
    if (ActiveLayer())
        ActiveLayer()->SetPointSelectionMode(aValue);
}

bool TControllerGlyph::InColorEditMode() const
{
    return ValidGlyph() && (SelectionMode() == smColorCOLR || SelectionMode() == smColorSVG);
}

int TControllerGlyph::NumberOfSelectedPoints() const
{
    // Without a layer SelectionMode gives smUnknown, so the comparison also guards the dereference
    // of ActiveLayer. NumberOfSelectedElements relies on the same thing.
    return SelectionMode() == smPoint ? ActiveLayer()->Selection().PointSelection().Count() : 0;
}

int TControllerGlyph::NumberOfSelectedElements() const
{
    return SelectionMode() == smElement ? ActiveLayer()->Selection().ElementSelection().Count() : 0;
}

bool TControllerGlyph::CurrentGlyphIsColor() const
{
    return fGlyphContainer && !fGlyphContainer->ColorGlyphs().IsEmpty();
}

int TControllerGlyph::NumberOfSelectedColorGlyphs() const
{
    return ActiveLayer() ? ActiveLayer()->Selection().ColorGlyphSelection().Count() : 0;
}

int TControllerGlyph::NumberOfPoints() const
{
    const TOutlineBase *outline = ActiveLayer() ? ActiveLayer()->Outline() : nullptr;
    // Takes the larger of the outline's own count and its composite count. With no points of its
    // own and 48 from composites the result is 48, not a sum.
    return outline ? std::max(outline->NumberOfPoints(), outline->NumberOfCompositePoints()) : 0;
}

int TControllerGlyph::NumberOfContours() const
{
    const TOutlineBase *outline = ActiveLayer() ? ActiveLayer()->Outline() : nullptr;
    return outline ? std::max(outline->NumberOfContours(), outline->NumberOfCompositeContours()) : 0;
}

int TControllerGlyph::NumberOfCompositeGlyphMembers() const
{
    return ActiveLayer() ? ActiveLayer()->Outline()->NumberOfComponentsElements() : 0;
}

TContourSelectionMode TControllerGlyph::ContourSelectionMode() const
{
    return ActiveLayer() ? ActiveLayer()->ContourSelectionMode() : TContourSelectionMode{};
}

void TControllerGlyph::SetContourSelectionMode(TContourSelectionMode aValue)
{
    if (ActiveLayer())
        ActiveLayer()->SetContourSelectionMode(aValue);
}

TDoubleRect TControllerGlyph::PointSelectionBoundingBoxUnits() const
{
    return ActiveLayer() ? ActiveLayer()->SelectionBoundingBoxes().Point() : TDoubleRect{};
}

TDoubleRect TControllerGlyph::SelectionBoundingBoxUnitsElements() const
{
    return ActiveLayer() ? ActiveLayer()->SelectionBoundingBoxes().Elements() : TDoubleRect{};
}

TDoubleRect TControllerGlyph::ColorGlyphSelectionBoundingBoxUnits() const
{
    return ActiveLayer() ? ActiveLayer()->SelectionBoundingBoxes().ColorGlyph() : TDoubleRect{};
}

int TControllerGlyph::MetricsLeft() const { return ActiveLayer() ? ActiveLayer()->Metrics().PosLSB() : 0; }

int TControllerGlyph::MetricsRight() const { return ActiveLayer() ? ActiveLayer()->Metrics().PosRSB() : 0; }

int TControllerGlyph::MetricsTop() const
{
    return ActiveLayer() ? int(std::lrint(ActiveLayer()->Metrics().VerticalOffset())) : 0;
}

int TControllerGlyph::MetricsBottom() const
{
    // Top and height are rounded separately before subtracting. A vertical offset of 880 with an
    // advance height of 1000 gives a bottom of -120.
    return ActiveLayer() ? MetricsTop() - int(std::lrint(ActiveLayer()->Metrics().AdvanceHeight())) : 0;
}

double TControllerGlyph::ActualZoomFactor() const { return fControllerGlyphActions.GetActualZoomFactor(); }

TCoordinatePoint TControllerGlyph::CanvasToUnits(float aX, float aY) const
{
    return {fControllerGlyphActions.CanvasToUnitsX(aX), fControllerGlyphActions.CanvasToUnitsY(aY)};
}

TCoordinatePoint TControllerGlyph::CanvasToUnitsCP(const QPoint &aPoint) const
{
    return CanvasToUnits(float(aPoint.x()), float(aPoint.y()));
}

// --- Operations -------------------------------------------------------------------------

void TControllerGlyph::InitDistanceValues(double aFactor)
{
    // lrint rounds halves to the even number in the default rounding mode. With a factor of 1.5
    // the drag distance is 4 (from 4.5), the snap distance 9, the work distance 30 and the
    // selection margin 6.
    auto scaled = [aFactor](int aBase) { return int(std::lrint(aBase * aFactor)); };
    fDragDist = scaled(3);
    fSnapDist = scaled(6);
    fDragData->InitSnapDistance(fSnapDist);
    fWorkDist = scaled(20);
    fSelectionMargin = scaled(4);
}

void TControllerGlyph::SetGlyphMode(TGlyphMode aValue)
{
    const TGlyphMode old = fGlyphMode;
    // Asking for GM_None when already idle clears the selections, but just once: after a tool, the
    // first GM_None ends it, the second clears, and further ones do nothing until fNoneCount is
    // reset by a request for another mode. Without a valid glyph and layer the count stays at 0,
    // so the clearing is still available later.
    if (aValue == GM_None && old == GM_None) {
        if (ValidGlyph() && ValidLayer() && fNoneCount == 0) {
            fNoneCount = 1;
            TContainerUpdate update(fFontManager.FontContainer());
            ActiveLayer()->Selection().ClearSelections();
        }
        return;
    }
    fNoneCount = 0;
    if (aValue != old) {
        TContainerUpdate update(fFontManager.FontContainer());
        if (aValue == GM_PaintBucket && ValidLayer())
            ActiveLayer()->Selection().ClearColorGlyphSelection();
        if (old == GM_TextToolStarted) {
            // fGlyphMode still holds the text tool's mode during this block, so the callbacks that
            // these calls trigger act as if the tool were active. The glyph at the caret becomes
            // the edited one.
            fSmartText->SetSelCount(0);
            SwitchToSmartTextGlyph();
            fControllerGlyphActions.RefreshGlyph();
            // Last: the run's changes above restart the blink while the mode
            // is still the text tool's.
            tmrBlinkingCaret->stop();
            fCaretVisible = false;
        }
        // -1 means that no guideline is being dragged.
        if (GuidelineDragGlyphMode(old))
            TheHorizontalGuidelineIndex = TheVerticalGuidelineIndex = TheDiagonalGuidelineIndex = -1;
        // Strokes are traced into the glyph only when free drawing is left altogether. Going from
        // one free-draw mode to another keeps them on the layer.
        if (FreeDrawGlyphMode(old)) {
            if (!FreeDrawGlyphMode(aValue))
                FreeDrawCompleted();
            // Set ahead of the shared assignment below so that this refresh already sees the new
            // mode.
            fGlyphMode = aValue;
            fControllerGlyphActions.RefreshGlyph();
        }
        fGlyphMode = aValue;
        if (aValue == GM_TextToolStarted) {
            // Remembers where the current character sits in the text. SwitchToSmartTextGlyph later
            // scrolls by the difference from this value.
            fCurrentOffsetUnits = SmartTextOffset();
            fCaretVisible = true;
            tmrBlinkingCaret->start();
            fControllerGlyphActions.RefreshGlyph();
        }
        if (aValue == GM_FreeDrawStart || aValue == GM_MeasureStart)
            fControllerGlyphActions.RefreshGlyph();
        // Called after fGlyphMode is updated, so a receiver that queries the controller finds the
        // new mode.
        fControllerGlyphActions.GlyphModeChanged(old, aValue);
    }
    // Stands outside the change test, so asking for GM_HandStart again still repaints the canvas.
    if (old == GM_HandStart || aValue == GM_HandStart || old == GM_UserDefinedContour)
        fControllerGlyphActions.InvalidateCanvas();
}

// Lets go of everything tied to the shown glyph's layer, including the painter's pointers to it.
// fGlyphContainer and fMetricsInstance are left alone, so callers that need those reset do it
// themselves.
void TControllerGlyph::FreeLayer()
{
    fGlyphEditPainter.SetMovingLayer(nullptr);
    fPreviewLayer.reset();
    fLayerInstance.reset();
    fActiveLayerIsMaster = false;
    fActiveLayerMaster = nullptr;
    fGlyphEditPainter.SetActiveLayer(nullptr);
}

void TControllerGlyph::SetGlyphContainer(TGlyphContainer *aGlyph)
{
    // Read before FreeLayer, because afterwards there is no active layer and SelectionMode would
    // give smUnknown.
    const bool shown = ValidGlyph() && ValidLayer();
    const TElementSelectionMode mode = shown ? SelectionMode() : smUnknown;
    // Choosing the same glyph again keeps its layer and skips the refresh, yet the selection
    // helper and GlyphChanged are still told. Null is accepted and leaves no glyph shown.
    if (aGlyph != fGlyphContainer) {
        FreeLayer();
        fGlyphContainer = aGlyph;
        if (aGlyph)
            fSmartText->SetCurrentCharEx(aGlyph->GetPreferredCodePoint(), aGlyph->Name());
        fControllerGlyphActions.RefreshGlyph();
        // Carries the previous glyph's selection mode over, provided a layer exists again after
        // the refresh. It is set on the layer directly, because the controller's own
        // SetSelectionMode would also end the current tool.
        if (shown && ValidGlyph() && ValidLayer())
            ActiveLayer()->SetSelectionMode(mode);
    }
    fSelection.SetGlyph(aGlyph);
    if (GlyphChanged)
        GlyphChanged();
}

// Sets the glyph, then brings the selection mode into line with how the glyph is drawn. A colour
// glyph enters a colour mode unless one is already on, with gdmColorDev handled like COLR, and a
// plain glyph reached from a colour mode falls back to smElement. In other cases the mode carried
// over by SetGlyphContainer stays.
void TControllerGlyph::SelectGlyph(TGlyphContainer *aGlyph)
{
    SetGlyphContainer(aGlyph);
    if (!aGlyph || !ValidLayer())
        return;
    const TGlyphDrawMode drawMode = aGlyph->ModeNormalized(gdmColorIfAvailable);
    const bool colorMode = SelectionMode() == smColorCOLR || SelectionMode() == smColorSVG;
    if (drawMode == gdmColorCOLR || drawMode == gdmColorDev) {
        if (!colorMode)
            SetSelectionMode(smColorCOLR);
    } else if (drawMode == gdmColorSVG) {
        if (!colorMode)
            SetSelectionMode(smColorSVG);
    } else if (colorMode) {
        SetSelectionMode(smElement);
    }
}

void TControllerGlyph::SelectGlyphLayer(TGlyphContainer *aGlyph, TBaseLayer *aLayer)
{
    // The base layer changes before the glyph, so the glyph is set with the new layer in place.
    // The refresh is needed here because SetGlyphContainer does not refresh when the glyph stays
    // the same.
    if (aLayer != fBaseLayerInstance->Layer()) {
        fBaseLayerInstance->SetLayer(aLayer);
        fControllerGlyphActions.RefreshGlyph();
    }
    SelectGlyph(aGlyph);
}

bool TControllerGlyph::JumpToGlyph(int aGlyphIndex)
{
    TFontContainer &font = fFontManager.FontContainer();
    if (!font.ValidGlyphId(aGlyphIndex))
        return false;
    // Ends the tool while the old glyph is still current, so that unfinished free-draw strokes,
    // for instance, go into the glyph they were drawn on. An invalid index has already returned,
    // leaving tool and glyph untouched.
    SetGlyphMode(GM_None);
    SetGlyphContainer(font.Items(aGlyphIndex));
    return true;
}

void TControllerGlyph::CopyContainerLayer()
{
    fBaseLayerInstance->Assign(fFontManager.FontContainer().LayerInstance());
}

void TControllerGlyph::UpdateActiveLayer()
{
    // Set first because ValidGlyph, used further down, fails without it.
    fAvailable = true;
    TFontContainer &font = fFontManager.FontContainer();
    // With synchronised coordinates the view follows the container's layer. Otherwise it keeps its
    // own choice, as made by SelectGlyphLayer.
    if (font.SyncCoordinates())
        CopyContainerLayer();
    FreeLayer();
    fMetricsInstance.reset();
    const TBaseLayer *base = fBaseLayerInstance->Layer();
    // With no layer chosen, the default master stands in. If that is null too, both the layer and
    // the metrics instance stay empty.
    if (!base)
        base = font.FontMasters().DefaultMaster();
    if (ValidGlyph() && fGlyphContainer->Layers().Count() > 0 && base) {
        fLayerInstance = fGlyphContainer->Layers().InstanceNeededEx(*base);
        fActiveLayerIsMaster = fLayerInstance->Layer()->IsMaster();
        // Null when the layer found is not a master layer.
        fActiveLayerMaster = dynamic_cast<TGlyphLayerMaster *>(fLayerInstance->Layer());
    }
    if (base)
        fMetricsInstance = font.FontMasters().MetricsNeeded(*base);
}

TCoordinatePoint TControllerGlyph::SmartTextOffset()
{
    // The run is read just below, so the painter must first have the current text, zoom and scroll
    // position.
    SyncPainter();
    const TGlyphRun *run = fGlyphEditPainter.GlyphRun();
    const TGlyphPositioning *current = run ? run->GetCurrent() : nullptr;
    if (!current)
        return {};
    // Converts canvas distances to font units. A character whose left edge is at 340 in a run
    // starting at 100 gives 240 on the canvas, which at a zoom of 0.5 is 480 units.
    const double scale = fControllerGlyphActions.GetActualZoomFactor();
    // Both in the canvas directions, as the painter subtracts them from its origin.
    return {(current->fLeft - run->Origin().X) / scale, (current->fBase - run->Origin().Y) / scale};
}

void TControllerGlyph::SwitchToSmartTextGlyph()
{
    // Kept before the new offset overwrites it, since the scroll below needs both.
    const TCoordinatePoint old = fCurrentOffsetUnits;
    fCurrentOffsetUnits = SmartTextOffset();
    TFontContainer &font = fFontManager.FontContainer();
    TGlyphContainer *glyph = nullptr;
    if (const TSmartChar *item = fSmartText->CurrentChar()) {
        // A negative code point marks a character without one, which is looked up by glyph name.
        const bool found = item->fCodePoint >= 0 ? font.GlyphByCodepoint(item->fCodePoint, glyph)
                                                 : font.GlyphByName(item->fGlyphName, glyph);
        // A character the font lacks shows glyph 0.
        if (!found || !glyph)
            glyph = font.Count() > 0 ? font.Items(0) : nullptr;
    }
    // Offsets the change of reference character: moving from offset 0 to 480 scrolls by -480.
    fControllerGlyphActions.ScrollBy(old.X - fCurrentOffsetUnits.X, old.Y - fCurrentOffsetUnits.Y);
    SetGlyphContainer(glyph);
    // SetGlyphContainer refreshes only for a different glyph, but the offset may have changed even
    // when the glyph is the same.
    fControllerGlyphActions.RefreshGlyph();
}

// Copies the controller's state to the painter. The text, drag data, free-draw layer and freehand
// contour go over as raw pointers to objects owned here, so this has to run again after one of
// them is replaced.
void TControllerGlyph::SyncPainter()
{
    TGlyphEditPainterBase &p = fGlyphEditPainter;
    p.SetVeltraneProject(dynamic_cast<TVeltraneProject *>(&fFontManager.Project()));
    p.SetLayer(fBaseLayerInstance->Layer());
    p.SetActiveMetrics(ActiveMetrics());
    p.SetActiveLayer(ActiveLayer());
    // Without font actions the painter gets a default script and language and alternate 0, which
    // also clears values from an earlier call.
    TScriptLanguageInfo info;
    int alternate = 0;
    if (fControllerFontActions) {
        fControllerFontActions->GetScriptLanguageInfo(info);
        alternate = fControllerFontActions->AlternateIndex();
    }
    p.SetScriptLanguageInfo(info);
    p.SetAlternateIndex(alternate);
    p.SetSmartText(fSmartText.get());
    p.SetScaleFactor(fControllerGlyphActions.GetActualZoomFactor());
    p.SetScrollPos(fControllerGlyphActions.GetScrollPosition());
    p.SetCurrentOffsetUnits(fCurrentOffsetUnits);
    p.SetGlyphMode(fGlyphMode);
    p.SetDragData(fDragData.get());
    p.SetFreeDrawLayer(fFreeDrawLayer.get());
    p.SetFreehandContour(fFreehandContour.get());
    p.SetCaretHide(!fCaretVisible);
    // Comes last so that the text update works from the values set above.
    p.UpdateSmartText(false);
}

void TControllerGlyph::FreeDrawCompleted()
{
    if (fFreeDrawLayer->IsEmpty())
        return;
    // The bitmap is traced in relation to the font's units per em, and the multiplier and position
    // from the tracing go with it to the import.
    const TFreeDrawTracing tracing = fFreeDrawLayer->TracingBitmap(fFontManager.FontContainer().UnitsPerEm());
    if (ValidGlyph())
        fSelection.ImportFromFreeDraw(tracing.fBitmap, tracing.fMultiplier, tracing.fPosition);
    // Cleared even when no valid glyph could take the tracing, so old strokes do not turn up in
    // the next drawing.
    fFreeDrawLayer->Clear();
}

// --- Listener ---------------------------------------------------------------------------

bool TControllerGlyph::Affected(const TGlyphContainerList &aGlyphs) const
{
    // Unlike ValidGlyph, this does not exclude a glyph marked gsDeletePending, so the event that
    // reports its deletion still counts. After that event fAvailable is false and later events for
    // the glyph are ignored.
    return fAvailable && fGlyphContainer && std::find(aGlyphs.begin(), aGlyphs.end(), fGlyphContainer) != aGlyphs.end();
}

void TControllerGlyph::BeginDispatch(TFontContainerEventManager *) { fInvalidateEvents.Clear(); }

void TControllerGlyph::EndDispatch(TFontContainerEventManager *)
{
    // One dispatch leads to at most one of these actions, the strongest first. Deletion outranks a
    // refresh, and a refresh outranks a caption update.
    if (fInvalidateEvents.Contains(gieGlyphDeleted)) {
        // The glyph is gone: nothing may keep pointing into it once it is
        // freed, so the window shows the empty canvas from now on.
        FreeLayer();
        fGlyphContainer = nullptr;
        fSelection.SetGlyph(nullptr);
        fGlyphEditPainter.InvalidateGlyphRun();
        fControllerGlyphActions.InvalidateCanvas();
    } else if (fInvalidateEvents.Contains(gieGlyph)) {
        fControllerGlyphActions.RefreshGlyph();
    } else if (fInvalidateEvents.Contains(gieCaption)) {
        fControllerGlyphActions.UpdateCaption();
    }
}

void TControllerGlyph::FontChanged(TFontContainerEventManager *, TFontChangeStates aStates)
{
    fInvalidateEvents.Include(gieCaption);
    if (aStates.Contains(fsSettings) || aStates.Contains(fsOpenTypeFeatures))
        fInvalidateEvents.Include(gieGlyph);
    // Done at once and not deferred to EndDispatch, so later events in the same dispatch already
    // meet the rebuilt layer and metrics.
    if (aStates.Contains(fsMasters) || aStates.Contains(fsAxes)) {
        CopyContainerLayer();
        UpdateActiveLayer();
    }
}

void TControllerGlyph::GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &) {}

void TControllerGlyph::GlyphsChanged(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs)
{
    if (Affected(aGlyphs))
        fInvalidateEvents.Include(gieGlyph);
}

void TControllerGlyph::GlyphsDeleted(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs)
{
    if (!Affected(aGlyphs))
        return;
    fInvalidateEvents.Include(gieGlyphDeleted);
    // Makes ValidGlyph fail from now on, while the pointer itself is cleared in EndDispatch.
    fAvailable = false;
}

void TControllerGlyph::GlyphPropertiesChanged(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs)
{
    if (!Affected(aGlyphs))
        return;
    fInvalidateEvents.Include(gieCaption);
    fInvalidateEvents.Include(gieGlyph);
}

void TControllerGlyph::GlyphOutlineSelectionChanged(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs)
{
    // Uses ValidGlyph and not Affected, so selection changes in a glyph that is about to be
    // deleted cause no refresh.
    if (ValidGlyph() && std::find(aGlyphs.begin(), aGlyphs.end(), fGlyphContainer) != aGlyphs.end())
        fInvalidateEvents.Include(gieGlyph);
}

void TControllerGlyph::GlyphSyncSelection(TFontContainerEventManager *) {}

} // namespace vt
