#include "document/project/ProjectChecksums.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VT_PROJECT_CHECKSUMS_X86 1
#endif

namespace vt {

namespace {

const Bytef *Bytes(const char *aData)
{
    return reinterpret_cast<const Bytef *>(aData);
}

// zlib's routines take at most an unsigned int of bytes a call.
constexpr qint64 kZlibPart = qint64(1) << 30;

quint32 ZlibCrc32(quint32 aCrc, const char *aData, qint64 aSize)
{
    for (; aSize > 0; aData += kZlibPart, aSize -= kZlibPart)
        aCrc = quint32(crc32(aCrc, Bytes(aData), uInt(std::min(aSize, kZlibPart))));
    return aCrc;
}

quint32 ZlibAdler32(quint32 aAdler, const char *aData, qint64 aSize)
{
    for (; aSize > 0; aData += kZlibPart, aSize -= kZlibPart)
        aAdler = quint32(adler32(aAdler, Bytes(aData), uInt(std::min(aSize, kZlibPart))));
    return aAdler;
}

#ifdef VT_PROJECT_CHECKSUMS_X86

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const char *aAt)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(aAt));
}

// One 128-bit value carried 128 bits forward, onto the next one.
__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i aValue, __m128i aConstants, __m128i aNext)
{
    const __m128i low = _mm_clmulepi64_si128(aValue, aConstants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(aValue, aConstants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), aNext);
}

// The CRC-32 by folding: four 128-bit lanes take 64 bytes a step, multiplied
// forward by x^(512 ± 32) modulo the polynomial; the lanes are folded into
// one, then to 64 bits, and reduced to 32 (Barrett). The constants are the
// bit-reflected powers of x modulo the CRC-32 polynomial and the polynomial
// with its Barrett quotient. aCrc is the register as it runs (zlib's value
// inverted); aSize is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse2"))) quint32 FoldCrc32(quint32 aCrc, const char *aData, qint64 aSize)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x1 = _mm_xor_si128(Load(aData), _mm_cvtsi32_si128(int(aCrc)));
    __m128i x2 = Load(aData + 16);
    __m128i x3 = Load(aData + 32);
    __m128i x4 = Load(aData + 48);
    aData += 64;
    aSize -= 64;
    for (; aSize >= 64; aData += 64, aSize -= 64) {
        x1 = Fold(x1, k1k2, Load(aData));
        x2 = Fold(x2, k1k2, Load(aData + 16));
        x3 = Fold(x3, k1k2, Load(aData + 32));
        x4 = Fold(x4, k1k2, Load(aData + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; aSize >= 16; aData += 16, aSize -= 16)
        x1 = Fold(x1, k3k4, Load(aData));

    // 128 bits to 64, then to 32 and the 32 zero bits the remainder implies.
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), x2);
    // Barrett reduction to the 32-bit remainder.
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return quint32(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

// Adler-32 over 32-byte blocks: the bytes' sum and their sum weighted 32 ...
// 1 by position, as many blocks at a time as zlib's bound (NMAX) allows
// before the sums must be reduced modulo 65521.
__attribute__((target("ssse3"))) quint32 SumAdler32(quint32 aAdler, const char *aData, qint64 aBlocks)
{
    constexpr quint32 kBase = 65521;
    constexpr qint64 kBlocksPerRound = 5552 / 32;
    quint32 s1 = aAdler & 0xFFFF;
    quint32 s2 = aAdler >> 16;
    const __m128i weightsHigh = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsLow = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    while (aBlocks > 0) {
        const qint64 n = std::min(aBlocks, kBlocksPerRound);
        aBlocks -= n;
        // Each block adds 32 times the sum of the bytes before it to s2.
        __m128i before = _mm_cvtsi32_si128(int(s1 * quint32(n)));
        __m128i sum = zero;
        __m128i weighted = _mm_cvtsi32_si128(int(s2));
        for (qint64 i = 0; i < n; ++i, aData += 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(aData));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(aData + 16));
            before = _mm_add_epi32(before, sum);
            sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(a, weightsHigh), ones));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(b, weightsLow), ones));
        }
        weighted = _mm_add_epi32(weighted, _mm_slli_epi32(before, 5));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(2, 3, 0, 1)));
        weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(1, 0, 3, 2)));
        s1 = (s1 + quint32(_mm_cvtsi128_si32(sum))) % kBase;
        s2 = quint32(_mm_cvtsi128_si32(weighted)) % kBase;
    }
    return s1 | (s2 << 16);
}

bool HasFolding()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}

bool HasByteSums()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

quint32 Crc32(quint32 aCrc, const char *aData, qint64 aSize)
{
#ifdef VT_PROJECT_CHECKSUMS_X86
    if (aSize >= 64 && HasFolding()) {
        const qint64 folded = aSize & ~qint64(15);
        aCrc = ~FoldCrc32(~aCrc, aData, folded);
        aData += folded;
        aSize -= folded;
    }
#endif
    return ZlibCrc32(aCrc, aData, aSize);
}

quint32 Adler32(quint32 aAdler, const char *aData, qint64 aSize)
{
#ifdef VT_PROJECT_CHECKSUMS_X86
    if (aSize >= 32 && HasByteSums()) {
        const qint64 blocks = aSize / 32;
        aAdler = SumAdler32(aAdler, aData, blocks);
        aData += blocks * 32;
        aSize -= blocks * 32;
    }
#endif
    return ZlibAdler32(aAdler, aData, aSize);
}

} // namespace vt
