/*
 * Builds the main window's display commands: the View menu's switches, the Grid and Drawing
 * toolbars, the zoom box and the selection modes. Static tables of names, captions and values
 * drive the loops in the Create methods, and the object names set there are how handlers find the
 * actions again. A handler asks fActiveFormInfo at the moment of the press which window is active,
 * changes a setting or that window, then invalidates glyph windows or refreshes the menus.
 * CreateDisplayCommands and CreateDrawingTools fill the same Drawing toolbar and look up one
 * another's buttons, so both must have run before a tool is used.
 */
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace vt::shell {

namespace {

struct TDrawModeChoice {
    const char *Name;
    const char *Caption;
    TGlyphDrawMode Mode;
};

// The order of the rows is the order of the submenu. Mode also goes into the item's data, where
// the check marks are worked out from it.
const TDrawModeChoice DrawModeChoices[] = {
    {"miViewDrawModeColorAuto", "&Auto", gdmColorIfAvailable},
    {"miViewDrawModeMono", "Monochrome", gdmMonochrome},
    {"miViewDrawModeColorCOLR", "Color COLR", gdmColorCOLR},
    {"miViewDrawModeColorSVG", "Color SVG", gdmColorSVG},
};

struct TFillChoice {
    const char *Caption;
    // The caption's percentage of 255, rounded: 5% is 12.75 and gives 13, 10% is 25.5 and gives
    // 26, 20% is exactly 51. The value also identifies the checked row, so two rows must not share
    // one.
    int Alpha;
};

const TFillChoice FillChoices[] = {
    {"5% Opacity", 13}, {"10% Opacity", 26}, {"20% Opacity", 51}, {"40% Opacity", 102}, {"Solid", 255},
};

// The View menu's switches of the active document's project options; all
// but snapping to guidelines change what the glyph windows show.
struct TProjectToggle {
    // Becomes the command's name, by which GridButtons refers to it; renaming a row here means
    // renaming it there.
    const char *Name;
    const char *Caption;
    bool Repaint;
    // Plain function pointers, which the table's lambdas convert to because they capture nothing.
    // The project is passed in at each press, so a row is not tied to one document.
    bool (*Get)(TVeltraneProject &);
    void (*Set)(TVeltraneProject &, bool);
};

// A new row is enough to add a working menu item. Handlers keep references to these rows, so the
// table has to stay in static storage.
const TProjectToggle ProjectToggles[] = {
    {"miViewGrid", "&Grid", true, [](TVeltraneProject &p) { return p.Grid().Visible(); },
     [](TVeltraneProject &p, bool v) { p.Grid().SetVisible(v); }},
    {"miViewSnaptoGrid", "Snap to Gri&d", true, [](TVeltraneProject &p) { return p.Grid().SnapToGrid(); },
     [](TVeltraneProject &p, bool v) { p.Grid().SetSnapToGrid(v); }},
    {"miViewGuidelines", "G&uidelines", true, [](TVeltraneProject &p) { return p.GuideLines().ShowGuidelines(); },
     [](TVeltraneProject &p, bool v) { p.GuideLines().SetShowGuidelines(v); }},
    {"miViewSnaptoGuidelines", "S&nap to Guidelines", false,
     [](TVeltraneProject &p) { return p.GuideLines().SnapGuideLines(); },
     [](TVeltraneProject &p, bool v) { p.GuideLines().SetSnapGuideLines(v); }},
    {"miViewLockGuidelines", "&Lock Guidelines", true,
     [](TVeltraneProject &p) { return p.GuideLines().LockGuideLines(); },
     [](TVeltraneProject &p, bool v) { p.GuideLines().SetLockGuideLines(v); }},
    {"miViewMetrics", "&Metrics", true, [](TVeltraneProject &p) { return p.Metrics().Visible(); },
     [](TVeltraneProject &p, bool v) { p.Metrics().SetVisible(v); }},
    {"miLockMetrics", "Lock M&etrics", true, [](TVeltraneProject &p) { return p.Metrics().Locked(); },
     [](TVeltraneProject &p, bool v) { p.Metrics().SetLocked(v); }},
    {"miShowAnchors", "&Anchors", true, [](TVeltraneProject &p) { return p.Anchors().Visible(); },
     [](TVeltraneProject &p, bool v) { p.Anchors().SetVisible(v); }},
    {"miLockAnchors", "Loc&k Anchors", true, [](TVeltraneProject &p) { return p.Anchors().Locked(); },
     [](TVeltraneProject &p, bool v) { p.Anchors().SetLocked(v); }},
    {"acViewPointsSnapTo", "Snap to Points", true, [](TVeltraneProject &p) { return p.ElementsSnapTo; },
     [](TVeltraneProject &p, bool v) { p.ElementsSnapTo = v; }},
    {"acMaskView", "Show Mask", true, [](TVeltraneProject &p) { return p.MaskVisible; },
     [](TVeltraneProject &p, bool v) { p.MaskVisible = v; }},
    {"acMaskSnapTo", "Snap to Mask", true, [](TVeltraneProject &p) { return p.MaskSnapTo; },
     [](TVeltraneProject &p, bool v) { p.MaskSnapTo = v; }},
};

// The Grid bar's buttons of the View menu's switches: the menu item's own
// command, so that button and item are enabled and checked as one.
struct TGridButton {
    const char *Name;
    // Must equal the Name of a ProjectToggles row, since the action is looked up by it and used at
    // once.
    const char *Command;
    // A separator goes before it.
    bool NewGroup;
};

const TGridButton GridButtons[] = {
    {"btnShowGrid", "miViewGrid", false},
    {"btnSnapToGrid", "miViewSnaptoGrid", false},
    {"btnShowUserDefinedGuidelines", "miViewGuidelines", true},
    {"btnSnapToUserDefinedGuidelines", "miViewSnaptoGuidelines", false},
    {"btnLockUserDefinedGuidelines", "miViewLockGuidelines", false},
    {"btnShowMetrics", "miViewMetrics", true},
    {"btnLockMetrics", "miLockMetrics", false},
    {"btnShowAnchors", "miShowAnchors", true},
    {"btnLockAnchors", "miLockAnchors", false},
};

// The application's switches of what every glyph window shows. The marks
// of the points are switched by Grid bar buttons that have no menu item and
// change nothing the menus show.
struct TAppToggle {
    const char *Name;
    const char *Caption;
    // A pointer to the settings member, so that one handler can flip whichever bool the row names.
    bool TAppSettings::*Value;
    // Chooses the place, Grid bar or View menu, and also whether a press refreshes the menus.
    bool GridButton;
};

const TAppToggle AppToggles[] = {
    {"btnShowConnectionsBetweenPoints", "Show Connection", &TAppSettings::ShowConnectionsBetweenPoints, true},
    {"btnShowFirstAndLastPoints", "Show First and Last", &TAppSettings::ShowFirstAndLastPointIndicators, true},
    {"acViewRulers", "Show Rulers", &TAppSettings::ShowRulers, false},
    {"acViewScrollbars", "Show Scrollbars", &TAppSettings::ShowScrollbars, false},
};

// The two steps are reciprocal, 1.25 * 0.8 = 1, so zooming in and then out returns to the starting
// factor: 2 becomes 2.5 and then 2 again.
constexpr double ZoomInStep = 1.25;
constexpr double ZoomOutStep = 0.8;
// The selection fills three quarters of the view.
constexpr double ZoomToSelectionMargin = 0.75;

// Finds a Drawing toolbar action by object name. It works because those actions are created as
// children of the toolbar. Callers use the result without a null check, so a name in the tool
// tables must match a button that already exists.
QAction *DrawingButton(const QMainWindow &aWindow, const char *aName)
{
    return aWindow.findChild<QToolBar *>(QStringLiteral("tbDrawing"))->findChild<QAction *>(QString::fromLatin1(aName));
}

// The Drawing toolbar's tools; a pressed tool that is already checked keeps
// running as it is.
struct TToolButton {
    const char *Name;
    const char *Caption;
    TGlyphTool Tool;
};

const TToolButton ToolButtons[] = {
    {"btnSelection", "Selection", TGlyphTool::Selection},
    {"btnHand", "Hand", TGlyphTool::Hand},
    {"btnFreehand", "Freehand", TGlyphTool::Freehand},
    {"btnMeasure", "Measure", TGlyphTool::Measure},
    {"btnMSIKnife", "Knife", TGlyphTool::Knife},
    {"btnPaintBucket", "Paint Bucket", TGlyphTool::PaintBucket},
    {"btnNewContour", "New Contour", TGlyphTool::NewContour},
    {"btnFreeDraw", "Free Draw", TGlyphTool::FreeDraw},
    {"btnNewRectangle", "Rectangle", TGlyphTool::Rectangle},
    {"btnNewEllipse", "Ellipse", TGlyphTool::Ellipse},
    {"acDrawingTextTool", "Text Tool", TGlyphTool::Text},
};

// Of these, only the pressed tool stays checked.
constexpr const char *ExclusiveTools[] = {"btnFreehand", "btnZoomIn",   "btnPaintBucket", "btnMeasure",
                                          "btnSelection", "btnHand",    "btnMSIKnife",    "btnFreeDraw",
                                          "btnNewRectangle", "btnNewEllipse"};

// What a glyph window's new tool checks; the tools started by a click in
// the window are unchecked.
constexpr const char *ToolsStartedInTheWindow[] = {"btnZoomIn", "btnFreehand", "btnHand",
                                                   "btnFreeDraw", "btnNewRectangle", "btnNewEllipse"};
// Each button is checked when the window's mode equals the one beside it. The modes differ, so at
// most one of these five ends up checked; GM_KnifeStart, for instance, checks the knife and
// unchecks the other four.
const std::pair<const char *, TGlyphMode> ToolsOfTheMode[] = {{"btnMeasure", GM_MeasureStart},
                                                              {"btnSelection", GM_None},
                                                              {"btnMSIKnife", GM_KnifeStart},
                                                              {"btnPaintBucket", GM_PaintBucket},
                                                              {"acDrawingTextTool", GM_TextToolStarted}};

struct TSelectionModeItem {
    // Only the common part of the name: the View menu's copy gets "miView" in front and the
    // toolbar's copy "mi".
    const char *Name;
    const char *Caption;
    TElementSelectionMode Mode;
};

// Monochrome sets smElement, the same mode as the Contour commands, so the two cannot be told
// apart by the mode alone.
const TSelectionModeItem ColorModeItems[] = {
    {"ColorModeMono", "Monochrome", smElement},
    {"ColorModeCOLR", "Color COLR", smColorCOLR},
    {"ColorModeSVG", "Color SVG", smColorSVG},
};

// Filters the zoom combo's keys: Enter applies, and while the overview is
// active only digits and the editing keys get through.
class TZoomKeys : public QObject {
public:
    // The parent owns the filter, so it lives as long as the zoom box it watches. Both callbacks
    // are asked at each key press and so follow the window that is active then.
    TZoomKeys(QObject *aParent, std::function<bool()> aOverview, std::function<void()> aApply)
        : QObject(aParent), fOverview(std::move(aOverview)), fApply(std::move(aApply))
    {
    }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // Only key presses are judged; releases, focus changes and the rest take the normal route.
        if (aEvent->type() != QEvent::KeyPress)
            return QObject::eventFilter(aWatched, aEvent);
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            fApply();
            // Returning true ends the event here, so the box does not act on Enter a second time
            // and the text is applied once.
            return true;
        }
        // For a glyph window everything else passes, as its zoom may need a decimal point or a
        // percent sign.
        if (!fOverview())
            return false;
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab;
        // The length is tested first because keys such as the arrows carry no text, and indexing
        // an empty string is not allowed.
        const bool digit = key->text().size() == 1 && key->text()[0].isDigit();
        // True swallows the key. In the overview "7" and Backspace pass, while "." and "%" are
        // dropped, which suits a size that is read back as a whole number.
        return !editing && !digit;
    }

private:
    std::function<bool()> fOverview;
    std::function<void()> fApply;
};

} // namespace

