// TCFFOperandStack: the 48 operands of a DICT or Type 2 charstring, with the
// hint counts a charstring keeps across its subroutines.
#pragma once

namespace vt {

class TCFFOperandStack {
public:
    static constexpr int Capacity = 48;

    double Values[Capacity] = {};
    int Count = 0;
    int StemCount = 0;
    int MaskBytes = 0;
    int SubrDepth = 0;

    void Init() { Count = StemCount = MaskBytes = SubrDepth = 0; }
    void Clear() { Count = 0; }
    // "Stack overflow" with 48 values held. Inline: every number of every
    // charstring passes here.
    void Push(double aValue)
    {
        if (Count >= Capacity)
            overflow();
        Values[Count++] = aValue;
    }
    // "Stack underflow" on an empty stack.
    double Pop();
    // Takes the bottom value: operators read their arguments in order.
    double Shift();

private:
    [[noreturn]] static void overflow();
};

} // namespace vt
