/*
 * Keeps a glyph-to-class mapping as one glyph list per class and converts it from and to the
 * binary ClassDef table. Loading starts from a cleared definition, checks that a body fits before
 * reading its values, and clears again when the body has to be refused. Saving gathers the classes
 * from 1 up as sorted entries for format 1, builds format 2 in a side buffer, and sends one of the
 * two to the output. A class id is nothing but a list position, so adding to a high id first
 * creates the empty classes below it.
 */
#include "layout/OTClassDef.h"

#include "framework/UnitWarningCollector.h"
#include "framework/debug.logging.h"
#include "layout/GlyphClass.h"
#include "layout/GlyphRangeList.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

// One class per glyph id at most is meaningful; crafted overlapping ranges
// must not make the reader append billions of ids.
constexpr qint64 kMaxClassDefGlyphs = 0x10000;

void WarnDamaged(const QString &aWhat)
{
    TWarningCollector::Add(QStringLiteral("[fixed] ClassDef: %1; read as an empty class definition").arg(aWhat));
}

// Format 1: a class for every glyph from the first to the last of aSorted.
qint64 Format1Size(const QList<ranges::TGlyphClassEntry> &aSorted)
{
    // Six header bytes hold the format, first glyph and count; two bytes follow for each id in the
    // span, gaps included. Ids 10 to 12 take 6 + 2 * 3 = 12 bytes. The list must not be empty.
    return 6 + 2 * (qint64(aSorted.last().GlyphId) - qint64(aSorted.first().GlyphId) + 1);
}

// Ids between the listed glyphs are written as class 0: glyph 5 in class 1 and glyph 7 in class 2
// give the words 1, 5, 3, 1, 0, 2.
void WriteFormat1(TByteWriter &aStream, const QList<ranges::TGlyphClassEntry> &aSorted)
{
    const quint32 first = aSorted.first().GlyphId;
    const quint32 last = aSorted.last().GlyphId;
    aStream.WriteUInt16(1);
    aStream.WriteUInt16(quint16(first));
    aStream.WriteUInt16(quint16(last - first + 1));
    // One pass over the sorted entries: the first entry of a glyph gives its
    // class, as GlyphClass would, without a search per glyph.
    qsizetype next = 0;
    for (quint32 glyph = first; glyph <= last; ++glyph) {
        quint32 classId = 0;
        if (next < aSorted.size() && aSorted[next].GlyphId == glyph)
            classId = aSorted[next].ClassId;
        // Steps over repeats of the glyph as well; one left behind would match no later id and
        // would turn the rest of the array into class 0.
        while (next < aSorted.size() && aSorted[next].GlyphId == glyph)
            ++next;
        aStream.WriteUInt16(quint16(classId));
    }
}

} // namespace

TOTGlyphClass &TOTGlyphClassList::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return *fClasses[size_t(aIndex)];
}

TOTGlyphClass &TOTGlyphClassList::Add()
{
    // Each class has its own allocation, so the returned reference stays valid while later
    // additions grow the vector.
    fClasses.push_back(std::make_unique<TOTGlyphClass>());
    return *fClasses.back();
}

void TOTGlyphClassList::Assign(const TOTGlyphClassList &aOther)
{
    // Copying onto itself would clear the source before it is read.
    if (&aOther == this)
        return;
    fClasses.clear();
    for (const auto &glyphClass : aOther.fClasses)
        Add().Assign(*glyphClass);
}

void TOTGlyphClassList::SortClasses()
{
    for (auto &glyphClass : fClasses)
        glyphClass->SortClass();
}

TOTClassDef::TOTClassDef()
{
    fClasses.Add();
}

void TOTClassDef::Clear()
{
    fClasses.Clear();
    fClasses.Add();
}

int TOTClassDef::ClassOf(GlyphID aGlyphId) const
{
    for (int i = 0; i < ClassCount(); ++i)
        if (fClasses.Items(i).Contains(aGlyphId))
            return i;
    return -1;
}

// With only class 0 present, asking for class 3 adds three empty lists and leaves a count of 4.
// Existing classes are not touched.
void TOTClassDef::ForceClass(int aClassId)
{
    while (ClassCount() <= aClassId)
        fClasses.Add();
}

void TOTClassDef::AddSingle(int aClassId, GlyphID aGlyphId)
{
    ForceClass(aClassId);
    fClasses.Items(aClassId).Add(aGlyphId);
}

void TOTClassDef::AddRange(int aClassId, GlyphID aStart, GlyphID aEnd)
{
    ForceClass(aClassId);
    TOTGlyphClass &glyphClass = fClasses.Items(aClassId);
    // The 32-bit counter can step past 0xFFFF, so a range that ends there still stops.
    for (quint32 id = aStart; id <= aEnd; ++id)
        glyphClass.Add(GlyphID(id));
}

void TOTClassDef::AddFromGlyphClass(const TGlyphClass &aClass)
{
    // The new class takes the next free id: 1 in a freshly cleared definition, 0 after ClearFull.
    TOTGlyphClass &glyphClass = fClasses.Add();
    for (int glyph : aClass.Glyphs())
        glyphClass.Add(GlyphID(glyph));
}

void TOTClassDef::MoveToClass(GlyphID aGlyphId, int aOldClass, int aNewClass)
{
    if (aOldClass == aNewClass)
        return;
    fClasses.Items(aOldClass).Remove(aGlyphId);
    AddSingle(aNewClass, aGlyphId);
}

