#include "gui/shell/DMUnit.h"

#include "gui/shell/gui.scaling.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace vt::shell {

namespace {

Tdm *gDm = nullptr;

// The movable metrics lines have a picture at 16 pixels only.
constexpr int kFirstSmallOnlyIndicator = 15;
constexpr int kLastSmallOnlyIndicator = 16;

bool IsBlank(const QString &aName)
{
    return aName.startsWith(QLatin1String("Blank")) || aName == QLatin1String("blank");
}

// Stand-in artwork: a tile in a colour of its own with the name's initial.
QPixmap Placeholder(int aSize, int aIndex, const QString &aName)
{
    QPixmap pixmap(aSize, aSize);
    pixmap.fill(Qt::transparent);
    if (IsBlank(aName))
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv((aIndex * 47) % 360, 150, 200);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    const qreal inset = aSize / 16.0;
    painter.drawRoundedRect(QRectF(inset, inset, aSize - 2 * inset, aSize - 2 * inset), aSize / 6.0, aSize / 6.0);
    QFont font = painter.font();
    font.setPixelSize(qMax(6, aSize * 5 / 8));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, aSize, aSize), Qt::AlignCenter, aName.left(1).toUpper());
    return pixmap;
}

TImageList MakeIcons(int aSize)
{
    std::vector<QPixmap> images;
    const QStringList &names = Tdm::IconNames();
    for (int i = 0; i < names.size(); ++i)
        images.push_back(Placeholder(aSize, i, names[i]));
    return TImageList(aSize, std::move(images));
}

TImageList MakeIndicators(int aSize)
{
    std::vector<QPixmap> images;
    const QStringList &names = Tdm::IndicatorNames();
    for (int i = 0; i < names.size(); ++i) {
        const bool smallOnly = i >= kFirstSmallOnlyIndicator && i <= kLastSmallOnlyIndicator;
        images.push_back(Placeholder(aSize, i, smallOnly && aSize != 16 ? QStringLiteral("blank") : names[i]));
    }
    return TImageList(aSize, std::move(images));
}

} // namespace

Tdm::Tdm(QObject *aOwner)
    : QObject(aOwner), ilIcons24(MakeIcons(24)), ilIcons48(MakeIcons(48)), ilIcons16(MakeIcons(16)),
      ilIcons32(MakeIcons(32)), ilIndicators16(MakeIndicators(16)), ilIndicators24(MakeIndicators(24)),
      ilIndicators32(MakeIndicators(32))
{
    setObjectName(QStringLiteral("dm"));
    gDm = this;
}

Tdm::~Tdm()
{
    if (gDm == this)
        gDm = nullptr;
}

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

const QStringList &Tdm::IndicatorNames()
{
    static const QStringList names{
        "anchor", "selected anchor", "point with an issue", "warning point", "first point of a contour",
        "last point", "on-curve point", "selected on-curve point", "off-curve point", "selected off-curve point",
        "smooth point", "selected smooth point", "blank", "blank", "blank", "horizontally movable metrics line",
        "vertically movable metrics line", "locked metrics", "linked metrics"};
    return names;
}

const TImageList &Tdm::GetScaledIcons(int aScalePercentage, bool aForMenu) const
{
    if (aScalePercentage >= 175)
        return aForMenu ? ilIcons32 : ilIcons48;
    if (aScalePercentage >= 125)
        return aForMenu ? ilIcons24 : ilIcons32;
    return aForMenu ? ilIcons16 : ilIcons24;
}

const TImageList &Tdm::GetScaledIndicators(int aScalePercentage) const
{
    if (aScalePercentage >= 200)
        return ilIndicators32;
    if (aScalePercentage >= 150)
        return ilIndicators24;
    return ilIndicators16;
}

void Tdm::ReinitDPIAwareness(QWidget *aControl, QFont &aFont) const
{
    const int ppi = aControl->logicalDpiX();
    const int scale = gui::scaling::ScalePercentage(ppi);
    gui::scaling::ApplyScaledImages(aControl, GetScaledIcons(scale, true), GetScaledIcons(scale, false));
    gui::scaling::AssignMessageFontForPPI(aFont, ppi);
}

Tdm *dm()
{
    return gDm;
}

} // namespace vt::shell
