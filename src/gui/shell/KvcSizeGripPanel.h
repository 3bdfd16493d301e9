// TSizeGripPanel: a panel with the window's sizing grip in its bottom-right
// corner, for windows whose corner is not a status bar.
#pragma once

#include <QWidget>

class QSizeGrip;

namespace vt::shell {

class TSizeGripPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSizeGripPanel(QWidget *aParent = nullptr);

    // The grip's square: a scroll-bar arrow wide and high.
    QRect GripRect() const;
    QSizeGrip *Grip() const { return fGrip; }

protected:
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    QSizeGrip *fGrip;
};

} // namespace vt::shell
