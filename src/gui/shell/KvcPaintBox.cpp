/*
 * Gives the owner a bare drawing surface: each paint event hands a prepared painter to OnPaint.
 * Key events pass through event(), which asks IsOwnKey before the base class can turn them into
 * focus moves.
 */
#include "gui/shell/KvcPaintBox.h"

#include <QKeyEvent>
#include <QPainter>

namespace vt::shell {

TKvcPaintBox::TKvcPaintBox(QWidget *aParent) : QWidget(aParent)
{
    // With both attributes Qt fills nothing beforehand, so pixels that OnPaint skips have no
    // defined content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

bool TKvcPaintBox::IsOwnKey(int aKey, Qt::KeyboardModifiers aModifiers)
{
    switch (aKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab and Shift+Tab (sent as Backtab) give true; with Ctrl held they give false and go on
        // to QWidget::event.
        return !aModifiers.testFlag(Qt::ControlModifier);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool TKvcPaintBox::event(QEvent *aEvent)
{
    const bool keyEvent = aEvent->type() == QEvent::KeyPress || aEvent->type() == QEvent::ShortcutOverride;
    if (!keyEvent || !IsOwnKey(static_cast<QKeyEvent *>(aEvent)->key(), static_cast<QKeyEvent *>(aEvent)->modifiers()))
        return QWidget::event(aEvent);
    // Accepting the override keeps shortcuts off these keys; a press handled
    // here never reaches the focus chain or the dialog's default buttons.
    if (aEvent->type() == QEvent::KeyPress)
        keyPressEvent(static_cast<QKeyEvent *>(aEvent));
    // Set after the handler, so a press that keyPressEvent ignored does not travel to the parent
    // either.
    aEvent->accept();
    return true;
}

void TKvcPaintBox::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.setFont(font());
    canvas.setBrush(palette().color(backgroundRole()));
    if (OnPaint)
        OnPaint(this, canvas);
}

void TKvcPaintBox::mousePressEvent(QMouseEvent *aEvent)
{
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(aEvent);
}

} // namespace vt::shell
