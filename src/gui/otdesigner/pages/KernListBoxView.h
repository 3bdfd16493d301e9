// TKernListBoxView: the candidates of the kerning pickers, a flat sorted list
// of the feature set's glyph classes and the font's plain glyphs, narrowed by
// a name filter, a glyph-type filter and the kind of entry wanted.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TOpenTypeFeatureSet;

namespace otdesigner {

enum TFilterClassGlyph { fcgBoth, fcgClasses, fcgGlyphs };
enum TFilterGlyphType { fgtAll, fgtUnassigned, fgtBase, fgtLigature, fgtMark, fgtComponent };

// One entry: a class or a glyph, never both; neither is owned.
class TKernListBoxItem : public TObjectEx {
public:
    explicit TKernListBoxItem(TGlyphClass *aClass) : fClass(aClass) {}
    explicit TKernListBoxItem(TGlyphContainer *aGlyph) : fGlyph(aGlyph) {}

    TGlyphClass *GlyphClass() const { return fClass; }
    TGlyphContainer *Glyph() const { return fGlyph; }
    // The class's display name, else the glyph's name.
    QString Name() const;

private:
    TGlyphClass *fClass = nullptr;
    TGlyphContainer *fGlyph = nullptr;
};

class TKernListBoxView {
public:
    // Replaces the content. aFilter is a case-sensitive part of the class or
    // glyph name (callers trim it).
    void BuildFromKerningSet(TFontContainer &aFontContainer, TOpenTypeFeatureSet &aFeatureSet, bool aAllowClass0,
                             TFilterClassGlyph aFilterClassGlyph, TFilterGlyphType aFilterGlyphType,
                             const QString &aFilter);
    // The item of the class; for a single-glyph class also the item of its
    // glyph. -1 when absent.
    int IndexOfClass(const TGlyphClass *aClass) const;
    TKernListBoxItem *ItemByClass(const TGlyphClass *aClass) const;

    int Count() const { return int(fItems.size()); }
    TKernListBoxItem *Items(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TKernListBoxItem>> fItems;
};

} // namespace otdesigner
} // namespace vt
