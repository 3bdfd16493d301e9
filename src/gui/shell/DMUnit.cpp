/*
 * Builds picture lists at several pixel sizes and hands out the one that suits a screen scale. The
 * Tdm constructor fills them all: icons come from the desktop theme where their name is mapped and
 * found, and are drawn otherwise, while indicators are drawn throughout. A picture's index is its
 * position in the name table, the same at each size, so the order of those tables must be kept.
 * The newest Tdm registers itself for dm() and withdraws when destroyed. ReinitDPIAwareness brings
 * the parts together for one control, going from its resolution to a scale, then to icon lists and
 * a message font.
 */
#include "gui/shell/DMUnit.h"

#include "gui/shell/CommandIcons.h"
#include "gui/shell/DMUnit.pictograms.h"
#include "gui/shell/gui.scaling.h"

#include <QHash>
#include <QPainter>
#include <QWidget>

namespace vt::shell {

namespace {

// Refers to the Tdm constructed last without owning it.
Tdm *gDm = nullptr;

// The movable metrics lines have a picture at 16 pixels only.
constexpr int kFirstSmallOnlyIndicator = 15;
// Both ends are included, so the range covers positions 15 and 16 of IndicatorNames. These
// constants have to change together with that table.
constexpr int kLastSmallOnlyIndicator = 16;
// The place the larger lists show there instead: an empty one.
constexpr int kBlankIndicator = 12;

// Matches by prefix, so Blank_199 counts. Such names hold a place in IconNames and have no
// picture.
bool IsBlank(const QString &aName)
{
    return aName.startsWith(QLatin1String("Blank"));
}

// The freedesktop icon naming's name for each picture it has one for; the
// others are drawn. A "-symbolic" name where the theme holds only the
// one-colour picture (the loader does not look for it by itself).
const QHash<QString, QString> &ImageThemeNames()
{
    // Keyed by picture name, not by command. Several pictures may share a theme name: Warning,
    // Warn and List-Warnings become dialog-warning. The mapping applies to the lists built here
    // and not to PictogramIcon, so Align-Left is format-justify-left in the lists but a drawn
    // picture for btnAlignLeft.
    static const QHash<QString, QString> names{
        {"Font-New", "document-new"}, {"Font-Open-Installed", "font-select-symbolic"}, {"Open", "document-open"},
        {"Save", "document-save"}, {"Font-Export", "document-send"}, {"Close", "window-close"},
        {"Print", "document-print"}, {"Print-View", "document-print-preview"}, {"Search", "edit-find"},
        {"Cut", "edit-cut"}, {"Copy", "edit-copy"}, {"Paste", "edit-paste"}, {"Undo", "edit-undo"},
        {"Redo", "edit-redo"}, {"Repeat", "media-playlist-repeat"}, {"Delete-Red", "edit-delete"},
        {"Clear", "edit-clear"}, {"Settings", "preferences-system"}, {"Help", "help-contents"},
        {"About", "help-about"}, {"Internet", "web-browser"}, {"Internet-View", "web-browser"},
        {"Back-Clear", "go-previous"}, {"Forward-Clear", "go-next"},
        {"Color and Thickness", "color-select-symbolic"}, {"Script-Edit", "document-edit-symbolic"},
        {"Script-Tick", "emblem-ok-symbolic"}, {"Script-Play", "media-playback-start"},
        {"Document-PDF", "x-office-document"}, {"Align-Left", "format-justify-left"},
        {"Align-Center", "format-justify-center"}, {"Align-Right", "format-justify-right"},
        {"Bold", "format-text-bold"}, {"Italic", "format-text-italic"}, {"Underline", "format-text-underline"},
        {"Strikeout", "format-text-strikethrough"}, {"Zoom-In 2", "zoom-in"}, {"Zoom-Out 2", "zoom-out"},
        {"Validation-Show-Information", "dialog-information"}, {"Rotate-Left", "object-rotate-left"},
        {"Rotate-Right", "object-rotate-right"}, {"List-Warnings", "dialog-warning"},
        {"Flip-Vertical", "object-flip-vertical"}, {"Flip-Horizontal", "object-flip-horizontal"},
        {"Execute", "system-run"}, {"Window-Cascade", "view-restore"}, {"Window-Tile-Vertical", "view-dual-symbolic"},
        {"Window-Arrange-All", "view-grid-symbolic"}, {"Image-Add", "insert-image"},
        {"View-Fit-To-Selection-3", "zoom-fit-best"}, {"Table-Add", "x-office-spreadsheet"},
        {"Link", "insert-link"}, {"Refresh", "view-refresh"}, {"Font", "font-x-generic"},
        {"Sort-A-to-Z", "view-sort-ascending"}, {"Sort", "view-sort-ascending"}, {"Keyboard-2", "input-keyboard"},
        {"Save-Details", "document-save-as"}, {"Font-Information", "document-properties"},
        {"Font-Settings-2", "document-properties"}, {"Plus", "list-add"}, {"Minus", "list-remove"},
        {"Arrow-Up-Blue", "go-up"}, {"Arrow-Down-Blue", "go-down"}, {"Image-View", "image-x-generic"},
        {"Search-Next", "go-down"}, {"Search-Previous", "go-up"}, {"Replace", "edit-find-replace"},
        {"Replace-Input", "edit-find-replace"}, {"Warning", "dialog-warning"}, {"Warn", "dialog-warning"},
        {"Compress", "package-x-generic"}, {"Folder-Closed", "folder"}, {"Information", "dialog-information"},
        {"Music", "audio-x-generic"}, {"Macro-Play", "media-playback-start"}, {"mm-Stop", "media-playback-stop"},
        {"mm-Pause", "media-playback-pause"}, {"mm-First", "media-skip-backward"},
        {"mm-Rewind", "media-seek-backward"}, {"mm-Back", "go-previous"}, {"mm-Forward", "go-next"},
        {"mm-Fast Forward", "media-seek-forward"}, {"mm-Last", "media-skip-forward"}, {"Share", "emblem-shared"},
        {"Text Tool", "insert-text"}, {"Arrow-Right-Blue-3", "go-next"}, {"Arrow-Down-Blue-3", "go-down"},
        {"Cloud", "weather-overcast-symbolic"}, {"Key-Primary", "dialog-password-symbolic"},
        {"Rotate", "object-rotate-right"}, {"PC-Publish", "video-display-symbolic"},
        {"Unicode", "accessories-character-map-symbolic"}, {"Logo-Unicode", "accessories-character-map-symbolic"},
    };
    return names;
}

// The theme's picture at exactly aSize pixels (centred when the theme has
// none that large), or none when the desktop lacks the name.
QPixmap ThemePicture(const QString &aThemeName, int aSize)
{
    // The lookup below needs the search paths and theme in place, and the lists may be built
    // before a window has had its icons applied.
    UseIconTheme();
    const QIcon icon = QIcon::fromTheme(aThemeName);
    if (icon.isNull())
        return QPixmap();
    // QIcon may return a smaller pixmap than asked for, since it does not enlarge, hence the size
    // check that follows.
    const QPixmap picture = icon.pixmap(QSize(aSize, aSize));
    if (picture.size() == QSize(aSize, aSize))
        return picture;
    QPixmap framed(aSize, aSize);
    // A new pixmap has undefined content, so without this the border around the picture could show
    // garbage.
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    // A 16 pixel picture in a 24 pixel frame starts (24 - 16) / 2 = 4 pixels from the left and
    // top.
    painter.drawPixmap((aSize - picture.width()) / 2, (aSize - picture.height()) / 2, picture);
    return framed;
}

// Tries three sources in order: an empty picture for a blank name, the theme, then DrawPictogram.
// Drawing covers both a name without a mapping and a mapping the desktop's theme cannot fill.
QPixmap IconPicture(const QString &aName, int aSize)
{
    if (IsBlank(aName)) {
        QPixmap empty(aSize, aSize);
        empty.fill(Qt::transparent);
        return empty;
    }
    const QString themeName = ImageThemeNames().value(aName);
    const QPixmap themed = themeName.isEmpty() ? QPixmap() : ThemePicture(themeName, aSize);
    return themed.isNull() ? DrawPictogram(aName, aSize) : themed;
}

// Adds one picture per name without skipping blanks or repeats, which keeps index and position
// equal. Clear stands at 17 and at 20 and is made twice for that reason.
TImageList MakeIcons(int aSize)
{
    std::vector<QPixmap> images;
    for (const QString &name : Tdm::IconNames())
        images.push_back(IconPicture(name, aSize));
    return TImageList(aSize, std::move(images));
}

TImageList MakeIndicators(int aSize)
{
    std::vector<QPixmap> images;
    for (int i = 0; i < Tdm::IndicatorCount; ++i) {
        const bool smallOnly = i >= kFirstSmallOnlyIndicator && i <= kLastSmallOnlyIndicator;
        // At 24 or 32 pixels, positions 15 and 16 get picture 12; at 16 pixels they get their own.
        // Substituting instead of skipping keeps the locked metrics at 17 in each list.
        images.push_back(DrawIndicatorPicture(smallOnly && aSize != 16 ? kBlankIndicator : i, aSize));
    }
    return TImageList(aSize, std::move(images));
}

} // namespace

// Makes seven lists up front, so the getters merely choose. QPixmap needs a QGuiApplication, which
// therefore has to exist before a Tdm is constructed. The list initialisers use just a size and
// static tables, so they do not depend on one another.
Tdm::Tdm(QObject *aOwner)
    : QObject(aOwner), ilIcons24(MakeIcons(24)), ilIcons48(MakeIcons(48)), ilIcons16(MakeIcons(16)),
      ilIcons32(MakeIcons(32)), ilIndicators16(MakeIndicators(16)), ilIndicators24(MakeIndicators(24)),
      ilIndicators32(MakeIndicators(32))
{
    setObjectName(QStringLiteral("dm"));
    // Set when the lists are complete, so dm() does not hand out a half-built object. A later
    // instance replaces an earlier one.
    gDm = this;
}

Tdm::~Tdm()
{
    // The check keeps a newer instance registered when an older one is destroyed.
    if (gDm == this)
        gDm = nullptr;
}

// Positions count from 0 and are the image indices: Cut is 10. Inserting or removing a name shifts
// those behind it, while replacing one by a Blank name does not. The number in a Blank name is its
// position, as in Blank_199 and Blank_219.
const QStringList &Tdm::IconNames()
{
    static const QStringList names{
        "Font-New", "Font-Open-Installed", "Open", "Save", "Font-Export", "Save-All", "Close", "Print",
        "Print-View", "Search", "Cut", "Copy", "Paste", "Undo", "Redo", "Repeat", "Delete-Red", "Clear",
        "Settings", "Change-Case", "Clear", "Help", "About", "Internet", "Internet-View", "Back-Clear",
        "Forward-Clear", "Color and Thickness", "Script-Edit", "Script-Tick", "Script-Play", "Logo-KV-2",
        "Document-PDF", "Align-Left", "Align-Center", "Align-Right", "Measure", "Anchor-Edit", "Bold", "Italic",
        "Underline", "Strikeout", "Zoom-In 2", "Zoom-Out 2", "Object-Bring To Front", "Object-Send To Back",
        "Font-Validation-2", "Anchor-Manager", "Key-Primary", "Function", "Validation-Show-Information",
        "Rotate-Left", "Rotate-Right", "Marquee-Rectangular", "Same Size-Both", "List-Warnings", "Gridlines-Both",
        "Flip-Vertical", "Flip-Horizontal", "Execute", "Window-Cascade", "Window-Tile-Vertical",
        "Window-Arrange-All", "Image-Add", "Unlink", "Align-Top", "Align-Middle", "Align-Bottom", "Align-Left",
        "Align-Center", "Align-Right", "Distribute-Horizontally", "Distribute-Vertically", "Object-Bring To Front",
        "Object-Send To Back", "Object-Bring Forward", "Object-Send Backward", "Gridlines-Snap-To",
        "Guidelines-Lock-2", "Outline-Toggle-Fill-3", "Classes-Break", "Font-Test-Windows-5", "PC-Publish",
        "View-Fit-To-Selection-3", "Contour-Insert-3", "Table-Add", "Link", "Gridlines-Horizontal",
        "Guidelines-Snap-To-4", "Gridlines-Vertical", "Mode-Contour-2", "Mode-Point-2", "Pan", "Selection-Lasso",
        "Path-Unite", "Path-Intersect", "Path-Exclude", "Points-Show-Connection-3", "Points-Show-First-Last-6",
        "Subtotal", "Settings", "Gridlines-Both", "Metrics-Lock-2", "Font-Add-Character", "Points-Insert", "Label",
        "Label-Green", "Image-Process", "Macro-Edit", "Kern-Auto", "Macro-Details", "Macro-Play", "Slice",
        "Validation-Add-On-Curve_Extremes", "Validation-Remove-Redundant-Points", "Validation-Remove-Marginal",
        "Validation-Show-Warning-Points", "Validation-Remove-Duplicates", "Validation-Show-Intersecting",
        "Keyboard-2", "Save-Details", "Contour-Change-Direction-2", "Font-Add-Glyph-Member",
        "Validation-Correct-Contour-Directions-1", "Refresh", "Shape-Rectangle", "Shape-Oval", "Font",
        "Validation-Fix-Duplicate-Knots", "Logo-Pellorin-2", "Sort-A-to-Z", "Outline-Freedraw", "Group", "Sort",
        "Label-Green", "Label-Options", "Unicode", "Script-Edit", "Font-Test-WOFF-5", "Font-Settings-2",
        "Font-Information", "Plus", "Minus", "Arrow-Up-Blue", "Arrow-Down-Blue", "Flood Fill", "Image-View",
        "Glyph-Color-Mode-5", "Format Painter", "HTML-Anchor", "Anchor-Lock", "Search", "Search-Next",
        "Search-Previous", "Replace", "Events-Details", "Replace-Input", "Link", "Warning", "Compress",
        "Folder-Closed", "Font", "Information", "Logo-Unicode", "Search", "Music", "Flag-Purple", "Flag-Red",
        "Flag-Blue", "Flag-Green", "Flag-Orange", "Glyph-Type-Auto", "Glyph-Type-Unassigned", "Glyph-Type-Simple",
        "Glyph-Type-Ligature", "Glyph-Type-Mark", "Glyph-Type-Component", "Color and Thickness",
        "Glyph-Color-Member-2", "Macro-View", "Script", "Script-Details", "Field", "OpenType-Lookup",
        "OpenType-Single-Positioning-6", "OpenType-Pair-Positioning-6", "OpenType-Lookup-Mark-to-Base",
        "OpenType-Lookup-Mark-to-Mark", "OpenType-Lookup-Mark-to-Ligature", "OpenType-Lookup-Cursive",
        "OpenType-Lookup-GPOS-Chained", "OpenType-Lookup-GSUB-S", "OpenType-Lookup-GSUB-M",
        "OpenType-Lookup-GSUB-A", "OpenType-Lookup-GSUB-L", "OpenType-Lookup-GSUB-Chained", "Structure", "Header",
        "Version-Label", "Blank_199", "FontType-TrueType-11", "FontType-OpenType-TTF-11",
        "FontType-OpenType-TTF-VAR-11", "FontType-OpenType-CFF-11", "FontType-OpenType-CFF-VAR-11",
        "FontType-TTC-12", "FontType-TTC-VAR-12", "Blank_207", "Font-Modified", "Blank_209", "Blank_210",
        "mm-Stop", "mm-Pause", "mm-First", "mm-Rewind", "mm-Back", "mm-Forward", "mm-Fast Forward", "mm-Last",
        "Blank_219", "Field", "Method", "Extension Method", "Method-Private", "Extension Method-Private", "Share",
        "Warn", "Lock", "Rulers", "Scroll-Window", "Text Tool", "Wizard", "Arrow-Right-Blue-3",
        "Arrow-Down-Blue-3", "Cloud", "Indicator-Anchor", "Shear", "Rotate", "Column-Width", "Column-Height"
    };
    return names;
}

// Descriptions by indicator number, counted from 0. Number 12 is the first of three blanks and
// serves as the empty picture in the larger lists.
const QStringList &Tdm::IndicatorNames()
{
    static const QStringList names{
        "anchor", "selected anchor", "point with an issue", "warning point", "first point of a contour",
        "last point", "on-curve point", "selected on-curve point", "off-curve point", "selected off-curve point",
        "smooth point", "selected smooth point", "blank", "blank", "blank", "horizontally movable metrics line",
        "vertically movable metrics line", "locked metrics", "linked metrics"};
    return names;
}

// Reports the mapping alone: the current theme may still lack the picture, and then the lists hold
// a drawn one.
QString Tdm::ThemeNameOf(const QString &aImageName)
{
    return ImageThemeNames().value(aImageName);
}

// Menus get the smaller picture of a pair: 16 and 24 pixels below 125 percent, 24 and 32 from 125,
// 32 and 48 from 175. At 150 percent a menu thus uses ilIcons24. The reference points into this
// object and is valid as long as it lives.
const TImageList &Tdm::GetScaledIcons(int aScalePercentage, bool aForMenu) const
{
    if (aScalePercentage >= 175)
        return aForMenu ? ilIcons32 : ilIcons48;
    if (aScalePercentage >= 125)
        return aForMenu ? ilIcons24 : ilIcons32;
    return aForMenu ? ilIcons16 : ilIcons24;
}

// Steps up later than the icons do: at 175 percent the icons have reached their largest pair,
// while the indicators are still at 24 pixels.
const TImageList &Tdm::GetScaledIndicators(int aScalePercentage) const
{
    if (aScalePercentage >= 200)
        return ilIndicators32;
    if (aScalePercentage >= 150)
        return ilIndicators24;
    return ilIndicators16;
}

// aControl must not be null. The font is changed through the reference and not set on the control
// here, so that is left to the caller. Nothing here watches for a change of resolution, so a
// control that moves to a different screen needs another call.
void Tdm::ReinitDPIAwareness(QWidget *aControl, QFont &aFont) const
{
    const int ppi = aControl->logicalDpiX();
    const int scale = gui::scaling::ScalePercentage(ppi);
    // The menu-sized list goes first and the larger one second; at 125 percent these are 24 and 32
    // pixels.
    gui::scaling::ApplyScaledImages(aControl, GetScaledIcons(scale, true), GetScaledIcons(scale, false));
    gui::scaling::AssignMessageFontForPPI(aFont, ppi);
}

// Null before the first Tdm is constructed and after the registered one is destroyed, so code
// running at start-up or shutdown has to check.
Tdm *dm()
{
    return gDm;
}

} // namespace vt::shell
