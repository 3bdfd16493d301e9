// The font's gasp ranges (TGaspRange records of the vocabulary), in
// ascending order of their largest size.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <vector>

namespace vt {

using TGaspRanges = std::vector<TGaspRange>;

} // namespace vt
