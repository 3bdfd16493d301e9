// The shared model of the single, multiple, alternate and ligature
// substitutions: a subtable holds items, each an input sequence and an
// output sequence of glyph classes. The item's kind follows from its shape;
// the binary formats only know single glyphs, so items are ordered and made
// unique by the primary glyphs of their classes before they are written.
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.sets.h"

namespace vt {

enum TGSUBSimpleItemType { sitInvalid, sitSingle, sitMultiple, sitAlternate, sitLigature };
enum TGSUBSimpleItemFlag : quint8 { sifMarkedForDeletion, sifMarkedAsAlternate };
using TGSUBSimpleItemFlags = TEnumSet<TGSUBSimpleItemFlag, quint8>;

// Equal kinds stay; a single item fits a multiple or ligature list; every
// other mixture is invalid.
TGSUBSimpleItemType CombineItemTypes(TGSUBSimpleItemType a, TGSUBSimpleItemType b);

class TGSUBSimpleItem : public TAbstractFeatureSetObject {
public:
    explicit TGSUBSimpleItem(TOpenTypeFeatureSet *aFeatureSet)
        : TAbstractFeatureSetObject(aFeatureSet), fInput(aFeatureSet), fOutput(aFeatureSet) {}

    TGlyphClassReferenceList &Input() { return fInput; }
    const TGlyphClassReferenceList &Input() const { return fInput; }
    TGlyphClassReferenceList &Output() { return fOutput; }
    const TGlyphClassReferenceList &Output() const { return fOutput; }
    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int aIndex) { fItemIndex = aIndex; }
    TGSUBSimpleItemFlags Flags() const { return fFlags; }
    void SetFlags(TGSUBSimpleItemFlags aFlags) { fFlags = aFlags; }
    // Computed from the shape, never stored.
    TGSUBSimpleItemType ItemType() const;

    bool Matches(const TGSUBSimpleItem &aSingle) const;
    bool MatchesInput(const TGSUBSimpleItem &aSingle) const { return fInput.Matches(aSingle.fInput); }

private:
    TGlyphClassReferenceList fInput;
    TGlyphClassReferenceList fOutput;
    int fItemIndex = 0;
    TGSUBSimpleItemFlags fFlags;
};

class TGSUBSimpleList : public TOwningList<TGSUBSimpleItem> {
public:
    explicit TGSUBSimpleList(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TGSUBSimpleItemType ItemType() const;
    bool InputExists(const TGSUBSimpleItem &aItem) const;
    void NumberItems();
    // By the primary glyph of the first input class, longer sequences first,
    // then by the following glyphs; of several items with one input all but
    // the one numbered first get the item index -1.
    void SortByGlyphIndex();
    void DeleteDuplicates();
    void PrepareForFontSave()
    {
        SortByGlyphIndex();
        DeleteDuplicates();
    }

private:
    TOpenTypeFeatureSet *fFeatureSet;
};

// The glyph counts the binary form will hold: the product of the class sizes
// of every item's input, and of its output, summed over the items. Above
// 65535 either way, writing stops with "Lookup %s subtable %s has too many
// input items (%d)".
void ValidateSimpleItemCounts(const TAbstractFeatureSetLookupSub &aSub, const TGSUBSimpleList &aItems);

// One single-glyph substitution pair.
class TFlatListItem : public TObjectEx {
public:
    TFlatListItem(int aLeft, int aRight) : Left(aLeft), Right(aRight) {}
    int Left;
    int Right;
};

class TFlatItemList : public TOwningList<TFlatListItem> {
public:
    // The first pair for a glyph wins.
    void AddUnique(int aLeft, int aRight);
    void SortByGlyphId();
};

class TAbstractGSUBSimpleLookupSub : public TAbstractFeatureSetLookupSub {
public:
    using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

    TGSUBSimpleList &Items() { return fItems; }
    const TGSUBSimpleList &Items() const { return fItems; }

    bool Empty() const override { return fItems.IsEmpty(); }
    int GetItemCount() const override { return fItems.Count(); }
    int GetFullItemCount() const override { return fItems.Count(); }
    int GetMaxContext() const override { return 1; }
    int GetContextInputCount() const override;
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    bool GetInputClass(int aPosition, TGlyphClass *aClass) const override;
    void SortItems() override;
    void ReferenceClasses(bool aIncludeSingle) override;
    // Every item that uses the class is replaced through SplitItem.
    void BreakClass(TGlyphClass *aClass) override;
    void AutoClass() override;
    void PrepareForFontSave() override;
    // A subtable estimated above 65000 bytes moves the items from the one
    // that passes the limit on into a new subtable right after it.
    void PrepareForSave() override;
    void Clear() override { fItems.Clear(); }

    // Replaces the item at aIndex by single-glyph items: glyph k of its one
    // multi-glyph input class with glyph k of its one multi-glyph output
    // class, so [a b c] -> [x y z] gives a -> x, b -> y, c -> z.
    virtual void SplitItem(int aIndex);

protected:
    // Runs in the auto-class step after duplicates are dropped.
    virtual void SaveHook() {}

private:
    TGSUBSimpleList fItems{FeatureSet()};
};

} // namespace vt
