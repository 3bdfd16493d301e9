/*
 * Scales a step into a percentage and hands it, with the remembered activity, to the progress
 * event if one is set.
 */
#include "sfnt/io/BaseExporter.h"

#include "model/vocabulary/FontDataTypes.h"

namespace vt {

void TBaseExporter::ReportActivity(const QString &aActivity, int aPercentage)
{
    fCurrentActivity = aActivity;
    if (fOnProgress)
        fOnProgress(aActivity, aPercentage);
}

void TBaseExporter::ReportStep(int aFrom, int aTo, int aCount, int aStep)
{
    if (aCount < 1)
        return;
    // Step 1 of 4 between 20 and 40 reports 25.
    ReportActivity(fCurrentActivity, RoundToInt(aFrom + double(aStep) * (aTo - aFrom) / aCount));
}

} // namespace vt
