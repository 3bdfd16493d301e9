// TMainFormVeltrane: the program's main window. Its destructor saves the
// application settings, switches the garbage collector off (objects are freed at once from then on) and runs the
// deferred finalizers, so they have run by the time the message loop returns.
#pragma once

#include <QMainWindow>
#include <memory>

namespace vt {

class TFontLogger;

class TMainFormVeltrane : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFormVeltrane(QWidget *aParent = nullptr);
    ~TMainFormVeltrane() override;

private:
    std::unique_ptr<TFontLogger> fFontLogger;
};

} // namespace vt
