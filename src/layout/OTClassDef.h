// TOTClassDef: a class definition table as a list of glyph classes whose
// class id is their position. Class 0 is an explicit list at position 0: empty
// after Clear, filled only by a table read in format 1, and never written.
// Writing picks format 1 (a value per glyph) or format 2 (class ranges),
// whichever is strictly smaller, format 2 on a tie; a glyph listed twice
// rules format 2 out.
#pragma once

#include "framework/utils.exceptions.h"
#include "layout/GlyphIdList.h"

#include <memory>
#include <vector>

namespace vt {

class TByteReader;
class TByteWriter;
class TGlyphClass;

class TOTGlyphClass : public TGlyphIdList {
public:
    using TGlyphIdList::TGlyphIdList;
    void SortClass() { Sort(); }
};

class TOTGlyphClassList {
public:
    int Count() const { return int(fClasses.size()); }
    // Raises the list range error outside 0 .. Count() - 1.
    TOTGlyphClass &Items(int aIndex) const;
    TOTGlyphClass &Add();
    void Clear() { fClasses.clear(); }
    void Assign(const TOTGlyphClassList &aOther);
    void SortClasses();

private:
    std::vector<std::unique_ptr<TOTGlyphClass>> fClasses;
};

class TOTClassDef : public TObjectEx {
public:
    TOTClassDef();

    const TOTGlyphClassList &Classes() const { return fClasses; }
    // Class 0 included.
    int ClassCount() const { return fClasses.Count(); }

    // Leaves one empty class 0.
    void Clear();
    // Leaves no class at all, not even class 0.
    void ClearFull() { fClasses.Clear(); }

    TOTGlyphClass &GetClass(int aIndex) const { return fClasses.Items(aIndex); }
    // The first class, from class 0 up, that lists the glyph; -1 for none.
    int ClassOf(GlyphID aGlyphId) const;

    // Grows the list until the class exists, then appends (no duplicate check).
    void AddSingle(int aClassId, GlyphID aGlyphId);
    void ForceValue(int aClassId, GlyphID aValue) { AddSingle(aClassId, aValue); }
    // aStart .. aEnd inclusive, ascending; nothing when aEnd < aStart.
    void AddRange(int aClassId, GlyphID aStart, GlyphID aEnd);
    void ForceClass(int aClassId);
    // A new class with the glyphs of a feature-set class, in its order.
    void AddFromGlyphClass(const TGlyphClass &aClass);
    // The glyph must be in aOldClass; raises the list range error otherwise.
    void MoveToClass(GlyphID aGlyphId, int aOldClass, int aNewClass);
    void Assign(const TOTClassDef &aClassDef) { fClasses.Assign(aClassDef.fClasses); }

    // Reads a ClassDef. An unknown format or a body that does not fit in the
    // reader's bytes leaves the definition empty (one empty class 0) and
    // raises nothing; the damage is reported as a warning.
    void LoadFromStream(TByteReader &aStream);
    // Raises FontException "TOTClassDef.SaveToStream failed." when neither
    // format can hold the definition.
    void SaveToStream(TByteWriter &aStream);

private:
    bool ReadFormat1(TByteReader &aStream);
    bool ReadFormat2(TByteReader &aStream);
    // Sorts every class in place.
    bool WriteFormat2(TByteWriter &aStream);

    TOTGlyphClassList fClasses;
};

} // namespace vt
