// The round that Tab makes through a shown window's controls.
#pragma once

#include <QStringList>

class QWidget;

namespace vt::test {

// The controls Tab visits from the focused control of aWindow until the focus
// comes back to one of them, the focused one first: each by its object name (a field
// inside a named control by that control's name, an unnamed button by its
// caption). Empty when nothing of aWindow has the focus; at most aLimit names.
QStringList TabChain(const QWidget &aWindow, int aLimit = 60);

} // namespace vt::test
