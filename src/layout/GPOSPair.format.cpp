// The binary PairPos subtables: reading formats 1 and 2, the choice of the
// format to write, both writers, and the split of a subtable whose bytes
// would overflow 16-bit offsets.
#include "layout/GPOSPair.h"

#include "framework/threading.parallel.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutEdits.h"
#include "layout/LayoutFont.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/variations/ItemVariationStore.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <unordered_map>
#include <vector>

namespace vt {

namespace {

// The largest subtable whose offsets all fit 16 bits.
constexpr qint64 kMaxSubtableBytes = 0xFFFF;

// The pairs of a format 1 subtable one thread reads at a time: a few tens of
// microseconds of work.
constexpr int kPairsPerBatch = 256;

// The device table flags of a value format.
constexpr quint16 kDeviceFormats = 0x00F0;

// Subtables made by splitting are numbered once per process.
int NextAutoSplitNumber()
{
    static int counter = 0;
    return counter++;
}

// The position of a pair's class in a list that holds no two equal classes:
// a class found there by address is the one equal class, so the search by
// content runs only for the others.
class TClassPositions {
public:
    explicit TClassPositions(const TGlyphClassReferenceList &aList) : fList(aList)
    {
        fByAddress.reserve(aList.Count());
        for (int i = 0; i < aList.Count(); ++i)
            fByAddress.insert(aList[i], i);
    }
    int Of(const TGlyphClass *aClass) const
    {
        const auto found = fByAddress.constFind(aClass);
        return found != fByAddress.cend() ? *found : fList.FindEqualClass(aClass);
    }

private:
    const TGlyphClassReferenceList &fList;
    QHash<const TGlyphClass *, int> fByAddress;
};

// Keeps the class list's fast single-glyph table while a subtable is read.
class TFastGlyphIds {
public:
    explicit TFastGlyphIds(TGlyphClassList &aClasses) : fClasses(aClasses) { fClasses.BeginFastGlyphId(); }
    ~TFastGlyphIds() { fClasses.EndFastGlyphId(); }

private:
    TGlyphClassList &fClasses;
};

// Whether two different classes of one side of the pairs share a glyph;
// classes with equal glyph lists count as one. Each glyph remembers the first
// class that held it, so a kerning of thousands of pairs is checked in one
// pass instead of comparing every class with every other.
class TClassOverlapCheck {
public:
    void Add(const TGlyphClass *aClass)
    {
        // Sorted pairs bring the same first class many times in a row.
        if (fOverlapping || aClass == fLast)
            return;
        fLast = aClass;
        if (fSeen.contains(aClass))
            return;
        fSeen.insert(aClass);
        for (int glyph : aClass->Glyphs()) {
            const auto holder = fHolders.constFind(glyph);
            if (holder == fHolders.cend())
                fHolders.insert(glyph, aClass);
            else if (*holder != aClass && !(*holder)->Matches(*aClass))
                fOverlapping = true;
        }
    }
    bool Overlapping() const { return fOverlapping; }

private:
    QSet<const TGlyphClass *> fSeen;
    const TGlyphClass *fLast = nullptr;
    QHash<int, const TGlyphClass *> fHolders;
    bool fOverlapping = false;
};

// The pairs of one PairSet table: all with the same first glyph.
class TPairSetTable : public QList<TGPOSPair *> {
public:
    qint64 Offset = 0;
    const TPairSetTable *Use = nullptr;

