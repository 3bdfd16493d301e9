/*
 * Turns a command's object name into a picture and puts these pictures on a window's actions and
 * toolbar buttons. Two fixed tables drive it, one with names in the desktop's icon theme and one
 * with names for DrawPictogram; they share no key, so a command has one source or none.
 * CommandIcon consults both, and ApplyCommandIcons walks a window and fills in icons that are
 * still null. QIcon's theme settings are process-wide, so they are adjusted once, ahead of the
 * first lookup made here. A window needs its actions and toolbars in place before
 * ApplyCommandIcons runs, which handles what it finds at that moment.
 */
#include "gui/shell/CommandIcons.h"

#include "gui/shell/DMUnit.pictograms.h"

#include <QAction>
#include <QHash>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace vt::shell {

namespace {

const QString FallbackTheme = QStringLiteral("Adwaita");
// A theme that has this has the standard action icons.
const QString ProbeIcon = QStringLiteral("document-open");

// The freedesktop icon naming's name for each command that it has a
// picture for; the other commands keep a drawn one.
const QHash<QString, QString> &ThemeNames()
{
    // Keys must match object names exactly, prefix included: zooming in is listed as miViewZoomIn
    // and as btnZoomIn so that both show the same picture. A key added here also makes
    // ApplyCommandIcons give that action an icon outside the toolbars.
    static const QHash<QString, QString> names{
        {QStringLiteral("miFileNew"), QStringLiteral("document-new")},
        {QStringLiteral("miFileOpen"), QStringLiteral("document-open")},
        {QStringLiteral("miFileReopen"), QStringLiteral("document-open-recent")},
        {QStringLiteral("miFileSave"), QStringLiteral("document-save")},
        {QStringLiteral("miFileSaveAs"), QStringLiteral("document-save-as")},
        {QStringLiteral("miFilePrint"), QStringLiteral("document-print")},
        {QStringLiteral("miFileClose"), QStringLiteral("window-close")},
        {QStringLiteral("miFileExit"), QStringLiteral("application-exit")},
        {QStringLiteral("miEditUndo"), QStringLiteral("edit-undo")},
        {QStringLiteral("miEditRedo"), QStringLiteral("edit-redo")},
        {QStringLiteral("miEditCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("acEditCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("miEditPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("miEditDelete"), QStringLiteral("edit-delete")},
        {QStringLiteral("miEditSelectAll"), QStringLiteral("edit-select-all")},
        {QStringLiteral("acSearch"), QStringLiteral("edit-find")},
        {QStringLiteral("acSearchNext"), QStringLiteral("go-down")},
        {QStringLiteral("acSearchPrevious"), QStringLiteral("go-up")},
        {QStringLiteral("miViewZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("btnZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("miViewZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("btnZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("miViewFitonScreen"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("btnCenter"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("btnRotateLeft"), QStringLiteral("object-rotate-left")},
        {QStringLiteral("btnRotateRight"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("btnFlip"), QStringLiteral("object-flip-vertical")},
        {QStringLiteral("btnMirror"), QStringLiteral("object-flip-horizontal")},
        {QStringLiteral("btnPreviousGlyph"), QStringLiteral("go-previous")},
        {QStringLiteral("btnNextGlyph"), QStringLiteral("go-next")},
        {QStringLiteral("miGlyphOverviewSorting"), QStringLiteral("view-sort-ascending")},
        {QStringLiteral("miFontProperties"), QStringLiteral("document-properties")},
        {QStringLiteral("miToolsOptions"), QStringLiteral("preferences-system")},
        {QStringLiteral("miHelpContents"), QStringLiteral("help-contents")},
        {QStringLiteral("miHelpAbout"), QStringLiteral("help-about")},
        {QStringLiteral("miFileOpenInstalled"), QStringLiteral("preferences-desktop-font")},
        {QStringLiteral("acDrawingTextTool"), QStringLiteral("insert-text")},
        {QStringLiteral("btnMakeEmpty"), QStringLiteral("edit-clear")},
        {QStringLiteral("btnInsertCharacters"), QStringLiteral("accessories-character-map")},
        {QStringLiteral("btnUnderline"), QStringLiteral("format-text-underline")},
        {QStringLiteral("btnStrikeThrough"), QStringLiteral("format-text-strikethrough")},
    };
    return names;
}

// The drawn picture (DrawPictogram's name) of each command of the toolbars
// and the panels' button rows that the naming has no picture for.
const QHash<QString, QString> &PictogramNames()
{
    // Values go unchanged to DrawPictogram, so spaces and trailing digits belong to the name, as
    // in "Object-Bring To Front". A key entered both here and in ThemeNames would get the drawn
    // picture, because CommandIcon asks this table first.
    static const QHash<QString, QString> names{
        {QStringLiteral("miFileSaveAll"), QStringLiteral("Save-All")},
        {QStringLiteral("btnZoomSelected"), QStringLiteral("View-Fit-To-Selection-3")},
        {QStringLiteral("btnSelection"), QStringLiteral("Pointer")},
        {QStringLiteral("btnHand"), QStringLiteral("Pan")},
        {QStringLiteral("btnFreehand"), QStringLiteral("Pencil")},
        {QStringLiteral("btnMeasure"), QStringLiteral("Measure")},
        {QStringLiteral("btnMSIKnife"), QStringLiteral("Slice")},
        {QStringLiteral("btnPaintBucket"), QStringLiteral("Paint-Bucket")},
        {QStringLiteral("btnNewContour"), QStringLiteral("Contour-Insert-3")},
        {QStringLiteral("btnFreeDraw"), QStringLiteral("Outline-Freedraw")},
        {QStringLiteral("btnNewRectangle"), QStringLiteral("Shape-Rectangle")},
        {QStringLiteral("btnNewEllipse"), QStringLiteral("Shape-Oval")},
        {QStringLiteral("btnContour"), QStringLiteral("Mode-Contour-2")},
        {QStringLiteral("btnPoint"), QStringLiteral("Mode-Point-2")},
        {QStringLiteral("btnColor"), QStringLiteral("Glyph-Color-Mode-5")},
        {QStringLiteral("btnAlignLeft"), QStringLiteral("Align-Left")},
        {QStringLiteral("btnAlignCenter"), QStringLiteral("Align-Center")},
        {QStringLiteral("btnAlignRight"), QStringLiteral("Align-Right")},
        {QStringLiteral("btnAlignTop"), QStringLiteral("Align-Top")},
        {QStringLiteral("btnAlignMiddle"), QStringLiteral("Align-Middle")},
        {QStringLiteral("btnAlignBottom"), QStringLiteral("Align-Bottom")},
        {QStringLiteral("btnDistributeHorizontally"), QStringLiteral("Distribute-Horizontally")},
        {QStringLiteral("btnDistributeVertically"), QStringLiteral("Distribute-Vertically")},
        {QStringLiteral("btnPointsForceG1"), QStringLiteral("Points-Force-Smooth")},
        {QStringLiteral("btnPointsForceAlign"), QStringLiteral("Points-Force-Align")},
        {QStringLiteral("btnPointsForceHarmonize"), QStringLiteral("Points-Force-Harmonize")},
        {QStringLiteral("btnPointsForceRound"), QStringLiteral("Points-Force-Round")},
        {QStringLiteral("btnBringToFront"), QStringLiteral("Object-Bring To Front")},
        {QStringLiteral("btnSendToBack"), QStringLiteral("Object-Send To Back")},
        {QStringLiteral("btnBringForward"), QStringLiteral("Object-Bring Forward")},
        {QStringLiteral("btnSendBackward"), QStringLiteral("Object-Send Backward")},
        {QStringLiteral("miGlyphOverviewGrouping"), QStringLiteral("Overview-Grouping")},
        {QStringLiteral("miGlyphOverviewCaption"), QStringLiteral("Overview-Caption")},
        {QStringLiteral("btnMakeSimple"), QStringLiteral("Glyph-Make-Simple")},
        {QStringLiteral("btnCustomFormula"), QStringLiteral("Glyph-Formula")},
        {QStringLiteral("btnChangeDirection"), QStringLiteral("Contour-Change-Direction-2")},
        {QStringLiteral("btnOptimizeContours"), QStringLiteral("Contour-Optimize")},
        {QStringLiteral("btnMSIMerge"), QStringLiteral("Path-Unite")},
        {QStringLiteral("btnMSIIntersect"), QStringLiteral("Path-Intersect")},
        {QStringLiteral("btnMSIExclusion"), QStringLiteral("Path-Exclude")},
        {QStringLiteral("btnAddCGM"), QStringLiteral("Font-Add-Glyph-Member")},
        {QStringLiteral("btnInsertGlyphs"), QStringLiteral("Glyph-Insert")},
        {QStringLiteral("btnCompositesNew"), QStringLiteral("Glyph-Complete-Composites")},
        {QStringLiteral("acMasterInterpolate"), QStringLiteral("Master-Interpolate")},
        {QStringLiteral("miMasterAddLayer"), QStringLiteral("Layer-Add")},
        {QStringLiteral("acMasterDeleteLayer"), QStringLiteral("Layer-Delete")},
        {QStringLiteral("acMasterEditAcrossLayers"), QStringLiteral("Layer-Edit-Across")},
        {QStringLiteral("acMasterShowCompatibility"), QStringLiteral("Compatibility-Show")},
        {QStringLiteral("acMasterCompOffset"), QStringLiteral("Compatibility-Offset")},
        {QStringLiteral("acMasterCompShowAllMasters"), QStringLiteral("Compatibility-All-Masters")},
        {QStringLiteral("acMasterCompShowIncompatible"), QStringLiteral("Compatibility-Incompatible")},
        {QStringLiteral("acMasterCompShowAllConnections"), QStringLiteral("Compatibility-All-Connections")},
        {QStringLiteral("acMasterMakeCompatible"), QStringLiteral("Compatibility-Make")},
        {QStringLiteral("btnPreviewInstances"), QStringLiteral("Preview-Instances")},
        {QStringLiteral("miViewGrid"), QStringLiteral("Gridlines-Both")},
        {QStringLiteral("miViewSnaptoGrid"), QStringLiteral("Gridlines-Snap-To")},
        {QStringLiteral("miViewGuidelines"), QStringLiteral("Guidelines-Show")},
        {QStringLiteral("miViewSnaptoGuidelines"), QStringLiteral("Guidelines-Snap-To-4")},
        {QStringLiteral("miViewLockGuidelines"), QStringLiteral("Guidelines-Lock-2")},
        {QStringLiteral("miViewMetrics"), QStringLiteral("Metrics-Show")},
        {QStringLiteral("miLockMetrics"), QStringLiteral("Metrics-Lock-2")},
        {QStringLiteral("miShowAnchors"), QStringLiteral("Anchor-Show")},
        {QStringLiteral("miLockAnchors"), QStringLiteral("Anchor-Lock")},
        {QStringLiteral("btnShowConnectionsBetweenPoints"), QStringLiteral("Points-Show-Connection-3")},
        {QStringLiteral("btnShowFirstAndLastPoints"), QStringLiteral("Points-Show-First-Last-6")},
    };
    return names;
}

// The sizes the theme's own pictures come in, so a drawn one sits beside
// them at the same size on every toolbar and menu.
constexpr int DrawnSizes[] = {16, 22, 24, 32, 48, 64};

} // namespace

// The work is done on the first call of the process and later calls return at once, so a theme the
// application sets afterwards is left as it is.
void UseIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    // Appended at the end, which keeps the paths already configured ahead of it.
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths.append(QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    // A separate list, which QIcon searches for icon files that stand outside a theme.
    QStringList fallbacks = QIcon::fallbackSearchPaths();
    if (!fallbacks.contains(QStringLiteral("/usr/share/icons")))
        fallbacks.append(QStringLiteral("/usr/share/icons"));
    QIcon::setFallbackSearchPaths(fallbacks);
    // The probe has to follow the path changes, or a theme installed under /usr/share/icons could
    // be judged absent. A named theme that can supply document-open is kept.
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(ProbeIcon))
        QIcon::setThemeName(FallbackTheme);
}

// The answer comes from the table alone, so a name is returned even when the current theme has no
// such picture. An empty answer makes the first pass of ApplyCommandIcons leave the action alone.
QString ThemeIconName(const QString &aCommand)
{
    return ThemeNames().value(aCommand);
}

QString PictogramName(const QString &aCommand)
{
    return PictogramNames().value(aCommand);
}

// QIcon chooses among the six pixmaps. For a request of 20 pixels it takes the 22 pixel one and
// scales it down; it does not enlarge, so beyond 64 the picture stays at 64.
QIcon PictogramIcon(const QString &aPictogram)
{
    QIcon icon;
    for (int size : DrawnSizes)
        icon.addPixmap(DrawPictogram(aPictogram, size));
    return icon;
}

QIcon CommandIcon(const QString &aCommand)
{
    UseIconTheme();
    const QString pictogram = PictogramName(aCommand);
    // miFileSaveAll is in the drawn table and yields Save-All; miFileSave is not, so the theme is
    // asked for document-save. The icon is null when the theme lacks the picture or the name is in
    // neither table.
    return pictogram.isEmpty() ? QIcon::fromTheme(ThemeIconName(aCommand)) : PictogramIcon(pictogram);
}

// Works in two passes, first over actions with a standard name anywhere below the window, then
// over the items on its toolbars. Icons already set are kept, so it can run again after more
// actions are added.
void ApplyCommandIcons(QWidget &aWindow)
{
    UseIconTheme();
    // The name test passes over drawn commands: miFileSaveAll gets nothing here and stays without
    // an icon unless it also sits on a toolbar.
    for (QAction *action : aWindow.findChildren<QAction *>())
        if (action->icon().isNull() && !ThemeIconName(action->objectName()).isEmpty())
            action->setIcon(CommandIcon(action->objectName()));
    for (QToolBar *toolbar : aWindow.findChildren<QToolBar *>()) {
        for (QAction *action : toolbar->actions()) {
            // An icon found here may come from the first pass or from an earlier toolbar holding
            // the same action.
            if (action->isSeparator() || !action->icon().isNull())
                continue;
            // For a plain action this is the tool button the bar made, whose default action is
            // that same action. For a widget put on the bar it is the widget itself, and the
            // action merely holds its place.
            QWidget *face = toolbar->widgetForAction(action);
            auto *button = qobject_cast<QToolButton *>(face);
            // A field on the bar (the zoom box) shows itself.
            if (face && !button)
                continue;
            // A drop-down button added as a widget, or a history button
            // showing its menu item: the picture goes where it is shown.
            QAction *shown = button && button->defaultAction() ? button->defaultAction() : action;
            // A button without a default action is looked up by its own object name, since the
            // action holding it need not have one. Otherwise the shown action's name counts, such
            // as miEditUndo for a button that shows that item.
            const QString name = button && !button->defaultAction() ? button->objectName() : shown->objectName();
            // The shown action can have an icon while the bar's action has none, as miEditUndo
            // does after the first pass. Reusing it keeps menu and bar alike and saves building
            // another.
            const QIcon icon = shown->icon().isNull() ? CommandIcon(name) : shown->icon();
            shown->setIcon(icon);
            // With an icon set here, the null test above skips the item on the next run; a null
            // icon leaves it open for another try.
            action->setIcon(icon);
            // A button with a default action takes its icon from that action, but one without has
            // to be given its own.
            if (button && !button->defaultAction())
                button->setIcon(icon);
        }
    }
}

} // namespace vt::shell
