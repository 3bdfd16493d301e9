#include "app/FormUpdate.h"

namespace vt {

bool FormUpdate::RunPendingUpdate(bool)
{
    return false;
}

} // namespace vt
