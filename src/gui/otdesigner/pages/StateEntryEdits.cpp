/*
 * Changes value records and their layers on behalf of the editing states, reporting a write only
 * when a field really differs.
 */
#include "gui/otdesigner/pages/StateEntryEdits.h"

#include "gui/otdesigner/VisualGeometry.h"
#include "layout/GPOSValue.h"
#include "model/variations/FontMaster.h"

namespace vt::otdesigner {

bool SetValueFields(TOTGPOSValue &aValue, int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement)
{
    // Values are signed 16-bit numbers: steps and drags stop at the ends.
    const qint16 xAdvance = ClampToInt16(aXAdvance);
    const qint16 yAdvance = ClampToInt16(aYAdvance);
    const qint16 xPlacement = ClampToInt16(aXPlacement);
    const qint16 yPlacement = ClampToInt16(aYPlacement);
    // Compared after clamping, so a drag held past the end counts as no change: 40000 becomes
    // 32767, and sending it again returns false.
    if (aValue.XAdvance() == xAdvance && aValue.YAdvance() == yAdvance && aValue.XPlacement() == xPlacement &&
        aValue.YPlacement() == yPlacement)
        return false;
    aValue.SetXAdvance(xAdvance);
    aValue.SetYAdvance(yAdvance);
    aValue.SetXPlacement(xPlacement);
    aValue.SetYPlacement(yPlacement);
    return true;
}

void DeleteMasterLayers(TGPOSValueLayers &aLayers, const TFontMaster *aMaster)
{
    // Runs backwards because a deletion shifts the later layers down, which would make a forward
    // loop skip one.
    for (int i = aLayers.Count() - 1; i >= 0; --i)
        if (aLayers.Items(i)->Master() == aMaster)
            aLayers.Delete(i);
}

} // namespace vt::otdesigner