    bool Matches(const TPairSetTable &aOther) const
    {
        if (size() != aOther.size())
            return false;
        for (qsizetype i = 0; i < size(); ++i) {
            const TGPOSPair &a = *at(i);
            const TGPOSPair &b = *aOther.at(i);
            if (SecondGlyph(a) != SecondGlyph(b) || !a.LayersFirst().Matches(b.LayersFirst())
                || !a.LayersSecond().Matches(b.LayersSecond()))
                return false;
        }
        return true;
    }
    static int SecondGlyph(const TGPOSPair &aPair)
    {
        if (aPair.ClassSecond()->Empty())
            RaiseArgumentOutOfRange();
        return aPair.ClassSecond()->Glyphs().first();
    }
};

// Each table takes over the first later table with the same content. Only
// tables with the same second glyphs can match, so the tables are compared
// within groups of equal such keys, in their order, rather than each with
// every later one: a kerning has a table for each of thousands of glyphs.
void OptimizeDuplicates(std::vector<TPairSetTable> &aTables)
{
    std::unordered_map<size_t, std::vector<size_t>> groups;
    for (size_t i = 0; i < aTables.size(); ++i) {
        size_t key = size_t(aTables[i].size());
        for (const TGPOSPair *pair : aTables[i])
            key = key * 1000003u ^ size_t(pair->ClassSecond()->GetPrimaryGlyphIndex() + 1);
        groups[key].push_back(i);
    }
    for (const auto &group : groups) {
        const std::vector<size_t> &members = group.second;
        for (size_t a = 0; a < members.size(); ++a) {
            for (size_t b = a + 1; b < members.size(); ++b) {
                TPairSetTable &later = aTables[members[b]];
                if (later.Use == nullptr && later.Matches(aTables[members[a]])) {
                    later.Use = &aTables[members[a]];
                    break;
                }
            }
        }
    }
}

// The feature set's class with exactly these glyphs, named as a kerning
// class when it had to be made.
TGlyphClass *ForceKernClass(TGlyphClassList &aClasses, const TOTGlyphClass &aGlyphs)
{
    QList<int> ids;
    for (GlyphID glyph : aGlyphs)
        ids << glyph;
    const int before = aClasses.Count();
    TGlyphClass *result = aClasses.ForceByGlyphIds(ids);
    if (aClasses.Count() > before)
        aClasses.CreateUniqueAutoClassName(*result, QStringLiteral("KernClass"));
    return result;
}

// Loads a ClassDef with classes 0 .. aCount - 1 at least; an offset of 0
// leaves the empty class 0 alone.
void LoadClassDef(TByteReader &aStream, qint64 aStart, quint16 aOffset, int aCount, TOTClassDef &aClassDef)
{
    if (aOffset == 0)
        return;
    aStream.Seek(aStart + aOffset);
    aClassDef.LoadFromStream(aStream);
    if (aCount > 0)
        aClassDef.ForceClass(aCount - 1);
}

} // namespace

// ---- reading ----

void TGPOSPairLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    const quint16 format = aStream.ReadUInt16();
    TFastGlyphIds fast(FeatureSet()->GlyphClasses());
    if (format == 1)
        ReadFormat1(aStream, start);
    else if (format == 2)
        ReadFormat2(aStream, start);
}

void TGPOSPairLookupSub::ReadFormat1(TByteReader &aStream, qint64 aStart)
{
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 valueFormat1 = aStream.ReadUInt16();
    const quint16 valueFormat2 = aStream.ReadUInt16();
    const quint16 pairSetCount = aStream.ReadUInt16();
    aStream.Require(pairSetCount, 2, "PairSet offsets");
    QList<quint16> offsets;
    for (int i = 0; i < pairSetCount; ++i)
        offsets << aStream.ReadUInt16();
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aStart + coverageOffset);
    coverage.LoadFromStream(aStream);
    if (coverage.Count() != pairSetCount)
        RaiseError(QStringLiteral("Expecting coverage table to be the same size as number of kerning pairs"));
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    const int recordSize = 2 + ValueRecordSize(valueFormat1) + ValueRecordSize(valueFormat2);
    // The glyphs' classes first, in the order the records name them, so they
    // are made and named as one pass over the records would.
    struct TRecord {
        TGlyphClass *First;
        TGlyphClass *Second;
        qint64 PairSet; // device offsets in a PairSet count from the PairSet table
        qint64 Values;
    };
    std::vector<TRecord> records;
    for (int i = 0; i < pairSetCount; ++i) {
        TGlyphClass *first = classes.ForceByGlyphId(coverage[i]);
        const qint64 pairSet = aStart + offsets[i];
        aStream.Seek(pairSet);
        const quint16 count = aStream.ReadUInt16();
        aStream.Require(count, recordSize, "PairValueRecords");
        for (int k = 0; k < count; ++k) {
            TGlyphClass *second = classes.ForceByGlyphId(aStream.ReadUInt16());
            records.push_back({first, second, pairSet, aStream.Position()});
            aStream.Seek(aStream.Position() + recordSize - 2);
        }
    }
    // Then the values, which only read the bytes and the default master:
    // thousands of kerning pairs are read on several threads. A variable
    // font's device offsets make masters as they are read, so those records
    // are read in order on this thread.
    std::vector<std::unique_ptr<TGPOSPair>> pairs(records.size());
    const auto readPairs = [&](int aFirst, int aEnd) {
        const TLayoutEdits::THold hold;
        TByteReader stream = aStream;
        for (int i = aFirst; i < aEnd; ++i) {
            const TRecord &record = records[std::size_t(i)];
            auto pair = std::make_unique<TGPOSPair>(FeatureSet(), record.First, record.Second);
            stream.Seek(record.Values);
            pair->LayersFirst().ReadValueRecord(stream, record.PairSet, valueFormat1);
            pair->LayersSecond().ReadValueRecord(stream, record.PairSet, valueFormat2);
            pairs[std::size_t(i)] = std::move(pair);
        }
    };
    const TLayoutFont *font = FeatureSet()->Font();
    const bool deltas = font && font->IsVariable() && ((valueFormat1 | valueFormat2) & kDeviceFormats) != 0;
    if (deltas)
        readPairs(0, int(records.size()));
    else
        ParallelForRanges(int(records.size()), kPairsPerBatch, readPairs);
    for (std::unique_ptr<TGPOSPair> &pair : pairs)
        fItems.Add(std::move(pair));
}

