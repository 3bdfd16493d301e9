/*
 * Reports changes of a window's logical pixel density through a callback. The watch is a child of
 * the window and filters its events; at the first show it connects to the native window and its
 * screen, and each later signal passes through densityIs, which drops repeats.
 */
#include "gui/dialogs/ScreenDensityWatch.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace vt::dialogs {

TScreenDensityWatch::TScreenDensityWatch(QWidget &aWindow, std::function<void(int)> aOnChange)
    : QObject(&aWindow), fWindow(aWindow), fOnChange(std::move(aOnChange)), fPPI(aWindow.logicalDpiX())
{
    aWindow.installEventFilter(this);
}

bool TScreenDensityWatch::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The native window handle is needed for these connections; fWatching keeps later shows from
    // adding them twice.
    if (aWatched == &fWindow && aEvent->type() == QEvent::Show && !fWatching) {
        if (QWindow *window = fWindow.windowHandle()) {
            fWatching = true;
            connect(window, &QWindow::screenChanged, this, [this](QScreen *aScreen) {
                watchScreen(aScreen);
                if (aScreen)
                    densityIs(aScreen->logicalDotsPerInch());
            });
            watchScreen(window->screen());
            // The window may have been made on another screen than it opens on.
            densityIs(fWindow.logicalDpiX());
        }
    }
    return QObject::eventFilter(aWatched, aEvent);
}

void TScreenDensityWatch::watchScreen(QScreen *aScreen)
{
    disconnect(fScreenDensity);
    if (aScreen)
        fScreenDensity = connect(aScreen, &QScreen::logicalDotsPerInchChanged, this,
                                 [this](qreal aDotsPerInch) { densityIs(aDotsPerInch); });
}

void TScreenDensityWatch::densityIs(qreal aDotsPerInch)
{
    const int ppi = int(std::lround(aDotsPerInch));
    // A density of 95.6 rounds to 96, so nothing is reported if fPPI is already 96.
    if (ppi <= 0 || ppi == fPPI)
        return;
    fPPI = ppi;
    fOnChange(ppi);
}

} // namespace vt::dialogs
