#include "gui/shell/CommandIcons.h"

#include "gui/shell/DMUnit.pictograms.h"

#include <QAction>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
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
    };
    return names;
}

// The drawn picture (DrawPictogram's name) of each toolbar command the
// naming has no picture for.
const QHash<QString, QString> &PictogramNames()
{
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
    };
    return names;
}

// The sizes the theme's own pictures come in, so a drawn one sits beside
// them at the same size on every toolbar and menu.
constexpr int DrawnSizes[] = {16, 22, 24, 32, 48, 64};

// Up to two letters: the initials of the caption's first words.
QString Initials(const QString &aCaption)
{
    QString plain = aCaption;
    plain.remove(QLatin1Char('&'));
    plain.remove(QStringLiteral("..."));
    QString letters;
    for (const QString &word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (letters.size() == 2)
            break;
        if (word.front().isLetterOrNumber())
            letters += word.front().toUpper();
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

// A light tile with a dark rim and dark letters, in the manner of the
// theme's full-colour pictures: it reads on a light bar and on a dark one.
QPixmap DrawnPixmap(int aSize, const QString &aLetters)
{
    QPixmap pixmap(aSize, aSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = std::max<qreal>(1.0, aSize / 12.0);
    const QRectF tile(inset, inset, aSize - 2 * inset, aSize - 2 * inset);
    QLinearGradient body(tile.topLeft(), tile.bottomLeft());
    body.setColorAt(0, QColor(0xfa, 0xfa, 0xf9));
    body.setColorAt(1, QColor(0xde, 0xdd, 0xda));
    painter.setPen(QPen(QColor(0x5e, 0x5c, 0x64), std::max<qreal>(1.0, aSize / 24.0)));
    painter.setBrush(body);
    painter.drawRoundedRect(tile, aSize / 6.0, aSize / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, aLetters.size() > 1 ? aSize * 7 / 16 : aSize * 9 / 16));
    painter.setFont(font);
    painter.setPen(QColor(0x24, 0x1f, 0x31));
    painter.drawText(tile, Qt::AlignCenter, aLetters);
    return pixmap;
}

} // namespace

void UseIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths.append(QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    QStringList fallbacks = QIcon::fallbackSearchPaths();
    if (!fallbacks.contains(QStringLiteral("/usr/share/icons")))
        fallbacks.append(QStringLiteral("/usr/share/icons"));
    QIcon::setFallbackSearchPaths(fallbacks);
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(ProbeIcon))
        QIcon::setThemeName(FallbackTheme);
}

QString ThemeIconName(const QString &aCommand)
{
    return ThemeNames().value(aCommand);
}

QString PictogramName(const QString &aCommand)
{
    return PictogramNames().value(aCommand);
}

QIcon PictogramIcon(const QString &aPictogram)
{
    QIcon icon;
    for (int size : DrawnSizes)
        icon.addPixmap(DrawPictogram(aPictogram, size));
    return icon;
}

QIcon DrawnCommandIcon(const QString &aCaption)
{
    const QString letters = Initials(aCaption);
    QIcon icon;
    for (int size : DrawnSizes)
        icon.addPixmap(DrawnPixmap(size, letters));
    return icon;
}

void ApplyCommandIcons(QWidget &aWindow)
{
    UseIconTheme();
    auto iconOf = [](const QString &aName) {
        const QString pictogram = PictogramName(aName);
        return pictogram.isEmpty() ? QIcon::fromTheme(ThemeIconName(aName)) : PictogramIcon(pictogram);
    };
    for (QAction *action : aWindow.findChildren<QAction *>())
        if (action->icon().isNull() && !ThemeIconName(action->objectName()).isEmpty())
            action->setIcon(iconOf(action->objectName()));
    for (QToolBar *toolbar : aWindow.findChildren<QToolBar *>()) {
        for (QAction *action : toolbar->actions()) {
            if (action->isSeparator() || !action->icon().isNull())
                continue;
            QWidget *face = toolbar->widgetForAction(action);
            auto *button = qobject_cast<QToolButton *>(face);
            // A field on the bar (the zoom box) shows itself.
            if (face && !button)
                continue;
            // A drop-down button added as a widget, or a history button
            // showing its menu item: the picture goes where it is shown.
            QAction *shown = button && button->defaultAction() ? button->defaultAction() : action;
            const QString name = button && !button->defaultAction() ? button->objectName() : shown->objectName();
            const QIcon icon = shown->icon().isNull() ? iconOf(name) : shown->icon();
            shown->setIcon(icon);
            action->setIcon(icon);
            if (button && !button->defaultAction())
                button->setIcon(icon);
        }
    }
}

} // namespace vt::shell
