// Where the designer's tool windows (proofing, explorer) open.
#pragma once

#include <QString>

class QWidget;

namespace vt::otdesigner {

// Puts the window back where it was stored under aKey. Without a stored
// place it keeps its own size and opens at the right of the screen,
// aRightOffset pixels in from the edge, clear of the designer's tree and
// tool buttons, which a window over most of the screen would hide.
void RestoreToolWindowPosition(QWidget &aForm, const QString &aKey, int aRightOffset);

} // namespace vt::otdesigner
