/*
 * Helper routines over Qt widgets that keep no state between calls. The tree routines reach nested
 * controls through findChildren, the scroll-bar set-up limits the old position to the new range,
 * and the path shortening cuts one folder at a time, measuring the text after each cut.
 */
#include "gui/shell/gui.controlutils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace vt::shell {

namespace {

const QString kEllipsisFolder = QStringLiteral(".../");

// Drops the first folder and puts the ellipsis folder in its place.
QString ShortenFolderPart(QString aFolder)
{
    if (aFolder == QLatin1String("/"))
        return QString();
    const bool rooted = aFolder.startsWith(QLatin1Char('/'));
    if (rooted)
        aFolder.remove(0, 1);
    if (aFolder.startsWith(QLatin1Char('.')))
        aFolder.remove(0, kEllipsisFolder.size());
    // "/a/b/" arrives here as "a/b/" and leaves as "/.../b/". On the next pass the old ellipsis
    // has been removed above, so "b/" is what gets dropped and "/.../" remains.
    const qsizetype slash = aFolder.indexOf(QLatin1Char('/'));
    aFolder = slash < 0 ? QString() : kEllipsisFolder + aFolder.mid(slash + 1);
    return rooted ? QLatin1Char('/') + aFolder : aFolder;
}

} // namespace

void SetControlTreeEnabled(QWidget *aControl, bool aEnabled)
{
    aControl->setEnabled(aEnabled);
    const QPalette::ColorRole background = aEnabled ? QPalette::Base : QPalette::Button;
    QList<QWidget *> controls = aControl->findChildren<QWidget *>();
    // findChildren leaves out the control itself, which may be a view too.
    controls.prepend(aControl);
    for (QWidget *control : controls) {
        // Sets each descendant directly, so a child that was disabled on its own before is enabled
        // along with the rest.
        control->setEnabled(aEnabled);
        if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
            QPalette palette = view->palette();
            // The colour is read from the application's palette because the view's own may hold
            // the colour of an earlier call.
            palette.setColor(QPalette::Base, QApplication::palette().color(background));
            view->setPalette(palette);
        }
    }
}

void SetCheckBoxesChecked(QWidget *aControl, bool aChecked)
{
    for (QCheckBox *box : aControl->findChildren<QCheckBox *>())
        box->setChecked(aChecked);
}

bool IsScreenPointInControl(const QWidget *aControl, const QPoint &aScreenPoint)
{
    return aControl->rect().contains(aControl->mapFromGlobal(aScreenPoint));
}

int ClampScrollPosition(int aMin, int aMax, int aPage, int aPosition)
{
    // Range 0 to 99 with page 10 ends at 90. Page 200 would end at -100, and the inner max lifts
    // that to aMin, since std::clamp needs an upper bound not below the lower one.
    return std::clamp(aPosition, aMin, std::max(aMin, aMax - aPage + 1));
}

void SetupScrollBar(QScrollBar *aScrollBar, int aMin, int aMax, int aLargeChange, int aSmallChange, int aPage)
{
    if (aMin == 0 && aMax == 1) {
        aScrollBar->setRange(0, 0);
        aScrollBar->setPageStep(0);
        aScrollBar->setValue(0);
        aScrollBar->setEnabled(false);
        aScrollBar->update();
        return;
    }
    const int max = std::max(aMax, aMin);
    const int page = std::min(aPage, max);
    // Taken from the old value before the range changes, and applied after setRange, because
    // setValue clamps to the range in force.
    const int position = ClampScrollPosition(aMin, max, page, aScrollBar->value());
    aScrollBar->setEnabled(true);
    aScrollBar->setSingleStep(aSmallChange);
    // The bar's page step sizes the thumb as well; without a page it is the
    // large change.
    aScrollBar->setPageStep(std::max(page > 0 ? page : aLargeChange, aSmallChange));
    aScrollBar->setRange(aMin, std::max(aMin, max - page + 1));
    aScrollBar->setValue(position);
    aScrollBar->update();
}

QString ShortenPathToWidth(const QFontMetrics &aCanvas, int aMaxWidth, const QString &aPath)
{
    const qsizetype lastSlash = aPath.lastIndexOf(QLatin1Char('/'));
    QString folder = aPath.left(lastSlash + 1);
    const QString file = aPath.mid(lastSlash + 1);
    QString result = aPath;
    // Stops at the latest when the folder is empty, so the bare file name is returned even if it
    // is too wide. A path without a slash has no folder and comes back unchanged.
    while (!folder.isEmpty() && aCanvas.horizontalAdvance(result) > aMaxWidth) {
        // ShortenFolderPart would turn "/.../" into "/", making the file appear to lie in the
        // root; this case gives ".../" instead.
        folder = folder == QLatin1String("/.../") ? kEllipsisFolder : ShortenFolderPart(folder);
        result = folder + file;
    }
    return result;
}

} // namespace vt::shell
