/*
 * Saves a window's place as one text entry of an ini file and puts it back from there. Restoring
 * is all or nothing: text that does not parse, an empty size or a centre outside the work areas
 * sends the window to DefaultMainFormPosition. That one picks its monitor with NearestScreen, from
 * where the window is at that moment.
 */
#include "gui/shell/MainFormPosition.h"

#include "framework/System.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <cmath>

namespace vt::shell {

QString PositionValue(const QString &aKey)
{
    return aKey + QStringLiteral("/Position");
}

QScreen *ScreenAt(QPoint aPoint)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(aPoint))
            return screen;
    return nullptr;
}

QScreen *NearestScreen(QPoint aPoint)
{
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        // Zero while the point lies within the area's span: for an area from 0 to 1919, x = 2000
        // gives 81 and x = 500 gives 0.
        const int dx = aPoint.x() < area.left() ? area.left() - aPoint.x() : std::max(0, aPoint.x() - area.right());
        const int dy = aPoint.y() < area.top() ? area.top() - aPoint.y() : std::max(0, aPoint.y() - area.bottom());
        // Squared in 64 bits, where far-off points cannot overflow; comparing squares needs no
        // root. On a tie the earlier screen stays.
        const qint64 distance = qint64(dx) * dx + qint64(dy) * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

QString RegistryFileName()
{
    return QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("registry.ini"));
}

void StoreMainFormPosition(const QWidget &aForm, const QString &aKey, bool aStoreMaximized)
{
    // A maximized or minimized window stores its normal rectangle, so that it has a size to return
    // to.
    const QRect r = aForm.isMaximized() || aForm.isMinimized() ? aForm.normalGeometry() : aForm.geometry();
    const QString text = QStringLiteral("%1,%2,%3,%4,%5,%6")
                             .arg(aForm.isVisible() ? 1 : 0)
                             .arg(aForm.isMaximized() && aStoreMaximized ? 1 : 0)
                             .arg(r.left())
                             .arg(r.top())
                             .arg(r.width())
                             .arg(r.height());
    QSettings registry(RegistryFileName(), QSettings::IniFormat);
    registry.setValue(PositionValue(aKey), text);
}

bool RestoreMainFormPosition(QWidget &aForm, const QString &aKey, bool aRestoreMaximized)
{
    QSettings registry(RegistryFileName(), QSettings::IniFormat);
    // A value with commas reads back as a list.
    const QStringList fields = registry.value(PositionValue(aKey)).toStringList().join(QLatin1Char(',')).split(QLatin1Char(','));
    int values[6] = {};
    // A missing entry splits into one empty field and fails the count; the first field that is no
    // integer clears the flag and ends the loop.
    bool allRead = fields.size() == 6;
    for (int i = 0; allRead && i < 6; ++i)
        values[i] = fields[i].trimmed().toInt(&allRead);
    const QRect r(values[2], values[3], values[4], values[5]);
    // Only the centre has to be on a monitor, so a window partly over the edge is still accepted:
    // left 100 and width 800 test x = 500.
    if (!allRead || r.width() <= 0 || r.height() <= 0 ||
        !ScreenAt(QPoint((2 * r.left() + r.width()) / 2, (2 * r.top() + r.height()) / 2))) {
        DefaultMainFormPosition(aForm);
        return false;
    }
    // Set before maximizing, so that this becomes the rectangle the window returns to.
    aForm.setGeometry(r);
    if (values[1] != 0 && aRestoreMaximized)
        aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
    return true;
}

void DefaultMainFormPosition(QWidget &aForm)
{
    // A work area of 1920 by 1040 at the origin gives left 96, top 52, width 1728 and height 936.
    const QRect area = NearestScreen(aForm.geometry().topLeft())->availableGeometry();
    aForm.setGeometry(area.left() + int(std::lround(0.05 * area.width())), area.top() + int(std::lround(0.05 * area.height())),
                      int(std::lround(0.9 * area.width())), int(std::lround(0.9 * area.height())));
}

} // namespace vt::shell
