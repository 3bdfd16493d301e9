/*
 * Builds the button's menu once in the constructor and leads the Default item, the palette
 * swatches and the colour dialog into SetColorActive. That method updates the check marks, asks
 * for a repaint and reports the change. A swatch is known by its index in Colors(), which is its
 * button id too, so table, grid and selection share one order. Colours are kept as TColor and
 * become QColor for drawing and for the dialog.
 */
#include "gui/shell/KvcSpTBXColorButton.h"

#include "gui/shell/gui.scaling.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>
#include <algorithm>

namespace vt::shell {

namespace {

constexpr int kPaletteColumns = 8;
constexpr int kSwatchSize = 14;
// The swatch's outline, a neutral grey that reads on light and dark faces.
constexpr TColor kSwatchOutline = 0x0099A8AC;

// ColorToRGB comes first, so that a system colour is resolved before its channels are split.
QColor ToQColor(TColor aColor)
{
    const TColor rgb = ColorToRGB(aColor);
    return QColor(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}

QIcon SwatchIcon(TColor aColor)
{
    QPixmap picture(kSwatchSize, kSwatchSize);
    picture.fill(ToQColor(aColor));
    QPainter canvas(&picture);
    canvas.setPen(ToQColor(kSwatchOutline));
    // A pen outline covers one pixel more than the size given, so 13 by 13 frames the whole
    // picture of 14 by 14.
    canvas.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
    return QIcon(picture);
}

// Reads 0xRRGGBB: 0xFF6600 gives red 255, green 102, blue 0. The casts cut off the higher bits.
TColor FromRGB(std::uint32_t aRGB)
{
    return MakeColor(std::uint8_t(aRGB >> 16), std::uint8_t(aRGB >> 8), std::uint8_t(aRGB));
}

} // namespace

TColorPalette::TColorPalette(QWidget *aParent) : QWidget(aParent), fSwatches(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    const std::vector<TColor> &colors = Colors();
    for (int i = 0; i < int(colors.size()); ++i) {
        auto *swatch = new QToolButton(this);
        swatch->setCheckable(true);
        swatch->setAutoRaise(true);
        swatch->setIcon(SwatchIcon(colors[size_t(i)]));
        // The id must stay the index into Colors(); the click handler, SetSelected and Swatch rely
        // on it.
        fSwatches->addButton(swatch, i);
        // Index 11 lands in row 1, column 3; the forty colours fill five rows.
        grid->addWidget(swatch, i / kPaletteColumns, i % kPaletteColumns);
    }
    connect(fSwatches, &QButtonGroup::idClicked, this, [this](int aIndex) {
        if (OnColorClick)
            OnColorClick(Colors()[size_t(aIndex)]);
    });
}

const std::vector<TColor> &TColorPalette::Colors()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TColor> colors = [] {
        const std::uint32_t rgb[] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
            0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
            0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x999999,
            0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
            0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};
        std::vector<TColor> result;
        for (std::uint32_t value : rgb)
            result.push_back(FromRGB(value));
        return result;
    }();
    return colors;
}

// Compares the TColor values as they stand, without resolving system colours. setChecked emits no
// click, so OnColorClick stays silent.
void TColorPalette::SetSelected(TColor aColor)
{
    const std::vector<TColor> &colors = Colors();
    const auto it = std::find(colors.begin(), colors.end(), aColor);
    // An exclusive group cannot uncheck its last button.
    fSwatches->setExclusive(false);
    for (QAbstractButton *swatch : fSwatches->buttons())
        swatch->setChecked(it != colors.end() && fSwatches->id(swatch) == int(it - colors.begin()));
    fSwatches->setExclusive(true);
}

// Gives an index into Colors(), since the button ids are those indexes; QButtonGroup answers -1
// when no swatch is checked.
int TColorPalette::SelectedIndex() const
{
    return fSwatches->checkedId();
}

QAbstractButton *TColorPalette::Swatch(int aIndex) const
{
    return fSwatches->button(aIndex);
}

