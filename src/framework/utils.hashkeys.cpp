#include "framework/utils.hashkeys.h"

#include <QHashFunctions>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vt {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// The processor is asked once; without AVX there is no upper state to clear
// (and Qt's hash uses none).
const bool kClearUpperState = __builtin_cpu_supports("avx");

__attribute__((target("avx"))) void clearUpperHalves() noexcept
{
    _mm256_zeroupper();
}

inline size_t cleared(size_t aHash) noexcept
{
    if (kClearUpperState)
        clearUpperHalves();
    return aHash;
}
#else
inline size_t cleared(size_t aHash) noexcept
{
    return aHash;
}
#endif

} // namespace

size_t HashText(QStringView aText, size_t aSeed) noexcept
{
    return cleared(qHash(aText, aSeed));
}

size_t HashBytes(QByteArrayView aBytes, size_t aSeed) noexcept
{
    return cleared(qHash(aBytes, aSeed));
}

} // namespace vt