// Status texts come from hints written for tool tips.
QString CleanStatusText(const QString &aText)
{
    QString text = aText.trimmed();
    // The pair has to go before the single characters; otherwise a Windows line end would turn
    // into two spaces instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

// Writes a factor as a percentage, without decimals once it is above 9.99 and with two below: 10
// gives "1000%", 2.5 gives "250.00%". ApplyZoomText can read both forms back, since it strips the
// percent sign before parsing.
QString ZoomFactorText(double aFactor)
{
    const double percent = aFactor * 100;
    return (aFactor > 9.99 ? QString::number(percent, 'f', 0) : QString::number(percent, 'f', 2)) + QLatin1Char('%');
}

// The widest refresh: the optional font frame callback first, then the glyph windows of every font
// panel, and last the menus and tool windows with mcAny. Use it where a setting reaches beyond the
// glyph windows.
void TMainFormVeltrane::FullRedraw()
{
    if (OnUpdateFrameFonts)
        OnUpdateFrameFonts();
    ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); });
    UpdateMenuAndToolWindows({mcAny});
}

// Refreshes after a fill change. Both ways repaint the glyph windows; they differ in the final
// update, mcAny when the fill applies everywhere and mcMenu when it does not. aEverywhere forces
// the wide one whatever the setting says.
void TMainFormVeltrane::ApplyFill(bool aEverywhere)
{
    const TAppSettings *settings = AppSettings();
    if (aEverywhere || (settings && settings->GlyphFillApplyAll)) {
        FullRedraw();
        return;
    }
    if (OnUpdateFrameFonts)
        OnUpdateFrameFonts();
    ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); });
    UpdateMenuAndToolWindows({mcMenu});
}

