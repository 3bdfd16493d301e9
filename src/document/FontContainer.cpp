#include "document/FontContainer.h"

namespace vt {

TFontContainer::TFontContainer() = default;

TFontContainer::~TFontContainer()
{
    // Outlines of later glyphs may place earlier ones: nothing is asked of a
    // glyph while the list goes, so the order does not matter.
    fGlyphs.clear();
}

TGlyphContainer *TFontContainer::Items(int aIndex) const
{
    if (!ValidGlyphId(aIndex))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fGlyphs[std::size_t(aIndex)].get();
}

TGlyphContainer *TFontContainer::AddGlyph(const QString &aName)
{
    fGlyphs.push_back(std::make_unique<TGlyphContainer>(this, aName));
    fGlyphs.back()->fGlyphIndex = Count() - 1;
    return fGlyphs.back().get();
}

void TFontContainer::Clear()
{
    fGlyphs.clear();
}

bool TFontContainer::GlyphByName(const QString &aName, TGlyphContainer *&aGlyph) const
{
    const QString name = aName.trimmed();
    for (const auto &g : fGlyphs)
        if (g->fName == name) {
            aGlyph = g.get();
            return true;
        }
    aGlyph = nullptr;
    return false;
}

bool TFontContainer::GlyphByCodepoint(qint64 aCodePoint, TGlyphContainer *&aGlyph) const
{
    const qint32 index = GlyphIndexByCodepoint(aCodePoint);
    aGlyph = index >= 0 ? fGlyphs[std::size_t(index)].get() : nullptr;
    return aGlyph != nullptr;
}

void TFontContainer::AddCharacters(const QList<qint32> &aCodepoints, int aGlyphIndex)
{
    TGlyphContainer *glyph = Items(aGlyphIndex);
    for (qint32 c : aCodepoints)
        glyph->fCodepoints.AddUnique(c);
}

qint32 TFontContainer::GlyphIndexByCodepoint(qint64 aCodePoint) const
{
    for (int i = 0; i < Count(); ++i)
        if (fGlyphs[std::size_t(i)]->fCodepoints.Contains(qint32(aCodePoint)))
            return i;
    return -1;
}

bool TFontContainer::SupportsCharacterRange(qint64 aFirst, qint64 aLast) const
{
    if (aLast < aFirst)
        return false;
    qint64 mapped = 0;
    for (const auto &g : fGlyphs)
        for (qint32 c : g->fCodepoints)
            mapped += (c >= aFirst && c <= aLast) ? 1 : 0;
    return mapped * 100 >= aLast - aFirst + 1;
}

TGlyphContainerLookups *TFontContainer::GlyphAt(int aIndex) const
{
    return ValidGlyphId(aIndex) ? fGlyphs[std::size_t(aIndex)].get() : nullptr;
}

TGlyphContainerLookups *TFontContainer::GlyphNamed(const QString &aName) const
{
    TGlyphContainer *glyph = nullptr;
    GlyphByName(aName, glyph);
    return glyph;
}

double TFontContainer::ItalicAngle(const TBaseLayer *) const
{
    return 0;
}

} // namespace vt
