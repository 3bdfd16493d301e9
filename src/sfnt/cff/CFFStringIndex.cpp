/*
 * Stores the strings of an INDEX as text and converts them to and from bytes as items are read and
 * written. In writing mode a hash beside the list finds repeated strings.
 */
#include "sfnt/cff/CFFStringIndex.h"

#include "model/vocabulary/FontDataTypes.ansi.h"

namespace vt {

void TCFFStringIndex::InitForLoading()
{
    Clear();
    fLoading = true;
}

QString TCFFStringIndex::GetString(int aIndex) const
{
    return aIndex >= 0 && aIndex < fStrings.size() ? fStrings[aIndex] : QString();
}

int TCFFStringIndex::AddUnique(const QString &aText)
{
    if (!fLoading) {
        const auto found = fNumbers.constFind(aText);
        if (found != fNumbers.constEnd())
            return found.value();
        // Taken before the append, when the list size is still the new string's index.
        fNumbers.insert(aText, int(fStrings.size()));
    }
    fStrings.append(aText);
    return int(fStrings.size()) - 1;
}

void TCFFStringIndex::Clear()
{
    fStrings.clear();
    fNumbers.clear();
}

void TCFFStringIndex::BeginItems(int aCount, qint64 /*aDataSize*/)
{
    fStrings.reserve(fStrings.size() + aCount);
}

qint64 TCFFStringIndex::GetItemSize(int aIndex) const
{
    // Measures the same conversion that WriteItem() writes, so the size and the bytes agree.
    return StringToAnsi(fStrings[aIndex]).size();
}

void TCFFStringIndex::ReadItem(int /*aIndex*/, TByteReader &aReader, qint64 aSize)
{
    // Converted straight from the table's bytes, without a copy between.
    fStrings.append(AnsiToString(ItemBytes(aReader, aSize)));
}

void TCFFStringIndex::WriteItem(int aIndex, TByteWriter &aWriter)
{
    aWriter.WriteBytes(StringToAnsi(fStrings[aIndex]));
}

} // namespace vt
