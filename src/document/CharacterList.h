// The character map of a font: one TCharacterContainer per code point, naming
// the glyph it maps to, kept in step with that glyph's code-point list, and
// TCharacterList, the font's entries kept in code-point order for binary
// search.
#pragma once

#include "framework/utils.slotpool.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace vt {

class TFontContainer;
class TGlyphContainer;

class TCharacterContainer {
public:
    // Appends the code point to the glyph's list and marks its properties changed.
    TCharacterContainer(qint64 aCodepoint, TGlyphContainer *aGlyph);
    ~TCharacterContainer();
    TCharacterContainer(const TCharacterContainer &) = delete;
    TCharacterContainer &operator=(const TCharacterContainer &) = delete;

    qint64 Codepoint() const { return fCodepoint; }
    // -1 takes the entry out of its glyph's list (a removed character).
    void SetCodepoint(qint64 aCodepoint);
    TGlyphContainer *Glyph() const { return fGlyph; }

    void MarkForDeletion() { fMarkedForDeletion = true; }
    bool MarkedForDeletion() const { return fMarkedForDeletion; }

    bool IsInvalid();
    bool IsUndefined();
    bool IsNonVisual();
    bool MissingOutlines() { return !IsNonVisual(); }
    bool IsIncomplete();
    bool IsOvercomplete();

    // One per code point of a font: from a slot pool (framework/utils.slotpool.h).
    VT_SLOT_POOLED(TCharacterContainer)

private:
    void updateCharacterFacts();
    void attach();
    void detach();

    qint64 fCodepoint;
    TGlyphContainer *fGlyph;
    bool fUpdateRequired = true;
    bool fIsNonVisualChar = false;
    bool fIsInvalid = false;
    bool fIsUndefined = false;
    bool fMarkedForDeletion = false;
};

class TCharacterList {
public:
    explicit TCharacterList(TFontContainer *aFontContainer);
    ~TCharacterList();
    TCharacterList(const TCharacterList &) = delete;
    TCharacterList &operator=(const TCharacterList &) = delete;

    int Count() const { return int(fCharacterList.size()); }
    // Raise EArgumentOutOfRangeException outside the list.
    TCharacterContainer *GetItem(int aIndex) const;
    TCharacterContainer *First() const { return GetItem(0); }
    TCharacterContainer *Last() const { return GetItem(Count() - 1); }

    // The index of an entry with the code point, else where it would go.
    bool Find(qint64 aCodepoint, int &aIndex);
    int Add(std::unique_ptr<TCharacterContainer> aEntry);
    int Add(qint64 aCodepoint, int aGlyphIndex);
    void Assign(const TCharacterList &aSource);
    void Clear();
    void Delete(int aIndex);
    std::unique_ptr<TCharacterContainer> Extract(TCharacterContainer *aEntry);
    void DeleteMarkedForDeletion();
    void DeleteMarkedGlyphs();
    // Keeps one entry per code point; true when any went.
    bool RemoveDuplicates();
    bool SortedByCodepoint() const { return fSortedByCodepoint; }
    // After code points changed in place: the next look-up sorts again.
    void MarkUnsorted() { fSortedByCodepoint = false; }

private:
    void ensureSorted();

    TFontContainer *fFontContainer;
    std::vector<std::unique_ptr<TCharacterContainer>> fCharacterList;
    bool fSortedByCodepoint = false;
};

} // namespace vt
