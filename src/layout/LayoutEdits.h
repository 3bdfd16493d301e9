// A process-wide count of the edits that change what shaping reads of the
// layout model without moving a list's revision: a class's glyphs or kind,
// a pair's classes, positioning values and their master layers. An index
// kept from one shaping run to the next (LookupGlyphIndex.h) compares it to
// skip the full check of the model when nothing was edited since. A count
// moved without need only costs that full check, never a stale answer; an
// edit path that forgets it would, so every such path ends in Note().
#pragma once

#include <QtGlobal>

#include <atomic>

namespace vt {

class TLayoutEdits {
public:
    static quint64 Count() { return fCount.load(std::memory_order_relaxed); }
    static void Note()
    {
        if (tHolds > 0) [[unlikely]] {
            tHeldNote = true;
            return;
        }
        fCount.fetch_add(1, std::memory_order_relaxed);
    }

    // Holds the thread's notes while it fills a layout model nobody shapes
    // from yet (a table being read makes two notes for each of its thousands
    // of kerning values, each an atomic step): they count as one edit when
    // the last hold ends.
    class THold {
    public:
        THold() { ++tHolds; }
        ~THold()
        {
            if (--tHolds == 0 && tHeldNote) {
                tHeldNote = false;
                Note();
            }
        }
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;
    };

private:
    static inline std::atomic<quint64> fCount{0};
    static constinit inline thread_local int tHolds = 0;
    static constinit inline thread_local bool tHeldNote = false;
};

} // namespace vt
