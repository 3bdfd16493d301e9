/*
 * Overrides the base set's assignment with a logged assertion, leaving the target unchanged.
 */
#include "layout/VirtualOpenTypeFeatureSet.h"

namespace vt {

void TVirtualOpenTypeFeatureSet::AssignVX14(TOpenTypeFeatureSet &)
{
    LogAssert(false, QStringLiteral("Assign not supported for virtualsets!"));
}

} // namespace vt
