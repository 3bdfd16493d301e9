/*
 * Connects the main window to its masters, variations, transform and background panels and to the
 * commands that change the shown layer. Picking a master, moving a variation slider, choosing a
 * named instance or stepping by key all end in SetLayer, which stores the layer in the active
 * panel info and then runs the update cycle, whose refreshers read it back from there. The two add
 * menus are filled from the open documents, but their entries look up the documents again when
 * clicked. The Create methods need the menus and docks they find by name to exist already, and the
 * layer commands need CreateMastersPanels to have run.
 */
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FrameBackground.h"
#include "gui/shell/FrameMasters.h"
#include "gui/shell/FrameTransform.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/VariationBox.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QMenu>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace vt::shell {

namespace {

// A document's font container while its panel is open: the drop-down names
// its targets by panel and master index, never by an address that a closed
// document may have handed on.
TFontContainer *OpenContainer(IDocumentPanels *aPanels, const QPointer<QWidget> &aPanel)
{
    // The QPointer turns null when the panel is destroyed, so a menu entry that outlives its
    // document ends here.
    if (!aPanel || !aPanels)
        return nullptr;
    // IDocumentPanel is no QWidget itself, so each panel is cast across to its widget side before
    // the two are compared.
    for (IDocumentPanel *panel : aPanels->Panels())
        if (dynamic_cast<QWidget *>(panel) == aPanel.data() && panel->FontFrame() && panel->FontFrame()->IsAvailable())
            return &panel->FontFrame()->FontManager().FontContainer();
    return nullptr;
}

} // namespace

// A tool panel's content scrolls in its dock rather than asking for height:
// the design layout sizes the docked panels, a panel hidden there must not
// squeeze the others while the window is built, and a panel shown into a
// full dock area keeps its fields readable instead of being crushed.
void PlaceInToolPanel(QMainWindow &aWindow, const char *aPanel, QWidget &aContent)
{
    // The dock named aPanel must exist and already hold a widget, because the result is used
    // without a test.
    QWidget *frame = aWindow.findChild<QDockWidget *>(QString::fromLatin1(aPanel))->widget();
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // By default the layout would impose its content's minimum size on the frame, and the dock
    // would then insist on that height.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto *scroller = new QScrollArea(frame);
    // The content grows with the dock; scroll bars appear once the dock is smaller than the
    // content's minimum size.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // A minimum of 0 counts as unset in Qt and brings back the scroll area's own size hint; 1 is
    // the smallest value that overrides it.
    scroller->setMinimumHeight(1);
    // The scroll area takes ownership here, which is why the panels can be created without a
    // parent.
    scroller->setWidget(&aContent);
    layout->addWidget(scroller);
}

void TMainFormVeltrane::CreateLayerCommands()
{
    QMenu &hidden = *menuBar()->findChild<QMenu *>(QStringLiteral("miHS"));
    // The hidden menu never shows: its keys work through the window.
    addAction(AddCommand(hidden, "acLayerPrevious", "Previous Layer", QKeySequence(Qt::ALT | Qt::Key_Comma),
                         [this] { LayerChange(false); }));
    addAction(AddCommand(hidden, "acLayerNext", "Next Layer", QKeySequence(Qt::ALT | Qt::Key_Period),
                         [this] { LayerChange(true); }));
}