// Needs the miView menu and the tbGrid and tbDrawing toolbars to exist already, since they are
// dereferenced as found. The project switches come first because the Grid bar then looks up their
// commands by name. Items appear in the order in which they are added here.
void TMainFormVeltrane::CreateDisplayCommands()
{
    QMenu &view = *menuBar()->findChild<QMenu *>(QStringLiteral("miView"));
    for (const TProjectToggle &toggle : ProjectToggles) {
        // The handler holds a reference to the table row, not to a loop copy, so it stays valid
        // after this method returns.
        QAction *item = AddCommand(view, toggle.Name, toggle.Caption, {}, [this, &toggle] {
            IFrameFont *document = fActiveFormInfo.ActiveDocument();
            if (!document)
                return;
            TVeltraneProject &project = ProjectFile(document->FontManager());
            toggle.Set(project, !toggle.Get(project));
            // Only the active document is repainted, as the option belongs to its project and
            // other documents keep their own.
            if (toggle.Repaint)
                document->InvalidateGlyphWindows();
            UpdateMenuAndToolWindows({mcMenu});
        });
        item->setCheckable(true);
    }
    QToolBar &grid = *findChild<QToolBar *>(QStringLiteral("tbGrid"));
    for (const TGridButton &button : GridButtons) {
        if (button.NewGroup)
            grid.addSeparator();
        QAction *command = Command(QString::fromLatin1(button.Command));
        grid.addAction(command);
        // The button can be named only after addAction, which creates it. The name goes on the
        // widget because the shared action must keep the menu command's name.
        grid.widgetForAction(command)->setObjectName(QString::fromLatin1(button.Name));
    }
    Command(QStringLiteral("miViewGrid"))->setToolTip(QStringLiteral("Show Grid"));
    grid.addSeparator();
    for (const TAppToggle &toggle : AppToggles) {
        // One cast is enough to give both branches the common type QWidget; a menu and a toolbar
        // have no other way to meet in one expression.
        QWidget &place = toggle.GridButton ? static_cast<QWidget &>(grid) : view;
        QAction *item = AddCommand(place, toggle.Name, toggle.Caption, {}, [this, &toggle] {
            // Without settings nothing is flipped, but the windows are still invalidated.
            if (TAppSettings *settings = AppSettings())
                settings->*toggle.Value = !(settings->*toggle.Value);
            ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); });
            if (!toggle.GridButton)
                UpdateMenuAndToolWindows({mcMenu});
        });
        item->setCheckable(true);
        if (toggle.GridButton)
            grid.widgetForAction(item)->setObjectName(QString::fromLatin1(toggle.Name));
    }

    QMenu *drawMode = view.addMenu(QStringLiteral("Glyph Display Mode"));
    drawMode->setObjectName(QStringLiteral("miViewDrawMode"));
    for (const TDrawModeChoice &choice : DrawModeChoices) {
        QAction *item = AddCommand(*drawMode, choice.Name, choice.Caption, {}, [this, mode = choice.Mode] {
            if (TAppSettings *settings = AppSettings())
                settings->GlyphDrawMode = mode;
            FullRedraw();
        });
        item->setCheckable(true);
        item->setData(int(choice.Mode));
    }
    // Check marks are worked out anew at each opening, so they are right even if the mode was
    // changed elsewhere. With no settings every item is unchecked.
    connect(drawMode, &QMenu::aboutToShow, this, [drawMode] {
        const TAppSettings *settings = AppSettings();
        for (QAction *item : drawMode->actions())
            item->setChecked(settings && item->data().toInt() == int(settings->GlyphDrawMode));
    });

    QMenu *fill = view.addMenu(QStringLiteral("Fill Outline"));
    fill->setObjectName(QStringLiteral("miFill"));
    // Flips the fill and leaves GlyphFillAlpha alone, so the shortcut switches between outlines
    // and the opacity chosen last.
    AddCommand(*fill, "miViewFillOutline", "&Fill Outline", QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
        if (TAppSettings *settings = AppSettings())
            settings->FilledOutline = !settings->FilledOutline;
        ApplyFill(false);
    });
    fill->addSeparator();
    QAction *noFill = AddCommand(*fill, "miFillNoFill", "No Fill", {}, [this] {
        if (TAppSettings *settings = AppSettings())
            settings->FilledOutline = false;
        ApplyFill(false);
    });
    noFill->setCheckable(true);
    QList<QAction *> opacities;
    for (const TFillChoice &choice : FillChoices) {
        QAction *item = fill->addAction(QString::fromUtf8(choice.Caption), this, [this, alpha = choice.Alpha] {
            if (TAppSettings *settings = AppSettings()) {
                // Picking an opacity also turns the fill on, otherwise the choice would have no
                // visible effect while outlines are unfilled.
                settings->FilledOutline = true;
                settings->GlyphFillAlpha = alpha;
            }
            ApplyFill(false);
        });
        item->setCheckable(true);
        item->setData(choice.Alpha);
        opacities << item;
    }
    fill->addSeparator();
    QAction *everywhere = AddCommand(*fill, "miFillApplyAll", "Apply Everywhere", {}, [this] {
        if (TAppSettings *settings = AppSettings())
            settings->GlyphFillApplyAll = !settings->GlyphFillApplyAll;
        // True is passed because the flag has just been flipped. When it is switched off it
        // already reads false, and the flag alone would choose the narrower refresh although the
        // wider one is needed to undo the effect.
        ApplyFill(true);
    });
    everywhere->setCheckable(true);
    // With alpha 51 and the fill on, only "20% Opacity" is checked; with the fill off, only No
    // Fill is. An alpha that is not in the table checks no opacity. The captured actions belong to
    // the menu, so they live as long as this connection needs them.
    connect(fill, &QMenu::aboutToShow, this, [noFill, opacities, everywhere] {
        const TAppSettings *settings = AppSettings();
        const bool filled = settings && settings->FilledOutline;
        noFill->setChecked(settings && !filled);
        for (QAction *item : opacities)
            item->setChecked(filled && item->data().toInt() == settings->GlyphFillAlpha);
        everywhere->setChecked(settings && settings->GlyphFillApplyAll);
    });

    // Zoom: the overview's cells or the glyph window's view.
    auto zoom = [this](bool aIn, bool aAtOnce) {
        if (fActiveFormInfo.IsFont()) {
            fActiveFormInfo.FrameFont()->ZoomGrid(aIn ? TOverviewZoom::In : TOverviewZoom::Out);
            return;
        }
        if (!fActiveFormInfo.IsValidGlyph())
            return;
        IFrameGlyph &window = *fActiveFormInfo.FrameGlyph();
        for (const char *tool : {"btnFreehand", "btnMeasure", "btnSelection", "btnHand"})
            DrawingButton(*this, tool)->setChecked(false);
        // Needed on a second press as well: Qt has by then toggled the checkable button off, and
        // this puts the check back.
        DrawingButton(*this, aIn ? "btnZoomIn" : "btnZoomOut")->setChecked(true);
        // The first press arms the zoom tool; pressed again it zooms at once.
        if (aAtOnce || window.ZoomArmed(aIn))
            window.SetZoomFactor(window.ZoomFactor() * (aIn ? ZoomInStep : ZoomOutStep));
        else
            window.ArmZoom(aIn);
        UpdateZoomCombo();
    };
    AddCommand(view, "miViewZoomIn", "Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_Equal), [zoom] { zoom(true, true); });
    AddCommand(view, "miViewZoomOut", "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus),
               [zoom] { zoom(false, true); });
    // One handler for the menu item and the toolbar button. In the overview it resets the grid; in
    // a glyph window it toggles the automatic fit, so pressing it twice is not the same as
    // pressing it once.
    auto reset = [this] {
        if (fActiveFormInfo.IsFont()) {
            fActiveFormInfo.FrameFont()->ZoomGrid(TOverviewZoom::Reset);
            return;
        }
        if (!fActiveFormInfo.IsValidGlyph())
            return;
        // The same command switches the automatic fit off and on again.
        IFrameGlyph &window = *fActiveFormInfo.FrameGlyph();
        if (window.AutoCenterAndZoom())
            window.StopAutoCenterAndZoom();
        else
            window.CenterAndZoomGlyph();
        UpdateMenuAndToolWindows({mcMenu});
    };
    // Without a valid glyph window there is nothing to zoom, and only the box is brought up to
    // date.
    auto toSelection = [this] {
        if (fActiveFormInfo.IsValidGlyph())
            fActiveFormInfo.FrameGlyph()->ZoomToSelection(ZoomToSelectionMargin);
        UpdateZoomCombo();
    };
    AddCommand(view, "miViewFitonScreen", "Zoom &Reset", QKeySequence(Qt::CTRL | Qt::Key_0), reset);
    AddCommand(view, "miViewZoomtoSelection", "&Zoom to Selected", {}, toSelection);
    QToolBar &drawing = *findChild<QToolBar *>(QStringLiteral("tbDrawing"));
    // Adds an action as a child of the toolbar and names it, both of which DrawingButton relies
    // on. The lambda captures by reference and must not be kept beyond this method.
    auto zoomButton = [&](const char *aName, const char *aCaption, std::function<void()> aAction) {
        QAction *item = drawing.addAction(QString::fromUtf8(aCaption), this, std::move(aAction));
        item->setObjectName(QString::fromLatin1(aName));
        return item;
    };
    zoomButton("btnZoomIn", "Zoom In", [zoom] { zoom(true, false); })->setCheckable(true);
    zoomButton("btnZoomOut", "Zoom Out", [zoom] { zoom(false, false); })->setCheckable(true);
    zoomButton("btnCenter", "Zoom Reset", reset)->setCheckable(true);
    zoomButton("btnZoomSelected", "Zoom to Selected", toSelection);

    edZoomFactor = new QComboBox(&drawing);
    edZoomFactor->setObjectName(QStringLiteral("edZoomFactor"));
    edZoomFactor->setEditable(true);
    // Typed factors are applied but do not become entries of the list.
    edZoomFactor->setInsertPolicy(QComboBox::NoInsert);
    // Typed digits count as they are: the presets would complete 250 to 2500%.
    edZoomFactor->setCompleter(nullptr);
    edZoomFactor->setToolTip(QStringLiteral("Current zooming factor"));
    edZoomFactor->addItems({"1000%", "800%", "400%", "300%", "200%", "100%", "75%", "50%", "25%", "10%", "5%", "1%"});
    drawing.addWidget(edZoomFactor);
    // The box hands its keys on to its line edit directly, past that edit's
    // filters: both are watched.
    auto *keys = new TZoomKeys(
        edZoomFactor, [this] { return fActiveFormInfo.IsFont(); }, [this] { ApplyZoomText(); });
    edZoomFactor->installEventFilter(keys);
    edZoomFactor->lineEdit()->installEventFilter(keys);
    // Qt emits this signal for a choice by the user, not for changes made by code, so refreshing
    // the box does not apply its text.
    connect(edZoomFactor, &QComboBox::activated, this, [this] { ApplyZoomText(); });
}

