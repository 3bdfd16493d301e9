// The pictures of the window's commands: the desktop's icon theme where the
// freedesktop naming has a name for the command, a drawn pictogram in the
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

// The drawn picture of a command the naming has no picture for (a name
// DrawPictogram knows), empty for the other commands.
QString PictogramName(const QString &aCommand);

// A drawn picture in every size the theme has, so it sits beside the
// theme's own at the same size on every toolbar and menu.
QIcon PictogramIcon(const QString &aPictogram);

// The picture of a command (its action's or button's object name): the
// drawn one where it has one, else the theme's.
QIcon CommandIcon(const QString &aCommand);

// Gives every action of aWindow's toolbars and of the commands that have a
// standard picture their icon: the drawn one where the command has one,
// else the theme's.
void ApplyCommandIcons(QWidget &aWindow);

} // namespace vt::shell
