/*
 * Stores a changed project file name before reporting it, so the handler already reads the new
 * one.
 */
#include "document/VeltraneProject.h"

namespace vt {

void TVeltraneProject::SetFileName(const QString &aFileName)
{
    if (aFileName == fFileName)
        return;
    fFileName = aFileName;
    if (fOnNameChange)
        fOnNameChange(this, aFileName);
}

} // namespace vt
