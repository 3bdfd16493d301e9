// Integer lists (glyph indices of selections, glyph sets, classes, code-point
// lists), the loca-style offset list with its short/long format choice, the
// value/index pair for stable sorts and the located findings of glyph
// validation.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace vt {

// An ordered list of 32-bit integers; duplicates allowed, insertion order kept.
// fChanged turns true with every change and false only through ResetChanges.
// Indices outside the list raise EArgumentOutOfRangeException.
class TIntegerList {
public:
    TIntegerList() = default;
    TIntegerList(std::initializer_list<int> values) : fItems(values) {}
    virtual ~TIntegerList() = default;

    bool fChanged = false;

    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.isEmpty(); }
    int operator[](int index) const { return Items(index); }
    int Items(int index) const;
    void SetItems(int index, int value);
    int First() const { return Items(0); }
    int Last() const { return Items(Count() - 1); }
    int IndexOf(int value) const { return int(fItems.indexOf(value)); }
    bool Contains(int value) const { return fItems.contains(value); }
    const QList<int> &Values() const { return fItems; }
    QList<int>::const_iterator begin() const { return fItems.cbegin(); }
    QList<int>::const_iterator end() const { return fItems.cend(); }

    int Add(int value);
    void Insert(int index, int value);
    void Delete(int index);
    // Removes the first entry equal to value; returns its former index or -1.
    int Remove(int value);
    // Removes the first entry equal to value and returns it (0 when absent).
    int Extract(int value);
    void Clear();
    void Sort();

    void Assign(const TIntegerList &list);
    void AddUnique(int value);
    bool Matches(const TIntegerList &list) const;
    bool AllZero() const;
    void Swap(int index1, int index2);
    void ResetChanges() { fChanged = false; }

    // "3,5,7"
    QString ToCommaSeparated() const;
    // Splits at commas, blanks and control characters, double quotes group an
    // item; an item that is not a decimal integer adds 0.
    void FromCommaSeparated(const QString &text);
    QString ToLogString() const;

    // Project streams: a raw int32 count, then raw int32 values.
    void SaveToStream(QIODevice &stream) const;
    void LoadFromStream(QIODevice &stream);
    // Older project streams: a big-endian uint32 count, then big-endian values.
    void LoadFromStreamVX13(QIODevice &stream);

    bool operator==(const TIntegerList &other) const { return Matches(other); }

protected:
    void Changed() { fChanged = true; }
    void CheckIndex(int index) const;

    QList<int> fItems;
};

struct TStableInteger {
    int Value = 0;
    int Index = 0;
    static TStableInteger Create(int aValue, int aIndex) { return {aValue, aIndex}; }
};
using TStableIntegerList = QList<TStableInteger>;

// The glyph-data offsets of a loca-style index: Count() = glyphs + 1, the last
// entry being the end of the data.
class TOffsets : public TIntegerList {
public:
    using TIntegerList::TIntegerList;

    // The offsets as written in the short format (each glyph padded to an even
    // length); empty for the long format.
    TIntegerList fOffsets16;
    TOffsetFormat fFormat = ofuint16;

    // Chooses the format once the offsets are filled.
    void Finalize();
    // The table size in bytes.
    int GetSize() const { return Count() * (fFormat == ofuint16 ? 2 : 4); }
    void SaveToFontStream(QIODevice &stream) const;
    void SaveToFontData(TByteWriter &writer) const;
    // Appends aCount + 1 entries (the list is not cleared).
    void LoadFromFontStream(QIODevice &stream, int aCount, TOffsetFormat aFormat);
    // The same from a table's bytes; raises FontException when the table is
    // too short for aCount + 1 entries.
    void LoadFromFontData(TByteReader &reader, int aCount, TOffsetFormat aFormat);
};

// One located finding of glyph validation.
class TValidationDetail {
public:
    TValidationDetailTypes fDetailTypes;
    TCoordinatePoint fCoordinatePoint;
    int fElementIndex = 0;
    int fPointIndex = 0;
    QString TheCaption;

    void StoreComponent(int aElementIndex);
    void StoreContour(int aElementIndex);
    void StorePoint(int aContourIndex, int aPointIndex);
    void StoreCoordinate(const TCoordinatePoint &aCoordinatePoint);
};

// Owns its details.
class TValidationDetails {
public:
    TValidationDetail *Add(const QString &TheCaption);
    // "Component index %d"
    TValidationDetail *AddComponent(int aElementIndex);
    TValidationDetail *AddContour(const QString &TheCaption, int TheContourIndex);
    // "(%4.1f, %4.1f)"
    TValidationDetail *AddPoint(const TCoordinatePoint &TheCoordinatePoint);
    // "Contour index %d; point index %d"
    TValidationDetail *AddPoint2(int TheContourIndex, int ThePointIndex, const TCoordinatePoint &TheCoordinatePoint);
    void Clear() { TheList.clear(); }
    TValidationDetail *Get(int Index) const;
    int GetCount() const { return int(TheList.size()); }

    std::vector<std::unique_ptr<TValidationDetail>> TheList;
};

} // namespace vt
