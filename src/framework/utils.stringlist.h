// TStringList: the program's list of texts, with the rules its users rely on:
//   - comparisons ignore letter case unless CaseSensitive is set (IndexOf,
//     IndexOfName, Values, sorting);
//   - a sorted list keeps its order on Add and handles duplicates as
//     Duplicates says (ignore, accept, or raise EStringListError);
//   - Text joins the entries each followed by a line break ("\n"); SetText
//     splits at CR LF, CR or LF, and a final line break adds no empty entry;
//   - name=value entries: Names(i) is the part before the first "=",
//     Values(name) the part after it for the first entry with that name.
// Each entry may carry an object pointer, which the list does not own.
#pragma once

#include "framework/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vt {

VT_DECLARE_EXCEPTION(EStringListError, Exception);

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(bool aCaseSensitive) : fCaseSensitive(aCaseSensitive) {}
    TStringList(const QStringList &aItems) { AddStrings(aItems); }

    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.isEmpty(); }
    const QString &operator[](int aIndex) const;
    const QString &Strings(int aIndex) const { return (*this)[aIndex]; }
    void SetString(int aIndex, const QString &aValue);
    void *Objects(int aIndex) const;
    void SetObject(int aIndex, void *aObject);

    // The index of the new entry (or of the equal one a sorted list ignored).
    int Add(const QString &aValue);
    int AddObject(const QString &aValue, void *aObject);
    void AddStrings(const QStringList &aValues);
    void Insert(int aIndex, const QString &aValue);
    void Delete(int aIndex);
    void Clear() { fItems.clear(); }
    void Exchange(int aIndex1, int aIndex2);

    int IndexOf(const QString &aValue) const;
    int IndexOfObject(const void *aObject) const;
    bool Contains(const QString &aValue) const { return IndexOf(aValue) >= 0; }
    // In a sorted list: whether the value is present, and where it is or would go.
    bool Find(const QString &aValue, int &aIndex) const;

    bool CaseSensitive() const { return fCaseSensitive; }
    void SetCaseSensitive(bool aValue);
    bool Sorted() const { return fSorted; }
    void SetSorted(bool aValue);
    TDuplicates Duplicates() const { return fDuplicates; }
    void SetDuplicates(TDuplicates aValue) { fDuplicates = aValue; }
    void Sort();
    // Sorts with a comparison of two indexes (negative, zero, positive).
    template <class Compare>
    void CustomSort(Compare aCompare);

    QString Text() const;
    void SetText(const QString &aText);
    QString Names(int aIndex) const;
    QString ValueFromIndex(int aIndex) const;
    QString Values(const QString &aName) const;
    // Sets the value of the first entry with that name, appends one when there
    // is none, and deletes the entry when the value is empty.
    void SetValue(const QString &aName, const QString &aValue);
    int IndexOfName(const QString &aName) const;

    QStringList ToStringList() const;
    int CompareStrings(const QString &a, const QString &b) const;

private:
    struct TItem {
        QString fString;
        void *fObject = nullptr;
    };
    void CheckIndex(int aIndex) const;

    QList<TItem> fItems;
    bool fCaseSensitive = false;
    bool fSorted = false;
    TDuplicates fDuplicates = TDuplicates::dupIgnore;
};

template <class Compare>
void TStringList::CustomSort(Compare aCompare)
{
    // The comparison sees indexes into the unsorted list.
    QList<int> order(fItems.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return aCompare(*this, a, b) < 0; });
    QList<TItem> sorted;
    sorted.reserve(fItems.size());
    for (int i : order)
        sorted.append(fItems[i]);
    fItems = std::move(sorted);
}

} // namespace vt
