// Where the main window was: stored as "visible,maximized,left,top,width,height"
// in the value "Position" under a key of the program's registry file
// ("registry.ini" in the settings folder), and put back onto a monitor that
// still shows it, else into the default place.
#pragma once

#include <QString>

class QPoint;
class QScreen;
class QWidget;

namespace vt::shell {

// The main window's key.
inline constexpr char MainWindowPositionKey[] = "Software/Karvello/Veltrane/15.0/Position/Main Window";

// The monitor whose work area holds a point; nil when none does.
QScreen *ScreenAt(QPoint aPoint);
// The monitor whose work area is nearest to a point (the one holding it, when any).
QScreen *NearestScreen(QPoint aPoint);

// The registry file in the settings folder.
QString RegistryFileName();
// The entry of the registry file holding a key's value "Position".
QString PositionValue(const QString &aKey);
void StoreMainFormPosition(const QWidget &aForm, const QString &aKey, bool aStoreMaximized);
// False when the stored position was missing, damaged or on no monitor; the
// default position is used then.
bool RestoreMainFormPosition(QWidget &aForm, const QString &aKey, bool aRestoreMaximized);
// 5 % margins and 90 % of the work area of the monitor nearest the form's top-left corner.
void DefaultMainFormPosition(QWidget &aForm);

} // namespace vt::shell
