/*
 * Stores a changed file name before notifying, so the handler reads the new one.
 */
#include "document/ProjectHolder.h"

namespace vt {

void TProjectHolder::SetFileName(const QString &aFileName)
{
    if (aFileName == fFileName)
        return;
    fFileName = aFileName;
    if (fOnNameChange)
        fOnNameChange(this, aFileName);
}

} // namespace vt
