/*
 * Serves a request from a list of returned blocks when one has exactly the wanted size and
 * alignment, and from the aligned operator new otherwise. Returned blocks join the list while
 * their sizes fit the bound and are deleted beyond it. One lock guards the list and its byte count
 * together; the aligned new and delete of blocks run outside it.
 */
#include "layout/shaping/RecycledRunMemory.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VT_POISON(aMemory, aBytes) ASAN_POISON_MEMORY_REGION(aMemory, aBytes)
#define VT_UNPOISON(aMemory, aBytes) ASAN_UNPOISON_MEMORY_REGION(aMemory, aBytes)
#else
#define VT_POISON(aMemory, aBytes) ((void)(aMemory), (void)(aBytes))
#define VT_UNPOISON(aMemory, aBytes) ((void)(aMemory), (void)(aBytes))
#endif

namespace vt {

namespace {

class TRecycledRunMemory final : public std::pmr::memory_resource {
private:
    // About two runs of 100 000 characters.
    static constexpr std::size_t kKeptBytes = std::size_t(32) << 20;

    struct TBlock {
        void *Memory;
        std::size_t Bytes;
        std::size_t Alignment;
    };

    void *do_allocate(std::size_t aBytes, std::size_t aAlignment) override
    {
        {
            const std::lock_guard<std::mutex> guard(fLock);
            // The search starts at the block returned last.
            for (auto block = fKept.rbegin(); block != fKept.rend(); ++block) {
                if (block->Bytes != aBytes || block->Alignment != aAlignment)
                    continue;
                // The address is read before the last entry overwrites this one. Filling the gap
                // that way avoids shifting the list, whose order carries no meaning.
                void *memory = block->Memory;
                *block = fKept.back();
                fKept.pop_back();
                fKeptBytes -= aBytes;
                VT_UNPOISON(memory, aBytes);
                return memory;
            }
        }
        return ::operator new(aBytes, std::align_val_t(aAlignment));
    }

    void do_deallocate(void *aMemory, std::size_t aBytes, std::size_t aAlignment) override
    {
        {
            const std::lock_guard<std::mutex> guard(fLock);
            // With 30 MiB kept, a block of 2 MiB still fits and one of 4 MiB is deleted.
            if (fKeptBytes + aBytes <= kKeptBytes) {
                // Whatever still points into a finished run is caught as
                // it would be with the block freed.
                VT_POISON(aMemory, aBytes);
                fKept.push_back({aMemory, aBytes, aAlignment});
                fKeptBytes += aBytes;
                return;
            }
        }
        ::operator delete(aMemory, aBytes, std::align_val_t(aAlignment));
    }

    // Blocks must go back to the very resource that gave them, so equality is identity.
    bool do_is_equal(const std::pmr::memory_resource &aOther) const noexcept override { return this == &aOther; }

    std::mutex fLock;
    std::vector<TBlock> fKept;
    std::size_t fKeptBytes = 0;
};

} // namespace

std::pmr::memory_resource *RecycledRunMemory()
{
    // Never destroyed: a run may end while static objects are destroyed.
    static auto *memory = new TRecycledRunMemory;
    return memory;
}

} // namespace vt