// Replaces the list with fZoomPresets. The closing UpdateZoomCombo sets the text from the active
// window, so an entry typed but not yet applied does not survive. Its own signal blocker nests
// safely, because each one restores the state it found.
void TMainFormVeltrane::FillZoomCombo()
{
    const QString text = edZoomFactor->currentText();
    const QSignalBlocker block(edZoomFactor);
    edZoomFactor->clear();
    edZoomFactor->addItems(fZoomPresets);
    edZoomFactor->setEditText(text);
    UpdateZoomCombo();
}

// The overview shows its captions' font size, a glyph window its zoom.
void TMainFormVeltrane::UpdateZoomCombo()
{
    const QSignalBlocker block(edZoomFactor);
    const bool font = fActiveFormInfo.IsFont();
    const bool glyph = fActiveFormInfo.IsValidGlyph();
    // With neither an overview nor a valid glyph window the box is disabled and emptied, so no
    // stale factor is shown.
    edZoomFactor->setEnabled(font || glyph);
    if (font)
        edZoomFactor->setEditText(QString::number(fActiveFormInfo.FrameFont()->FontZoomFactor()));
    else if (glyph)
        edZoomFactor->setEditText(ZoomFactorText(fActiveFormInfo.FrameGlyph()->ZoomFactor()));
    else
        edZoomFactor->setEditText(QString());
}