void TGPOSPairLookupSub::ReadFormat2(TByteReader &aStream, qint64 aStart)
{
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 valueFormat1 = aStream.ReadUInt16();
    const quint16 valueFormat2 = aStream.ReadUInt16();
    const quint16 classDef1Offset = aStream.ReadUInt16();
    const quint16 classDef2Offset = aStream.ReadUInt16();
    const quint16 class1Count = aStream.ReadUInt16();
    const quint16 class2Count = aStream.ReadUInt16();
    const qint64 records = aStream.Position();

    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aStart + coverageOffset);
    coverage.LoadFromStream(aStream);
    TOTClassDef classDef1;
    LoadClassDef(aStream, aStart, classDef1Offset, class1Count, classDef1);
    if (classDef1Offset != 0) {
        // Class 0 of the first glyphs: the covered glyphs no other class
        // holds, marked once rather than searched for glyph by glyph.
        std::vector<bool> classed(size_t(1) << 16, false);
        for (int c = 1; c < classDef1.ClassCount(); ++c)
            for (GlyphID glyph : classDef1.GetClass(c))
                classed[glyph] = true;
        TOTGlyphClass &class0 = classDef1.GetClass(0);
        class0.Clear();
        for (GlyphID glyph : coverage)
            if (!classed[glyph])
                class0.Add(glyph);
    }
    if (classDef1.ClassCount() != class1Count)
        return;
    TOTClassDef classDef2;
    LoadClassDef(aStream, aStart, classDef2Offset, class2Count, classDef2);
    if (classDef2.ClassCount() != class2Count)
        return;

    aStream.Seek(records);
    aStream.Require(qint64(class1Count) * class2Count, ValueRecordSize(valueFormat1) + ValueRecordSize(valueFormat2),
                    "Class1Records");
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    QList<TGlyphClass *> seconds(class2Count, nullptr);
    TGPOSValueLayers value1(FeatureSet());
    TGPOSValueLayers value2(FeatureSet());
    // Class 0 of the second glyphs is every glyph no other second class
    // holds; its values are kept with the class-0 placeholder.
    const auto secondClass = [&](int aClass) {
        if (aClass == 0)
            seconds[0] = classes.Class0();
        else if (!seconds[aClass] && !classDef2.GetClass(aClass).IsEmpty())
            seconds[aClass] = ForceKernClass(classes, classDef2.GetClass(aClass));
        return seconds[aClass];
    };
    const auto addPair = [&](TGlyphClass *aFirst, TGlyphClass *aSecond) {
        TGPOSPair *pair = fItems.Add(std::make_unique<TGPOSPair>(FeatureSet(), aFirst, aSecond));
        pair->LayersFirst().Assign(value1);
        pair->LayersSecond().Assign(value2);
    };
    for (int c1 = 0; c1 < class1Count; ++c1) {
        const TOTGlyphClass &glyphs1 = classDef1.GetClass(c1);
        TGlyphClass *first = glyphs1.IsEmpty() ? nullptr : ForceKernClass(classes, glyphs1);
        bool kerned = false;
        int zeroClass = -1;
        for (int c2 = 0; c2 < class2Count; ++c2) {
            value1.ReadValueRecord(aStream, aStart, valueFormat1);
            value2.ReadValueRecord(aStream, aStart, valueFormat2);
            if (!first)
                continue;
            if (value1.AllEmpty() && value2.AllEmpty()) {
                if (zeroClass <= 0 && (c2 == 0 || !classDef2.GetClass(c2).IsEmpty()))
                    zeroClass = c2;
                continue;
            }
            if (TGlyphClass *second = secondClass(c2)) {
                addPair(first, second);
                kerned = true;
            }
        }
        // A first class whose records are all zero still stops the lookup
        // at its glyphs, before any later subtable: one zero pair keeps
        // them in the subtable's coverage.
        if (first && !kerned && zeroClass >= 0) {
            value1.SetEmpty();
            value2.SetEmpty();
            addPair(first, secondClass(zeroClass));
        }
    }
}

