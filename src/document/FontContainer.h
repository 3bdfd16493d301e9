// TFontContainer: the font document's model, itself the ordered list of its
// glyphs (a glyph's position is its glyph index). This first form holds the
// glyph list with names and code points; the rest of the document grows here.
#pragma once

#include "document/GlyphContainer.h"
#include "model/vocabulary/FontContainerLookups.h"

#include <memory>
#include <vector>

namespace vt {

class TFontContainer : public TFontContainerLookups, public TFontGlyphLookups {
public:
    TFontContainer();
    ~TFontContainer() override;
    TFontContainer(const TFontContainer &) = delete;
    TFontContainer &operator=(const TFontContainer &) = delete;

    int Count() const { return int(fGlyphs.size()); }
    // Raises EArgumentOutOfRangeException outside 0..Count() - 1.
    TGlyphContainer *Items(int aIndex) const;
    TGlyphContainer *operator[](int aIndex) const { return Items(aIndex); }
    TGlyphContainer *AddGlyph(const QString &aName);
    void Clear();
    bool ValidGlyphId(int aGlyphIndex) const { return aGlyphIndex >= 0 && aGlyphIndex < Count(); }

    // The name is trimmed; false and nil when absent.
    bool GlyphByName(const QString &aName, TGlyphContainer *&aGlyph) const;
    bool GlyphByCodepoint(qint64 aCodePoint, TGlyphContainer *&aGlyph) const;
    // Maps the code points to the glyph.
    void AddCharacters(const QList<qint32> &aCodepoints, int aGlyphIndex);

    // TFontContainerLookups
    qint32 GlyphIndexByCodepoint(qint64 aCodePoint) const override;
    bool SupportsCharacterRange(qint64 aFirst, qint64 aLast) const override;

    // TFontGlyphLookups
    int GlyphCount() const override { return Count(); }
    TGlyphContainerLookups *GlyphAt(int aIndex) const override;
    TGlyphContainerLookups *GlyphNamed(const QString &aName) const override;
    double ItalicAngle(const TBaseLayer *aBaseLayer) const override;

private:
    std::vector<std::unique_ptr<TGlyphContainer>> fGlyphs;
};

} // namespace vt