void TMainFormVeltrane::GlyphStatusChanged(IFrameGlyph &aFrame, const QString &aHint, const QString &aHintInfo)
{
    // Messages from windows in the background are dropped. The third status text is read and
    // written back, so only the first two change.
    if (fActiveFormInfo.IsGlyph() && fActiveFormInfo.FrameGlyph() == &aFrame)
        SetStatusTexts(CleanStatusText(aHint), CleanStatusText(aHintInfo), StatusText(2));
}

void TMainFormVeltrane::GlyphZoomChanged(IFrameGlyph &aFrame)
{
    if (fActiveFormInfo.IsGlyph() && fActiveFormInfo.FrameGlyph() == &aFrame)
        UpdateMenuAndToolWindows({mcMenu});
}

// Applies the box's text to whichever window is active. In the overview it must be a whole number;
// in a glyph window it is a percentage with an optional sign, so "250%" and "250" both set the
// factor 2.5.
void TMainFormVeltrane::ApplyZoomText()
{
    if (fActiveFormInfo.IsFont()) {
        IFrameFont &overview = *fActiveFormInfo.FrameFont();
        bool ok = false;
        const int size = edZoomFactor->currentText().toInt(&ok);
        // Text that is not a whole number, such as "12.5", hands the current size back, so the
        // size does not fall to the 0 that a failed conversion returns.
        overview.SetFontZoomFactor(ok ? size : overview.FontZoomFactor());
        return;
    }
    if (!fActiveFormInfo.IsValidGlyph())
        return;
    QString text = edZoomFactor->currentText().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double percent = text.toDouble(&ok);
    // The conversion follows the C locale whatever the user's settings, so "12.5" is read and
    // "12,5" is refused. Refused or negative text is replaced by the window's real zoom before the
    // beep.
    if (!ok || percent < 0) {
        UpdateZoomCombo();
        QApplication::beep();
        return;
    }
    fActiveFormInfo.FrameGlyph()->SetZoomFactor(percent / 100);
}

