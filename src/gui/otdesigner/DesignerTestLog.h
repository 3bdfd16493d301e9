// The designer's test log: with VELTRANE_TEST_OTD_LOG naming a file, the
// designer and its companion windows append one UTF-8 JSON line per state
// they show, each line tagged with its "window". A line equal to the last
// one of the same window is not written again, so repaints that change
// nothing leave the log alone. Any window of the designer may write here.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace vt::otdesigner {

// Whether a log file is named at all; callers skip building their lines
// when it is not.
bool DesignerTestLogEnabled();
// Appends aFields with "window": aWindow, unless nothing is logged or the
// line equals aWindow's last one.
void AppendDesignerTestLog(const QString &aWindow, QJsonObject aFields);
// [x, y, w, h] of aWidget in global screen coordinates.
QJsonArray GlobalRectJson(const QWidget &aWidget);
// The action name mapped to the global rectangle of the tool button of
// aBar that shows it; actions the bar does not show are left out.
QJsonObject ToolButtonRects(const QToolBar &aBar, const QList<QAction *> &aActions);

} // namespace vt::otdesigner
