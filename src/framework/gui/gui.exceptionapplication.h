// TExceptionApplication: the program's application object. An exception that
// escapes an event handler reaches the exception handler here: it writes a
// problem report, the message is shown, and the program goes on. It also gives
// the exception handler its message box.
#pragma once

#include <QApplication>

namespace vt {

class TExceptionApplication : public QApplication {
    Q_OBJECT
public:
    TExceptionApplication(int &aArgc, char **aArgv);
    ~TExceptionApplication() override;

    bool notify(QObject *aReceiver, QEvent *aEvent) override;
};

// The exception handler's message box: an error box captioned with the
// application's title, owned by the active window.
void ShowErrorMessageBox(const QString &aMessage);

} // namespace vt
