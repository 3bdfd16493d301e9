/*
 * Writes and reads the list of kept tables and finds a table by its tag, comparing tags in their
 * normalized form.
 */
#include "document/KeptTables.h"

#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"

#include <cstring>

namespace vt {

namespace {
constexpr qint32 kKeptTablesVersion = 2;
// A record of version 1 held no tables.
constexpr qint32 kEmptyKeptTablesVersion = 1;
} // namespace

void TKeptTableList::SaveToStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, kKeptTablesVersion);
    fss::WriteI32(aStream, qint32(fItems.size()));
    for (const TKeptTable &table : fItems) {
        const TTag tag = NormalizeTag(table.fTag);
        WriteExactly(aStream, tag.Chars.data(), 4);
        fss::WriteBytes(aStream, table.fData);
    }
}

void TKeptTableList::LoadFromStream(QIODevice &aStream)
{
    // The reader does not clear the list, so tables already in it stay, also when the record is of
    // version 1.
    if (fss::ReadI32(aStream) == kEmptyKeptTablesVersion)
        return;
    // A table is at least its tag and its byte count.
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        const QByteArray tag = ReadExactly(aStream, 4);
        TKeptTable table{TTag::FromBytes(tag.constData(), 4), {}};
        table.fData = fss::ReadBytes(aStream);
        fItems.push_back(std::move(table));
    }
}

const TKeptTable *TUnknownTables::TableByTag(const TTag &aTag) const
{
    // Both tags are normalized, as in SaveToStream, so a lookup matches the four bytes that would
    // be written. The pointer returned points into the list and is lost when tables are added or
    // removed.
    const TTag wanted = NormalizeTag(aTag);
    for (const TKeptTable &table : fItems)
        if (NormalizeTag(table.fTag).Chars == wanted.Chars)
            return &table;
    return nullptr;
}

} // namespace vt
