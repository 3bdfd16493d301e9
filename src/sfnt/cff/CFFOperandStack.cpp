#include "sfnt/cff/CFFOperandStack.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

void TCFFOperandStack::overflow()
{
    RaiseFontException(QStringLiteral("Stack overflow"));
}

double TCFFOperandStack::Pop()
{
    if (Count <= 0)
        RaiseFontException(QStringLiteral("Stack underflow"));
    return Values[--Count];
}

double TCFFOperandStack::Shift()
{
    if (Count <= 0)
        RaiseFontException(QStringLiteral("Stack underflow"));
    const double bottom = Values[0];
    std::copy(Values + 1, Values + Count, Values);
    --Count;
    return bottom;
}

} // namespace vt
