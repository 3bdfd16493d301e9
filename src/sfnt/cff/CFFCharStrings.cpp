/*
 * Builds the CharStrings INDEX from a document's glyphs, or writes the charstrings already held
 * when the entry has no document. Each glyph goes through a TCFFCharString into its own buffer,
 * whose bytes become one item, and the INDEX is written last.
 */
#include "sfnt/cff/CFFCharStrings.h"

#include "sfnt/cff/CFFCharString.h"
#include "sfnt/cff/CFFFont.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

void TCFFCharStrings::SaveToStream(TByteWriter &aWriter)
{
    TFontContainer *font = fEntry ? fEntry->fFontContainer : nullptr;
    const TBaseLayer *layer = fParent ? fParent->LayerInstance().Layer() : nullptr;
    if (font && !layer)
        RaiseFontException(QStringLiteral("The CFF font has no layer to write"));
    if (font) {
        // Charstrings held from before are dropped, so that item numbers match glyph numbers.
        TCFFStreamIndex::Clear();
        for (int i = 0; i < font->Count(); ++i) {
            // An interpolated layer lives as long as its charstring is written.
            const std::unique_ptr<TLayerInstance> instance = (*font)[i]->Layers().InstanceNeededEx(*layer);
            TByteWriter charString;
            TCFFCharString(fParent, instance->Layer(), fEntry).SaveToStream(charString);
            AddItem(charString.Data());
        }
    }
    TCFFStreamIndex::SaveToStream(aWriter);
}

} // namespace vt