// fMenu is declared before fPalette and so exists when the palette takes it as its parent.
TSpTBXColorButton::TSpTBXColorButton(QWidget *aParent)
    : QToolButton(aParent), fMenu(new QMenu(this)), fPalette(new TColorPalette(fMenu))
{
    setPopupMode(QToolButton::InstantPopup);
    fDefaultItem = fMenu->addAction(QStringLiteral("Default"));
    fDefaultItem->setCheckable(true);
    fDefaultItem->setChecked(true);
    fDefaultItem->setIcon(SwatchIcon(fColorDefault));
    connect(fDefaultItem, &QAction::triggered, this, [this] { SetColorActive(fColorDefault); });
    fMenu->addSeparator();
    // A menu holds only actions; the wrapper lets it show the palette and takes ownership of it.
    auto *paletteItem = new QWidgetAction(fMenu);
    paletteItem->setDefaultWidget(fPalette);
    fMenu->addAction(paletteItem);
    fPalette->OnColorClick = [this](TColor aColor) {
        SetColorActive(aColor);
        // A click inside an embedded widget does not close the menu, as one on a normal item does.
        fMenu->close();
    };
    fPalette->SetSelected(fColorActive);
    fMenu->addSeparator();
    fMoreColorsItem = fMenu->addAction(QStringLiteral("More Colors..."));
    connect(fMoreColorsItem, &QAction::triggered, this, &TSpTBXColorButton::ChooseMoreColors);
    setMenu(fMenu);
}

// Setting the same colour again returns early, without OnChange. Otherwise the handler runs last
// and finds the field, the check marks and the palette up to date.
void TSpTBXColorButton::SetColorActive(TColor aColor)
{
    if (aColor == fColorActive)
        return;
    fColorActive = aColor;
    fDefaultItem->setChecked(fColorActive == fColorDefault);
    fPalette->SetSelected(fColorActive);
    update();
    if (OnChange)
        OnChange(this);
}

// Leaves the active colour alone and OnChange silent; only the icon and check mark of the Default
// item follow.
void TSpTBXColorButton::SetColorDefault(TColor aColor)
{
    fColorDefault = aColor;
    fDefaultItem->setIcon(SwatchIcon(fColorDefault));
    fDefaultItem->setChecked(fColorActive == fColorDefault);
}

TColor TSpTBXColorButton::DisabledSwatchColor(TColor aColor, TColor aButtonFace)
{
    const TColor color = ColorToRGB(aColor);
    const TColor face = ColorToRGB(aButtonFace);
    auto blend = [](std::uint8_t aColorChannel, std::uint8_t aFaceChannel) {
        // The weights add up to 256, so the result stays within 0 to 255: 255 on a face of 240
        // gives 62880 / 256 = 245.
        return std::uint8_t((aColorChannel * 96 + aFaceChannel * 160) / 256);
    };
    return MakeColor(blend(ColorRed(color), ColorRed(face)), blend(ColorGreen(color), ColorGreen(face)),
                     blend(ColorBlue(color), ColorBlue(face)));
}

// The right side gives up extra room for the drop-down arrow: at 96 pixels per inch a button of 43
// by 21 keeps a swatch of 21 by 11.
QRect TSpTBXColorButton::SwatchRect(const QRect &aButton, int aPPI)
{
    const int dx = gui::scaling::ScaleFrom96(6, aPPI);
    const int dy = gui::scaling::ScaleFrom96(5, aPPI);
    const int arrow = gui::scaling::ScaleFrom96(10, aPPI);
    return aButton.adjusted(dx, dy, -dx - arrow, -dy);
}

QSize TSpTBXColorButton::sizeHint() const
{
    const int ppi = logicalDpiX();
    return QSize(gui::scaling::ScaleFrom96(43, ppi), gui::scaling::ScaleFrom96(21, ppi));
}

void TSpTBXColorButton::paintEvent(QPaintEvent *aEvent)
{
    QToolButton::paintEvent(aEvent);
    QPainter canvas(this);
    const QColor face = palette().color(QPalette::Button);
    const TColor faceColor = MakeColor(std::uint8_t(face.red()), std::uint8_t(face.green()), std::uint8_t(face.blue()));
    // Only the painted colour is blended; the active colour itself stays as it is while the button
    // is disabled.
    const TColor shown = isEnabled() ? fColorActive : DisabledSwatchColor(fColorActive, faceColor);
    canvas.setPen(ToQColor(kSwatchOutline));
    canvas.setBrush(ToQColor(shown));
    const QRect swatch = SwatchRect(rect(), logicalDpiX());
    canvas.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void TSpTBXColorButton::ChooseMoreColors()
{
    const QColor chosen = QColorDialog::getColor(ToQColor(fColorActive), this);
    // A cancelled dialog returns an invalid colour, which leaves the active one unchanged.
    if (chosen.isValid())
        SetColorActive(MakeColor(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue())));
}

} // namespace vt::shell