void TMainFormVeltrane::CreateTransformPanel()
{
    fTransform = new TFrameTransform(nullptr);
    PlaceInToolPanel(*this, "dpTransform", *fTransform);
    // Without application settings the panel keeps the values it was built with.
    if (const TAppSettings *settings = AppSettings()) {
        fTransform->SetWorkingPoint(settings->TransformWorkingPoint);
        fTransform->cbTransformLockAspectRatio->setChecked(settings->TransformLockAspectRatio);
    }
    // Return commits a field and Escape abandons it, as in the property panels.
    SetAllGenericKeyPress(*fTransform);
    ControlCommitters.append([this](IFrameFont *, QWidget *aControl) { return fTransform->CommitField(aControl); });
    SetPanelFocuser(QStringLiteral("dpTransform"), [this] { fTransform->FocusFirstField(); });
    SetPanelRefresher(QStringLiteral("dpTransform"), [this](TModelChanges) {
        // The kind of change is ignored: the target is read anew each time. With no valid glyph
        // window the panel gets a null target and false, and the && keeps the null window from
        // being asked for its status.
        IFrameGlyph *window = fActiveFormInfo.IsValidGlyph() ? fActiveFormInfo.FrameGlyph() : nullptr;
        fTransform->Refresh(window ? window->TransformTarget() : nullptr,
                            window && window->Status().ColorMode != TColorEditMode::None);
    });
}

void TMainFormVeltrane::CreateBackgroundPanel()
{
    fBackground = new TFrameBackground(nullptr);
    PlaceInToolPanel(*this, "dpBackground", *fBackground);
    fBackground->OnLoadFailed = [this](const QString &aMessage) { DocumentUI().ShowMessage(aMessage); };
}

// Rebuilds the whole menu. With document A holding the single master Regular and document B
// holding three, the two fixed entries and a separator are followed by "A Regular" and a submenu B
// with "All from B", a separator and three names.
void TMainFormVeltrane::FillAddMasterPopup(QMenu &aMenu)
{
    aMenu.setUpdatesEnabled(false);
    // Turns updates on again on every way out, the early return below included.
    const auto reset = qScopeGuard([&aMenu] { aMenu.setUpdatesEnabled(true); });
    aMenu.clear();
    aMenu.addAction(QStringLiteral("New Empty Master"), this, [this] {
        if (IFrameFont *document = fActiveFormInfo.ActiveDocument())
            document->FontManager().ActionFontMastersAdd(nullptr, nullptr, TVarTuple());
    });
    aMenu.addAction(QStringLiteral("Copy from Current Location"), this, [this] {
        if (IFrameFont *document = fActiveFormInfo.ActiveDocument()) {
            TTrueTypeFontManager &manager = document->FontManager();
            const TBaseLayer *layer = manager.SelectedLayerInstance().Layer();
            manager.ActionFontMastersAdd(&manager.FontContainer(), nullptr, layer ? layer->Tuple() : TVarTuple());
        }
    });
    aMenu.addSeparator();
    if (!fDocumentPanels)
        return;
    // aMaster -1 adds every master of the document.
    auto add = [this](const QPointer<QWidget> &aPanel, int aMaster) {
        // Destination and source are both looked up at the click: another document may be active
        // by then, and the source may have closed or lost masters. Index 3 in a source that now
        // holds 3 masters does nothing.
        IFrameFont *document = fActiveFormInfo.ActiveDocument();
        TFontContainer *source = OpenContainer(fDocumentPanels, aPanel);
        if (!document || !source || aMaster >= source->FontMasters().Count())
            return;
        document->FontManager().ActionFontMastersAdd(source, aMaster < 0 ? nullptr : source->FontMasters().Items(aMaster),
                                                     TVarTuple());
    };
    for (IDocumentPanel *panel : fDocumentPanels->Panels()) {
        IFrameFont *frame = panel->FontFrame();
        // Glyph windows are skipped, so a document is not listed again for them. The active
        // document is not left out: its own masters are offered too.
        if (!frame || !frame->IsAvailable() || panel->GlyphFrame())
            continue;
        const QPointer<QWidget> target(dynamic_cast<QWidget *>(panel));
        const TFontMasters &masters = frame->FontManager().FontContainer().FontMasters();
        const QString name = frame->FontDisplayName();
        // A single master needs no submenu. Any other count gets one, even zero, which then holds
        // just the "All from" entry.
        if (masters.Count() == 1) {
            aMenu.addAction(name + QLatin1Char(' ') + masters.Items(0)->Name().trimmed(), this,
                            [add, target] { add(target, 0); });
            continue;
        }
        QMenu *sub = aMenu.addMenu(name);
        sub->addAction(QStringLiteral("All from %1").arg(name), this, [add, target] { add(target, -1); });
        sub->addSeparator();
        for (int i = 0; i < masters.Count(); ++i)
            sub->addAction(masters.Items(i)->Name().trimmed(), this, [add, target, i] { add(target, i); });
    }
}

