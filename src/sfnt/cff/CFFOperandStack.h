// TCFFOperandStack: the 48 operands of a DICT or Type 2 charstring, with the
// hint counts a charstring keeps across its subroutines.
#pragma once

namespace vt {

class TCFFOperandStack {
public:
    static constexpr int Capacity = 48;

    // The values held are Values[Bottom] .. Values[Bottom + Count - 1].
    double Values[Capacity] = {};
    int Bottom = 0;
    int Count = 0;
    int StemCount = 0;
    int MaskBytes = 0;
    int SubrDepth = 0;

    void Init() { Bottom = Count = StemCount = MaskBytes = SubrDepth = 0; }
    void Clear() { Bottom = Count = 0; }
    // "Stack overflow" with 48 values held. Inline: every number of every
    // charstring passes here.
    void Push(double aValue)
    {
        if (Bottom + Count >= Capacity)
            makeRoom();
        Values[Bottom + Count++] = aValue;
    }
    // "Stack underflow" on an empty stack.
    double Pop();
    // Takes the bottom value: operators read their arguments in order, so
    // the bottom moves up instead of every value moving down.
    double Shift()
    {
        if (Count <= 0)
            underflow();
        --Count;
        const double bottom = Values[Bottom];
        Bottom = Count == 0 ? 0 : Bottom + 1;
        return bottom;
    }

private:
    // Moves the values held down to Values[0]; "Stack overflow" when all
    // 48 places are taken.
    void makeRoom();
    [[noreturn]] static void underflow();
};

} // namespace vt
