// TOpenTypeScripts: how many glyphs of a font belong to each script, one entry
// per script value in order of the scripts' descriptions.
#pragma once

#include <QList>

namespace vt {

class TFontContainer;

struct TOpenTypeScript {
    int fGlyphCount = 0;
    quint32 fOpenTypeScriptEnum = 0;
};

class TOpenTypeScripts {
public:
    explicit TOpenTypeScripts(TFontContainer &aFont);

    int Count() const { return int(fItems.size()); }
    const TOpenTypeScript &Items(int aIndex) const { return fItems.at(aIndex); }

private:
    QList<TOpenTypeScript> fItems;
};

} // namespace vt
