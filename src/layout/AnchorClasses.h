// Anchor classes: the named groups that tie the base anchors of glyphs to the
// mark anchors that attach to them. The cursive class (entry anchors in the
// mark role, exit anchors in the base role) belongs to each class list and
// is never one of its items; streams and selections refer to it by id -1 and
// to the others by their position at the last renumbering.
//
// Cursive lookups that give one glyph different entry or exit anchors cannot
// share the cursive class: each disagreeing one joins by a further cursive
// class ("Cursive_2", …) of the list, neither an item, with ids -2, -3, …
//
// Classes are shared through TRefPtr: the feature set's list makes them, and
// the anchor store, the subtables' reference lists and the table optimizer
// hold further references, so a class outlives no holder's expectations.
#pragma once

#include "framework/utils.refcounted.h"

#include <QIODevice>
#include <QString>

#include <vector>

namespace vt {

class TUnicodeNames;

// The kind of an anchor set, from its class and role.
enum TAnchorType : quint8 { atEntry, atExit, atBase, atMark };

class TAnchorClass : public TRefCounted {
public:
    // A provisional name unique within the process, which the creating list
    // replaces at once.
    TAnchorClass();

    bool IsCursive() const { return fIsCursive; }
    const QString &Name() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }
    qint32 RefCount() const { return fRefCount; }
    qint32 Id() const { return fId; }
    void SetId(qint32 aId) { fId = aId; }

    void Reference() { ++fRefCount; }
    void ClearReferences() { fRefCount = 0; }
    void ForceValidName();
    // "Entry"/"Exit" for the cursive class, "Mark"/"Base" for others.
    QString TypeName(bool aMark) const;
    TAnchorType AnchorType(bool aMark) const;

protected:
    bool fIsCursive = false;

private:
    QString fName;
    qint32 fRefCount = 0;
    qint32 fId = 0;
};

class TAnchorClassCursive : public TAnchorClass {
public:
    // The list's main cursive class, "Cursive" at id -1.
    TAnchorClassCursive();
    TAnchorClassCursive(const QString &aName, qint32 aId);
};

// The conventional classes of a combining mark; either may be nil.
struct TMarkAnchorClasses {
    TAnchorClass *AnchorClassBase = nullptr;
    TAnchorClass *AnchorClassMark = nullptr;
};

class TAnchorClassList {
public:
    TAnchorClassList();
    TAnchorClassList(const TAnchorClassList &) = delete;
    TAnchorClassList &operator=(const TAnchorClassList &) = delete;
    virtual ~TAnchorClassList();

    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    // Raises the list's range error outside 0 .. Count-1.
    TAnchorClass *Items(int aIndex) const;
    TAnchorClass *operator[](int aIndex) const { return Items(aIndex); }
    int IndexOf(const TAnchorClass *aClass) const;
    TAnchorClass *EntryExitClass() const { return fEntryExitClass.get(); }
    bool IDsValid() const { return fIDsValid; }
    // The items and the further cursive classes.
    void Clear();
    void Delete(int aIndex);
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

    TAnchorClass *CreateClass(const QString &aName);
    // "Anchor_<n>" from the list's counter, skipping names in use.
    TAnchorClass *CreateUniqueClass();
    // Exact, case-sensitive; the cursive class has no name to be found by.
    TAnchorClass *FindClass(const QString &aName) const;
    // The item, the cursive class for -1, a further cursive class for -2
    // and below, nil otherwise.
    TAnchorClass *FindClassByIndex(int aIndex) const;
    TAnchorClass *ForceClass(const QString &aName);

    // The further cursive classes, in the order of their ids (-2 first).
    int CursiveClassCount() const { return int(fCursiveClasses.size()); }
    // Raises the list's range error outside 0 .. CursiveClassCount-1.
    TAnchorClass *CursiveClass(int aIndex) const;
    // "Cursive_<n>", the first number from 2 on that no further class has.
    TAnchorClass *CreateCursiveClass();
    TAnchorClass *FindCursiveClass(const QString &aName) const;
    TAnchorClass *ForceCursiveClass(const QString &aName);
    // The classes after it move up an id.
    void DeleteCursiveClass(const TAnchorClass *aClass);
    // This list's class for a class of another list: the main cursive
    // class, or the further cursive class or item of the same name, made
    // when missing.
    TAnchorClass *ForceLike(const TAnchorClass &aSource);
    void RebuildIds();
    void ForceValidNames();
    void ClearReferences();
    // New classes with the source's names and ids, further cursive ones too.
    void Assign(const TAnchorClassList &aSource);
    // The very same class objects in the same order.
    bool Matches(const TAnchorClassList &aOther) const;
    // ForceClass (ForceCursiveClass) of every source name, in source order.
    void Merge(const TAnchorClassList &aSource);
    // Looked up by name, never created; aNames defaults to the program's
    // Unicode data.
    TMarkAnchorClasses GetMarkAnchorClasses(qint32 aMasterCodePoint, const TUnicodeNames *aNames = nullptr) const;

    // Count (i32 LE), then per class its name as a u16 byte length and
    // UTF-16 code units, both big-endian.
    void SaveToStreamVX14(QIODevice &aStream) const;
    void LoadFromStreamVX14(QIODevice &aStream);
    // The older form: entry 0 is the old cursive class and is skipped.
    void LoadFromStreamVX13(QIODevice &aStream);
    // The further cursive classes: count, then names as the items' are.
    void SaveCursiveClassesToStream(QIODevice &aStream) const;
    void LoadCursiveClassesFromStream(QIODevice &aStream);

protected:
    // Appends a class that another list made.
    void AddShared(TAnchorClass *aClass);

private:
    std::vector<TRefPtr<TAnchorClass>> fItems;
    bool fIDsValid = true;
    qint32 fAnchorCounter = 0;
    TRefPtr<TAnchorClass> fEntryExitClass;
    std::vector<TRefPtr<TAnchorClass>> fCursiveClasses;
};

// The classes of one subtable or of the table optimizer: the classes of
// another list, shared rather than copied.
class TAnchorClassReferenceList : public TAnchorClassList {
public:
    void Add(TAnchorClass *aClass) { AddShared(aClass); }
    // The source's class objects themselves.
    void Assign(const TAnchorClassList &aSource);
};

// A scratch list of classes that sorts by importance.
class TAnchorClassRefs : public std::vector<TAnchorClass *> {
public:
    // Greater importance first; equal importance keeps the list's order.
    void SortByImportance();
};

// The bits of the conventional words a class name contains.
qint64 AnchorClassImportance(const QString &aName);

} // namespace vt
