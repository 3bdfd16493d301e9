// The letters a window's captions mark for Alt: a letter marked twice among
// the controls a user can see at once reaches only one of them.
#pragma once

#include <QStringList>

class QWidget;

namespace vt::test {

// Each letter marked by more than one visible control of aWindow (buttons,
// check and radio boxes, group titles, labels with a buddy, tabs), as
// "x: caption, caption"; empty when every letter reaches one control.
QStringList DuplicateMnemonics(const QWidget &aWindow);

// Each group title of aWindow (shown and active) whose letter gives the focus
// to another control than the group's first that Tab reaches (its checked
// radio button where it has one), as "caption: control reached"; empty when
// each letter reaches its group's first control. Presses Alt and each letter.
QStringList MisdirectedGroupMnemonics(QWidget &aWindow);

} // namespace vt::test