// Choosing a palette colour starts the paint bucket, provided the active glyph window is in a
// colour mode.
void TMainFormVeltrane::PaletteColorIndexChanged()
{
    if (!fActiveFormInfo.IsValidGlyph() || fActiveFormInfo.FrameGlyph()->Status().ColorMode == TColorEditMode::None)
        return;
    if (QAction *bucket = findChild<QAction *>(QStringLiteral("btnPaintBucket")))
        bucket->trigger();
}

// Adds the tool buttons and the two Insert menu commands, which share the helpers below. The
// helpers are copied into the handlers, so those remain valid after this method ends.
void TMainFormVeltrane::CreateDrawingTools()
{
    QToolBar &drawing = *findChild<QToolBar *>(QStringLiteral("tbDrawing"));
    auto checkOnly = [this](const QString &aPressed) {
        for (const char *name : ExclusiveTools)
            DrawingButton(*this, name)->setChecked(aPressed == QLatin1String(name));
    };
    // Returns false when no valid glyph window is active, which lets the caller undo the button's
    // check mark.
    auto start = [this](TGlyphTool aTool) {
        if (!fActiveFormInfo.IsValidGlyph())
            return false;
        fActiveFormInfo.FrameGlyph()->StartTool(aTool);
        if (aTool == TGlyphTool::PaintBucket)
            ShowToolPanel(*findChild<QDockWidget *>(QStringLiteral("dpPalette")));
        return true;
    };
    for (const TToolButton &tool : ToolButtons) {
        auto *button = new QAction(QString::fromUtf8(tool.Caption), &drawing);
        button->setObjectName(QString::fromLatin1(tool.Name));
        button->setCheckable(true);
        drawing.addAction(button);
        connect(button, &QAction::triggered, this, [button, start, checkOnly, value = tool.Tool](bool aChecked) {
            // Qt toggles a checkable action before it emits triggered, so false means the tool was
            // already on. Setting the check again does not emit triggered, so this handler is not
            // entered twice.
            if (!aChecked) {
                button->setChecked(true);
                return;
            }
            if (!start(value)) {
                button->setChecked(false);
                return;
            }
            // Runs only after a successful start, so a refused press leaves the other tools' check
            // marks alone. New Contour and the Text Tool are not in ExclusiveTools: pressing them
            // unchecks that whole list and keeps their own mark from Qt.
            checkOnly(button->objectName());
        });
    }
    QMenu &insert = *menuBar()->findChild<QMenu *>(QStringLiteral("miInsert"));
    const std::tuple<const char *, const char *, TGlyphTool> inserts[] = {
        {"miInsertContour", "&Contour...", TGlyphTool::NewContour},
        {"miInsertFreeDraw", "&Free Draw Contours...", TGlyphTool::FreeDraw}};
    for (const auto &[name, caption, tool] : inserts)
        AddCommand(insert, name, caption, {}, [start, checkOnly, value = tool] {
            if (start(value))
                checkOnly(QString());
        });
}

