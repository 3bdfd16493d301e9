/*
 * Gathers the shaped glyphs that share the picked glyph's item and hands them to the text, which
 * does the replacing.
 */
#include "gui/glyphedit/TextRunShaping.h"

#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/shaping/GlyphRun.h"

namespace vt {

void ForceCharacter(TSmartText &aText, const TGlyphPositioning &aPicked)
{
    QList<TSmartTextShapedGlyph> glyphs;
    const TScriptSegment &segment = *aPicked.ScriptSegment();
    for (int i = 0; i < segment.Count(); ++i) {
        const TGlyphPositioning *glyph = segment[i];
        // Positions without a glyph are skipped too, since the entry needs a code point and a
        // name.
        if (glyph->SmartChar() != aPicked.SmartChar() || !glyph->Glyph())
            continue;
        glyphs.append({glyph->Glyph()->PreferredCodePoint(), glyph->Glyph()->Name(), glyph});
    }
    aText.ForceCharacter(aPicked.SmartChar(), glyphs, &aPicked);
}

} // namespace vt
