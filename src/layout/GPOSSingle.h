// Single positioning: each item moves or widens the glyphs of one class by
// a value per master. Before writing, items are broken down to one glyph
// each, sorted by glyph and made unique; a subtable whose values are all
// equal is written in format 1 (one ValueRecord), else in format 2, and a
// subtable whose records would overflow 16-bit offsets is split.
#pragma once

#include "layout/GPOSLookup.h"
#include "layout/GPOSValue.h"

#include <array>

namespace vt {

class TGlyphClass;
class TGlyphIdList;

class TGPOSSingle : public TAbstractFeatureSetObject {
public:
    TGPOSSingle(TOpenTypeFeatureSet *aFeatureSet, TGlyphClass *aGlyph)
        : TAbstractFeatureSetObject(aFeatureSet), fGlyphClass(aGlyph), fLayers(aFeatureSet) {}

    TGlyphClass *GlyphClass() const { return fGlyphClass; }
    void SetGlyphClass(TGlyphClass *aClass) { fGlyphClass = aClass; }
    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int aIndex) { fItemIndex = aIndex; }
    TGPOSValueLayers &Layers() { return fLayers; }
    const TGPOSValueLayers &Layers() const { return fLayers; }
    // The first layer's value.
    const TOTGPOSValue &ValueNoMoreUse() const { return fLayers.First()->Value(); }
    std::array<TGPOSValueLayers *, 1> AllLayers() { return {&fLayers}; }

    // The same glyphs and the same values in every layer: comparing only
    // the first layers would let items with different variations pass as
    // equal and share one format 1 record.
    bool Matches(const TGPOSSingle &aSingle) const;
    quint16 GetValueFormats() const { return fLayers.GetValueFormats(); }
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

private:
    TGlyphClass *fGlyphClass;
    int fItemIndex = 0;
    TGPOSValueLayers fLayers;
};

class TGPOSSingleList : public TOwningList<TGPOSSingle> {
public:
    explicit TGPOSSingleList(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    void AssignVX14(const TGPOSSingleList &aSource);
    bool FindSingle(const TGlyphClass &aGlyphClass, TGPOSSingle *&aSingle) const;
    void RebuildIds();
    // By primary glyph, then item index; of several items for one glyph all
    // but the one that came first are marked -1 and follow it.
    void SortByGlyphIndex();
    void RemoveDuplicates();
    // Raises the list's range error when empty.
    bool AllValuesEqual() const;
    quint16 GetValueFormats() const;
    void BuildCoverage(TGlyphIdList &aCoverage) const;
    void DeleteMarkedGlyphs();
    void DeleteClass(const TGlyphClass *aClass);
    void RemoveInvalidItems();
    void ReferenceClasses(bool aIncludeSingle) const;
    virtual void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    virtual void SaveToProjectStream(QIODevice &aStream) const;

private:
    TOpenTypeFeatureSet *fFeatureSet;
};

class TGPOSSingleLookupSub : public TAbstractGPOSLookupSub {
public:
    using TAbstractGPOSLookupSub::TAbstractGPOSLookupSub;

    TGPOSSingleList &Items() { return fItems; }
    const TGPOSSingleList &Items() const { return fItems; }
    quint16 GetValueFormats() const { return fItems.GetValueFormats(); }
    bool ItemExists(const TGlyphClass &aGlyph) const;
    TGPOSSingle *FindSingleByName(const QString &aName) const;
    // Items from aIndex on move, in order, to the end of aSub's list.
    void MoveItemsTo(TGPOSSingleLookupSub &aSub, int aIndex);

    bool Empty() const override { return fItems.IsEmpty(); }
    int GetItemCount() const override { return fItems.Count(); }
    int GetFullItemCount() const override;
    int GetMaxContext() const override { return 1; }
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    bool GetInputClass(int aPosition, TGlyphClass *aClass) const override;
    void BreakClass(TGlyphClass *aClass) override;
    void RemoveClass(TGlyphClass *aClass) override { fItems.DeleteClass(aClass); }
    void BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass) override;
    void ReferenceClasses(bool aIncludeSingle) override { fItems.ReferenceClasses(aIncludeSingle); }
    void DeleteMarkedGlyphs() override { fItems.DeleteMarkedGlyphs(); }
    void RemoveInvalidItems() { fItems.RemoveInvalidItems(); }
    void RemoveDuplicates() { fItems.RemoveDuplicates(); }
    void SortItems() override;
    QString AutoClass() override;
    void PrepareForFontSave() override;
    void PrepareForSave() override;
    void LoadFromFontStream(TByteReader &aStream) override;
    // The first item whose class holds the glyph gives its value at the
    // segment's location.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;

    void Clear() override { fItems.Clear(); }
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    // The items of glyphs marked for deletion, at their positions.
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    // The items holding layers of masters marked for deletion.
    void SaveToUndoStreamMasters(QIODevice &aStream) const;
    void LoadFromUndoStreamMasters(QIODevice &aStream);

protected:
    QList<TGPOSValueLayers *> ValueLayers() override { return ValueLayersOf(fItems); }
    void RemoveItemsWithEmptyLayers() override { DeleteItemsWithEmptyLayers(fItems); }

private:
    TGPOSSingleList fItems{FeatureSet()};
};

class TGPOSSingleLookup : public TAbstractGPOSLookup {
public:
    using TAbstractGPOSLookup::TAbstractGPOSLookup;
    int LookupKind() const override { return 1; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSSingleLookupSub>(FeatureSet(), this);
    }
    TGPOSSingle *FindSingleByName(const QString &aName) const;
    void ImportMaster(TFontMaster *aDstMaster, const TAbstractFeatureSetLookup *aSource,
                      TFontMaster *aSrcLayer) override;
};

} // namespace vt
