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

} // namespace vt::test