// ---- the format to write ----

void TGPOSPairLookupSub::PrepareSaveFormat()
{
    fSaveFormat = plsfSingle;
    if (fPairPosFormat1)
        return;
    TClassOverlapCheck firsts, seconds;
    bool classes = false;
    bool named = false;
    for (const auto &pair : fItems) {
        if (!pair->IsValid())
            continue;
        firsts.Add(pair->ClassFirst());
        seconds.Add(pair->ClassSecond());
        // The class-0 placeholder stands for many glyphs.
        classes = classes || pair->ClassFirst()->GlyphCount() > 1 || pair->ClassSecond()->GlyphCount() > 1
            || IsClass0(pair->ClassSecond());
        named = named || !pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass();
    }
    // Classes of one glyph each make the same pairs as glyphs, but as
    // classes they stop the lookup at every first glyph: written as glyph
    // pairs they would let a later subtable kern a pair they hold back.
    if (!classes && !(named && LaterSubtableKernsFirstGlyphs()))
        return;
    if (firsts.Overlapping() || seconds.Overlapping()) {
        BreakReferencedClasses();
        return;
    }
    fSaveFormat = plsfClasses;
}

void TGPOSPairLookupSub::BreakAllItems()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    QList<int> class0Glyphs;
    bool class0Known = false;
    for (int i = fItems.Count() - 1; i >= 0; --i) {
        TGPOSPair *pair = fItems.Items(i);
        if (!pair->IsValid()
            || (pair->ClassFirst()->Source() == gcsSingle && pair->ClassSecond()->Source() == gcsSingle))
            continue;
        if (IsClass0(pair->ClassSecond()) && !class0Known) {
            class0Glyphs = Class0Glyphs();
            class0Known = true;
        }
        const std::unique_ptr<TGPOSPair> old = fItems.Extract(i);
        const QList<int> seconds = IsClass0(old->ClassSecond()) ? class0Glyphs : old->ClassSecond()->Glyphs();
        int at = i;
        for (int g : old->ClassFirst()->Glyphs()) {
            for (int h : seconds) {
                auto fresh = std::make_unique<TGPOSPair>(FeatureSet(), classes.ForceByGlyphId(g), classes.ForceByGlyphId(h));
                fresh->LayersFirst().Assign(old->LayersFirst());
                fresh->LayersSecond().Assign(old->LayersSecond());
                fItems.Insert(at++, std::move(fresh));
            }
        }
    }
}

// ---- writing ----

void TGPOSPairLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    // Save preparation leaves no empty subtable to write; one that reaches
    // here anyway writes nothing rather than a table without glyphs.
    if (fItems.IsEmpty())
        return;
    if (fSaveFormat == plsfClasses)
        WriteFormat2(aStream, aOptimizer);
    else
        WriteFormat1(aStream, aOptimizer);
}

void TGPOSPairLookupSub::WriteFormat1(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    const qint64 start = aStream.Position();
    {
        TFastGlyphIds fast(FeatureSet()->GlyphClasses());
        BreakAllItems();
    }
    SortItems();
    fItems.RemoveDuplicates();
    fItems.RemoveInvalidItems();
    const quint16 valueFormat1 = GetValueFormatsLeft();
    const quint16 valueFormat2 = GetValueFormatsRight();
    TGPOSPairCoverage coverage(FeatureSet());
    fItems.BuildCoverageTable(coverage);

    std::vector<TPairSetTable> tables;
    int previous = -1;
    for (const auto &pair : fItems) {
        const int glyph = pair->ClassFirst()->GetPrimaryGlyphIndex();
        if (tables.empty() || glyph != previous)
            tables.emplace_back();
        tables.back() << pair.get();
        previous = glyph;
    }
    OptimizeDuplicates(tables);

    const quint32 coverageOffset = aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage);
    aStream.WriteUInt16(1);
    aStream.WriteUInt16(quint16(coverageOffset));
    aStream.WriteUInt16(valueFormat1);
    aStream.WriteUInt16(valueFormat2);
    aStream.WriteUInt16(quint16(coverage.Count()));
    for (size_t i = 0; i < tables.size(); ++i)
        aStream.WriteUInt16(0);
    const qint64 subOffset = aOptimizer.SubOffset();
    for (TPairSetTable &table : tables) {
        if (table.Use) {
            table.Offset = table.Use->Offset;
            continue;
        }
        table.Offset = aStream.Position() - start;
        // VariationIndex offsets in a PairSet count from the PairSet table.
        aOptimizer.SetSubOffset(aStream.Position());
        aStream.WriteUInt16(quint16(table.size()));
        for (const TGPOSPair *pair : table) {
            aStream.WriteUInt16(quint16(TPairSetTable::SecondGlyph(*pair)));
            WriteValueRecord(aStream, valueFormat1, aOptimizer, pair->LayersFirst());
            WriteValueRecord(aStream, valueFormat2, aOptimizer, pair->LayersSecond());
        }
    }
    aOptimizer.SetSubOffset(subOffset);
    for (size_t i = 0; i < tables.size(); ++i)
        aStream.PatchUInt16(start + 10 + qint64(i) * 2, quint16(tables[i].Offset));
}

