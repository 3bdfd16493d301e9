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

void TActionOutlineSwapWithMask::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &, QIODevice &)
{
    aLayer.SwapWithMask();
}

} // namespace vt
