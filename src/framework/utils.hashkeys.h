// Hash keys of text and bytes for the tables that hash names by the thousand
// (glyph names, class names, post names, CFF strings).
//
// Qt hashes strings and bytes with AES instructions on 256-bit registers
// where the processor has them. Called now and then between other work, as
// these tables are, each such hash took a few hundred nanoseconds against
// ten in a tight loop, and it returns with the upper halves of the vector
// registers in use, which slows the SSE arithmetic that follows until they
// are cleared. These keys hash with SipHash-1-3 instead, in plain 64-bit
// arithmetic, keyed by the table's seed so that chosen names cannot make the
// tables collide; seed 0 gives the same value in every run, as Qt's own
// seed 0 does.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace vt {

// SipHash with aCompressionRounds per 8-byte word and aFinalRounds at the
// end, under the 128-bit key (aKey0, aKey1); the tables use 1 and 3.
quint64 SipHash(const void *aData, qsizetype aSize, quint64 aKey0, quint64 aKey1, int aCompressionRounds = 1,
                int aFinalRounds = 3) noexcept;

// Over the UTF-16 code units of aText, or aBytes, keyed by aSeed.
size_t HashText(QStringView aText, size_t aSeed = 0) noexcept;
size_t HashBytes(QByteArrayView aBytes, size_t aSeed = 0) noexcept;

// A QString or QByteArray as the key of a QHash or QSet, hashed through
// HashText or HashBytes; it converts from and to its value, so lookups take
// names as they are.
template <class TValue>
class THashedKey {
public:
    THashedKey() = default;
    THashedKey(const TValue &aValue) : fValue(aValue) {}
    THashedKey(TValue &&aValue) : fValue(std::move(aValue)) {}

    operator const TValue &() const { return fValue; }

    friend bool operator==(const THashedKey &aLeft, const THashedKey &aRight) { return aLeft.fValue == aRight.fValue; }
    friend size_t qHash(const THashedKey &aKey, size_t aSeed) noexcept
    {
        if constexpr (std::is_same_v<TValue, QString>)
            return HashText(aKey.fValue, aSeed);
        else
            return HashBytes(aKey.fValue, aSeed);
    }

private:
    TValue fValue;
};

using TTextKey = THashedKey<QString>;
using TBytesKey = THashedKey<QByteArray>;

} // namespace vt
