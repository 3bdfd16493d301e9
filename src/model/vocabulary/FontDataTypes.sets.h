// Sets over enumerations: a bit mask with bit n for the value of ordinal n,
// stored in 1, 2 or 4 bytes as the enumeration's size asks.
#pragma once

#include <QtGlobal>
#include <initializer_list>

namespace vt {

// Turns set operations into bitwise steps on one integer, usable in constant expressions. Values
// enter through Bit or as a ready mask through FromBits, and results are cast back to Storage
// because C++ widens 1 and 2 byte operands to int. An enumerator's ordinal must be below the bit
// width of Storage.
template <class E, class Storage>
class TEnumSet {
public:
    using StorageType = Storage;

    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            Include(v);
    }

    static constexpr TEnumSet FromBits(Storage bits)
    {
        TEnumSet s;
        s.fBits = bits;
        return s;
    }
    constexpr Storage Bits() const { return fBits; }

    constexpr bool Contains(E v) const { return (fBits & Bit(v)) != 0; }
    constexpr void Include(E v) { fBits = Storage(fBits | Bit(v)); }
    // The complement is made in the widened type and cut back: from 0x05, excluding ordinal 2
    // clears 0x04 and leaves 0x01.
    constexpr void Exclude(E v) { fBits = Storage(fBits & ~Bit(v)); }
    constexpr void Clear() { fBits = 0; }
    constexpr bool IsEmpty() const { return fBits == 0; }

    constexpr TEnumSet operator+(TEnumSet o) const { return FromBits(Storage(fBits | o.fBits)); }
    constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(Storage(fBits & ~o.fBits)); }
    constexpr TEnumSet operator*(TEnumSet o) const { return FromBits(Storage(fBits & o.fBits)); }
    constexpr TEnumSet &operator+=(TEnumSet o) { return *this = *this + o; }
    constexpr TEnumSet &operator-=(TEnumSet o) { return *this = *this - o; }
    constexpr bool operator==(const TEnumSet &) const = default;

private:
    // Ordinal 3 gives 0x08.
    static constexpr Storage Bit(E v) { return Storage(Storage(1) << unsigned(v)); }

    Storage fBits = 0;
};

} // namespace vt
