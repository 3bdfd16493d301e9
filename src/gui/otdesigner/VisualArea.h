// TDesignerVisualArea: the one drawing surface the single, pair, mark and
// simple substitution pages share, moved into the page that is shown. It
// maps font units to pixels through its two scroll bars and the zoom, paints
// off screen (background, grid, baseline, then the page's glyphs) and runs
// the drag protocol: a press on a page's handle, a move past the drag
// distance, then every move writes the whole distance from the press point.
#pragma once

#include "gui/otdesigner/VisualGeometry.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QScrollBar;

namespace vt::otdesigner {

class TDesignerSettings;
class TDesignerVisualArea;

// What a lookup page draws into the area and which handles it offers.
class IVisualPage {
public:
    virtual ~IVisualPage() = default;
    virtual void PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea) = 0;
    // The drag a press at a pixel of the paint box would start.
    virtual TUserActionKerning HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers) = 0;
    // Keeps the values the drag starts from.
    virtual void BeginDrag(TUserActionKerning aAction) = 0;
    // Writes start value + x into x quantities and start value - y into y
    // quantities (screen y grows downwards), each within 16 bits.
    virtual void Drag(TUserActionKerning aAction, QPoint aDelta) = 0;
};

// The paint box of the area.
class TVisualPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TVisualPaintBox(TDesignerVisualArea &aArea, QWidget *aParent);

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;

private:
    TDesignerVisualArea &fArea;
};

class TDesignerVisualArea : public QWidget {
    Q_OBJECT
public:
    TDesignerVisualArea(const TDesignerSettings &aSettings, QWidget *aParent);

    TVisualPaintBox *PaintBox() const { return fPaintBox; }
    QScrollBar *HorizontalBar() const { return fScrollBarWidth; }
    QScrollBar *VerticalBar() const { return fScrollBarHeight; }

    double Zoom() const { return fZoom; }
    void SetZoom(double aZoom) { fZoom = aZoom; }
    // The font x at the paint box's left edge and the negated font y at its
    // top edge, tied to the scroll bars.
    double ScrollBarWidthPosition() const;
    double ScrollBarHeightPosition() const;
    // A position beyond its bar's range extends the range to hold it.
    void SetScrollBarWidthPosition(double aValue);
    void SetScrollBarHeightPosition(double aValue);
    // ±16384 font units at the zoom, less three eighths of the box.
    void UpdateScrollRanges();
    void CenterOn(QPointF aFontPoint);
    double CanvasToFontX(int aX) const;
    double CanvasToFontY(int aY) const;
    int FontToCanvasX(double aFontX) const;
    int FontToCanvasY(double aFontY) const;
    int DotsPerInch() const;

    // The page that draws and offers handles; nil draws only the background.
    void SetPage(IVisualPage *aPage);
    IVisualPage *Page() const { return fPage; }
    // The picture of the area as the next paint shows it.
    QImage Render() const;

    // Values can be dragged only at a master.
    std::function<bool()> AtMaster;
    // The designer's update bracket is open: the area keeps its last picture.
    std::function<bool()> IsUpdating;
    // Runs a change inside the designer's update bracket.
    std::function<void(const std::function<void()> &)> RunInUpdate;

    TUserActionKerning UserAction() const { return fUserAction; }

private:
    friend class TVisualPaintBox;
    void MousePress(QPoint aPosition, Qt::MouseButton aButton, Qt::KeyboardModifiers aModifiers);
    void MouseMove(QPoint aPosition, Qt::KeyboardModifiers aModifiers);
    void MouseRelease();
    TUserActionKerning HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers) const;

    const TDesignerSettings &fSettings;
    TVisualPaintBox *fPaintBox;
    QScrollBar *fScrollBarWidth;
    QScrollBar *fScrollBarHeight;
    IVisualPage *fPage = nullptr;
    double fZoom = 1.0;
    TUserActionKerning fUserAction = UA_KerningNone;
    QPoint fStartPoint;
    QImage fLastPicture;
};

// The advance markers of one glyph at pixel positions: its origin x0, its
// unadjusted end x1 and its adjusted end x2, with the advance width written
// over the first span; at the top of the picture or at its bottom.
void DrawAdvanceMarkers(QPainter &aPainter, QSize aSize, int aX0, int aX1, int aX2, int aAdvance, bool aTop,
                        const QColor &aBackground);

} // namespace vt::otdesigner
