// The font container's STAT axis values: single values, ranges, linked values
// and combinations added within the axis ranges, the registered defaults of
// the known axes, and values derived from the names of the named instances.
#include "document/FontContainer.h"

namespace vt {

} // namespace vt
