/*
 * Makes a mouse press in a field check a button, through an event filter that the field owns as
 * its QObject parent.
 */
#include "gui/otdesigner/tree/TagChoices.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>

namespace vt::otdesigner {

namespace {

class TCheckOnClickFilter : public QObject {
public:
    TCheckOnClickFilter(QWidget *aField, QAbstractButton *aButton) : QObject(aField), fButton(aButton) {}

protected:
    bool eventFilter(QObject *, QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::MouseButtonPress)
            fButton->setChecked(true);
        // Returning false passes the press on, so the field still handles the click itself.
        return false;
    }

private:
    QAbstractButton *fButton;
};

} // namespace

void CheckOnClick(QWidget *aField, QAbstractButton *aButton)
{
    aField->installEventFilter(new TCheckOnClickFilter(aField, aButton));
}

} // namespace vt::otdesigner
