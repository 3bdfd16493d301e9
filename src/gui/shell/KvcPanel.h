// TKvcPanel: a panel that draws its bevels and frame itself and fills its
// client area and caption only when asked to (PaintThePanel), so that panels
// covered by their children never paint twice.
#pragma once

#include <QWidget>

namespace vt::shell {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TKvcPanel : public QWidget {
    Q_OBJECT
public:
    explicit TKvcPanel(QWidget *aParent = nullptr);

    TPanelBevel BevelOuter = TPanelBevel::bvRaised;
    TPanelBevel BevelInner = TPanelBevel::bvNone;
    int BevelWidth = 1;
    int BorderWidth = 0;
    bool PaintThePanel = false;
    QString Caption;
    Qt::Alignment Alignment = Qt::AlignHCenter;

protected:
    void paintEvent(QPaintEvent *aEvent) override;
};

} // namespace vt::shell
