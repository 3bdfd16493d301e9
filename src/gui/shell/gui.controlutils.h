// Small routines over the standard controls: enabling and checking whole
// control trees, hit tests in screen coordinates, scroll-bar set-up, and
// shortening a path for display.
#pragma once

#include <QPoint>
#include <QString>

class QFontMetrics;
class QScrollBar;
class QWidget;

namespace vt::shell {

// Enables or disables the control and every descendant; list and tree views
// take the window colour when enabled and the button-face colour when not.
void SetControlTreeEnabled(QWidget *aControl, bool aEnabled);
// Sets every check box inside the control.
void SetCheckBoxesChecked(QWidget *aControl, bool aChecked);
// The screen point lies in the control's client rectangle (right and bottom
// edges excluded).
bool IsScreenPointInControl(const QWidget *aControl, const QPoint &aScreenPoint);

// The position limited to min .. max - page + 1.
int ClampScrollPosition(int aMin, int aMax, int aPage, int aPosition);
// Sets up a bar whose range min .. max includes the page, as the drawing code
// counts it; the bar's own maximum is the last position. Min 0 with max 1
// means nothing to scroll: the bar is emptied and disabled.
void SetupScrollBar(QScrollBar *aScrollBar, int aMin, int aMax, int aLargeChange, int aSmallChange, int aPage);

// The path, shortened folder by folder from the front until it fits the width:
// "/a/b/file", "/.../b/file", "/.../file", ".../file", "file".
QString ShortenPathToWidth(const QFontMetrics &aCanvas, int aMaxWidth, const QString &aPath);

} // namespace vt::shell
