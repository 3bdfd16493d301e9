// The dock layout of the main window, "layout.xml" in the settings folder:
// a root element VeltraneLayout holding the window's saved state (docked and
// floating panels and the toolbars) and the geometry of every floating panel.
// Loading corrects floating panels that came back absurdly large or on no
// monitor, as after a monitor was unplugged.
#pragma once

#include <QString>

class QMainWindow;

namespace vt::shell {

QString DockLayoutFileName();
// False when the file is missing or cannot be read; nothing is changed then.
bool LoadDockLayout(QMainWindow &aWindow, const QString &aFileName);
// Creates the folder when missing; errors are ignored.
void SaveDockLayout(const QMainWindow &aWindow, const QString &aFileName);

} // namespace vt::shell
