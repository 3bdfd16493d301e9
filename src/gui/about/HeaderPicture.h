// The header band of the program's dialogs (about, welcome, update): the
// product's name on a navy gradient, stretched to the dialog's width.
#pragma once

#include <QWidget>

namespace vt {

class THeaderPicture : public QWidget {
public:
    static constexpr int DesignHeight = 120;

    explicit THeaderPicture(QWidget *aParent);

protected:
    void paintEvent(QPaintEvent *aEvent) override;
};

} // namespace vt
