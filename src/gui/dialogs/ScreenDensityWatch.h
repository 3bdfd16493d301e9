// Tells a window when the pixel density of its screen changes, so that it can
// take its icons and its designed sizes again at the new density: the window
// moved to a screen of another density, or its screen's density changed. It
// starts watching when the window is first shown, so nothing is rescaled
// while the window is being made.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

class QScreen;
class QWidget;

namespace vt::dialogs {

class TScreenDensityWatch : public QObject {
public:
    // aOnChange gets the new logical pixels per inch.
    TScreenDensityWatch(QWidget &aWindow, std::function<void(int)> aOnChange);

    // The density the window was last laid out for.
    int PPI() const { return fPPI; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void watchScreen(QScreen *aScreen);
    void densityIs(qreal aDotsPerInch);

    QWidget &fWindow;
    std::function<void(int)> fOnChange;
    int fPPI;
    bool fWatching = false;
    QMetaObject::Connection fScreenDensity;
};

} // namespace vt::dialogs
