// The pictures of the window's commands: the desktop's icon theme where the
// freedesktop naming has a name for the command, a drawn picture in the
// theme's sizes where it has none.
#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace vt::shell {

// Makes sure an icon theme is there to ask: a desktop that names none (or
// names one without the standard action icons, as a bare X server does)
// gets Adwaita, searched for under /usr/share/icons as well.
void UseIconTheme();

// The freedesktop name of a command's picture (its action's object name),
// empty for a command the naming has no picture for.
QString ThemeIconName(const QString &aCommand);

// A picture drawn for a command without a standard one: its caption's
// initials on a tile, in every size the theme has, readable on light and
// dark bars alike.
QIcon DrawnCommandIcon(const QString &aCaption);

// Gives every action of aWindow's toolbars and of the commands that have a
// standard picture their icon: the theme's, or the drawn one.
void ApplyCommandIcons(QWidget &aWindow);

} // namespace vt::shell
