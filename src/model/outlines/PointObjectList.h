// TPointObjectList<T>: the ordered point list under every contour, with the
// curve kind of its points and wrap-around index operations. The list holds
// point objects by identity; it does not own them (TContour adds ownership
// through the change notification).
#pragma once

#include "model/vocabulary/FontDataTypes.h"

#include <algorithm>
#include <vector>

namespace vt {

enum class TPointListNotification { Added, Extracted, Removed };

template <class T>
class TPointObjectList {
public:
    explicit TPointObjectList(TBezierCurve aBezierCurve) : fBezierCurve(aBezierCurve) {}
    TPointObjectList(const TPointObjectList &) = delete;
    TPointObjectList &operator=(const TPointObjectList &) = delete;
    virtual ~TPointObjectList() = default;

    TBezierCurve BezierCurve() const { return fBezierCurve; }

    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    // Room for aCount points in all, so a list filled at once grows once.
    void Reserve(int aCount) { fItems.reserve(std::size_t(aCount)); }

    // Checked access.
    T *Items(int aIndex) const
    {
        if (!ValidIndex(aIndex))
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        return fItems[std::size_t(aIndex)];
    }
    T *operator[](int aIndex) const { return Items(aIndex); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }

    typename std::vector<T *>::const_iterator begin() const { return fItems.cbegin(); }
    typename std::vector<T *>::const_iterator end() const { return fItems.cend(); }

    int Add(T *aPoint)
    {
        fItems.push_back(aPoint);
        Notify(aPoint, TPointListNotification::Added);
        return Count() - 1;
    }
    void Insert(int aIndex, T *aPoint)
    {
        if (aIndex < 0 || aIndex > Count())
            Items(aIndex);
        fItems.insert(fItems.begin() + aIndex, aPoint);
        Notify(aPoint, TPointListNotification::Added);
    }
    void Delete(int aIndex)
    {
        T *p = Items(aIndex);
        fItems.erase(fItems.begin() + aIndex);
        Notify(p, TPointListNotification::Removed);
    }
    // Removes the point without the removal notification's freeing.
    T *ExtractAt(int aIndex)
    {
        T *p = Items(aIndex);
        fItems.erase(fItems.begin() + aIndex);
        Notify(p, TPointListNotification::Extracted);
        return p;
    }
    T *Extract(T *aPoint)
    {
        const int i = IndexOf(aPoint);
        return i < 0 ? nullptr : ExtractAt(i);
    }
    void Clear()
    {
        std::vector<T *> old;
        old.swap(fItems);
        for (T *p : old)
            Notify(p, TPointListNotification::Removed);
    }
    int IndexOf(const T *aPoint) const
    {
        auto it = std::find(fItems.begin(), fItems.end(), aPoint);
        return it == fItems.end() ? -1 : int(it - fItems.begin());
    }
    void Move(int aCurIndex, int aNewIndex)
    {
        Items(aCurIndex);
        Items(aNewIndex);
        T *p = fItems[std::size_t(aCurIndex)];
        fItems.erase(fItems.begin() + aCurIndex);
        fItems.insert(fItems.begin() + aNewIndex, p);
    }
    void Exchange(int aIndex1, int aIndex2)
    {
        Items(aIndex1);
        Items(aIndex2);
        std::swap(fItems[std::size_t(aIndex1)], fItems[std::size_t(aIndex2)]);
    }
    void Reverse() { std::reverse(fItems.begin(), fItems.end()); }

    // Any integer, also negative, wrapped into 0..Count-1; needs a non-empty list.
    int RealIndex(int aIndex) const
    {
        const int n = Count();
        return ((aIndex % n) + n) % n;
    }
    T *RealPoint(int aIndex) const { return fItems[std::size_t(RealIndex(aIndex))]; }
    int PreviousIndex(int aIndex) const { return RealIndex(aIndex - 1); }
    int NextIndex(int aIndex) const { return RealIndex(aIndex + 1); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }

    // Rotates the list so that the point at aIndex becomes the first; the
    // cyclic order stays.
    void SetFirstPoint(int aIndex)
    {
        if (Count() == 0 || aIndex <= 0)
            return;
        std::rotate(fItems.begin(), fItems.begin() + (aIndex % Count()), fItems.end());
    }

protected:
    virtual void Notify(T *, TPointListNotification) {}

    // Unchecked access for the walks that have already wrapped their index.
    T *at(int aIndex) const { return fItems[std::size_t(aIndex)]; }

    TBezierCurve fBezierCurve;
    std::vector<T *> fItems;
};

} // namespace vt
