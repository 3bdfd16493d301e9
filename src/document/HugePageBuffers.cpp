/*
 * Reserves room in a byte array and, on Linux, advises the kernel to back the unwritten part with
 * huge pages.
 */
#include "document/HugePageBuffers.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace vt {

void ReserveWithHugePages(QByteArray &aBytes, qint64 aCapacity)
{
    if (aBytes.capacity() >= aCapacity)
        return;
    aBytes.reserve(qsizetype(aCapacity));
#ifdef Q_OS_LINUX
    // Only whole huge pages inside the room can be advised.
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    // The start is rounded up and the end down: room from 3 MB to 9 MB yields 4 MB to 8 MB.
    const quintptr begin = (quintptr(aBytes.data() + aBytes.size()) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = quintptr(aBytes.data() + aBytes.capacity()) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace vt