void TMainFormVeltrane::FillAddOutlineLayerPopup(QMenu &aMenu)
{
    aMenu.setUpdatesEnabled(false);
    const auto reset = qScopeGuard([&aMenu] { aMenu.setUpdatesEnabled(true); });
    aMenu.clear();
    // Without an active document the menu stays empty.
    IFrameFont *document = fActiveFormInfo.ActiveDocument();
    if (!document)
        return;
    const TFontMasters &masters = document->FontManager().FontContainer().FontMasters();
    for (int i = 0; i < masters.Count(); ++i)
        aMenu.addAction(masters.Items(i)->Name().trimmed(), this, [this, i] {
            // The entry carries an index, not a master's address, and checks it against the
            // document active at the click.
            IFrameFont *active = fActiveFormInfo.ActiveDocument();
            if (!active)
                return;
            TFontMasters &current = active->FontManager().FontContainer().FontMasters();
            if (i < current.Count())
                active->FontManager().ActionFontMastersAddLayer(current.Items(i));
        });
}

void TMainFormVeltrane::CreateMastersPanels()
{
    fMasters = new TFrameMasters(nullptr);
    PlaceInToolPanel(*this, "dpMasters", *fMasters);
    fMasters->OnSetMaster = [this](TFontMaster *aMaster) { SetMaster(aMaster); };
    fMasters->OnToggleCompatibility = [this](TCompatibilityOption aOption) { ToggleCompatibility(aOption); };
    fMasters->OnFillAddLayer = [this](QMenu &aMenu) { FillAddOutlineLayerPopup(aMenu); };
    fMasters->OnFontChanged = [this] { InvalidateActiveFont(); };
    // A display change repaints the glyph windows and updates the modified mark, without the
    // whole-document invalidation that OnFontChanged asks for.
    fMasters->OnMastersDisplayChanged = [this] {
        if (IFrameFont *document = fActiveFormInfo.ActiveDocument()) {
            document->InvalidateGlyphWindows();
            document->RefreshModifiedMark();
        }
        UpdateMenuAndToolWindows({mcMenu});
    };
    // Shown by its key, the panel is there to pick a row with the arrows. A
    // hidden panel was not refreshed (nor enabled) while the documents changed.
    SetPanelFocuser(QStringLiteral("dpMasters"), [this] {
        RefreshMasters();
        fMasters->vstMasters->setFocus();
    });
    fVariations = new TVariationBox(nullptr);
    PlaceInToolPanel(*this, "dpVariations", *fVariations);
    fVariations->OnCoordinatesChanged = [this](const TVarCoordinates &aCoordinates) {
        VariationCoordinatesChanged(aCoordinates);
    };
    SetPanelRefresher(QStringLiteral("dpMasters"), [this](TModelChanges) { RefreshMasters(); });
    SetPanelRefresher(QStringLiteral("dpVariations"), [this](TModelChanges) {
        IFrameFont *document = fActiveFormInfo.ActiveDocument();
        TBaseLayer *layer = fActiveFormInfo.BaseLayer();
        // Without a document or a layer there are no coordinates to show, so the sliders are
        // hidden rather than left at old values.
        if (!document || !layer) {
            fVariations->HideData();
            return;
        }
        fVariations->SetData(layer->Tuple(), document->FontManager().FontContainer().VariationAxes());
        // The masters panel is told here too, because its own refresher is registered separately
        // and does not run while that panel is hidden.
        fMasters->LayerChanged(layer);
    });
}

