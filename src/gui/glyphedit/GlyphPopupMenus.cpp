/*
 * Builds the glyph window's context menus once, up front, and later changes only how their items
 * look. Construction creates the named actions first, because the two build steps look some of
 * them up by name and put the same action into more than one menu. Each item adds an entry to
 * fRules, whose predicates are plain function pointers over a state snapshot, and Apply runs that
 * list to refresh the items. Triggering an item runs a lambda that calls the window, or its
 * controller, selection helper or font manager, directly.
 */
#include "gui/glyphedit/GlyphPopupMenus.h"

#include "document/FontContainer.h"
#include "document/SmartText.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/glyphedit/GlyphTagMenu.h"

#include "framework/Exception.h"

#include <QAction>
#include <QMenu>

namespace vt {

namespace {

using S = TGlyphMenuState;

// The rules are plain functions or captureless lambdas because TRule is a function pointer, so
// everything they need has to be in the state. This one is not the same as a null rule: it makes
// Apply set the property to true each time, while null leaves the property as it was.
bool always(const S &) { return true; }
bool elementMode(const S &s) { return s.SelectionMode == smElement; }
bool pointMode(const S &s) { return s.SelectionMode == smPoint; }
bool master(const S &s) { return s.Master; }
// Repeats the mode test that the items' shown rule makes, so the enabled state is right on its
// own: a master layer in element mode still gives false.
bool pointModeMaster(const S &s) { return s.SelectionMode == smPoint && s.Master; }
bool anyElement(const S &s) { return s.Elements.AnySelected; }
// True for one or more points, since it reads the any-selected flag; oneElement below compares a
// count and is false for 0 and for 2.
bool onePoint(const S &s) { return s.Points.AnySelected; }
bool oneElement(const S &s) { return s.SelectedElements == 1; }
bool noColorLayers(const S &s) { return !s.HasColorLayers; }
bool colorLayers(const S &s) { return s.HasColorLayers; }

// One row serves both menus. The action and caption are shared, but the enabled rule differs:
// Element is used in the outline menu and Color in the colour menu.
struct TOrderItem {
    const char *Name;
    const char *Caption;
    TOrderAction Action;
    bool (*Element)(const S &);
    bool (*Color)(const S &);
};

// Row order is menu order. The object names end up in both menus, so a lookup by name should start
// from the submenu concerned, not from the window.
const TOrderItem kOrderItems[] = {
    {"miBringToFront", "Bring to Fron&t", oaBringToFront, [](const S &s) { return s.Elements.BringToFront; },
     [](const S &s) { return s.ColorLayers.BringToFront; }},
    {"miSendToBack", "Send to Bac&k", oaSendToBack, [](const S &s) { return s.Elements.SendToBack; },
     [](const S &s) { return s.ColorLayers.SendToBack; }},
    {"miBringForward", "Bring &Forward", oaBringForward, [](const S &s) { return s.Elements.BringForward; },
     [](const S &s) { return s.ColorLayers.BringForward; }},
    {"miSendBackward", "Send &Backward", oaSendBackward, [](const S &s) { return s.Elements.SendBackward; },
     [](const S &s) { return s.ColorLayers.SendBackward; }},
};

// Holds no rule, unlike TOrderItem, because the six align items share one that is given where they
// are added.
struct TAlignItem {
    const char *Name;
    const char *Caption;
    TAlignAction Action;
};

const TAlignItem kAlignItems[] = {
    {"miAlignLeft", "Align &Left", aaAlignLeft},     {"miAlignCenter", "Align &Center", aaAlignCenter},
    {"miAlignRight", "Align &Right", aaAlignRight},   {"miAlignTop", "Align &Top", aaAlignTop},
    {"miAlignMiddle", "Align &Middle", aaAlignMiddle}, {"miAlignBottom", "Align &Bottom", aaAlignBottom},
};

} // namespace

// The window is the Qt parent of this object and of all four menus, so it deletes them, and the
// members hold plain pointers.
TGlyphPopupMenus::TGlyphPopupMenus(TFrameGlyph &aFrame)
    : QObject(&aFrame), fFrame(aFrame), pmElements(new QMenu(&aFrame)), TBpmColor(new QMenu(&aFrame)),
      pmTextTool(new QMenu(&aFrame)), miContoursGlyphTag(new TGlyphTagMenu(&aFrame))
{
    pmElements->setObjectName(QStringLiteral("pmElements"));
    TBpmColor->setObjectName(QStringLiteral("TBpmColor"));
    pmTextTool->setObjectName(QStringLiteral("pmTextTool"));
    // The lambdas capture this reference by reference, which binds them to the window itself, so
    // they stay valid after the constructor returns.
    TFrameGlyph &frame = fFrame;
    // With a null enabled rule Apply skips this action, as it does acDelete. Giving either one a
    // rule would overwrite the state that the window sets.
    NewAction("acAddAnchor", "Add A&nchor...", nullptr, [&frame] { frame.AddAnchor(); })
        ->setStatusTip(QStringLiteral("Add an anchor at the current position"));
    NewAction("acDelete", "&Delete", nullptr, [&frame] { frame.ControllerGlyph().DeleteSelection(); });
    NewAction("acTextToolAddPlaceholder", "Add &Placeholder", always,
              [&frame] { frame.ControllerGlyph().SmartText().AddPlaceholder(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    NewAction("acTextToolAddGlyphs", "Add &Glyphs", always, [&frame] { frame.ControllerGlyph().TextToolAddGlyphs(); });
    NewAction("acTurnIntoComponent", "Turn into Component...", anyElement, [&frame] { frame.TurnIntoComponent(); });
    // Needs a master layer but no selection, unlike acTurnIntoComponent, which needs a selected
    // element.
    NewAction("acDecomposeComponents", "Decompose Components", master,
              [&frame] { frame.Selection().ActionDecomposeComponents(); });
    // The typing keys reach the text run through the controller; the menu
    // only shows this one.
    Action("acTextToolAddPlaceholder").setShortcutContext(Qt::WidgetShortcut);
    // Adding an existing action to a menu does not transfer ownership; it stays a child of this
    // object. That is what lets one action appear in several menus with a single enabled state.
    pmTextTool->addAction(&Action("acTextToolAddPlaceholder"));
    pmTextTool->addAction(&Action("acTextToolAddGlyphs"));

    miContoursGlyphTag->OnTag = [&frame](int aTag) { frame.TagSelection(aTag); };
    miContoursGlyphTag->OnCustom = [&frame] { frame.TagCustom(); };
    // aboutToShow is emitted before the menu appears, so the tag list is rebuilt each time it
    // opens. It takes a new state from the window and does not depend on the last Apply.
    connect(miContoursGlyphTag, &QMenu::aboutToShow, this, [this, &frame] {
        miContoursGlyphTag->Refresh(frame.FontManager().FontContainer().Tags(), frame.MenuState().LayerTag);
    });
    // Both builders call Action(), which throws for an unknown name, so they have to come after
    // the NewAction calls above.
    BuildElements();
    BuildColor();
}

// Nothing to release by hand: the actions from NewAction are children of this object, the menus
// are children of the window, and both vectors only point at items.
TGlyphPopupMenus::~TGlyphPopupMenus() = default;

// Creates an action outside any menu and records it in fActions, where Action() finds it. Its
// shown rule is null, so Apply never hides it. Using this object as the connection's context ends
// the connection when the object is destroyed.
template <class TCommand>
QAction *TGlyphPopupMenus::NewAction(const char *aName, const char *aCaption, TRule aEnabled, TCommand aCommand)
{
    auto *action = new QAction(QString::fromUtf8(aCaption), this);
    action->setObjectName(QString::fromLatin1(aName));
    connect(action, &QAction::triggered, this, aCommand);
    fActions.push_back(action);
    fRules.push_back({action, nullptr, aEnabled, nullptr});
    return action;
}

// Creates an item owned by aMenu. It is not put into fActions, so Action() cannot find it; its
// state changes through the rule entry pushed here.
template <class TCommand>
QAction *TGlyphPopupMenus::Add(QMenu &aMenu, const char *aName, const char *aCaption, TRule aShown, TRule aEnabled,
                               TCommand aCommand, TRule aChecked)
{
    QAction *item = aMenu.addAction(QString::fromUtf8(aCaption));
    item->setObjectName(QString::fromLatin1(aName));
    // An item is checkable exactly when it has a checked rule. Without this, the setChecked call
    // in Apply would have no effect.
    item->setCheckable(aChecked != nullptr);
    connect(item, &QAction::triggered, this, aCommand);
    fRules.push_back({item, aShown, aEnabled, aChecked});
    return item;
}

// The rule is attached to the submenu's menuAction, the entry seen in the parent menu, so hiding
// it removes the whole submenu. The enabled rule is null, so the entry stays enabled even when all
// its items are disabled.
QMenu *TGlyphPopupMenus::SubMenu(QMenu &aParent, const char *aName, const char *aCaption, TRule aShown)
{
    QMenu *menu = aParent.addMenu(QString::fromUtf8(aCaption));
    menu->setObjectName(QString::fromLatin1(aName));
    fRules.push_back({menu->menuAction(), aShown, nullptr, nullptr});
    return menu;
}

// Searches the few named actions in turn. An unknown name throws, so callers get a reference and
// need no null test.
QAction &TGlyphPopupMenus::Action(const char *aName) const
{
    for (QAction *action : fActions)
        if (action->objectName() == QLatin1String(aName))
            return *action;
    throw Exception(QStringLiteral("No glyph window action %1").arg(QLatin1String(aName)));
}

// Fills one menu for both selection modes; elementMode and pointMode as shown rules hide the
// entries of the other mode. Call it once only, since each call would append all items and rules
// again.
void TGlyphPopupMenus::BuildElements()
{
    TFrameGlyph &f = fFrame;
    QMenu &m = *pmElements;
    Add(m, "miNewContour", "Ne&w Contour...", always, master, [&f] { f.ControllerGlyph().NewUserDefinedContour(); });
    Add(m, "miColorize", "Colori&ze", always, noColorLayers, [&f] { f.Colorize(); });
    // The same action object also goes into the colour menu, so enabling or disabling it changes
    // both.
    m.addAction(&Action("acDelete"));
    m.addSeparator();
    Add(m, "miChangeDirection", "Chang&e Direction", elementMode, anyElement,
        [&f] { f.ChangeSelectedContoursDirection(); });
    Add(m, "miSplitSelfIntersecting", "&Split Self Intersecting", elementMode, master,
        [&f] { f.Selection().SplitSelfIntersectingContours(); });
    QMenu *join = SubMenu(m, "miJoinContoursElements", "&Join Contours", elementMode);
    Add(*join, "miUnion", "&Union", always, master, [&f] { f.MSI_MergeContours(); })
        ->setStatusTip(QStringLiteral("Get union of contours"));
    Add(*join, "miIntersection", "&Intersection", always, master, [&f] { f.MSI_IntersectionOfContours(); })
        ->setStatusTip(QStringLiteral("Get intersection of contours"));
    Add(*join, "miExclusion", "&Exclusion", always, master, [&f] { f.MSI_ExclusionOfContours(); })
        ->setStatusTip(QStringLiteral("Get exclusion of contours"));
    QMenu *order = SubMenu(m, "miOrder", "&Order", elementMode);
    // The init capture copies the row's action into the command, so each item keeps its own value.
    // The rules cannot capture, which is why they come from the table.
    for (const TOrderItem &item : kOrderItems)
        Add(*order, item.Name, item.Caption, always, item.Element,
            [&f, action = item.Action] { f.ControllerGlyph().ActionOrder(action); });
    QMenu *align = SubMenu(m, "miAlignOrDistribute", "Align or Distri&bute", always);
    // One submenu serves both modes, so the rule accepts either flag. The element and point states
    // are taken only in their own mode, so the flag of the other mode is false.
    for (const TAlignItem &item : kAlignItems)
        Add(*align, item.Name, item.Caption, always,
            [](const S &s) { return s.Elements.Align || s.Points.Align; },
            [&f, action = item.Action] { f.ActionAlign(action); });
    align->addSeparator();
    // Declaring it as TRule converts the lambda to a function pointer, which both distribute items
    // then share.
    const TRule distribute = [](const S &s) { return s.Elements.Distribute || s.Points.Distribute; };
    Add(*align, "miDistributeHorizontally", "Distribute &Horizontally", always, distribute,
        [&f] { f.ActionDistribute(daHorizontally); });
    Add(*align, "miDistributeVertically", "Distribute &Vertically", always, distribute,
        [&f] { f.ActionDistribute(daVertically); });
    QMenu *convert = SubMenu(m, "miConvert", "Con&vert", always);
    Add(*convert, "miConvertToQuadratic", "Convert to &Quadratic (TrueType based Outlines)", always, master,
        [&f] { f.ConvertGlyphOutlines(bcQuadraticTTF); });
    Add(*convert, "miConvertToCubic", "Convert to &Cubic (CFF based Outlines)", always, master,
        [&f] { f.ConvertGlyphOutlines(bcCubicCFF); });
    Add(m, "miToggleOpenContours", "Toggle Open Contour(s)", always, always,
        [&f] { f.Selection().ToggleOpenContours(); });
    m.addSeparator();
    Add(m, "miCut", "Cu&t", always, [](const S &s) { return s.AllowCut; }, [&f] { f.CutSelection(); });
    Add(m, "miCopy", "&Copy", always, [](const S &s) { return s.AllowCopy; }, [&f] { f.CopySelection(); });
    Add(m, "miPaste", "&Paste", always, [](const S &s) { return s.AllowPaste; }, [&f] { f.PasteBracketed(); });
    m.addSeparator();
    Add(m, "miUsedBy", "Used B&y...", always, always, [&f] { f.UsedBy(); });
    m.addAction(&Action("acAddAnchor"));
    // This submenu has no entry in fRules, so Apply neither hides nor disables it.
    m.addMenu(miContoursGlyphTag);
    // Unlike oneElement this accepts several elements: in element mode a count of 3 enables it and
    // 0 disables it.
    Add(m, "miAddBoundingGuidelines", "Add Bounding &Guidelines", always,
        [](const S &s) { return s.SelectionMode == smElement && s.SelectedElements > 0; },
        [&f] { f.AddBoundingGuidelines(); });
    Add(m, "miImportImage", "&Import Image...", always, master, [&f] { f.ImportImage(); });
    m.addSeparator();
    Add(m, "miAddPoints", "&Add Points", pointMode, onePoint, [&f] { f.AddSelectedPoints(); });
    Add(m, "miOnCurve", "&On Curve", pointMode, onePoint, [&f] { f.ChangeSelectedPointsCurveKind(true); });
    Add(m, "miOffCurve", "O&ff Curve", pointMode, onePoint, [&f] { f.ChangeSelectedPointsCurveKind(false); });
    // The rule does not look at the selected points, so on a master layer in point mode this is
    // enabled even with none selected, unlike the three items above.
    Add(m, "miExtendCorner", "&Extend Corner", pointMode, pointModeMaster, [&f] { f.Selection().ExtendCorner(); });
    Add(m, "miAddOverlap", "Add Overlap", pointMode, [](const S &s) { return s.Points.AddOverlap; },
        [&f] { f.Selection().AddOverlap(); });
    Add(m, "miSmoothCurves", "&Smooth Curves", pointMode, pointModeMaster, [&f] { f.SelectedPointsForceG1(); });
    Add(m, "miSmoothAndAlignCurves", "Smooth and Align Cur&ves", pointMode, pointModeMaster,
        [&f] { f.SelectedPointsForceAlign(); });
    Add(m, "miRoundXY", "Round &XY Coordinates", pointMode, pointModeMaster, [&f] { f.SelectedPointsRound(); });
    // Has the same caption as the element mode's submenu, but their shown rules exclude each
    // other, so Apply leaves at most one visible.
    Add(m, "miJoinContoursPoints", "&Join Contours", pointMode, [](const S &s) { return s.Points.Join; },
        [&f] { f.JoinPoints(); });
    Add(m, "miSplitContour", "Sp&lit Contour", pointMode, [](const S &s) { return s.Points.Split; },
        [&f] { f.SplitPoints(); });
    Add(m, "miFirstPoint", "First Point", pointMode, onePoint, [&f] { f.Selection().SetFirstPoint(); });
    m.addSeparator();
    Add(m, "miAddComponent", "&Add Component...", always, master, [&f] { f.AddCompositeGlyphMember(); });
    Add(m, "miReplaceComponent", "R&eplace Component...", always,
        [](const S &s) { return s.Elements.SingleComponent; },
        [&f] { f.Selection().ShowReplaceCompositeGlyphMember(); });
    m.addAction(&Action("acDecomposeComponents"));
    m.addAction(&Action("acTurnIntoComponent"));
    QMenu *attach = SubMenu(m, "miAutoAttach", "A&uto Attach", always);
    // Enable and Disable read the same flag in opposite senses, so after Apply exactly one is
    // checked without an action group: AutoAttach true checks Enable and clears Disable.
    Add(*attach, "miAutoAttachEnable", "&Enable", always, always,
        [&f] { f.Selection().CompositesAutoAttach(true); }, [](const S &s) { return s.AutoAttach; });
    Add(*attach, "miAutoAttachDisable", "&Disable", always, always,
        [&f] { f.Selection().CompositesAutoAttach(false); }, [](const S &s) { return !s.AutoAttach; });
    Add(m, "miAddComponentsToText", "&Add Components to Text", always, always, [&f] { f.AddComponentsToText(); });
    Add(m, "miJumpToComponent", "&Jump to Component", always, oneElement,
        [&f] { f.ControllerGlyph().EditSelectedComponent(); });
    Add(m, "miOpenInNewWindow", "Open in New &Window", always, oneElement, [&f] { f.OpenComponentInNewWindow(); });
    m.addSeparator();
    // Qt flips the check mark on a click, and the next Apply sets it again from the panel's actual
    // visibility.
    Add(m, "miGlyphProperties", "Glyp&h Properties", always, always, [&f] { f.ToggleGlyphPropertiesPanel(); },
        [](const S &s) { return s.GlyphPropertiesVisible; });
}

// Reuses the shared delete action and the order table, but every other item is separate from its
// counterpart in the outline menu and has its own rule.
void TGlyphPopupMenus::BuildColor()
{
    TFrameGlyph &f = fFrame;
    QMenu &m = *TBpmColor;
    Add(m, "miColorAdd", "&Add...", always, always, [&f] { f.AddColorLayer(); });
    QMenu *color = SubMenu(m, "miColorColor", "&Color", always);
    // This rule is the opposite of the one on the next two items: with no colour layers only
    // Colorize is enabled, and with colour layers only the other two.
    Add(*color, "miColorColorize", "&Colorize", always, noColorLayers, [&f] { f.Colorize(); });
    Add(*color, "miColorDecolorize", "&Decolorize", always, colorLayers, [&f] { f.Decolorize(); });
    Add(*color, "miColorCOLRtoSVG", "Convert COLR to SVG", always, colorLayers, [&f] { f.ConvertCOLRToSVG(); });
    QMenu *svg = SubMenu(*color, "miColorSVG", "SVG", always);
    Add(*svg, "miColorEditSVG", "Edit SVG...", always, always, [&f] { f.EditSVG(); });
    // The glyph index is read when the item is clicked, not when the menu is built, so the command
    // follows the glyph then being edited.
    Add(*svg, "miColorLoadSVG", "Load SVG from File...", always, always,
        [&f] { f.FontManager().ColorSVGLoadFromFile(f.ControllerGlyph().GlyphIndex()); });
    Add(*svg, "miColorSaveSVG", "Save SVG to File...", always, always,
        [&f] { f.FontManager().ColorSVGSaveToFile(f.ControllerGlyph().GlyphIndex()); });
    m.addAction(&Action("acDelete"));
    QMenu *order = SubMenu(m, "miColorOrder", "&Order", always);
    for (const TOrderItem &item : kOrderItems)
        Add(*order, item.Name, item.Caption, always, item.Color,
            [&f, action = item.Action] { f.ControllerGlyph().ActionOrder(action); });
}

// All rules read the same snapshot, so the items agree with each other. Call it with a fresh state
// before a menu opens; nothing here updates the items afterwards.
void TGlyphPopupMenus::Apply(const TGlyphMenuState &aState)
{
    for (const TItemRule &rule : fRules) {
        if (rule.Shown)
            rule.Item->setVisible(rule.Shown(aState));
        if (rule.Enabled)
            rule.Item->setEnabled(rule.Enabled(aState));
        // setChecked emits toggled but not triggered, so refreshing the check marks does not run
        // the items' commands.
        if (rule.Checked)
            rule.Item->setChecked(rule.Checked(aState));
    }
}

} // namespace vt
