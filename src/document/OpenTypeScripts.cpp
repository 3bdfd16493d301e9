#include "document/OpenTypeScripts.h"

#include "document/FontContainer.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <algorithm>

namespace vt {

TOpenTypeScripts::TOpenTypeScripts(TFontContainer &aFont)
{
    // The script of a glyph without its own comes from the glyphs its name
    // is made of: many look-ups by name.
    aFont.BeginFastGlyphNameSearch();
    try {
        for (int i = 0; i < aFont.Count(); ++i) {
            const quint32 script = aFont[i]->GetScript();
            auto entry = std::find_if(fItems.begin(), fItems.end(),
                                      [&](const TOpenTypeScript &s) { return s.fOpenTypeScriptEnum == script; });
            if (entry == fItems.end())
                fItems.append({1, script});
            else
                ++entry->fGlyphCount;
        }
    } catch (...) {
        aFont.EndFastGlyphNameSearch();
        throw;
    }
    aFont.EndFastGlyphNameSearch();
    std::stable_sort(fItems.begin(), fItems.end(), [](const TOpenTypeScript &a, const TOpenTypeScript &b) {
        return ScriptTagToDescription(a.fOpenTypeScriptEnum)
                   .compare(ScriptTagToDescription(b.fOpenTypeScriptEnum), Qt::CaseInsensitive) < 0;
    });
}

} // namespace vt
