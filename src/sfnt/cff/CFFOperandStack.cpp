#include "sfnt/cff/CFFOperandStack.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

void TCFFOperandStack::Push(double aValue)
{
    if (Count >= Capacity)
        RaiseFontException(QStringLiteral("Stack overflow"));
    Values[Count++] = aValue;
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
