/*
 * Writes JSON lines to the file an environment variable names, reading that variable anew on each
 * call. The last line of each window sits in one process-wide table, which lets
 * AppendDesignerTestLog drop repeats; the two geometry helpers build rectangles a caller can put
 * in its fields.
 */
#include "gui/otdesigner/DesignerTestLog.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QToolBar>
#include <QWidget>

namespace vt::otdesigner {

namespace {

QString LogFileName()
{
    return qEnvironmentVariable("VELTRANE_TEST_OTD_LOG");
}

// The last line written per window, shared by every writer of the process.
QHash<QString, QByteArray> &LastLines()
{
    static QHash<QString, QByteArray> lines;
    return lines;
}

} // namespace

bool DesignerTestLogEnabled()
{
    return !LogFileName().isEmpty();
}

void AppendDesignerTestLog(const QString &aWindow, QJsonObject aFields)
{
    const QString fileName = LogFileName();
    if (fileName.isEmpty())
        return;
    aFields.insert(QStringLiteral("window"), aWindow);
    const QByteArray line = QJsonDocument(aFields).toJson(QJsonDocument::Compact);
    // A window's first access inserts an empty entry, which no JSON line equals, so its first line
    // is written.
    QByteArray &last = LastLines()[aWindow];
    if (line == last)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::Append))
        return;
    file.write(line + '\n');
    // Stored only after the file has opened, so a line that could not be written for that reason
    // is tried again when it next comes.
    last = line;
}

QJsonArray GlobalRectJson(const QWidget &aWidget)
{
    const QPoint topLeft = aWidget.mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), aWidget.width(), aWidget.height()};
}

QJsonObject ToolButtonRects(const QToolBar &aBar, const QList<QAction *> &aActions)
{
    QJsonObject rects;
    for (QAction *action : aActions)
        if (const QWidget *button = aBar.widgetForAction(action))
            rects.insert(action->objectName(), GlobalRectJson(*button));
    return rects;
}

} // namespace vt::otdesigner
