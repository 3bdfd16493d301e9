/*
 * Lets whole numbers outside the signed 16-bit range stand while typing, then clamps them when the
 * entry is finished.
 */
#include "gui/otdesigner/pages/ValueSpinBox.h"

#include <algorithm>

namespace vt::otdesigner {

TValueSpinBox::TValueSpinBox(QWidget *aParent) : QSpinBox(aParent)
{
    setRange(-32768, 32767);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TValueSpinBox::validate(QString &aText, int &aPosition) const
{
    const QValidator::State state = QSpinBox::validate(aText, aPosition);
    if (state != QValidator::Invalid)
        return state;
    // A whole number beyond the range may still be typed; fixup brings it in.
    bool number = false;
    // "40000" stays Intermediate; "abc", or a number too long for 64 bits, is Invalid.
    aText.trimmed().toLongLong(&number);
    return number ? QValidator::Intermediate : QValidator::Invalid;
}

void TValueSpinBox::fixup(QString &aText) const
{
    bool number = false;
    const qlonglong value = aText.trimmed().toLongLong(&number);
    // "-40000" becomes "-32768"; text that is no whole number is left to the base class.
    if (number)
        aText = QString::number(std::clamp<qlonglong>(value, minimum(), maximum()));
    else
        QSpinBox::fixup(aText);
}

} // namespace vt::otdesigner
