// TColorGlyphs: the colour layers of one glyph, each another glyph of the same
// font painted with one palette entry (0xFFFF: the foreground colour), in
// painting order. A layer holds its glyph by object, so renumbering the font
// does not disturb it; deleted glyphs are taken out by the owning glyph.
#pragma once

#include <QList>

#include <functional>

namespace vt {

class TGlyphContainer;

struct TColorGlyph {
    TGlyphContainer *fGlyph = nullptr;
    qint32 fPaletteEntryIndex = 0;
};

class TColorGlyphs {
public:
    int Count() const { return int(fColorGlyphs.size()); }
    bool IsEmpty() const { return fColorGlyphs.isEmpty(); }
    const TColorGlyph &Items(int aIndex) const { return fColorGlyphs.at(aIndex); }
    QList<TColorGlyph>::const_iterator begin() const { return fColorGlyphs.cbegin(); }
    QList<TColorGlyph>::const_iterator end() const { return fColorGlyphs.cend(); }

    void Add(TGlyphContainer *aGlyph, qint32 aPaletteEntryIndex);
    void Delete(int aIndex);
    void Clear();
    bool UsesEntry(qint32 aPaletteEntryIndex) const;

    // Called after every change of the list.
    void SetOnChange(std::function<void()> aHandler) { fOnChange = std::move(aHandler); }

private:
    void changed();

    QList<TColorGlyph> fColorGlyphs;
    std::function<void()> fOnChange;
};

} // namespace vt
