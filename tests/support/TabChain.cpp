/*
 * Follows Tab by sending real key presses to the focused widget and noting where the focus goes,
 * so the result reflects the widgets' own key handling. The focus stays wherever the last press
 * put it.
 */
#include "support/TabChain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace vt::test {

namespace {

bool Named(const QWidget &aWidget)
{
    // Qt gives its internal children names starting with "qt_", which would say nothing about the
    // control they belong to.
    return !aWidget.objectName().isEmpty() && !aWidget.objectName().startsWith(QLatin1String("qt_"));
}

QString ControlName(const QWidget &aControl)
{
    if (Named(aControl))
        return aControl.objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&aControl))
        return button->text();
    for (const QWidget *widget = aControl.parentWidget(); widget; widget = widget->parentWidget())
        if (Named(*widget))
            return widget->objectName();
    return QString::fromLatin1(aControl.metaObject()->className());
}

} // namespace

QStringList TabChain(const QWidget &aWindow, int aLimit)
{
    QStringList names;
    QWidget *const start = QApplication::focusWidget();
    if (!start || !aWindow.isAncestorOf(start))
        return names;
    QList<const QWidget *> visited;
    // A Tab that leaves the focus where it was also ends the round, as that widget is already in
    // visited.
    for (QWidget *current = start; current && !visited.contains(current) && names.size() < aLimit;
         current = QApplication::focusWidget()) {
        visited << current;
        names << ControlName(*current);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(current, &tab);
    }
    return names;
}

} // namespace vt::test