void TGPOSPairLookupSub::WriteFormat2(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    const qint64 start = aStream.Position();
    TGlyphClassReferenceList firsts(FeatureSet());
    TGlyphClassReferenceList seconds(FeatureSet());
    fItems.CollectClasses(firsts, seconds);
    firsts.Delete(0);
    firsts.Sort4PairAdjustmentFormat2();

    // The front class, the largest, is class 0: never written, its glyphs
    // are class 0 through the coverage.
    TOTClassDef classDef1;
    classDef1.ClearFull();
    for (const auto &c : firsts)
        classDef1.AddFromGlyphClass(*c);
    TOTClassDef classDef2;
    for (int j = 1; j < seconds.Count(); ++j)
        classDef2.AddFromGlyphClass(*seconds[j]);
    TOpenTypeCoverageTable coverage(FeatureSet());
    for (const auto &c : firsts)
        for (int glyph : c->Glyphs())
            coverage.Add(GlyphID(glyph));
    coverage.SortUnique();
    const quint16 valueFormat1 = GetValueFormatsLeft();
    const quint16 valueFormat2 = GetValueFormatsRight();

    const quint32 coverageOffset = aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage);
    const quint32 classDef1Offset = aOptimizer.OptStoreClassDefinition(aStream, start + 8, ofuint16, classDef1);
    const quint32 classDef2Offset = aOptimizer.OptStoreClassDefinition(aStream, start + 10, ofuint16, classDef2);
    aStream.WriteUInt16(2);
    aStream.WriteUInt16(quint16(coverageOffset));
    aStream.WriteUInt16(valueFormat1);
    aStream.WriteUInt16(valueFormat2);
    aStream.WriteUInt16(quint16(classDef1Offset));
    aStream.WriteUInt16(quint16(classDef2Offset));
    aStream.WriteUInt16(quint16(firsts.Count()));
    aStream.WriteUInt16(quint16(seconds.Count()));

    // The first pair of each class cell, as FindPair would answer it. Both
    // lists were collected without repeats.
    QHash<qint64, const TGPOSPair *> cells;
    const TClassPositions firstPositions(firsts);
    const TClassPositions secondPositions(seconds);
    for (const auto &pair : fItems) {
        if (!pair->IsValid())
            continue;
        const int i = firstPositions.Of(pair->ClassFirst());
        const int j = secondPositions.Of(pair->ClassSecond());
        const qint64 cell = qint64(i) << 32 | j;
        if (i >= 0 && j >= 0 && !cells.contains(cell))
            cells.insert(cell, pair.get());
    }
    for (int i = 0; i < firsts.Count(); ++i) {
        for (int j = 0; j < seconds.Count(); ++j) {
            const TGPOSPair *pair = cells.value(qint64(i) << 32 | j);
            if (pair) {
                WriteValueRecord(aStream, valueFormat1, aOptimizer, pair->LayersFirst());
                WriteValueRecord(aStream, valueFormat2, aOptimizer, pair->LayersSecond());
            } else {
                WriteEmptyValueRecord(aStream, valueFormat1);
                WriteEmptyValueRecord(aStream, valueFormat2);
            }
        }
    }
}

// ---- splitting ----

