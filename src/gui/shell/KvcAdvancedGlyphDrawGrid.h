// TAdvancedGlyphDrawGrid: an owner-drawn grid with hooks before and after its
// own painting. FlickerFree grids paint every cell themselves: the viewport is
// neither erased nor given the default cell drawing.
#pragma once

#include <QTableWidget>
#include <functional>

class QPainter;

namespace vt::shell {

class TAdvancedGlyphDrawGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TAdvancedGlyphDrawGrid(QWidget *aParent = nullptr);

    std::function<void(TAdvancedGlyphDrawGrid *aSender, QPainter &aCanvas)> OnBeforePaint;
    std::function<void(TAdvancedGlyphDrawGrid *aSender, QPainter &aCanvas)> OnAfterPaint;

    bool FlickerFree() const { return fFlickerFree; }
    void SetFlickerFree(bool aValue);
    bool DefaultDrawing() const { return fDefaultDrawing; }

    void FocusCell(int aColumn, int aRow);
    void InvalidateCell(int aColumn, int aRow);

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    bool fFlickerFree = false;
    bool fDefaultDrawing = true;
};

} // namespace vt::shell
