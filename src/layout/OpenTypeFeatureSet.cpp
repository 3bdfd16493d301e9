#include "layout/OpenTypeFeatureSet.h"

namespace vt {

TOpenTypeFeatureSet::TOpenTypeFeatureSet() = default;
TOpenTypeFeatureSet::~TOpenTypeFeatureSet() = default;

} // namespace vt
