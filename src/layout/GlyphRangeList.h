// Range lists cut a glyph list into runs of consecutive glyph ids, the form in
// which Coverage format 2 and ClassDef format 2 store glyphs. Each range
// carries one number: the class id in a class range list, the coverage index
// of its first glyph in a coverage range list. The (glyph, class) entry list
// here serves the ClassDef format 1 writer; it is unrelated to the feature
// set's list of glyph classes, hence its own namespace.
#pragma once

#include "layout/GlyphIdList.h"

#include <QList>

namespace vt {

struct TGlyphRangeEntry {
    quint32 StartGlyph = 0;
    quint32 EndGlyph = 0;
    quint32 Data = 0;
    quint32 GlyphCount() const { return EndGlyph - StartGlyph + 1; }
};

class TAbstractGlyphRangeList {
public:
    virtual ~TAbstractGlyphRangeList() = default;

    int Count() const { return int(fRanges.size()); }
    const TGlyphRangeEntry &Items(int aIndex) const;
    const QList<TGlyphRangeEntry> &Ranges() const { return fRanges; }

    // One range per maximal run of ids that each follow the previous one, in
    // list order; an unsorted or repeating list gives more, shorter runs.
    void Assign(const TGlyphIdList &aGlyphList);
    virtual void SortByRange();

protected:
    // Fills Data of a range once its end is known.
    virtual void SetRangeData(TGlyphRangeEntry &aRange) { aRange.Data = 0; }

    QList<TGlyphRangeEntry> fRanges;
};

class TClassRangeList : public TAbstractGlyphRangeList {
public:
    quint32 ClassId() const { return fClassId; }
    void SetClassId(quint32 aClassId) { fClassId = aClassId; }

protected:
    void SetRangeData(TGlyphRangeEntry &aRange) override { aRange.Data = fClassId; }

private:
    quint32 fClassId = 0;
};

class TCoverageRangeList : public TAbstractGlyphRangeList {
public:
    // Sorts by start glyph and renumbers each range's coverage index as the
    // number of glyphs in the ranges before it.
    void SortByRange() override;

protected:
    void SetRangeData(TGlyphRangeEntry &aRange) override;

private:
    quint32 fCoverageIndex = 0;
};

namespace ranges {

struct TGlyphClassEntry {
    quint32 GlyphId = 0;
    quint32 ClassId = 0;
};

class TGlyphClassList {
public:
    int Count() const { return int(fEntries.size()); }
    const QList<TGlyphClassEntry> &Entries() const { return fEntries; }

    void AddGlyphList(const TGlyphIdList &aGlyphList, quint32 aClassId);
    // The class of the first entry for the glyph, 0 when there is none.
    quint32 GlyphClass(quint32 aGlyphId) const;
    // Stable, so a glyph listed twice keeps its entries in list order.
    void SortByGlyphId();

private:
    QList<TGlyphClassEntry> fEntries;
};

} // namespace ranges
} // namespace vt
