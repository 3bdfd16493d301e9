/*
 * Scales sizes, fonts and icon sizes to a widget's density, with whole numbers passing through
 * MulDivRound. Two reference densities are in use: design values count from 96 pixels per inch,
 * the system font's pixels from the primary screen's density. Icon sizes are not computed here but
 * taken from the image lists the caller passes in. The spin-edit functions are separate from
 * scaling and share ParseAndStore.
 */
#include "gui/shell/gui.scaling.h"

#include "gui/shell/DMUnit.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>

namespace vt::gui::scaling {

namespace {

QSize SquareOf(const shell::TImageList &aImages)
{
    return QSize(aImages.Size(), aImages.Size());
}

bool ShowsPicture(const QTabBar *aTabs)
{
    for (int i = 0; i < aTabs->count(); ++i)
        if (!aTabs->tabIcon(i).isNull())
            return true;
    return false;
}

// Parses the text; stores it only within the limits (0 = no limit).
template <typename TSpin, typename TValue>
TValue ParseAndStore(TSpin *aSpin, TValue aParsed, bool aParsedOk)
{
    // With limits 10 and 100, a typed 250 is returned while the control keeps its old value. Text
    // that does not parse falls back to the current value.
    const TValue value = aParsedOk ? aParsed : TValue(aSpin->value());
    const bool aboveMax = aSpin->maximum() != 0 && value > aSpin->maximum();
    const bool belowMin = aSpin->minimum() != 0 && value < aSpin->minimum();
    if (!aboveMax && !belowMin)
        aSpin->setValue(value);
    return value;
}

} // namespace

void SetSystemMessageFont(QFont &aFont)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    aFont = system.family().isEmpty() ? QGuiApplication::font() : system;
}

void AssignMessageFontForPPI(QFont &aFont, int aPPI)
{
    QFont message;
    SetSystemMessageFont(message);
    // A font set in points reports no pixel size of its own, so QFontInfo is asked for the
    // resolved one.
    const int pixels = QFontInfo(message).pixelSize();
    // 16 pixels on a 96 ppi screen become 24 at 144. The lower bound of 1 is there because
    // setPixelSize needs a positive size.
    message.setPixelSize(std::max(1, ScaleFromScreenPPI(pixels, aPPI)));
    aFont = message;
}

void ApplyDialogFontAndColor(QWidget *aControl, int aPPI)
{
    QFont font;
    AssignMessageFontForPPI(font, aPPI > 0 ? aPPI : aControl->logicalDpiX());
    aControl->setFont(font);
    QPalette palette = aControl->palette();
    const QPalette style = QApplication::palette();
    palette.setColor(QPalette::Window, style.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, style.color(QPalette::WindowText));
    aControl->setPalette(palette);
    // A child widget otherwise shows its parent's background, and the Window colour set above
    // would not be painted.
    aControl->setAutoFillBackground(true);
}

int ScreenPPI()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

int ScaleFrom96(int aValue, int aPPI)
{
    // 10 at 120 ppi is 12.5 and gives 13; -10 gives -13.
    return MulDivRound(aValue, aPPI, 96);
}

int ScaleFromScreenPPI(int aValue, int aPPI)
{
    return MulDivRound(aValue, aPPI, ScreenPPI());
}

double ScaleFloatFrom96(int aPPI, double aValue)
{
    // Takes the density first, the reverse of the whole-number versions, and does not round.
    return aPPI * aValue / 96.0;
}

int ScalePercentage(int aPPI)
{
    return MulDivRound(aPPI, 100, 96);
}

void CenterControlHorizontally(QWidget *aControl, int aWidth)
{
    // Each half is truncated on its own: width 100 and a control 51 wide give 50 - 25 = 25, where
    // (100 - 51) / 2 would give 24.
    aControl->move(aWidth / 2 - aControl->width() / 2, aControl->y());
}

void ApplyScaledButtonImages(QWidget *aForm, const shell::TImageList &aImages)
{
    for (QAbstractButton *button : aForm->findChildren<QAbstractButton *>())
        if (!button->icon().isNull())
            button->setIconSize(SquareOf(aImages));
}

void ApplyScaledImages(QWidget *aControl, const shell::TImageList &aMenuImages,
                       const shell::TImageList &aToolbarImages)
{
    const QWidget *window = aControl->window();
    for (QWidget *child : aControl->findChildren<QWidget *>()) {
        // Floating panels are windows of their own and scale with their screen.
        if (child->window() != window)
            continue;
        if (auto *toolbar = qobject_cast<QToolBar *>(child)) {
            if (toolbar->toolButtonStyle() == Qt::ToolButtonTextOnly)
                continue;
            // A toolbar without the property yields 0 and so takes the toolbar size.
            const bool menuSized = toolbar->property("tag").toInt() == 1;
            toolbar->setIconSize(SquareOf(menuSized ? aMenuImages : aToolbarImages));
        } else if (auto *button = qobject_cast<QAbstractButton *>(child)) {
            // A toolbar's own buttons follow their toolbar.
            if (!button->icon().isNull() && !qobject_cast<QToolBar *>(button->parentWidget()))
                button->setIconSize(SquareOf(aMenuImages));
        } else if (auto *tabs = qobject_cast<QTabBar *>(child)) {
            if (ShowsPicture(tabs))
                tabs->setIconSize(SquareOf(aMenuImages));
        } else if (auto *view = qobject_cast<QAbstractItemView *>(child)) {
            // A view's icon size is invalid until one is set, so views left at Qt's default are
            // skipped.
            if (view->iconSize().isValid())
                view->setIconSize(SquareOf(aMenuImages));
        }
    }
}

void EnableToolbarItems(QWidget *aMainForm)
{
    for (QToolBar *toolbar : aMainForm->findChildren<QToolBar *>())
        for (QAction *action : toolbar->actions())
            action->setEnabled(true);
}

int SnapSplitterSize(int aPPI, int aSize, int aMin, int aMax)
{
    // Only the limits are scaled; aSize is compared as it comes, so it must already be in the
    // widget's pixels.
    const int min = ScaleFrom96(aMin, aPPI);
    const int max = ScaleFrom96(aMax, aPPI);
    int size = std::min(aSize, max);
    // With limits 100 and 400 at 96 ppi, 500 gives 400, 50 gives 100 and 49 collapses to 0.
    if (size < min)
        size = 2 * size < min ? 0 : min;
    return size;
}

int GetSpinEditValue(QSpinBox *aSpinEdit)
{
    bool ok = false;
    // cleanText leaves out the prefix and suffix, and the widget's locale reads the separators as
    // the user types them.
    const int parsed = aSpinEdit->locale().toInt(aSpinEdit->cleanText(), &ok);
    return ParseAndStore(aSpinEdit, parsed, ok);
}

double GetSpinEditItemValue(QDoubleSpinBox *aSpinEditItem)
{
    bool ok = false;
    const double parsed = aSpinEditItem->locale().toDouble(aSpinEditItem->cleanText(), &ok);
    // The spin box rounds what it stores to its number of decimals; the returned value is not
    // rounded.
    return ParseAndStore(aSpinEditItem, parsed, ok);
}

} // namespace vt::gui::scaling
