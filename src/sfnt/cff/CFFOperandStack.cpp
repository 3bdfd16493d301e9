/*
 * Regains the places that Shift() leaves free at the bottom, and raises when the stack is full or
 * empty.
 */
#include "sfnt/cff/CFFOperandStack.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

void TCFFOperandStack::makeRoom()
{
    if (Count >= Capacity)
        RaiseFontException(QStringLiteral("Stack overflow"));
    // The target lies below the source, so this forward copy may overlap.
    std::copy(Values + Bottom, Values + Bottom + Count, Values);
    Bottom = 0;
}

void TCFFOperandStack::underflow()
{
    RaiseFontException(QStringLiteral("Stack underflow"));
}

double TCFFOperandStack::Pop()
{
    if (Count <= 0)
        underflow();
    const double top = Values[Bottom + --Count];
    if (Count == 0)
        Bottom = 0;
    return top;
}

} // namespace vt