void TOTClassDef::LoadFromStream(TByteReader &aStream)
{
    Clear();
    if (!aStream.CanRead(2)) {
        WarnDamaged(QStringLiteral("no format word"));
        return;
    }
    const quint16 format = aStream.ReadUInt16();
    bool complete = true;
    switch (format) {
    case 1:
        complete = ReadFormat1(aStream);
        break;
    case 2:
        complete = ReadFormat2(aStream);
        break;
    default:
        TLogCollector::LogWarning(QStringLiteral("Unsupported classtable version %u"), {format});
        return;
    }
    if (complete)
        return;
    // Format 2 may have added some ranges before it was refused; this drops them, so callers get
    // an empty definition instead of a partial one.
    Clear();
    WarnDamaged(QStringLiteral("format %1 runs past the end of its data").arg(format));
}

bool TOTClassDef::ReadFormat1(TByteReader &aStream)
{
    if (!aStream.CanRead(4))
        return false;
    const quint32 start = aStream.ReadUInt16();
    const quint32 count = aStream.ReadUInt16();
    // The whole array is checked up front, so a count larger than the data adds no glyph.
    if (!aStream.CanRead(qint64(count) * 2))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        const quint16 classId = aStream.ReadUInt16();
        // Values for ids beyond the 16-bit range name no glyph.
        if (start + i <= 0xFFFF)
            AddSingle(classId, GlyphID(start + i));
    }
    return true;
}

bool TOTClassDef::ReadFormat2(TByteReader &aStream)
{
    if (!aStream.CanRead(2))
        return false;
    const int rangeCount = aStream.ReadUInt16();
    if (!aStream.CanRead(qint64(rangeCount) * 6))
        return false;
    qint64 total = 0;
    for (int i = 0; i < rangeCount; ++i) {
        const quint16 start = aStream.ReadUInt16();
        const quint16 end = aStream.ReadUInt16();
        const quint16 classId = aStream.ReadUInt16();
        // A reversed range costs only itself: its six bytes are already consumed, so the next
        // record is read from the right place.
        if (end < start) {
            TLogCollector::LogWarning(QStringLiteral("- TOTClassDef.ReadFormat2 -> vPivot^.Start > vPivot^.EndGlyph"));
            continue;
        }
        // Counted before the range is added, so the lists never grow past the limit. One range 0
        // to 0xFFFF just reaches 65536; any further valid range makes the table refused.
        total += end - start + 1;
        if (total > kMaxClassDefGlyphs)
            return false;
        AddRange(classId, start, end);
    }
    return true;
}

bool TOTClassDef::WriteFormat2(TByteWriter &aStream)
{
    // The ranges are built from ascending glyph lists, and sorting changes the stored order that
    // callers see afterwards.
    fClasses.SortClasses();
    QList<TGlyphRangeEntry> all;
    for (int i = 1; i < ClassCount(); ++i) {
        TClassRangeList classRanges;
        classRanges.SetClassId(quint32(i));
        classRanges.Assign(fClasses.Items(i));
        all.append(classRanges.Ranges());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const TGlyphRangeEntry &a, const TGlyphRangeEntry &b) { return a.StartGlyph < b.StartGlyph; });
    // After the sort by start, an overlap shows between neighbours: class 1 with 5 to 7 and class
    // 2 with 6 fails because 6 <= 7. Returning here leaves the stream untouched.
    for (qsizetype i = 1; i < all.size(); ++i)
        if (all[i].StartGlyph <= all[i - 1].EndGlyph)
            return false;
    aStream.WriteUInt16(2);
    aStream.WriteUInt16(quint16(all.size()));
    for (const TGlyphRangeEntry &range : all) {
        aStream.WriteUInt16(quint16(range.StartGlyph));
        aStream.WriteUInt16(quint16(range.EndGlyph));
        aStream.WriteUInt16(quint16(range.Data));
    }
    return true;
}

void TOTClassDef::SaveToStream(TByteWriter &aStream)
{
    // Format 1's entries are taken before format 2 sorts the classes. Its
    // size follows from its glyph range, so it is written only when chosen.
    ranges::TGlyphClassList entries;
    for (int i = 1; i < ClassCount(); ++i)
        entries.AddGlyphList(fClasses.Items(i), quint32(i));
    entries.SortByGlyphId();
    const QList<ranges::TGlyphClassEntry> &sorted = entries.Entries();
    // A separate buffer lets the format 2 size be known before anything reaches aStream.
    TByteWriter format2;
    const bool has1 = !sorted.isEmpty();
    const bool has2 = WriteFormat2(format2);
    if (!has1 && !has2)
        RaiseFontException(QStringLiteral("TOTClassDef.SaveToStream failed."));
    // Glyphs 10, 11 and 12 in one class take 12 bytes in format 1 and 4 + 6 = 10 in format 2, so
    // format 2 wins. In classes 1, 2, 1 they need three ranges, 22 bytes, and format 1 wins.
    // Testing has1 first keeps Format1Size from an empty list.
    const bool useFormat1 = has1 && (!has2 || Format1Size(sorted) < format2.Data().size());
    if (useFormat1)
        WriteFormat1(aStream, sorted);
    else
        aStream.WriteBytes(format2.Data());
}

} // namespace vt
