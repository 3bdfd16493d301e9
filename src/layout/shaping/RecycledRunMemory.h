// Memory for the positionings of glyph runs, kept from one run to the next.
//
// A run takes its positionings from growing blocks and gives them all back
// at its end. Blocks that large come fresh from the system every time, and
// faulting their pages in took several times as long as shaping the text
// itself; blocks given back are therefore kept, up to a bound, and handed to
// the next run that asks for a block of the same size.
#pragma once

#include <memory_resource>

namespace vt {

// One for the process, safe to use from any thread; it lives until the
// process ends.
std::pmr::memory_resource *RecycledRunMemory();

} // namespace vt
