/*
 * Connects the exception handler to the user interface for as long as the application object
 * lives, and stops exceptions at event delivery.
 */
#include "framework/gui/gui.exceptionapplication.h"

#include "framework/utils.exceptionhandler.h"

#include <QMessageBox>

namespace vt {

void ShowErrorMessageBox(const QString &aMessage)
{
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QApplication::applicationName();
    // Blocks until the user closes the box; without an active window the box has no parent.
    QMessageBox::critical(QApplication::activeWindow(), title, aMessage);
}

TExceptionApplication::TExceptionApplication(int &aArgc, char **aArgv) : QApplication(aArgc, aArgv)
{
    TExceptionHandler::SetMessageShower(&ShowErrorMessageBox);
    TExceptionHandler::SetMessageLoopHandlerInstalled(true);
}

TExceptionApplication::~TExceptionApplication()
{
    // This body runs before the QApplication base is destroyed, so the box is withdrawn while
    // widgets can still exist.
    TExceptionHandler::SetMessageLoopHandlerInstalled(false);
    TExceptionHandler::SetMessageShower(nullptr);
}

bool TExceptionApplication::notify(QObject *aReceiver, QEvent *aEvent)
{
    try {
        return QApplication::notify(aReceiver, aEvent);
    } catch (...) {
        // Report, show the message and go on with the next event.
        TExceptionHandler::HandleMessageLoopException(std::current_exception());
        return false;
    }
}

} // namespace vt