// The masters panel lists the active document's masters, never those of a
// document that has gone.
void TMainFormVeltrane::RefreshMasters()
{
    // The list is filled before the layer is announced, so that the layer is looked for among the
    // active document's masters.
    fMasters->SetData(&fActiveFormInfo);
    fMasters->LayerChanged(fActiveFormInfo.BaseLayer());
}

// The one place where the shown layer changes. Without an available active document the call does
// nothing.
void TMainFormVeltrane::SetLayer(TBaseLayer *aLayer)
{
    if (!fActiveFormInfo.IsAvailable() || !fActiveFormInfo.ActiveDocument())
        return;
    // Must come before the update cycle: the refreshers take the layer from fActiveFormInfo and
    // would otherwise show the previous one.
    fActiveFormInfo.UpdateLayer(aLayer);
    if (aLayer)
        fMasters->LayerChanged(aLayer);
    UpdateMenuAndToolWindows({mcCoordinates});
}

void TMainFormVeltrane::SetMaster(TFontMaster *aMaster)
{
    SetLayer(aMaster);
}

// With masters at 400 and 700 on a single axis, 700 finds the second master and shows that layer
// itself, while 550 finds none and shows an interpolated layer.
void TMainFormVeltrane::VariationCoordinatesChanged(const TVarCoordinates &aCoordinates)
{
    IFrameFont *document = fActiveFormInfo.IsAvailable() ? fActiveFormInfo.ActiveDocument() : nullptr;
    if (!document)
        return;
    TFontContainer &font = document->FontManager().FontContainer();
    TFontMaster *master = nullptr;
    if (font.FontMasters().FindByCoordinates(aCoordinates, master)) {
        SetLayer(master);
        return;
    }
    // The coordinates become a tuple through this document's own axes, so the result is meaningful
    // for this font alone.
    TVarTuple tuple;
    font.VariationAxes().SetTuple(tuple, aCoordinates);
    // The instance is local and its layer lives until this method returns, which covers the whole
    // update cycle that SetLayer runs.
    TBaseLayerInstance instance;
    instance.SetInstance(tuple);
    // The panel keeps its own copy of the interpolated layer.
    SetLayer(instance.Layer());
}

// Takes the sliders' path, so an instance lying exactly on a master shows that master's own layer.
void TMainFormVeltrane::SetVarInstance(const TVarInstance &aInstance)
{
    VariationCoordinatesChanged(aInstance.Coordinates());
}

void TMainFormVeltrane::LayerChange(bool aNext)
{
    if (!fActiveFormInfo.IsAvailable() || !fActiveFormInfo.ActiveDocument())
        return;
    // The step is taken in the panel's list, which may be out of date while the panel is hidden;
    // without the refresh it could return a master of another document.
    RefreshMasters();
    // A null answer leaves the shown layer as it is.
    if (TFontMaster *master = fMasters->LayerChange(aNext ? lcNext : lcPrevious))
        SetLayer(master);
}

void TMainFormVeltrane::ToggleCompatibility(TCompatibilityOption aOption)
{
    IFrameFont *document = fActiveFormInfo.ActiveDocument();
    if (!document)
        return;
    // A reference into the project's own settings, so the changes below take effect in place.
    TCompatibilityOptions &options = ProjectFile(document->FontManager()).ShowCompatibility;
    // Switching an option off removes that option alone; copVisible stays as it was.
    if (options.Contains(aOption)) {
        options.Exclude(aOption);
    } else {
        options.Include(aOption);
        // Switching any option on also makes the display visible, and copAllMasters and
        // copIncompatible exclude each other. From copAllMasters with copVisible, toggling
        // copIncompatible gives copIncompatible with copVisible; toggling it again leaves
        // copVisible.
        options.Include(copVisible);
        if (aOption == copAllMasters)
            options.Exclude(copIncompatible);
        else if (aOption == copIncompatible)
            options.Exclude(copAllMasters);
    }
    document->InvalidateGlyphWindows();
    RefreshMasters();
    UpdateMenuAndToolWindows({mcMenu});
}

} // namespace vt::shell
