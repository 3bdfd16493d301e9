// The shared model of the single, multiple, alternate and ligature
// substitutions: a subtable holds items, each an input sequence and an
// output sequence of glyph classes. The item's kind follows from its shape;
// the binary formats only know single glyphs, so items are ordered and made
// unique by the primary glyphs of their classes before they are written.
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/LookupGlyphIndex.h"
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
    // A glyph of a class on either side is being deleted.
    bool IsDeleting() const { return fInput.Deleting() || fOutput.Deleting(); }
    // Either side's classes carry the flag of glyphs being deleted.
    bool HasGlyphsDeleting() const;
    bool HasEmptyReference() const;
    // The source's classes taken by id from this item's set.
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    // The object's fields, then the input and the output list (class ids).
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

private:
    TGlyphClassReferenceList fInput;
    TGlyphClassReferenceList fOutput;
    int fItemIndex = 0;
    TGSUBSimpleItemFlags fFlags;
};

// How many glyphs of each script were counted, in the order scripts were
// first met.
struct TScriptCount {
    quint32 Script;
    int Count;
};

class TScriptCountList : public QList<TScriptCount> {
public:
    void AddScript(quint32 aScript);
    // The script counted most often, the first met winning ties; 4 (the
    // undetermined script) when nothing was counted.
    quint32 MostPopularScript() const;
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
    // Numbered afresh first: an item an earlier sort marked as a duplicate
    // would sort ahead of the one it repeats and take it along.
    void PrepareForFontSave()
    {
        NumberItems();
        SortByGlyphIndex();
        DeleteDuplicates();
    }
    void DeleteItemsWithEmptyReferences();
    // New items copying aItems' items, in place of this list's.
    void AssignItems(const TGSUBSimpleList &aItems);
    // Appends aItems' items and takes them over; aItems is left empty.
    void AssignMove(TGSUBSimpleList &aItems);
    // The script of most glyphs of the items' input classes.
    quint32 GetBestInputScript() const;
    // Empties the list and, when aItem's classes hold several glyphs (and
    // at most one output class does), fills it with one item of
    // single-glyph classes per combination of its input glyphs.
    void BuildFlattened(const TGSUBSimpleItem &aItem);
    // Drops the items whose classes carry the flag of glyphs being deleted.
    void RemoveDeletingItems();
    // The number of items a glyph of which is being deleted.
    int Deleting() const;
    // Every item that uses a glyph being deleted is replaced, at its place,
    // by its flattened items that survive (none when it cannot be
    // flattened), so that the undo record finds them where it left them.
    void DeleteMarkedGlyphs();
    // The undo record of DeleteMarkedGlyphs, written before it runs: per
    // replaced item its position, the number of its survivors and the item.
    void SaveToUndoStreamGlyphsDel(QIODevice &aStream);
    void LoadFromUndoStreamGlyphsDel(QIODevice &aStream);
    // A raw 32-bit count, then the items.
    void LoadItemsFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveItemsToProjectStream(QIODevice &aStream) const;

private:
    void FlattenItem(const TGSUBSimpleItem &aItem, bool aSeparate);
    // The flattened items DeleteMarkedGlyphs keeps of aItem, or false when
    // it leaves aItem alone.
    bool Replacement(const TGSUBSimpleItem &aItem, TGSUBSimpleList &aSurvivors) const;
    bool reachesDeletedGlyph(const TGSUBSimpleItem &aItem) const;

    TOpenTypeFeatureSet *fFeatureSet;
};

// The glyph counts the binary form will hold: the product of the class sizes
// of every item's input, and of its output, summed over the items. Above
// 65535 either way, writing stops with "Lookup %s subtable %s has too many
// input items (%d)".
void ValidateSimpleItemCounts(const TAbstractFeatureSetLookupSub &aSub, const TGSUBSimpleList &aItems);

class TLayoutFont;
// The primary glyph of every class is in use in the font (false for a nil
// entry).
bool AllPrimaryGlyphsInUse(const TLayoutFont &aFont, const TGlyphClassReferenceList &aClasses);

// The head shared by MultipleSubst, AlternateSubst and LigatureSubst
// format 1, read from the subtable's format word: the covered glyphs and,
// for each, the absolute position of its Sequence, AlternateSet or
// LigatureSet. Another format raises aFormatMessage through the subtable,
// a coverage of another length than the offset count aCountMessage.
struct TCoveredOffsets {
    QList<int> Glyphs;
    QList<qint64> Positions;
};
TCoveredOffsets ReadCoveredOffsets(const TAbstractFeatureSetLookupSub &aSub, TByteReader &aStream,
                                   const QString &aFormatMessage, const QString &aCountMessage);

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
    QString AutoClass() override;
    void PrepareForFontSave() override;
    // A subtable estimated above 65000 bytes moves the items from the one
    // that passes the limit on into a new subtable right after it.
    void PrepareForSave() override;
    void Clear() override { fItems.Clear(); }
    void RemoveInvalidItems() override { fItems.DeleteItemsWithEmptyReferences(); }
    // Items that refer to the class go.
    void RemoveClass(TGlyphClass *aClass) override;
    void CheckRanges() override { ValidateSimpleItemCounts(*this, fItems); }
    // One leaf per item holding the glyph in a class, and one more per item
    // referring to the class itself.
    void BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass) override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void DeleteMarkedGlyphs() override { fItems.DeleteMarkedGlyphs(); }
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    // The record of the glyph deletion that is about to run.
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    // Single, multiple and ligature substitution name a glyph after its
    // sources; alternates are choices, not derivations.
    void ListMadeGlyphs(const TOnMadeGlyph &aOnMade) const override;
    quint64 StartAnswersEpoch(TLookupApplication &aSegment) override;

    // Replaces the item at aIndex by single-glyph items: glyph k of its one
    // multi-glyph input class with glyph k of its one multi-glyph output
    // class, so [a b c] -> [x y z] gives a -> x, b -> y, c -> z.
    virtual void SplitItem(int aIndex);

protected:
    // Some item refers to a class that is not a single-glyph class.
    bool UsesMultiGlyphOrNamedClasses() const;
    // Runs in the auto-class step after duplicates are dropped.
    virtual void SaveHook() {}
    // What the kinds learned about single glyphs, kept from one shaping run
    // to the next (LookupGlyphIndex.h) while the item list and the items'
    // classes stay as they were.
    TLookupRunMemo &GlyphIndex(TLookupApplication &aSegment);

private:
    TGSUBSimpleList fItems{FeatureSet()};
    TLookupGlyphIndex fGlyphIndex;
};

} // namespace vt
