// Glyph lists: TGlyphListEx owns its glyphs (the font container is one, in
// glyph order) and answers membership by binary search over the glyphs'
// identities; TGlyphContainerList only refers to glyphs and carries the
// standard sorts.
#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace vt {

class TFontContainer;
class TGlyphContainer;

class TGlyphListEx {
public:
    TGlyphListEx() = default;
    virtual ~TGlyphListEx();
    TGlyphListEx(const TGlyphListEx &) = delete;
    TGlyphListEx &operator=(const TGlyphListEx &) = delete;

    int Count() const { return int(fItems.size()); }
    // Raises EArgumentOutOfRangeException outside 0..Count() - 1.
    TGlyphContainer *Items(int aIndex) const;
    TGlyphContainer *operator[](int aIndex) const { return Items(aIndex); }

    int Add(std::unique_ptr<TGlyphContainer> aGlyph);
    void Insert(int aIndex, std::unique_ptr<TGlyphContainer> aGlyph);
    void Move(int aCurIndex, int aNewIndex);
    void Delete(int aIndex);
    // Takes the glyph out without freeing it.
    std::unique_ptr<TGlyphContainer> Extract(int aIndex);
    void Clear();

    // Membership, for lists used as sets.
    bool Find(const TGlyphContainer *aGlyph, int &aIndex);
    bool ExistsEx(const TGlyphContainer *aGlyph);
    bool AddUnique(std::unique_ptr<TGlyphContainer> &aGlyph);

    std::vector<TGlyphContainer *> Glyphs() const;
    // Grows whenever glyphs leave the list, so that what keeps glyphs of it
    // by address knows to let them go.
    quint64 Removals() const { return fRemovals; }
    // Grows whenever glyphs enter, leave or move, for what keeps glyphs of
    // it by place or order.
    quint64 Changes() const { return fChanges; }

protected:
    // For a derived list that reorders fItems itself.
    void ItemsReordered() { ++fChanges; }

    std::vector<std::unique_ptr<TGlyphContainer>> fItems;

private:
    void sortNeeded();
    bool fSorted = false;
    quint64 fRemovals = 0;
    quint64 fChanges = 0;
};

// Refers to glyphs of a font; the font owns them.
class TGlyphContainerList : public std::vector<TGlyphContainer *> {
public:
    using std::vector<TGlyphContainer *>::vector;

    int Count() const { return int(size()); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    void AddUnique(TGlyphContainer *aGlyph);
    void AddUniqueRange(const TGlyphContainerList &aList);
    void Assign(const TGlyphContainerList &aList) { *this = aList; }
    bool Matches(const TGlyphContainerList &aList) const { return *this == aList; }
    // The number of glyphs of that script value.
    int ByScript(quint32 aScript) const;
    void ClearReferences();
    // A glyph listed twice is referenced twice.
    void ReferenceGlyphs();
    bool IsReferenced() const;

    void SortByGlyphId();
    // Unmapped glyphs (-1) first; ties by glyph index.
    void SortByCodePoint();
    // The default master's rounded metric ascending (glyphs without a default
    // master count 0); ties by glyph index.
    void SortByAdvanceWidth();
    void SortByLSB();
    void SortByRSB();
    // By the glyphs' recommended sort names in their font.
    void SortByGlyphName(TFontContainer &aFont);
};

} // namespace vt
