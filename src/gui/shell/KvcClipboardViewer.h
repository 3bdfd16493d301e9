// TkvcClipboardViewer: tells its form when the clipboard's content changed,
// for as long as it is Active. It belongs to a window and to nothing else.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

class QWidget;

namespace vt::shell {

class TkvcClipboardViewer : public QObject {
    Q_OBJECT
public:
    // Raises when the owner is not a window.
    explicit TkvcClipboardViewer(QWidget *aOwner);
    ~TkvcClipboardViewer() override;

    bool Active() const { return bool(fConnection); }
    void SetActive(bool aActive);

    std::function<void(TkvcClipboardViewer *aSender)> OnClipboardChanged;

private:
    QMetaObject::Connection fConnection;
};

} // namespace vt::shell
