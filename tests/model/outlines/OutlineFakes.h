// A small font for outline tests: glyphs with names, indexes and one outline
// each, seen by the outlines through the same interfaces as the document's
// glyph and font containers; and a scope that collects warnings.
#pragma once

#include "framework/UnitWarningCollector.h"
#include "model/outlines/OutlineBase.h"

#include <memory>
#include <vector>

namespace vt::test {

class FakeFont;

// The glyph is also the owner of its outline, to which it passes itself during construction. The
// outline is the last field, so the font, name and index are set by then.
class FakeGlyph : public TGlyphContainerLookups, public TOutlineOwner {
public:
    FakeGlyph(FakeFont &aFont, const QString &aName, int aIndex)
        : font(aFont), name(aName), index(aIndex), outline(this)
    {
    }

    FakeFont &font;
    QString name;
    int index;
    qint32 codePoint = -1;
    TGlyphContainerStates states;
    TOutlineBase outline;

    QString GlyphName() const override { return name; }
    int GlyphIndex() const override { return index; }
    TGlyphContainerStates GlyphStates() const override { return states; }
    qint32 PreferredCodePoint() const override { return codePoint; }
    // The interface hands out a changeable outline from a const method. There is a single outline,
    // so the lookups by layer ignore the layer and return this one too.
    TOutlineBase *MainOutline() const override { return const_cast<TOutlineBase *>(&outline); }
    TOutlineInstance InstanceNeededEx(const TBaseLayer *) const override { return TOutlineInstance(MainOutline()); }
    TOutlineBase *FindByLayer(const TBaseLayer *) const override { return MainOutline(); }
    TFontGlyphLookups *FontGlyphs() const override;
    TGlyphContainerLookups *OwnerGlyph() const override { return const_cast<FakeGlyph *>(this); }
    const TBaseLayer *OwnerBaseLayer() const override { return nullptr; }
};

class FakeFont : public TFontGlyphLookups {
public:
    // Glyphs are held by pointer, so a returned reference stays valid when later additions make
    // the vector grow. The size before the addition becomes the index: 0 for the first glyph, 1
    // for the second.
    FakeGlyph &Add(const QString &aName)
    {
        glyphs.push_back(std::make_unique<FakeGlyph>(*this, aName, int(glyphs.size())));
        return *glyphs.back();
    }
    // Unlike GlyphAt, this does not check the index.
    FakeGlyph &operator[](int aIndex) { return *glyphs[std::size_t(aIndex)]; }

    int GlyphCount() const override { return int(glyphs.size()); }
    TGlyphContainerLookups *GlyphAt(int aIndex) const override
    {
        // An index outside the font gives null, which lets tests use stale indexes.
        return aIndex >= 0 && aIndex < GlyphCount() ? glyphs[std::size_t(aIndex)].get() : nullptr;
    }
    // Only the requested name is trimmed, so " A " finds "A". Among equal names the glyph added
    // first wins.
    TGlyphContainerLookups *GlyphNamed(const QString &aName) const override
    {
        for (const auto &g : glyphs)
            if (g->name == aName.trimmed())
                return g.get();
        return nullptr;
    }
    double ItalicAngle(const TBaseLayer *) const override { return 0; }

    std::vector<std::unique_ptr<FakeGlyph>> glyphs;
};

// Defined here because converting the font to its base class needs the complete FakeFont.
inline TFontGlyphLookups *FakeGlyph::FontGlyphs() const
{
    return &font;
}

// Collects the warnings passed to the warning collector while it lives.
class WarningScope {
public:
    WarningScope()
    {
        // The listener keeps the address of this object, which is why the scope cannot be copied.
        TWarningCollector::SetListener([this](const QString &aText) { warnings.append(aText); });
    }
    // This installs an empty listener, not the previous one, so scopes must not be nested.
    ~WarningScope() { TWarningCollector::SetListener({}); }
    WarningScope(const WarningScope &) = delete;
    WarningScope &operator=(const WarningScope &) = delete;

    QStringList warnings;
};

// A closed contour from (x, y, on-curve) triples.
inline TContour &AddContour(TOutlineBase &aOutline, std::initializer_list<std::tuple<double, double, bool>> aPoints,
                            TBezierCurve aKind = bcQuadraticTTF)
{
    // The contour belongs to the outline's new element; the reference is valid only while that
    // element exists.
    TContour &c = aOutline.Elements().AddPath(aKind)->Contour();
    for (const auto &[x, y, on] : aPoints)
        c.AddNewPointDouble(x, y, on);
    return c;
}

} // namespace vt::test
