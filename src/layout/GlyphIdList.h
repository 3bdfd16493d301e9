// TGlyphIdList: an ordered list of 16-bit glyph ids. Order matters to its
// users (a Coverage table's order is its coverage index order), so nothing
// here sorts or removes duplicates unless asked.
#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <initializer_list>

namespace vt {

using GlyphID = quint16;

class TGlyphIdList {
public:
    TGlyphIdList() = default;
    TGlyphIdList(std::initializer_list<GlyphID> aIds) : fIds(aIds) {}
    virtual ~TGlyphIdList() = default;

    int Count() const { return int(fIds.size()); }
    bool IsEmpty() const { return fIds.isEmpty(); }
    // Raises the list range error outside 0 .. Count() - 1.
    GlyphID Items(int aIndex) const;
    GlyphID operator[](int aIndex) const { return Items(aIndex); }
    int IndexOf(GlyphID aId) const { return int(fIds.indexOf(aId)); }
    bool Contains(GlyphID aId) const { return fIds.contains(aId); }
    const QList<GlyphID> &Ids() const { return fIds; }
    QList<GlyphID>::const_iterator begin() const { return fIds.cbegin(); }
    QList<GlyphID>::const_iterator end() const { return fIds.cend(); }

    void Add(GlyphID aId) { fIds.append(aId); }
    void Clear() { fIds.clear(); }
    // Removes the first occurrence; raises the list range error when absent.
    void Remove(GlyphID aId);
    void Sort() { std::sort(fIds.begin(), fIds.end()); }
    // Ascending, each id once.
    void SortUnique()
    {
        Sort();
        fIds.erase(std::unique(fIds.begin(), fIds.end()), fIds.end());
    }
    void Assign(const TGlyphIdList &aOther) { fIds = aOther.fIds; }

    bool operator==(const TGlyphIdList &aOther) const { return fIds == aOther.fIds; }

protected:
    QList<GlyphID> fIds;
};

} // namespace vt
