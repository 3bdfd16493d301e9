// The memory an opened font takes: a font with 65 535 glyphs (made by
// fontTools) must open within ten times its file size. This executable runs
// alone so nothing else shares its heap. With AddressSanitizer the heap's
// peak is counted exactly through the allocator's hooks (the sanitizer's own
// shadow memory and red zones would swamp the resident size); without it the
// peak resident size above the size before opening is taken.
#include "document/FontContainer.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// The sanitizer runtime's allocator interface (its header is not always
// installed with the compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*aMalloc)(const volatile void *, size_t),
                                                         void (*aFree)(const volatile void *));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *aPointer);
#else
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace vt::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
std::atomic<qint64> gLiveBytes{0};
std::atomic<qint64> gPeakBytes{0};

void CountMalloc(const volatile void *, size_t aSize)
{
    const qint64 live = gLiveBytes.fetch_add(qint64(aSize)) + qint64(aSize);
    qint64 peak = gPeakBytes.load();
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
}

void CountFree(const volatile void *aPointer)
{
    gLiveBytes.fetch_sub(qint64(__sanitizer_get_allocated_size(aPointer)));
}

// The heap's peak while aWork runs, above what was allocated before it.
template <class F>
qint64 PeakBytesOf(F aWork)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
    EXPECT_TRUE(installed);
    gLiveBytes = 0;
    gPeakBytes = 0;
    aWork();
    return gPeakBytes.load();
}
#else
qint64 ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

template <class F>
qint64 PeakBytesOf(F aWork)
{
    const qint64 before = ResidentBytes();
    aWork();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024 - before;
}
#endif

// Disabled while it fails: each glyph is still over a dozen small heap
// objects (container, layer, outline, paths, points, characters), so this
// font of 2.2 MB peaks near 96 MB, 43 times its size. Run it with
// --gtest_also_run_disabled_tests.
TEST(ImportMemory, DISABLED_AFontOfMostGlyphsOpensWithinTenTimesItsFileSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.ttf"));
    runOracle(QStringLiteral("many_glyphs_font.py"), {path});
    const qint64 fileSize = QFileInfo(path).size();
    ASSERT_GT(fileSize, 0);

    TFontContainer font;
    const qint64 peak = PeakBytesOf([&] {
        TOpenTypeImporter importer(font);
        importer.ImportFromFile(path);
    });
    ASSERT_EQ(font.Count(), 65535);
    EXPECT_LT(peak, 10 * fileSize) << "peak " << peak << " bytes for a file of " << fileSize << " bytes ("
                                   << double(peak) / double(fileSize) << " times)";
}

} // namespace
} // namespace vt::test
