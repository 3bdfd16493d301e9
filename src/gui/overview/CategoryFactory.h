// The category factory: the one tree every font overview starts with.
#pragma once

#include "gui/overview/Category.h"

#include <memory>

namespace vt {

std::unique_ptr<TCategoryManager> BuildCategoryTree();

} // namespace vt
