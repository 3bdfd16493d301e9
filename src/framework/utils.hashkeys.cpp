/*
 * Hashes memory with SipHash and serves it as seeded hashes of text and bytes. HashText and
 * HashBytes stretch their one seed into two key halves and pass the raw memory to SipHash. SipHash
 * feeds it word by word into a four-word state, then mixes and folds that state into the result.
 */
#include "framework/utils.hashkeys.h"

#include <QtEndian>

namespace vt {

namespace {

// aBits must lie between 1 and 63, because a shift by 64 is undefined.
constexpr quint64 rotl(quint64 aValue, int aBits)
{
    return (aValue << aBits) | (aValue >> (64 - aBits));
}

struct TSipState {
    quint64 v0, v1, v2, v3;

    void rounds(int aCount) noexcept
    {
        for (int i = 0; i < aCount; ++i) {
            v0 += v1;
            v1 = rotl(v1, 13);
            v1 ^= v0;
            v0 = rotl(v0, 32);
            v2 += v3;
            v3 = rotl(v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = rotl(v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = rotl(v1, 17);
            v1 ^= v2;
            v2 = rotl(v2, 32);
        }
    }
    void absorb(quint64 aWord, int aRounds) noexcept
    {
        v3 ^= aWord;
        rounds(aRounds);
        v0 ^= aWord;
    }
};

// The key's second half is the seed under this mask, so that one 64-bit seed
// keys both halves.
constexpr quint64 kSecondKeyMask = 0x9E3779B97F4A7C15ull;

} // namespace

quint64 SipHash(const void *aData, qsizetype aSize, quint64 aKey0, quint64 aKey1, int aCompressionRounds,
                int aFinalRounds) noexcept
{
    TSipState s{aKey0 ^ 0x736F6D6570736575ull, aKey1 ^ 0x646F72616E646F6Dull, aKey0 ^ 0x6C7967656E657261ull,
                aKey1 ^ 0x7465646279746573ull};
    const auto *bytes = static_cast<const uchar *>(aData);
    // Rounds down to a multiple of 8: 13 bytes give 8 here and leave 5 for the last word.
    const qsizetype whole = aSize & ~qsizetype(7);
    for (qsizetype at = 0; at < whole; at += 8)
        s.absorb(qFromLittleEndian<quint64>(bytes + at), aCompressionRounds);
    // The last word: the bytes left over, and the length's low byte on top.
    quint64 last = quint64(aSize) << 56;
    // At most seven bytes remain, so the largest shift is 48 and the length byte at bit 56 stays
    // untouched.
    for (qsizetype k = 0; k < aSize - whole; ++k)
        last |= quint64(bytes[whole + k]) << (8 * k);
    s.absorb(last, aCompressionRounds);
    s.v2 ^= 0xFF;
    s.rounds(aFinalRounds);
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

size_t HashText(QStringView aText, size_t aSeed) noexcept
{
    // The size is passed in bytes, so three code units count as 6.
    return size_t(SipHash(aText.utf16(), aText.size() * qsizetype(sizeof(char16_t)), aSeed, aSeed ^ kSecondKeyMask));
}

size_t HashBytes(QByteArrayView aBytes, size_t aSeed) noexcept
{
    return size_t(SipHash(aBytes.data(), aBytes.size(), aSeed, aSeed ^ kSecondKeyMask));
}

} // namespace vt
