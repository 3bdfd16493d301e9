// Font tables kept byte for byte from the font a document was made from:
// tables the program does not model (TUnknownTables), and hinting tables,
// which it carries but does not edit (THintingTables). Each keeps its tag and
// its bytes; the two lists differ only in which tables the importer puts in
// each.
#pragma once

#include "model/vocabulary/FontDataTypes.tags.h"

#include <QByteArray>
#include <QIODevice>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vt {

struct TKeptTable {
    TTag fTag;
    QByteArray fData;
    bool operator==(const TKeptTable &) const = default;
};

class TKeptTableList {
public:
    TKeptTableList() = default;
    TKeptTableList(std::initializer_list<TKeptTable> aTables) : fItems(aTables) {}

    size_t size() const { return fItems.size(); }
    bool empty() const { return fItems.empty(); }
    const TKeptTable &operator[](size_t aIndex) const { return fItems[aIndex]; }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }
    void push_back(const TKeptTable &aTable) { fItems.push_back(aTable); }
    void clear() { fItems.clear(); }
    bool operator==(const TKeptTableList &) const = default;

    void Assign(const TKeptTableList &aSource) { fItems = aSource.fItems; }
    // i32 LE version 2, i32 LE count, then per table its 4-byte tag, an i32
    // LE byte count and the bytes. The reader appends; a version-1 record
    // holds nothing after its version.
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);

protected:
    std::vector<TKeptTable> fItems;
};

class TUnknownTables : public TKeptTableList {
public:
    using TKeptTableList::TKeptTableList;
    // The first table whose tag equals aTag byte for byte, else nil.
    const TKeptTable *TableByTag(const TTag &aTag) const;
    void RemoveAt(size_t aIndex) { fItems.erase(fItems.begin() + std::ptrdiff_t(aIndex)); }
};

class THintingTables : public TKeptTableList {
public:
    using TKeptTableList::TKeptTableList;
};

} // namespace vt
