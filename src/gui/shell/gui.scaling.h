// Keeping windows readable at every pixel density: the system's message font
// at a given density, values scaled from the 96-pixels-per-inch design size,
// the icon sizes of a window's buttons, toolbars and trees, splitter snapping
// and spin-edit parsing. "ppi" is a widget's logical pixels per inch.
#pragma once

#include <QFont>

class QDoubleSpinBox;
class QSpinBox;
class QWidget;

namespace vt::shell {
class TImageList;
}

namespace vt::gui::scaling {

// Sets the font to the system's general user-interface font; when the
// platform reports none, to the application's default font. No failure.
void SetSystemMessageFont(QFont &aFont);
// The message font with its pixel height scaled from the screen's pixels per
// inch to aPPI. The text colour goes with the palette (ApplyDialogFontAndColor).
void AssignMessageFontForPPI(QFont &aFont, int aPPI);
// Gives a form or frame the message font for aPPI (0: the control's own) and
// the style's button-face background with its window-text colour.
void ApplyDialogFontAndColor(QWidget *aControl, int aPPI);

// The screen's logical pixels per inch (96 without a screen).
int ScreenPPI();
// value x ppi / 96 and value x ppi / screen ppi, rounded half away from zero.
int ScaleFrom96(int aValue, int aPPI);
int ScaleFromScreenPPI(int aValue, int aPPI);
double ScaleFloatFrom96(int aPPI, double aValue);
// The whole-number scale of a density: 100 at 96 pixels per inch.
int ScalePercentage(int aPPI);

// left = width div 2 - control's width div 2; the top stays.
void CenterControlHorizontally(QWidget *aControl, int aWidth);

// Every button of the form that shows a picture takes the list's size.
void ApplyScaledButtonImages(QWidget *aForm, const shell::TImageList &aImages);
// Walks the control's descendants on its own top-level window: buttons, tab
// bars and item views that show pictures take the menu size; toolbars that
// show pictures take the menu size when their "tag" property is 1, else the
// toolbar size.
void ApplyScaledImages(QWidget *aControl, const shell::TImageList &aMenuImages,
                       const shell::TImageList &aToolbarImages);
// Enables every action of every toolbar of the main window.
void EnableToolbarItems(QWidget *aMainForm);

// A splitter pane's size snapped to its limits (96-dpi values scaled to ppi):
// capped at the maximum; below the minimum it collapses to 0 when under half
// the minimum, else takes the minimum.
int SnapSplitterSize(int aPPI, int aSize, int aMin, int aMax);

// The number typed in the spin edit (its value when the text is no number).
// It becomes the control's value only within the limits, where a limit of 0
// means none; the typed number is returned in every case.
int GetSpinEditValue(QSpinBox *aSpinEdit);
double GetSpinEditItemValue(QDoubleSpinBox *aSpinEditItem);

} // namespace vt::gui::scaling
