// TFontTables: the tables of one font file, owned and kept sorted by tag in
// byte order ("CFF " < "GPOS" < "OS/2" < "cmap" < "head"), which is also the
// order of the table records in the file. No two tables share a tag.
// TPreferredTableOffsetOrder: the order in which the tables' data are laid out
// when the font is written; it refers to tables of the container and must be
// rebuilt after tables are added or removed.
#pragma once

#include "sfnt/FontTable.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vt {

struct TPreferredTableOffsetOrderItem {
    TFontTable *FontTable = nullptr; // not owned
    quint16 OffsetTableIndex = 0;    // index in the container = index of its record
};

class TPreferredTableOffsetOrder {
public:
    void Add(const TPreferredTableOffsetOrderItem &aItem) { fItems.push_back(aItem); }
    const TPreferredTableOffsetOrderItem &Get(int aIndex) const { return fItems.at(size_t(aIndex)); }
    int Count() const { return int(fItems.size()); }
    void Clear() { fItems.clear(); }

private:
    std::vector<TPreferredTableOffsetOrderItem> fItems;
};

class TFontTables {
public:
    TFontTables();
    ~TFontTables();
    TFontTables(const TFontTables &) = delete;
    TFontTables &operator=(const TFontTables &) = delete;

    // Inserts in tag order and takes ownership; raises FontException "Table %s
    // already exists!" (the set is then unchanged and aTable is freed).
    TFontTable *Add(std::unique_ptr<TFontTable> aTable);
    TFontTable *Get(int aIndex) const { return fTables.at(size_t(aIndex)).get(); }
    int Count() const { return int(fTables.size()); }
    TFontTable *TableByName(const TTag &aTag) const;
    int IndexOf(const TTag &aTag) const;
    // The table of that tag when it is of class T, else none.
    template <class T> T *Typed(const TTag &aTag) const { return dynamic_cast<T *>(TableByName(aTag)); }

    void Delete(int aIndex);
    // A missing tag is ignored.
    void DeleteTableByName(const TTag &aTag);
    std::unique_ptr<TFontTable> Extract(int aIndex);
    std::unique_ptr<TFontTable> ExtractTableByName(const TTag &aTag);
    void Clear();
    void RemoveEmptyTables();

    // Tables whose four-character tag equals a string of aOrderList come first,
    // in list order; all others follow in tag order.
    void InitialisePreferredTableOffsetOrder(const QStringList &aOrderList);
    const TPreferredTableOffsetOrder &PreferredTableOffsetOrder() const { return fPreferredTableOffsetOrder; }

private:
    std::vector<std::unique_ptr<TFontTable>> fTables;
    TPreferredTableOffsetOrder fPreferredTableOffsetOrder;
};

} // namespace vt
