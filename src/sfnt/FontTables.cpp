/*
 * Owns the font's tables in ascending tag order, with no tag twice. A second list holds the
 * preferred file order as raw pointers and indices into the first, so adding, extracting or
 * clearing tables empties it. InitialisePreferredTableOffsetOrder therefore has to run again after
 * such a change.
 */
#include "sfnt/FontTables.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

TFontTables::TFontTables() = default;
TFontTables::~TFontTables() = default;

TFontTable *TFontTables::Add(std::unique_ptr<TFontTable> aTable)
{
    const TTag tag = aTable->TableTag();
    if (TableByName(tag))
        RaiseFontExceptionFmt(QStringLiteral("Table %s already exists!"), {TagToString(tag)});
    // Finds the first table with a greater tag, or the end if there is none, so inserting there
    // keeps the order.
    const auto at = std::find_if(fTables.begin(), fTables.end(), [&](const std::unique_ptr<TFontTable> &t) {
        return CompareTags(t->TableTag(), tag) > 0;
    });
    fPreferredTableOffsetOrder.Clear(); // its indices no longer hold
    return fTables.insert(at, std::move(aTable))->get();
}

int TFontTables::IndexOf(const TTag &aTag) const
{
    for (size_t i = 0; i < fTables.size(); ++i)
        if (SameTag(fTables[i]->TableTag(), aTag))
            return int(i);
    return -1;
}

TFontTable *TFontTables::TableByName(const TTag &aTag) const
{
    const int index = IndexOf(aTag);
    return index < 0 ? nullptr : fTables[size_t(index)].get();
}

void TFontTables::Delete(int aIndex)
{
    // The returned owner is dropped at once, which destroys the table.
    Extract(aIndex);
}

void TFontTables::DeleteTableByName(const TTag &aTag)
{
    ExtractTableByName(aTag);
}

std::unique_ptr<TFontTable> TFontTables::Extract(int aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    fPreferredTableOffsetOrder.Clear();
    std::unique_ptr<TFontTable> table = std::move(fTables[size_t(aIndex)]);
    fTables.erase(fTables.begin() + aIndex);
    return table;
}

std::unique_ptr<TFontTable> TFontTables::ExtractTableByName(const TTag &aTag)
{
    const int index = IndexOf(aTag);
    return index < 0 ? nullptr : Extract(index);
}

void TFontTables::Clear()
{
    fPreferredTableOffsetOrder.Clear();
    fTables.clear();
}

void TFontTables::RemoveEmptyTables()
{
    for (int i = 0; i < Count();) {
        // After a deletion the next table moves into slot i, so i advances only when the table
        // stays.
        if (Get(i)->IsEmpty())
            Delete(i);
        else
            ++i;
    }
}

void TFontTables::InitialisePreferredTableOffsetOrder(const QStringList &aOrderList)
{
    fPreferredTableOffsetOrder.Clear();
    std::vector<bool> placed(fTables.size(), false);
    auto place = [&](size_t i) {
        // The flag keeps a name listed twice from placing its table twice.
        placed[i] = true;
        fPreferredTableOffsetOrder.Add({fTables[i].get(), quint16(i)});
    };
    // TagText is padded to four characters, so a shorter tag matches only when the list pads it
    // too. Names without a table are passed over.
    for (const QString &name : aOrderList)
        for (size_t i = 0; i < fTables.size(); ++i)
            if (!placed[i] && fTables[i]->TagText() == name)
                place(i);
    // Tables the list does not name follow in tag order.
    for (size_t i = 0; i < fTables.size(); ++i)
        if (!placed[i])
            place(i);
}

} // namespace vt
