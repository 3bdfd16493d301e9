// The rows the overview's glyph list shows: a result set of glyph and
// character rows that a category fills, with the captions it declares for
// its group numbers, and the grouped view that splits a set into buckets
// (all rows, declared groups, or ten-unit bands of a metric) for display.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace vt {

class TBaseLayer;
class TCharacterContainer;
class TGlyphContainer;
class TResultSet;

// What a row stands for. The metrics and names are read through the glyph on
// every call, so a row always shows the glyph's current state.
class TAbstractRowData : public TObjectEx {
public:
    explicit TAbstractRowData(TGlyphContainer *aGlyph) : fGlyphContainer(aGlyph) {}

    TGlyphContainer *GlyphContainer() const { return fGlyphContainer; }
    virtual bool MissingOutlines() const = 0;
    virtual int Id() const = 0;
    virtual int CodePoint() const = 0;
    virtual QString CodePointsAsString() const = 0;
    virtual bool IsIncomplete() const = 0;
    virtual TCharacterContainer *CharacterContainer() const = 0;

    int GlyphIndex() const;
    QString Name() const;
    // From the default master layer; 0 without one.
    int Width() const;
    int LSB() const;
    int RSB() const;
    TGlyphType MasterOutlineType() const;
    TTagType GlyphTagType() const;
    int GlyphTagData() const;
    bool HasColor() const;

    // "Glyph #<index> - <type of the layer answering aLayer> - <name>".
    QString GetHint(const TBaseLayer *aLayer) const;
    QString CodePointsAsChar(bool aSymbol) const;

private:
    TGlyphContainer *fGlyphContainer;
};

class TRowGlyphData : public TAbstractRowData {
public:
    using TAbstractRowData::TAbstractRowData;
    bool MissingOutlines() const override;
    int Id() const override;
    int CodePoint() const override;
    // Above this many entries the text is only their count, so that a glyph
    // mapped to a huge range never builds a long text.
    static constexpr int kMaxListedCodePoints = 2500;
    QString CodePointsAsString() const override;
    bool IsIncomplete() const override;
    TCharacterContainer *CharacterContainer() const override { return nullptr; }
};

class TRowColorGlyphData : public TRowGlyphData {
public:
    TRowColorGlyphData(TGlyphContainer *aGlyph, int aPaletteEntryIndex)
        : TRowGlyphData(aGlyph), fPaletteEntryIndex(aPaletteEntryIndex) {}
    int PaletteEntryIndex() const { return fPaletteEntryIndex; }

private:
    int fPaletteEntryIndex;
};

class TRowCharacterData : public TAbstractRowData {
public:
    explicit TRowCharacterData(TCharacterContainer *aCharacter);
    bool MissingOutlines() const override;
    int Id() const override;
    int CodePoint() const override;
    QString CodePointsAsString() const override;
    bool IsIncomplete() const override;
    TCharacterContainer *CharacterContainer() const override { return fCharacterContainer; }

private:
    TCharacterContainer *fCharacterContainer;
};

// One row; the constructors append it to the given (owning) set.
class TRow : public TObjectEx {
public:
    TRow(TResultSet &aResultSet, TCharacterContainer *aCharacter);
    TRow(TResultSet &aResultSet, TGlyphContainer *aGlyph);
    TRow(TResultSet &aResultSet, TGlyphContainer *aGlyph, int aPaletteEntryIndex);

    int GroupId() const { return fGroupId; }
    void SetGroupId(int aValue) { fGroupId = aValue; }
    TAbstractRowData *RowData() const { return fRowData.get(); }
    void SetRowData(std::unique_ptr<TAbstractRowData> aData) { fRowData = std::move(aData); }

    int GlyphIndex() const { return fRowData->GlyphIndex(); }
    int Id() const { return fRowData->Id(); }
    QString Name() const { return fRowData->Name(); }
    int Width() const { return fRowData->Width(); }
    int LSB() const { return fRowData->LSB(); }
    int RSB() const { return fRowData->RSB(); }
    QString GroupName() const;

private:
    TRow(TResultSet &aResultSet, std::unique_ptr<TAbstractRowData> aData);

    int fGroupId = 0;
    TResultSet *fResultSet;
    std::unique_ptr<TAbstractRowData> fRowData;
};

// The captions a result set declares for its group numbers.
class TResultSetGroups {
public:
    int Count() const { return int(fGroups.size()); }
    bool HasGrouping() const { return Count() > 0; }
    const QString &Name() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }
    // A repeated id adds a second entry; look-ups find the first.
    void Add(int aGroupId, const QString &aCaption) { fGroups.append({aGroupId, aCaption}); }
    QString GetGroupCaption(int aGroupId) const;

private:
    QList<std::pair<int, QString>> fGroups;
    QString fName;
};

class TResultSet {
public:
    explicit TResultSet(bool aOwnsRows);
    virtual ~TResultSet();
    TResultSet(const TResultSet &) = delete;
    TResultSet &operator=(const TResultSet &) = delete;

    int Count() const { return int(fRows.size()); }
    // Raises EArgumentOutOfRangeException outside the rows.
    TRow *Item(int aIndex) const;
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    void Add(TRow *aRow) { fRows.append(aRow); }
    const QList<TRow *> &Rows() const { return fRows; }

    TResultSetGroups &Groups() { return fGroups; }
    const TResultSetGroups &Groups() const { return fGroups; }
    const QString &Caption() const { return fCaption; }
    void SetCaption(const QString &aCaption) { fCaption = aCaption; }

protected:
    QList<TRow *> fRows;

private:
    bool fOwnsRows;
    TResultSetGroups fGroups;
    QString fCaption;
};

// A view sharing the rows of another set; it never owns them.
class TVirtualResultSet : public TResultSet {
public:
    TVirtualResultSet() : TResultSet(false) {}
    // All rows of the set in its order; caption and groups are not copied.
    static std::unique_ptr<TVirtualResultSet> CreateFrom(const TResultSet &aResultSet);
    void SortByGroupId();
    template <typename TLess>
    void Sort(TLess aLess)
    {
        std::stable_sort(fRows.begin(), fRows.end(), aLess);
    }
};

enum class TGroupColumn { gcNone, gcDefaultGroup, gcAdvanceWidth, gcLeftSideBearing, gcRightSideBearing };
using enum TGroupColumn;

// The buckets a result set is shown in; it owns the buckets, not their rows,
// and reads the source's caption and groups on every call.
class TGroupedVirtualResultSet {
public:
    explicit TGroupedVirtualResultSet(const TResultSet &aResultSet) : fResultSet(aResultSet) {}

    int Count() const { return int(fBuckets.size()); }
    // Raises EArgumentOutOfRangeException outside the buckets.
    const TVirtualResultSet &Item(int aIndex) const;
    int GroupCount() const { return fResultSet.Groups().Count(); }
    bool HasGrouping() const { return fResultSet.Groups().HasGrouping(); }
    const QString &Name() const { return fResultSet.Groups().Name(); }
    TGroupColumn GroupColumn() const { return fGroupColumn; }

    void GroupBy(TGroupColumn aColumn);
    QString GetGroupCaption(int aIndex) const;

private:
    void groupByValue(TVirtualResultSet &aCopy, int (TRow::*aValue)() const);

    TGroupColumn fGroupColumn = gcNone;
    const TResultSet &fResultSet;
    std::vector<std::unique_ptr<TVirtualResultSet>> fBuckets;
};

} // namespace vt
