/*
 * Cleans the name texts gathered for a font entry and manages the list that owns such entries.
 * Five of the item's setters pass their text through one trimming helper before storing it. The
 * list takes entries over, hands back plain pointers that last until the entry is deleted, and can
 * thin out entries that describe the same face.
 */
#include "sfnt/GeneralFontInfo.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

// Removes the characters of code 32 and below at both ends.
QString TrimControls(const QString &aValue)
{
    qsizetype first = 0;
    qsizetype last = aValue.size();
    // A text made up only of such characters brings first up to last, so the second loop does not
    // run and the result is empty.
    while (first < last && aValue[first].unicode() <= 32)
        ++first;
    while (last > first && aValue[last - 1].unicode() <= 32)
        --last;
    return aValue.mid(first, last - first);
}

} // namespace

void TGeneralFontInfoItem::SetFontNameForRegistry(const QString &aValue)
{
    FFontNameForRegistry = TrimControls(aValue);
}

void TGeneralFontInfoItem::SetFontStyle(const QString &aValue)
{
    FFontStyle = TrimControls(aValue);
}

void TGeneralFontInfoItem::SetFullFontName(const QString &aValue)
{
    FFullFontName = TrimControls(aValue);
}

void TGeneralFontInfoItem::SetPreferredFontFamilyName(const QString &aValue)
{
    FPreferredFontFamilyName = TrimControls(aValue);
}

void TGeneralFontInfoItem::SetPreferredFontStyle(const QString &aValue)
{
    FPreferredFontStyle = TrimControls(aValue);
}

TGeneralFontInfoItem *TGeneralFontInfoList::Add(std::unique_ptr<TGeneralFontInfoItem> aItem)
{
    fItems.push_back(std::move(aItem));
    return fItems.back().get();
}

void TGeneralFontInfoList::Delete(int aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    fItems.erase(fItems.begin() + aIndex);
}

void TGeneralFontInfoList::RemoveFNTDuplicates()
{
    // Going from the end, a deletion shifts only entries already checked: with A, B, A the third
    // goes and index 1 is next.
    for (int i = Count() - 1; i >= 1; --i) {
        const TGeneralFontInfoItem &item = *fItems[size_t(i)];
        for (int j = 0; j < i; ++j) {
            const TGeneralFontInfoItem &earlier = *fItems[size_t(j)];
            if (earlier.FontFamilyName() == item.FontFamilyName() && earlier.Weight == item.Weight &&
                earlier.Italic == item.Italic) {
                // This frees the object that item refers to, so the inner loop must end at once.
                Delete(i);
                break;
            }
        }
    }
}

} // namespace vt
