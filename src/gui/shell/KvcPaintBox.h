// TKvcPaintBox: a custom-drawn area that may hold child controls, such as the
// glyph editor's canvas. It never erases its background (the owner paints
// every pixel), focuses itself on a mouse press, and keeps Tab, Return,
// Escape and the arrow keys for itself instead of letting the window use them
// for focus moves and default buttons.
#pragma once

#include <QWidget>
#include <functional>

class QPainter;

namespace vt::shell {

class TKvcPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TKvcPaintBox(QWidget *aParent = nullptr);

    // Called with a painter that carries the control's font and its window
    // colour as brush.
    std::function<void(TKvcPaintBox *aSender, QPainter &aCanvas)> OnPaint;

    // The keys the control takes before its window sees them. Ctrl+Tab is
    // left to the window, which switches its documents with it.
    static bool IsOwnKey(int aKey, Qt::KeyboardModifiers aModifiers);

protected:
    bool event(QEvent *aEvent) override;
    void paintEvent(QPaintEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
};

} // namespace vt::shell
