// TKVBaseFrame: the base of every panel. Like TKVBaseForm it is translated
// once constructed (under "Frames." and its own class name, whichever form
// holds it) and again at every language change, and then its LanguageChanged
// runs.
#pragma once

#include <QFrame>
#include <memory>

namespace vt {

class TKVBaseFrame : public QFrame {
    Q_OBJECT
public:
    explicit TKVBaseFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TKVBaseFrame() override;

    // Translates the whole frame; the first call also subscribes LanguageChanged.
    void AfterConstruction();
    virtual void LanguageChanged(const QString &aLang);

protected:
    bool event(QEvent *event) override;

private:
    bool fConstructed = false;
};

template <class TFrame, class... TArgs>
std::unique_ptr<TFrame> MakeFrame(TArgs &&...args)
{
    auto frame = std::make_unique<TFrame>(std::forward<TArgs>(args)...);
    frame->AfterConstruction();
    return frame;
}

} // namespace vt