// Brings the tool buttons in line with the mode the active glyph window reports. It only sets
// check marks; since that does not emit triggered, no tool is started.
void TMainFormVeltrane::ResetDrawingTools()
{
    if (!fActiveFormInfo.IsGlyph())
        return;
    const TGlyphMode mode = fActiveFormInfo.FrameGlyph()->CommandState().GlyphMode;
    for (const char *name : ToolsStartedInTheWindow)
        DrawingButton(*this, name)->setChecked(false);
    for (const auto &[name, toolMode] : ToolsOfTheMode)
        DrawingButton(*this, name)->setChecked(mode == toolMode);
    UpdateMenuAndToolWindows({mcMenu});
}

void TMainFormVeltrane::CreateSelectionModeCommands()
{
    // The Contour and Point menu items ask for a menu refresh as well; the toolbar buttons and the
    // colour items only set the mode.
    auto setMode = [this](TElementSelectionMode aMode, bool aMenus) {
        if (!fActiveFormInfo.IsValidGlyph())
            return;
        fActiveFormInfo.FrameGlyph()->SetSelectionMode(aMode);
        if (aMenus)
            UpdateMenuAndToolWindows({mcMenu});
    };
    QMenu &view = *menuBar()->findChild<QMenu *>(QStringLiteral("miView"));
    QToolBar &drawing = *findChild<QToolBar *>(QStringLiteral("tbDrawing"));
    const std::tuple<const char *, const char *, const char *, const char *, TElementSelectionMode> modes[] = {
        {"miViewModeContour", "&Contour", "btnContour", "Contour Mode", smElement},
        {"miViewModePoint", "&Point", "btnPoint", "Point Mode", smPoint}};
    for (const auto &[item, caption, button, hint, mode] : modes) {
        AddCommand(view, item, caption, {}, [setMode, value = mode] { setMode(value, true); })->setCheckable(true);
        QAction *action = drawing.addAction(QString::fromUtf8(hint), this, [setMode, value = mode] { setMode(value, false); });
        action->setObjectName(QString::fromLatin1(button));
        action->setCheckable(true);
    }
    // The colour modes: a submenu of the View menu and a drop-down of the
    // toolbar, the same items twice.
    QMenu *viewColors = view.addMenu(QStringLiteral("Color Mode"));
    viewColors->setObjectName(QStringLiteral("miViewModeColor"));
    // The menu and its action are different objects. Giving both the name lets a search for either
    // type find its own.
    viewColors->menuAction()->setObjectName(QStringLiteral("miViewModeColor"));
    // The toolbar is the parent and so owns the menu, which is reached only through the button
    // made from its action below.
    auto *colors = new QMenu(QStringLiteral("Color Mode"), &drawing);
    colors->setObjectName(QStringLiteral("btnColorMenu"));
    for (const TSelectionModeItem &choice : ColorModeItems) {
        // Each choice is made once per menu with its own prefix, so the COLR row yields
        // "miViewColorModeCOLR" and "miColorModeCOLR", and the names stay distinct.
        for (const auto &[menu, prefix] : {std::pair{viewColors, "miView"}, std::pair{colors, "mi"}}) {
            QAction *item = menu->addAction(QString::fromUtf8(choice.Caption), this,
                                            [setMode, value = choice.Mode] { setMode(value, false); });
            item->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(choice.Name));
            item->setCheckable(true);
        }
    }
    QAction *color = colors->menuAction();
    color->setObjectName(QStringLiteral("btnColor"));
    color->setCheckable(true);
    drawing.addAction(color);
    // A menu's action placed on a toolbar is shown as a tool button. With InstantPopup a click
    // anywhere on it opens the menu at once, as the button has no mode of its own to set.
    if (auto *face = qobject_cast<QToolButton *>(drawing.widgetForAction(color)))
        face->setPopupMode(QToolButton::InstantPopup);

    // Kept from the form definition, hidden: it changes no setting, and
    // shows the outlines once more as they are.
    QAction *singleStroke = AddCommand(view, "miViewOpenContours", "S&how as Single Stroke (CNC)", {}, [this] {
        if (OnUpdateFrameFonts)
            OnUpdateFrameFonts();
        ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); });
        UpdateMenuAndToolWindows({mcMenu});
    });
    singleStroke->setVisible(false);
}

} // namespace vt::shell
