/*
 * Stores texts, each with an optional pointer, in one list that is either kept in insertion order
 * or searched and filled by bisection. Text comparisons go through CompareStrings, so the case
 * setting affects searching, sorting and duplicate detection alike. Find depends on the items
 * being in CompareStrings order; Add asks it for the insertion point and IndexOf for the match.
 * Bulk loading goes through Add as well and so follows the same sorting and duplicate rules.
 */
#include "framework/utils.stringlist.h"

#include <algorithm>

namespace vt {

void TStringList::CheckIndex(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fItems.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

const QString &TStringList::operator[](int aIndex) const
{
    CheckIndex(aIndex);
    return fItems[aIndex].fString;
}

void TStringList::SetString(int aIndex, const QString &aValue)
{
    CheckIndex(aIndex);
    // A text changed in place could leave the order that the binary search depends on.
    if (fSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    fItems[aIndex].fString = aValue;
}

void *TStringList::Objects(int aIndex) const
{
    CheckIndex(aIndex);
    return fItems[aIndex].fObject;
}

void TStringList::SetObject(int aIndex, void *aObject)
{
    CheckIndex(aIndex);
    fItems[aIndex].fObject = aObject;
}

int TStringList::CompareStrings(const QString &a, const QString &b) const
{
    return a.compare(b, fCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStringList::Add(const QString &aValue)
{
    return AddObject(aValue, nullptr);
}

int TStringList::AddObject(const QString &aValue, void *aObject)
{
    // An unsorted list appends without consulting fDuplicates.
    if (!fSorted) {
        fItems.append({aValue, aObject});
        return int(fItems.size()) - 1;
    }
    int index = 0;
    if (Find(aValue, index)) {
        // The existing entry keeps its own object, and aObject is dropped.
        if (fDuplicates == TDuplicates::dupIgnore)
            return index;
        if (fDuplicates == TDuplicates::dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        // Accepted duplicates go after the equal entries.
        while (index < fItems.size() && CompareStrings(fItems[index].fString, aValue) == 0)
            ++index;
    }
    // Adding "b" to a, b, b, c: Find gives 1, the loop moves on to 3, and the new entry lands
    // before "c".
    fItems.insert(index, {aValue, aObject});
    return index;
}

void TStringList::AddStrings(const QStringList &aValues)
{
    for (const QString &value : aValues)
        Add(value);
}

void TStringList::Insert(int aIndex, const QString &aValue)
{
    if (fSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    // An index equal to the count is valid here and appends, which is why CheckIndex is not used.
    if (aIndex < 0 || aIndex > fItems.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    fItems.insert(aIndex, {aValue, nullptr});
}

void TStringList::Delete(int aIndex)
{
    CheckIndex(aIndex);
    fItems.removeAt(aIndex);
}

void TStringList::Exchange(int aIndex1, int aIndex2)
{
    CheckIndex(aIndex1);
    CheckIndex(aIndex2);
    fItems.swapItemsAt(aIndex1, aIndex2);
}

int TStringList::IndexOf(const QString &aValue) const
{
    // With equal entries, Find yields the first one, just as the scan below does.
    if (fSorted) {
        int index = 0;
        return Find(aValue, index) ? index : -1;
    }
    for (int i = 0; i < fItems.size(); ++i)
        if (CompareStrings(fItems[i].fString, aValue) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfObject(const void *aObject) const
{
    for (int i = 0; i < fItems.size(); ++i)
        if (fItems[i].fObject == aObject)
            return i;
    return -1;
}

bool TStringList::Find(const QString &aValue, int &aIndex) const
{
    // Binary search for the first entry not less than the value.
    int low = 0, high = int(fItems.size());
    while (low < high) {
        // An equal entry moves high, not low, so the search ends at the first of several. For "b"
        // in a, b, b, c the range [0, 4) shrinks to [0, 2), [0, 1) and then position 1.
        const int mid = (low + high) / 2;
        if (CompareStrings(fItems[mid].fString, aValue) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    aIndex = low;
    // The position equals the count when the value is greater than all entries, so the bound is
    // tested before the item is read.
    return low < fItems.size() && CompareStrings(fItems[low].fString, aValue) == 0;
}

void TStringList::SetCaseSensitive(bool aValue)
{
    if (fCaseSensitive == aValue)
        return;
    // Must be set before sorting, since the comparison reads it.
    fCaseSensitive = aValue;
    if (fSorted)
        Sort();
}

void TStringList::SetSorted(bool aValue)
{
    if (fSorted == aValue)
        return;
    // Switching sorting off leaves the entries in their present order.
    if (aValue)
        Sort();
    fSorted = aValue;
}

void TStringList::Sort()
{
    // Stable, so equal texts keep their relative order; whole items move, and each object stays
    // with its text.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [this](const TItem &a, const TItem &b) { return CompareStrings(a.fString, b.fString) < 0; });
}

QString TStringList::Text() const
{
    QString text;
    for (const TItem &item : fItems) {
        text += item.fString;
        text += QLatin1Char('\n');
    }
    return text;
}

void TStringList::SetText(const QString &aText)
{
    fItems.clear();
    const int n = int(aText.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = aText[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // In a sorted list the lines may be reordered, dropped as duplicates or refused with an
        // exception.
        Add(aText.mid(start, i - start));
        // The LF of a pair is skipped so that it does not add an empty line. In "a\r\nb\n" the
        // next start after "a" is 3, and after "b" it is 5, the length, so nothing more is added.
        if (c == QLatin1Char('\r') && i + 1 < n && aText[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        Add(aText.mid(start));
}

QString TStringList::Names(int aIndex) const
{
    const QString &entry = (*this)[aIndex];
    const int eq = int(entry.indexOf(QLatin1Char('=')));
    return eq < 0 ? QString() : entry.left(eq);
}

QString TStringList::ValueFromIndex(int aIndex) const
{
    const QString &entry = (*this)[aIndex];
    const int eq = int(entry.indexOf(QLatin1Char('=')));
    // Only the first "=" divides, so "a=b=c" has the value "b=c".
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

int TStringList::IndexOfName(const QString &aName) const
{
    // Scanned in full even when sorted, because the order is that of whole entries, not of names.
    for (int i = 0; i < fItems.size(); ++i) {
        const QString &entry = fItems[i].fString;
        const int eq = int(entry.indexOf(QLatin1Char('=')));
        if (eq >= 0 && CompareStrings(entry.left(eq), aName) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString &aName) const
{
    const int index = IndexOfName(aName);
    // A missing name and an empty value both give an empty string; IndexOfName tells them apart.
    return index < 0 ? QString() : ValueFromIndex(index);
}

void TStringList::SetValue(const QString &aName, const QString &aValue)
{
    const int index = IndexOfName(aName);
    if (aValue.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0) {
        Add(aName + QLatin1Char('=') + aValue);
        return;
    }
    // Assigned directly because SetString refuses sorted lists. The entry keeps its object, and
    // the sort below restores the order.
    fItems[index].fString = aName + QLatin1Char('=') + aValue;
    if (fSorted)
        Sort();
}

QStringList TStringList::ToStringList() const
{
    QStringList list;
    list.reserve(fItems.size());
    for (const TItem &item : fItems)
        list.append(item.fString);
    return list;
}

} // namespace vt
