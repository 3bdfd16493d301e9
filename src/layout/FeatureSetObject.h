// TAbstractFeatureSetObject: the base of every object inside a feature set
// (glyph classes, scripts, languages, features, lookups, subtables,
// variations). Objects are shared through TRefPtr: the owning list holds one
// reference and every list that refers to an object holds another, so a
// deleted object never leaves a dangling reference behind.
//
// RefCount is something else: the number of references the last counting
// pass found (ClearReferences, then Reference once per use), which the
// clean-up passes and the "not used" markers read.
//
// TFeatureSetObjectList<T> owns what it is given (std::unique_ptr) and
// renumbers ids; TFeatureSetReferenceList<T> refers to objects owned
// elsewhere and never renumbers them.
#pragma once

#include "framework/utils.exceptions.h"
#include "framework/utils.refcounted.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QIODevice>
#include <QString>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vt {

class TOpenTypeFeatureSet;
class TAbstractFeatureSetLookup;

// Lookups that take the place of others: each key's references become its
// value's.
using TLookupReplacements = std::unordered_map<const TAbstractFeatureSetLookup *, TAbstractFeatureSetLookup *>;

enum TOTFeatureSetState { fssMarkedForDeletion };

class TAbstractFeatureSetObject : public TObjectEx, public TRefCounted {
public:
    explicit TAbstractFeatureSetObject(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    int LogTag() const override;

    const QString &Name() const { return fName; }
    void SetName(const QString &aName)
    {
        const QString old = std::exchange(fName, aName);
        if (old != fName)
            NameChanged(old);
    }
    const QString &Comment() const { return fComment; }
    void SetComment(const QString &aComment) { fComment = aComment; }
    qint32 Id234() const { return fId234; }
    void SetId234(qint32 aId) { fId234 = aId; }
    quint8 State() const { return fState; }
    qint32 RefCount() const { return fRefCount; }
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    // Whatever a user of the model attaches; freed with the object.
    TObjectEx *UserData() const { return fUserData.get(); }
    void SetUserData(std::unique_ptr<TObjectEx> aData) { fUserData = std::move(aData); }
    std::unique_ptr<TObjectEx> TakeUserData() { return std::move(fUserData); }

    virtual QString DisplayName() const { return fName; }
    virtual QString DisplayNameEx() const { return DisplayName(); }
    virtual bool Empty() const { return false; }

    // By value; the source may belong to another set.
    void Assign(const TAbstractFeatureSetObject *aSource);
    // Within one set, sharing references.
    void AssignByRef(const TAbstractFeatureSetObject *aSource);

    virtual void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion);
    virtual void SaveToProjectStreamVX14(QIODevice &aStream) const;
    virtual void SaveToUndoStream(QIODevice &) const {}
    virtual void LoadFromUndoStream(QIODevice &) {}
    virtual void Clear() {}
    virtual void AssignVX14(const TAbstractFeatureSetObject *aSource);
    virtual void ClearReferences() { fRefCount = 0; }
    virtual void Reference() { ++fRefCount; }

    // Keeps only 0x21..0x7E, less the characters feature code reserves.
    void ForceValidName();

protected:
    // After every change of the name, so that the lists that find objects by
    // name can follow.
    virtual void NameChanged(const QString &) {}
    virtual void DoAssign(const TAbstractFeatureSetObject *aSource);
    virtual void DoAssignByRef(const TAbstractFeatureSetObject *aSource);
    // True when this object's class is the source's class or a base of it.
    virtual bool AcceptsClassOf(const TAbstractFeatureSetObject *aSource) const;

private:
    QString fName;
    QString fComment;
    qint32 fId234 = 0;
    quint8 fState = 0;
    qint32 fRefCount = 0;
    TOpenTypeFeatureSet *fFeatureSet;
    std::unique_ptr<TObjectEx> fUserData;
};

// The valid-identifier form of a name (see ForceValidName).
QString ValidIdentifierName(const QString &aName);

