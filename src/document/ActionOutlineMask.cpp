#include "document/ActionOutlineMask.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

// --- TActionOutlineMaskGeneric ---

void TActionOutlineMaskGeneric::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    aLayer.SaveMaskToStream(aStream);
    if (fActionType == atOutlineClearMask)
        aLayer.ClearMask();
    else if (fActionType == atOutlineAddToMask)
        aLayer.CopyToMask(true);
    else if (fActionType == atOutlineSetAsMask)
        aLayer.CopyToMask(false);
}

void TActionOutlineMaskGeneric::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    aLayer.SaveMaskToStream(aOut);
    aLayer.LoadMaskFromStream(aIn);
}

// --- TActionOutlineSwapWithMask ---

void TActionOutlineSwapWithMask::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &)
{
    aLayer.SwapWithMask();
}

// The executor took the outline's TrueType instructions before the step and
// gives them back after each replay, to whichever outline is then the
// layer's: the outline going into the mask leaves them behind, as it did
// when the step was first performed.
void TActionOutlineSwapWithMask::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &, QIODevice &)
{
    if (aLayer.Outline()->HasHintingData())
        aLayer.Outline()->RemoveHintingData();
    aLayer.SwapWithMask();
}

} // namespace vt