qint64 TGPOSPairLookupSub::MeasuredSize()
{
    TItemVariationStore *store = FeatureSet()->Font() ? FeatureSet()->Font()->ItemVariationStore() : nullptr;
    const TItemVariationStore::TExtent extent = store ? store->Extent() : TItemVariationStore::TExtent();
    const auto rollBack = qScopeGuard([&] {
        if (store)
            store->RollBack(extent);
    });
    TByteWriter scratch;
    TTableOptimizer optimizer(&scratch, 0);
    optimizer.SetDummyMode(true);
    optimizer.SetFeatureSet(FeatureSet());
    SaveToFontStream(scratch, optimizer);
    optimizer.ProcessAll(scratch);
    return scratch.Position();
}

void TGPOSPairLookupSub::PrepareForSave()
{
    if (fSaveFormat == plsfSingle) {
        TFastGlyphIds fast(FeatureSet()->GlyphClasses());
        BreakAllItems();
        SortItems();
        fItems.RemoveDuplicates();
    }
    while (Parent() && MeasuredSize() > kMaxSubtableBytes)
        SplitOversized();
}

void TGPOSPairLookupSub::SplitOversized()
{
    TFeatureSetLookupSubList &subTables = Parent()->SubTables();
    const int position = subTables.IndexOf(this);
    TGPOSPairLookupSub *fresh[3];
    for (int k = 0; k < 3; ++k) {
        auto sub = std::unique_ptr<TGPOSPairLookupSub>(
            static_cast<TGPOSPairLookupSub *>(Parent()->CreateSubTable().release()));
        sub->SetName(QStringLiteral("AutoSplit_%1").arg(NextAutoSplitNumber()));
        sub->fSaveFormat = fSaveFormat;
        fresh[k] = subTables.Insert(position + 1 + k, std::move(sub));
    }

    TGlyphClassReferenceList firsts(FeatureSet());
    TGlyphClassReferenceList seconds(FeatureSet());
    fItems.CollectClasses(firsts, seconds);
    const int halfFirst = firsts.Count() / 2;
    const int halfSecond = seconds.Count() / 2;
    const int before = fItems.Count();
    for (int i = fItems.Count() - 1; i >= 0; --i) {
        const TGPOSPair *pair = fItems.Items(i);
        const int a = firsts.IndexOf(pair->ClassFirst());
        // The second class is looked up among the first classes, so pairs
        // of one first class stay together unless that class is also second.
        // A class-based subtable takes every glyph of its first classes,
        // whatever follows, so a later subtable would never see the pairs
        // split off from such a class: there they always stay together.
        const int b = fSaveFormat == plsfClasses ? -1 : firsts.IndexOf(pair->ClassSecond());
        TGPOSPairLookupSub *target = a < halfFirst ? (b < halfSecond ? this : fresh[2])
                                                   : (b < halfSecond ? fresh[0] : fresh[1]);
        if (target != this)
            target->fItems.Insert(0, fItems.Extract(i));
    }
    if (fItems.IsEmpty())
        while (!fresh[0]->fItems.IsEmpty())
            fItems.Add(fresh[0]->fItems.Extract(0));
    // When the classes put every pair back here the split would repeat for
    // ever; the pairs themselves are divided instead.
    const bool divided = fItems.Count() < before || SplitByPairs(*fresh[0]);
    for (TGPOSPairLookupSub *sub : fresh)
        if (sub->fItems.IsEmpty())
            subTables.Remove(sub);
    if (!divided)
        RaiseError(QStringLiteral("Pair subtable \"%s\" of lookup \"%s\" is too large to be written and cannot be split"),
                   {Name(), Parent()->Name()});
}

bool TGPOSPairLookupSub::SplitByPairs(TGPOSPairLookupSub &aTarget)
{
    const int count = fItems.Count();
    auto sameFirst = [&](int aIndex) {
        return fItems.Items(aIndex)->ClassFirst()->Matches(*fItems.Items(aIndex - 1)->ClassFirst());
    };
    int cut = count / 2;
    // A class-based subtable is taken for every glyph of its first classes,
    // so a later subtable never sees the rest of a first class's pairs.
    if (fSaveFormat == plsfClasses) {
        int forward = cut;
        while (forward > 0 && forward < count && sameFirst(forward))
            ++forward;
        int backward = cut;
        while (backward > 0 && sameFirst(backward))
            --backward;
        cut = forward < count ? forward : backward;
    }
    if (cut <= 0 || cut >= count)
        return false;
    while (fItems.Count() > cut)
        aTarget.fItems.Add(fItems.Extract(cut));
    return true;
}

} // namespace vt