template <class T>
class TFeatureSetListBase {
public:
    TFeatureSetListBase(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}
    TFeatureSetListBase(const TFeatureSetListBase &) = delete;
    TFeatureSetListBase &operator=(const TFeatureSetListBase &) = delete;
    virtual ~TFeatureSetListBase() = default;

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    T *Items(int aIndex) const
    {
        if (!ValidIndex(aIndex))
            RaiseArgumentOutOfRange();
        return fItems[size_t(aIndex)].get();
    }
    T *operator[](int aIndex) const { return Items(aIndex); }
    int IndexOf(const T *aItem) const
    {
        for (int i = 0; i < Count(); ++i)
            if (fItems[size_t(i)].get() == aItem)
                return i;
        return -1;
    }
    bool Contains(const T *aItem) const { return IndexOf(aItem) >= 0; }
    void Delete(int aIndex)
    {
        ItemRemoved(Items(aIndex));
        fItems.erase(fItems.begin() + aIndex);
    }
    // Removes the first occurrence; false when absent.
    bool Remove(const T *aItem)
    {
        const int index = IndexOf(aItem);
        if (index >= 0)
            Delete(index);
        return index >= 0;
    }
    void Clear()
    {
        for (auto &item : fItems)
            ItemRemoved(item.get());
        fItems.clear();
    }
    // Every item aRemove answers true for, in one walk: removing many items
    // one by one would move the rest of the list each time.
    template <class Pred>
    void RemoveIf(Pred aRemove)
    {
        const auto kept = std::stable_partition(fItems.begin(), fItems.end(),
                                                [&](const TRefPtr<T> &aItem) { return !aRemove(aItem.get()); });
        for (auto it = kept; it != fItems.end(); ++it)
            ItemRemoved(it->get());
        fItems.erase(kept, fItems.end());
    }
    void Move(int aFrom, int aTo)
    {
        Items(aFrom);
        Items(aTo);
        TRefPtr<T> item = fItems[size_t(aFrom)];
        fItems.erase(fItems.begin() + aFrom);
        fItems.insert(fItems.begin() + aTo, item);
    }
    // Shares the other list's objects, in order.
    template <class L>
    void AssignByRef(const L &aOther)
    {
        if (static_cast<const void *>(&aOther) == this)
            return;
        Clear();
        for (int i = 0; i < aOther.Count(); ++i)
            ItemAdded(fItems.emplace_back(aOther.Items(i)).get());
    }
    void ClearReferences()
    {
        for (auto &item : fItems)
            item->ClearReferences();
    }
    void ReferenceAll()
    {
        for (auto &item : fItems)
            item->Reference();
    }
    template <class Less>
    void Sort(Less aLess)
    {
        std::stable_sort(fItems.begin(), fItems.end(),
                         [&](const TRefPtr<T> &a, const TRefPtr<T> &b) { return aLess(a.get(), b.get()); });
    }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

protected:
    T *Put(int aIndex, TRefPtr<T> aItem)
    {
        if (aIndex < 0 || aIndex > Count())
            RaiseArgumentOutOfRange();
        T *item = fItems.insert(fItems.begin() + aIndex, std::move(aItem))->get();
        ItemAdded(item);
        return item;
    }
    // After an item joins the list and before it leaves it (moves and sorts
    // keep the members), for lists that keep look-ups of their items.
    virtual void ItemAdded(T *) {}
    virtual void ItemRemoved(T *) {}

    std::vector<TRefPtr<T>> fItems;
    TOpenTypeFeatureSet *fFeatureSet;
};

template <class T>
class TFeatureSetObjectList : public TFeatureSetListBase<T> {
public:
    using TFeatureSetListBase<T>::TFeatureSetListBase;

    template <class U>
    U *Add(std::unique_ptr<U> aItem)
    {
        U *item = aItem.get();
        this->Put(this->Count(), TRefPtr<T>(std::move(aItem)));
        return item;
    }
    template <class U>
    U *Insert(int aIndex, std::unique_ptr<U> aItem)
    {
        U *item = aItem.get();
        this->Put(aIndex, TRefPtr<T>(std::move(aItem)));
        return item;
    }
    void RebuildIds()
    {
        for (int i = 0; i < this->Count(); ++i)
            this->fItems[size_t(i)]->SetId234(i);
    }
    // u32 count, then each item's record.
    void SaveToProjectStream(QIODevice &aStream) const;
};

template <class T>
class TFeatureSetReferenceList : public TFeatureSetListBase<T> {
public:
    using TFeatureSetListBase<T>::TFeatureSetListBase;

    T *Add(T *aItem) { return this->Put(this->Count(), TRefPtr<T>(aItem)); }
    T *Insert(int aIndex, T *aItem) { return this->Put(aIndex, TRefPtr<T>(aItem)); }
    void AddUnique(T *aItem)
    {
        if (!this->Contains(aItem))
            Add(aItem);
    }
    // Every occurrence, scanning from the end.
    bool RemoveAll(const T *aItem)
    {
        bool removed = false;
        for (int i = this->Count() - 1; i >= 0; --i) {
            if (this->fItems[size_t(i)].get() == aItem) {
                this->ItemRemoved(this->fItems[size_t(i)].get());
                this->fItems.erase(this->fItems.begin() + i);
                removed = true;
            }
        }
        return removed;
    }
    // u32 count, then each item's id as it stands (renumber first).
    void SaveToProjectStream(QIODevice &aStream) const;
};

void WriteListCount(QIODevice &aStream, int aCount);
void WriteReferenceId(QIODevice &aStream, qint32 aId);

template <class T>
void TFeatureSetObjectList<T>::SaveToProjectStream(QIODevice &aStream) const
{
    WriteListCount(aStream, this->Count());
    for (const auto &item : this->fItems)
        item->SaveToProjectStreamVX14(aStream);
}

template <class T>
void TFeatureSetReferenceList<T>::SaveToProjectStream(QIODevice &aStream) const
{
    WriteListCount(aStream, this->Count());
    for (const auto &item : this->fItems)
        WriteReferenceId(aStream, item->Id234());
}

} // namespace vt
