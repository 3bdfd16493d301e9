// ParallelFor: runs a body for the indices 0 ... count - 1 on the calling
// thread and as many of the program's worker threads as there are idle
// processors, for work that splits into independent items. The items are
// handed out in index order; the call returns when all have run. The first
// exception a body throws is thrown again on the calling thread once every
// thread has stopped (items not yet started are then skipped). A body may
// call ParallelFor again.
#pragma once

#include <functional>

namespace vt {

// The number of threads ParallelFor uses at most, when every processor is
// idle: the processors the system reports, at least one.
int ParallelThreadCount();

void ParallelFor(int aCount, const std::function<void(int aIndex)> &aBody, int aMaxThreads = 0);

// ParallelFor over consecutive ranges of at most aBatch of the indices
// 0 ... count - 1: aBody gets each range's first index and the index behind
// its last.
void ParallelForRanges(int aCount, int aBatch, const std::function<void(int aFirst, int aEnd)> &aBody,
                       int aMaxThreads = 0);

// Runs aMain on the calling thread and meanwhile aBeside on a worker, when a
// processor is idle for it; otherwise aBeside runs on the caller after aMain.
// Returns when both have run. When aMain throws, aBeside is skipped if it has
// not started yet, and aMain's exception is thrown again once aBeside has
// stopped; an exception of aBeside alone is thrown again after aMain.
void RunBeside(const std::function<void()> &aBeside, const std::function<void()> &aMain);

// The items a thread takes in a light pass over many (a font's glyphs, each
// visited for a few flags): waking a worker and handing it items costs more
// than a few flags of a few thousand glyphs, so each takes a millisecond or
// so of work, and a font of usual size stays on the calling thread.
constexpr int kLightItemsPerThread = 8192;

} // namespace vt
