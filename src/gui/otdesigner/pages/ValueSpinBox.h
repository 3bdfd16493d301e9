// A spin box for a signed 16-bit value in font units. A typed number beyond
// the range is not refused digit by digit: it is taken as the nearest end
// when the box is left, so "40000" gives 32767.
#pragma once

#include <QSpinBox>

namespace vt::otdesigner {

class TValueSpinBox : public QSpinBox {
public:
    explicit TValueSpinBox(QWidget *aParent = nullptr);

protected:
    QValidator::State validate(QString &aText, int &aPosition) const override;
    void fixup(QString &aText) const override;
};

} // namespace vt::otdesigner
