// Pair positioning: duplicates, class breaking, application with the
// class-based stop, reading and writing PairPos formats 1 and 2 (PairSet
// sharing, class numbering, the ValueFormat of an empty subtable), the
// choice of the format, splitting oversized subtables, streams and master
// import.
#include "AnchorFakes.h"
#include "FakeSegment.h"

#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/OTClassDef.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vt;
using namespace vt::test;

namespace {

// Glyph ids of the letters the cases use.
enum : int { A = 36, T = 55, V = 57, W = 58, X = 59, o = 82, Agrave = 136, Aacute = 137, Acirc = 138, Adier = 139 };

// Gives room for the large ids used below: second classes reach 9399, and the import test needs
// 19999, the last glyph of this font, as one that a smaller font lacks.
class TBigFont : public TAnchorFont {
public:
    int GlyphCount() const override { return 20000; }
};

// Each member is initialized from the ones before it: the set from the font, the lookup from the
// set, the subtable from the lookup. Reordering them would use members that do not exist yet.
struct Pairs {
    TBigFont font;
    TOpenTypeFeatureSet set{&font};
    TGPOSPairLookup *lookup = static_cast<TGPOSPairLookup *>(set.AddLookup(2));
    TGPOSPairLookupSub *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());

    TGlyphClass *Glyph(int aGlyph) { return set.GlyphClasses().ForceByGlyphId(aGlyph); }
    // Class({A}) is not the same as Glyph(A): it is a class that happens to hold one glyph. The
    // tests of class subtables and of the save format depend on that difference.
    TGlyphClass *Class(std::initializer_list<int> aGlyphs)
    {
        return set.GlyphClasses().ForceByGlyphIds(QList<int>(aGlyphs));
    }
    // Both sides get a layer for the regular master, the second with no value, because a pair
    // without layers on one side is passed by when applied. The list owns the pair, so the
    // returned pointer ends with the pair's removal.
    TGPOSPair *Add(TGPOSPairLookupSub &aSub, TGlyphClass *aFirst, TGlyphClass *aSecond, int aXAdv)
    {
        TGPOSPair *pair = aSub.Items().Add(std::make_unique<TGPOSPair>(&set, aFirst, aSecond));
        pair->LayersFirst().ForceMaster(font.fRegular, false)->Value().SetXAdvance(aXAdv);
        pair->LayersSecond().ForceMaster(font.fRegular, false);
        return pair;
    }
    TGPOSPair *Add(TGlyphClass *aFirst, TGlyphClass *aSecond, int aXAdv) { return Add(*sub, aFirst, aSecond, aXAdv); }
    TGPOSPair *Add(int aFirst, int aSecond, int aXAdv) { return Add(Glyph(aFirst), Glyph(aSecond), aXAdv); }
    // The subtable belongs to the caller and is not added to the lookup's list, but its classes
    // are made in the fixture's set. Reading starts at byte 2, past the format word.
    std::unique_ptr<TGPOSPairLookupSub> Read(const QByteArray &aBytes)
    {
        auto read = std::make_unique<TGPOSPairLookupSub>(&set, lookup);
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
    QByteArray Write(TGPOSPairLookupSub &aSub) { return test::WriteSubtable(set, aSub); }
};

// Looks at the first layer alone and dereferences it, so the side must have at least one layer.
int XAdvance(const TGPOSValueLayers &aLayers) { return aLayers.First()->Value().XAdvance(); }

// Gives "[36 136]x[57 58]:-30" for two classes and an advance of -30; a class of system source is
// shown as class0. The second side's value is left out, so tests that care about it check it
// separately.
QString Describe(const TGPOSPair &aPair)
{
    auto glyphs = [](const TGlyphClass *c) {
        QStringList parts;
        for (int g : c->Glyphs())
            parts << QString::number(g);
        return c->Source() == gcsSystem ? QStringLiteral("class0") : parts.join(QLatin1Char(' '));
    };
    return QStringLiteral("[%1]x[%2]:%3")
        .arg(glyphs(aPair.ClassFirst()), glyphs(aPair.ClassSecond()))
        .arg(XAdvance(aPair.LayersFirst()));
}

// Keeps the order of the list, so comparing descriptions also checks how the pairs are sorted.
QStringList Describe(const TGPOSPairLookupSub &aSub)
{
    QStringList result;
    for (const auto &pair : aSub.Items())
        result << Describe(*pair);
    return result;
}

// A segment that records the pairs it is told of.
class TPairSegment : public TFakeSegment {
public:
    using TFakeSegment::TFakeSegment;
    // Records positions and the first value's advance, as in "0-2:-30"; the suffix appears when
    // the second glyph was consumed as well.
    void StorePair(int aIndex, int aNextIndex, bool aSecondConsumed, const TOTGPOSValue &, const TOTGPOSValue &aValue1,
                   int, int, const TGPOSPair &) override
    {
        fStored << QStringLiteral("%1-%2:%3").arg(aIndex).arg(aNextIndex).arg(aValue1.XAdvance())
                       + (aSecondConsumed ? QStringLiteral(" second moved") : QString());
    }
    // Trace messages go into the same list as the pairs, which lets a test tell a stop without a
    // value from an applied pair.
    void StoreTraceInfo(const QString &aInfo) override { fStored << aInfo; }
    QStringList fStored;
};

} // namespace

TEST(GPOSPairTest, IsBasicWantsOnlyTheFirstAdvance)
{
    Pairs p;
    TGPOSPair *pair = p.Add(A, V, -60);
    pair->LayersFirst().ForceMaster(p.font.fBold, false)->Value().SetXAdvance(-60);
    EXPECT_TRUE(pair->IsBasic(false));
    // One layer out of two with another field set is enough to make the whole pair not basic.
    pair->LayersFirst().First()->Value().SetXPlacement(5);
    EXPECT_FALSE(pair->IsBasic(false));
    pair->LayersFirst().ClearValues();
    // A placement equal to the advance, here -60 and -60 in both layers, is accepted with true and
    // refused with false.
    for (const auto &layer : pair->LayersFirst()) {
        layer->Value().SetXPlacement(-60);
        layer->Value().SetXAdvance(-60);
    }
    EXPECT_TRUE(pair->IsBasic(true));
    EXPECT_FALSE(pair->IsBasic(false));
    // A value on the second side defeats even the more lenient form.
    pair->LayersSecond().First()->Value().SetYPlacement(1);
    EXPECT_FALSE(pair->IsBasic(true));
}

TEST(GPOSPairTest, SortingKeepsTheFirstPairOfAGlyphPair)
{
    struct Case {
        const char *name;
        QList<int> firsts;
        QList<int> values;
        QStringList expected;
    };
    // In the last case T comes twice, with -1 and -3, around A. Sorting by glyph must keep the
    // order of equals, so that -1, the earlier one, survives as the first of T's duplicates.
    const Case cases[] = {
        {"A-V -80 before -60 keeps -80", {A, A}, {-80, -60}, {"[36]x[57]:-80"}},
        {"-60 before -80 keeps -60", {A, A}, {-60, -80}, {"[36]x[57]:-60"}},
        {"other glyphs sort by first glyph", {T, A, T}, {-1, -2, -3}, {"[36]x[57]:-2", "[55]x[57]:-1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        for (int i = 0; i < c.firsts.size(); ++i)
            p.Add(c.firsts[i], V, c.values[i]);
        p.sub->RemoveDuplicatePairs();
        EXPECT_EQ(Describe(*p.sub), c.expected);
    }
    // Class pairs whose classes start with the same glyphs are duplicates.
    Pairs p;
    // Both pairs start with 36 and 57, so the second goes with its -20, although its glyphs 137
    // and 82 occur in neither class of the first.
    p.Add(p.Class({A, Agrave}), p.Class({V, W}), -10);
    p.Add(p.Class({A, Aacute}), p.Class({V, o}), -20);
    p.sub->RemoveDuplicatePairs();
    EXPECT_EQ(Describe(*p.sub), QStringList{"[36 136]x[57 58]:-10"});
}

TEST(GPOSPairTest, BreakingAClassBreaksBothClassesOfItsPairs)
{
    Pairs p;
    TGlyphClass *ab = p.Class({A, T});
    p.Add(o, V, -5);
    p.Add(ab, p.Class({V, W}), -40);
    // Just the first class is named, yet {V, W} is broken too. The pair turns into 2 × 2 glyph
    // pairs of the same value in its own place, higher glyphs first; the pair of o does not use
    // the class and stays.
    p.sub->BreakClass(ab);
    EXPECT_EQ(Describe(*p.sub),
              (QStringList{"[82]x[57]:-5", "[55]x[58]:-40", "[55]x[57]:-40", "[36]x[58]:-40", "[36]x[57]:-40"}));
    EXPECT_TRUE(p.sub->Items().Items(1)->ClassFirst()->IsSingleClass());
}

TEST(GPOSPairTest, ApplyStopsAtAClassBasedSubtable)
{
    struct Case {
        const char *name;
        bool format1;
        QList<int> text;
        quint16 flags;
        // The result of ApplyAt: true also where no value applies, because a class-based subtable
        // ends the lookup at a first glyph it covers.
        bool taken;
        QStringList stored;
    };
    // A with X has no pair, so the classes stop there with a trace message, while the same pairs
    // meant for format 1 let later subtables try. With the flag, glyph 1000 is skipped and A meets
    // W at index 2; without it 1000 is the next glyph, has no pair, and the lookup stops at A.
    const Case cases[] = {
        {"class pair AV", false, {A, V}, 0, true, {"0-1:-30"}},
        {"glyph pair TO", false, {T, o}, 0, true, {"0-1:-15"}},
        {"AX in a class-based subtable", false, {A, X}, 0, true,
         {"Class based match for first KernClass_g36 - Index 0 : g36"}},
        {"AX when written as glyph pairs", true, {A, X}, 0, false, {}},
        {"TX: T holds only glyph pairs, but the subtable is class based", false, {T, X}, 0, true,
         {"Class based match for first _g55 - Index 0 : g55"}},
        {"last glyph", false, {A}, 0, false, {}},
        {"a mark between, skipped", false, {A, 1000, W}, kLookupFlagIgnoreMarks, true, {"0-2:-30"}},
        {"a mark between, seen", false, {A, 1000, W}, 0, true,
         {"Class based match for first KernClass_g36 - Index 0 : g36"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        TGlyphClass *first = p.Class({A});
        // Fixes the class name, since the trace messages compared below quote it.
        p.set.GlyphClasses().CreateUniqueAutoClassName(*first, QStringLiteral("KernClass"));
        // A glyph pair and a class pair share the subtable. One real class is enough to make all
        // of it class based, which is why T with X stops too.
        p.Add(T, o, -15);
        p.Add(first, p.Class({V, W}), -30);
        p.sub->SetPairPosFormat1(c.format1);
        p.lookup->SetFlags(c.flags);
        TPairSegment segment(c.text);
        EXPECT_EQ(p.sub->ApplyAt(segment, 0, 0), c.taken);
        EXPECT_EQ(segment.fStored, c.stored);
    }
}

TEST(GPOSPairTest, ClassZeroPlaceholderTakesTheOtherSecondGlyphs)
{
    Pairs p;
    TGlyphClass *first = p.Class({A, Agrave});
    p.Add(first, p.Class({V, W}), -30);
    // Class0 stands for the second glyphs that no other class of this first class holds: V belongs
    // to {V, W} and takes -30, X does not and takes -7.
    p.Add(first, p.set.GlyphClasses().Class0(), -7);
    for (const auto &[text, stored] : {std::pair{QList<int>{A, V}, QStringLiteral("0-1:-30")},
                                       std::pair{QList<int>{Agrave, X}, QStringLiteral("0-1:-7")}}) {
        TPairSegment segment(text);
        EXPECT_TRUE(p.sub->ApplyAt(segment, 0, 0));
        EXPECT_EQ(segment.fStored, QStringList{stored});
    }
}

// Walks whose segment keeps a run memo, as the shaping engine's does: the
// subtable keeps what it learned from one walk to the next, and an edit
// between two walks must still reach the second.
TEST(GPOSPairTest, EditsBetweenWalksReachTheKeptGlyphIndex)
{
    class TWalkSegment : public TPairSegment {
    public:
        using TPairSegment::TPairSegment;
        // Each segment hands out its own memo. It lives as long as the segment, so a test has to
        // clear it to begin a new walk.
        TLookupRunMemo *RunMemo() override { return &fMemo; }
        TLookupRunMemo fMemo;
    };
    using TEdit = std::function<void(Pairs &, TGlyphClass *aFirst, TGPOSPair *aPair)>;
    struct Case {
        const char *name;
        TEdit edit;
        // What the second walk must store for T V and for glyph 339 with W. An empty list also
        // means that ApplyAt must return false, since no case here ends in a stop without a value.
        QStringList storedTV;
        QStringList storedLarge;
    };
    const QStringList kLargeTaken{"0-1:-30"};
    TOTGPOSValue moved;
    moved.SetXPlacement(7);
    const Case cases[] = {
        {"a glyph added to the first class", [](Pairs &, TGlyphClass *aFirst, TGPOSPair *) { aFirst->AddGlyphByID(T); },
         {"0-1:-30"}, kLargeTaken},
        {"the first class given another glyph list",
         [](Pairs &p, TGlyphClass *aFirst, TGPOSPair *) {
             // The new list replaces the old one under the same name, so glyph 339 drops out and T
             // does not come in: neither text is kerned afterwards.
             TGlyphClass other(&p.set, gcsUser);
             other.SetName(aFirst->Name());
             other.AddGlyphByIDs({A, Agrave});
             aFirst->AssignByValue(other);
         },
         {}, {}},
        {"the pair given another first class",
         [](Pairs &p, TGlyphClass *, TGPOSPair *aPair) { aPair->SetClassFirst(p.Glyph(T)); }, {"0-1:-30"}, {}},
        {"a pair inserted before",
         [](Pairs &p, TGlyphClass *, TGPOSPair *) {
             // The new pair goes in front of the old one, so indexes kept from the first walk
             // would now point at the wrong pair. T V gets -5, and 339 with W must still find its
             // -30.
             auto pair = std::make_unique<TGPOSPair>(&p.set, p.Glyph(T), p.Glyph(V));
             pair->LayersFirst().ForceMaster(p.font.fRegular, false)->Value().SetXAdvance(-5);
             pair->LayersSecond().ForceMaster(p.font.fRegular, false);
             p.sub->Items().Insert(0, std::move(pair));
         },
         {"0-1:-5"}, kLargeTaken},
        {"the pair deleted", [](Pairs &p, TGlyphClass *, TGPOSPair *) { p.sub->Items().Delete(0); }, {}, {}},
        // A value alone changes no list or class: the next walk must still
        // see that the pair now moves its second glyph.
        {"the pair's second glyph given a value",
         [](Pairs &, TGlyphClass *, TGPOSPair *aPair) { aPair->LayersSecond().First()->Value().SetXPlacement(7); },
         {}, {"0-1:-30 second moved"}},
        // Made before the walks: the assignment is the only edit.
        {"the pair's second value assigned",
         [&moved](Pairs &, TGlyphClass *, TGPOSPair *aPair) {
             TOTGPOSValue &second = aPair->LayersSecond().First()->Value();
             second = moved;
         },
         {}, {"0-1:-30 second moved"}},
        // A pair without layers on one side is passed by.
        {"the pair's first layers cleared",
         [](Pairs &, TGlyphClass *, TGPOSPair *aPair) { aPair->LayersFirst().Clear(); }, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        // A first class above the size where membership is a plain scan.
        TGlyphClass *first = p.Class({A, Agrave});
        for (int g = 300; g < 340; ++g)
            first->AddGlyphByID(g);
        TGPOSPair *pair = p.Add(first, p.Class({V, W}), -30);
        TWalkSegment segment({T, V});
        // Glyph 339 is the last one the loop added to the first class, W the second glyph of the
        // second class.
        TWalkSegment large({339, W});
        // The first walks let the subtable build what it keeps from one walk to the next. Without
        // them the edit would come before anything was kept and the case would prove nothing.
        EXPECT_FALSE(p.sub->ApplyAt(segment, 0, 0));
        EXPECT_TRUE(p.sub->ApplyAt(large, 0, 0));
        c.edit(p, first, pair);
        // The next walk.
        segment.fMemo.Clear();
        large.fMemo.Clear();
        // The first walk stored a pair in this segment. The other one stored nothing, because T
        // was not yet a first glyph, and needs no clearing.
        large.fStored.clear();
        EXPECT_EQ(p.sub->ApplyAt(segment, 0, 0), !c.storedTV.isEmpty());
        EXPECT_EQ(segment.fStored, c.storedTV);
        EXPECT_EQ(p.sub->ApplyAt(large, 0, 0), !c.storedLarge.isEmpty());
        EXPECT_EQ(large.fStored, c.storedLarge);
    }
}

TEST(GPOSPairTest, ReadsFormat1)
{
    Pairs p;
    // Coverage {A, T}; A: V -80 and W 0 (kept), T: o -50 with XAdvance on
    // both sides.
    const QByteArray bytes = QByteArray::fromHex("0001" "0024" "0004" "0004" "0002" "000e" "001c"
                                                 "0002" "0039" "ffb0" "0000" "003a" "0000" "0000"
                                                 "0001" "0052" "ffce" "0005"
                                                 "0001" "0002" "0024" "0037");
    const auto read = p.Read(bytes);
    // Each record is 6 bytes, the second glyph and two advances, so the first pair set runs from
    // 14 to 28 and the second from 28 to 36, where the coverage begins. The zero record of W is
    // kept in format 1.
    EXPECT_EQ(Describe(*read), (QStringList{"[36]x[57]:-80", "[36]x[58]:0", "[55]x[82]:-50"}));
    EXPECT_EQ(XAdvance(read->Items().Items(2)->LayersSecond()), 5);
    EXPECT_TRUE(read->Items().First()->ClassFirst()->IsSingleClass());

    QByteArray wrongCount = bytes;
    wrongCount[9] = 1; // PairSetCount 1 against a coverage of 2
    try {
        p.Read(wrongCount);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Expecting coverage table to be the same size as number of kerning pairs");
    }
}

TEST(GPOSPairTest, ReadsFormat1OfManyPairsInOrder)
{
    // Three pair sets of 300 pairs each, more than one thread reads at a
    // time: the pairs keep their order and values, and the glyphs' classes
    // are made in the order the records name them.
    constexpr int kSets = 3, kPairsPerSet = 300;
    TByteWriter w;
    w.WriteUInt16(1);          // format
    w.WriteUInt16(0);          // coverage, patched below
    w.WriteUInt16(0x0004);     // XAdvance of the first glyph
    w.WriteUInt16(0x0000);     // nothing for the second
    w.WriteUInt16(kSets);
    const qsizetype offsets = w.Position();
    for (int i = 0; i < kSets; ++i)
        w.WriteUInt16(0);
    for (int i = 0; i < kSets; ++i) {
        w.PatchUInt16(offsets + 2 * i, quint16(w.Position()));
        w.WriteUInt16(kPairsPerSet);
        for (int k = 0; k < kPairsPerSet; ++k) {
            // Set 1 starts at glyph 1007, runs to 1299 and ends with 1000 to 1006, so reading in
            // glyph order would show up in the result.
            w.WriteUInt16(quint16(1000 + (i * 7 + k) % kPairsPerSet)); // seconds out of glyph order
            // The values are distinct over all 900 pairs, from 0 to -2299, so a record read into
            // the wrong place cannot go unnoticed.
            w.WriteInt16(qint16(-i * 1000 - k));
        }
    }
    w.PatchUInt16(2, quint16(w.Position()));
    w.WriteUInt16(1);
    w.WriteUInt16(kSets);
    for (int i = 0; i < kSets; ++i)
        w.WriteUInt16(quint16(10 + i));
    const QByteArray bytes = w.Data();

    Pairs p;
    const auto read = p.Read(bytes);
    QStringList expected;
    // The first glyph of a set comes before its seconds, and a second is listed when first met.
    // Set 0 names all 300 seconds, so sets 1 and 2 add just glyphs 11 and 12.
    QList<int> classOrder;
    for (int i = 0; i < kSets; ++i) {
        classOrder << 10 + i;
        for (int k = 0; k < kPairsPerSet; ++k) {
            const int second = 1000 + (i * 7 + k) % kPairsPerSet;
            expected << QStringLiteral("[%1]x[%2]:%3").arg(10 + i).arg(second).arg(-i * 1000 - k);
            if (!classOrder.contains(second))
                classOrder << second;
        }
    }
    EXPECT_EQ(Describe(*read), expected);
    QList<int> made;
    for (int i = 0; i < p.set.GlyphClasses().Count(); ++i)
        made << p.set.GlyphClasses().Items(i)->Glyphs().first();
    EXPECT_EQ(made, classOrder);
}

TEST(GPOSPairTest, ReadsFormat2KeepingClassZeroValues)
{
    Pairs p;
    // Coverage {A, Agrave, T}; ClassDef1: T = 1 (A, Agrave are class 0);
    // ClassDef2: V W = 1. Records: class 0 row: (-7 for other glyphs, -30
    // for V W); T row: (0, 0), kept as one zero pair so that T still stops
    // the lookup here.
    const QByteArray bytes = QByteArray::fromHex("0002" "0018" "0004" "0000" "0022" "002a" "0002" "0002"
                                                 "fff9" "ffe2" "0000" "0000"
                                                 "0001" "0003" "0024" "0037" "0088"
                                                 "0001" "0037" "0001" "0001"
                                                 "0001" "0039" "0002" "0001" "0001");
    const auto read = p.Read(bytes);
    EXPECT_EQ(Describe(*read), (QStringList{"[36 136]x[class0]:-7", "[36 136]x[57 58]:-30", "[55]x[57 58]:0"}));
    EXPECT_TRUE(read->Items().First()->ClassFirst()->Name().startsWith(QStringLiteral("KernClass")));
    TPairSegment segment({Agrave, X});
    // X lies outside {V, W}, so it takes the -7 of second class 0.
    EXPECT_TRUE(read->ApplyAt(segment, 0, 0));
    EXPECT_EQ(segment.fStored, QStringList{"0-1:-7"});

    // Without ClassDef1, class 0 stays without glyphs: no pairs at all.
    QByteArray noClassDef1 = bytes;
    // Bytes 8 and 9 hold the offset of ClassDef1, and 0 means there is none. Byte 13 is the low
    // byte of Class1Count, lowered to 1 because class 0 is then the sole first class.
    noClassDef1[8] = 0;
    noClassDef1[9] = 0;
    noClassDef1[13] = 1; // Class1Count 1
    EXPECT_TRUE(p.Read(noClassDef1)->Empty());

    // Written again as format 2, the class-0 values stay at class 0.
    read->PrepareSaveFormat();
    ASSERT_EQ(read->SaveFormat(), plsfClasses);
    EXPECT_EQ(Describe(*p.Read(p.Write(*read))), Describe(*read));
}

namespace {

// A PairPos format 2 subtable of XAdvance records: first class c (from 1)
// holds aFirsts[c - 1] and covers them, second class c holds aSeconds[c - 1];
// aValues[c1][c2] from class 0 on, whose first class 0 is empty.
QByteArray Format2(const QList<QList<int>> &aFirsts, const QList<QList<int>> &aSeconds,
                   const QList<QList<int>> &aValues)
{
    // Writes ClassDef format 2 with one range per glyph. The ranges are sorted, since the format
    // wants them in order of their start glyph, and class numbers start at 1 because class 0 is
    // implied for glyphs not listed.
    const auto classDef = [](TByteWriter &aOut, const QList<QList<int>> &aClasses) {
        QList<QPair<int, int>> ranges;
        for (int c = 0; c < aClasses.size(); ++c)
            for (int glyph : aClasses[c])
                ranges << qMakePair(glyph, c + 1);
        std::sort(ranges.begin(), ranges.end());
        aOut.WriteUInt16(2);
        aOut.WriteUInt16(quint16(ranges.size()));
        for (const auto &[glyph, value] : ranges) {
            aOut.WriteUInt16(quint16(glyph));
            aOut.WriteUInt16(quint16(glyph));
            aOut.WriteUInt16(quint16(value));
        }
    };
    QList<int> covered;
    // Every covered glyph has a first class from 1 on, which is what leaves class 0 empty.
    for (const QList<int> &glyphs : aFirsts)
        covered << glyphs;
    std::sort(covered.begin(), covered.end());
    TByteWriter w;
    // Eight fields make a 16-byte header; the zeros at 2, 8 and 10 are the coverage and ClassDef
    // offsets, patched below. Both counts include class 0, hence the + 1.
    for (int field : {2, 0, 0x0004, 0, 0, 0, int(aFirsts.size()) + 1, int(aSeconds.size()) + 1})
        w.WriteUInt16(quint16(field));
    // The rows are written as given: aValues needs aFirsts.size() + 1 rows of aSeconds.size() + 1
    // values, or the offsets behind them no longer fit the counts in the header.
    for (const QList<int> &row : aValues)
        for (int value : row)
            w.WriteInt16(qint16(value));
    w.PatchUInt16(2, quint16(w.Position()));
    w.WriteUInt16(1);
    w.WriteUInt16(quint16(covered.size()));
    for (int glyph : covered)
        w.WriteUInt16(quint16(glyph));
    w.PatchUInt16(8, quint16(w.Position()));
    classDef(w, aFirsts);
    w.PatchUInt16(10, quint16(w.Position()));
    classDef(w, aSeconds);
    return w.Data();
}

} // namespace

// In a format 2 subtable every covered first glyph stops the lookup, even
// where its records are zero: a first class whose records are all zero keeps
// one zero pair, so that its glyphs stay covered when written again and no
// later subtable kerns them. Zero records beside others are dropped.
TEST(GPOSPairTest, AFirstClassOfZeroRecordsKeepsOneZeroPair)
{
    struct Case {
        const char *name;
        QList<QList<int>> firsts, seconds, values;
        QStringList expected;
    };
    // Row 0 belongs to the empty first class. In the first case row 1 gives A its -50 with V W and
    // loses its zeros, while row 2 is zero throughout, so T keeps one zero pair with V W and none
    // with o.
    const Case cases[] = {
        {"T's records all zero: one zero pair with the first second class",
         {{A}, {T}}, {{V, W}, {o}}, {{0, 0, 0}, {0, -50, 0}, {0, 0, 0}},
         {"[36]x[57 58]:-50", "[55]x[57 58]:0"}},
        {"zero records beside a kerned one are dropped",
         {{T}}, {{V, W}, {o}}, {{0, 0, 0}, {0, 0, -20}},
         {"[55]x[82]:-20"}},
        {"no second classes: the zero pair takes class 0",
         {{T}}, {}, {{0}, {0}},
         {"[55]x[class0]:0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        const auto read = p.Read(Format2(c.firsts, c.seconds, c.values));
        EXPECT_EQ(Describe(*read), c.expected);
    }
}

// Classes of one glyph each make the same pairs as glyphs, but a subtable
// of classes stops the lookup at all its first glyphs: where a later
// subtable kerns one of them, it stays classes when written.
TEST(GPOSPairTest, ClassesOfOneGlyphStayClassesWhereALaterSubtableKernsTheirGlyphs)
{
    struct Case {
        const char *name;
        bool classes;
        int laterFirst;
        TPairLookupSaveFormat format;
    };
    // The first subtable's own pair is zero, so its sole effect is to stop the lookup. As glyph
    // pairs it would let A W reach the later -30, so the classes must stay when the later subtable
    // kerns A; when that one kerns T, nothing is lost by writing glyph pairs.
    const Case cases[] = {
        {"classes, the later subtable kerns A", true, A, plsfClasses},
        {"classes, the later subtable kerns T", true, T, plsfSingle},
        {"glyph pairs, the later subtable kerns A", false, A, plsfSingle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        if (c.classes)
            p.Add(p.Class({A}), p.Class({V}), 0);
        else
            p.Add(A, V, 0);
        auto *later = static_cast<TGPOSPairLookupSub *>(p.lookup->AddSubTable());
        p.Add(*later, p.Glyph(c.laterFirst), p.Glyph(W), -30);
        // Prepared through the lookup and not the subtable, because the choice depends on the
        // subtables that come after this one.
        p.lookup->PrepareForFontSave();
        EXPECT_EQ(p.sub->SaveFormat(), c.format);
        EXPECT_EQ(p.Write(*p.sub).left(2).toHex(), c.format == plsfClasses ? "0002" : "0001");
    }
}

TEST(GPOSPairTest, TruncatedSubtablesAreRefusedWithoutReadingOutside)
{
    Pairs p;
    p.Add(A, V, -80);
    p.Add(T, o, -50);
    p.lookup->PrepareForFontSave();
    const QByteArray format1 = p.Write(*p.sub);
    p.sub->Clear();
    p.Add(p.Class({A, Agrave}), p.Class({V, W}), -30);
    p.Add(p.Class({T}), p.Class({o}), -10);
    p.lookup->PrepareForFontSave();
    const QByteArray format2 = p.Write(*p.sub);
    for (const QByteArray &whole : {format1, format2}) {
        // Starts at 2 because Read skips the format word. A part may be read or refused with an
        // Exception; both are accepted, and the test is about no access going past the end.
        for (int size = 2; size < whole.size(); ++size) {
            SCOPED_TRACE(size);
            const QByteArray part = whole.left(size);
            try {
                p.Read(part);
            } catch (const Exception &) {
            }
        }
        // The untouched bytes must still give both pairs, so refusing everything would not pass.
        EXPECT_EQ(p.Read(whole)->GetItemCount(), 2);
    }
}

TEST(GPOSPairTest, Format1SharesEqualPairSets)
{
    struct Case {
        const char *name;
        QList<std::array<int, 3>> pairs;
        // The expected PairSet offsets as hex text, four digits for each first glyph.
        QByteArray offsets;
    };
    // The header and the offsets take 10 + 2 bytes per first glyph: 14 for two, 16 for three. A
    // set is 2 bytes plus 4 per record, so in the first case A's two records end at 14 + 10 = 24,
    // or 0x18. Sets are shared when seconds and values agree, also when another set lies between
    // them.
    const Case cases[] = {
        {"A-V, A-W, T-o: two different tables", {{A, V, -50}, {A, W, -20}, {T, o, -50}}, "000e" "0018"},
        {"A-V, T-V equal: the second reuses the first", {{A, V, -50}, {T, V, -50}}, "000e" "000e"},
        {"same seconds, other value between: the third reuses the first",
         {{A, V, -50}, {T, V, -30}, {o, V, -50}},
         "0010" "0016" "0010"},
        {"T-W and Agrave-W equal, A-V the same value but another glyph: only Agrave reuses",
         {{A, V, -50}, {T, W, -50}, {o, V, -40}, {Agrave, W, -50}},
         "0012" "0018" "001e" "0018"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        for (const auto &pair : c.pairs)
            p.Add(pair[0], pair[1], pair[2]);
        p.lookup->PrepareForFontSave();
        ASSERT_EQ(p.sub->SaveFormat(), plsfSingle);
        const QByteArray bytes = p.Write(*p.sub);
        // The coverage, a glyph array, comes last.
        const int firsts = int(c.offsets.size() / 4);
        // The coverage takes 4 bytes and 2 for each glyph, so its offset is counted back from the
        // end of the bytes.
        EXPECT_EQ(bytes.mid(0, 10).toHex(),
                  QByteArray("0001") + QByteArray::number(bytes.size() - 4 - 2 * firsts, 16).rightJustified(4, '0')
                      + "0004" "0000" + QByteArray::number(firsts, 16).rightJustified(4, '0'));
        EXPECT_EQ(bytes.mid(10, c.offsets.size() / 2).toHex(), c.offsets);
        EXPECT_EQ(Describe(*p.Read(bytes)), Describe(*p.sub));
    }
}

TEST(GPOSPairTest, Format2PutsTheLargestFirstClassAtClassZero)
{
    Pairs p;
    // Four glyphs against one: giving this class number 0 saves the most entries, because
    // ClassDef1 does not list the glyphs of class 0.
    p.Add(p.Class({A, Agrave, Aacute, Acirc}), p.Class({V, W}), -80);
    p.Add(p.Class({T}), p.Class({o}), -50);
    p.lookup->PrepareForFontSave();
    ASSERT_EQ(p.sub->SaveFormat(), plsfClasses);
    const QByteArray bytes = p.Write(*p.sub);
    TByteReader r(bytes);
    EXPECT_EQ(r.ReadUInt16(), 2);
    const quint16 coverageOffset = r.ReadUInt16();
    EXPECT_EQ(r.ReadUInt16(), 0x0004);
    EXPECT_EQ(r.ReadUInt16(), 0x0000);
    const quint16 classDef1Offset = r.ReadUInt16();
    const quint16 classDef2Offset = r.ReadUInt16();
    EXPECT_EQ(r.ReadUInt16(), 2); // Class1Count
    // The second side has two real classes beside an empty class 0, while on the first side class
    // 0 is itself in use.
    EXPECT_EQ(r.ReadUInt16(), 3); // Class2Count
    // Class 0 (the A row), then T; each row starts with the empty class 0.
    EXPECT_EQ(bytes.mid(16, 12).toHex(), "0000" "ffb0" "0000" "0000" "0000" "ffce");

    r.Seek(coverageOffset);
    TOpenTypeCoverageTable coverage;
    coverage.LoadFromStream(r);
    // Glyphs of first class 0 can be told from uncovered ones by the coverage alone, so all four
    // must be listed there, in glyph order with T.
    EXPECT_EQ(coverage.Ids(), (QList<GlyphID>{A, T, Agrave, Aacute, Acirc}));
    r.Seek(classDef1Offset);
    TOTClassDef classDef1;
    classDef1.LoadFromStream(r);
    ASSERT_EQ(classDef1.ClassCount(), 2);
    EXPECT_EQ(classDef1.GetClass(1).Ids(), QList<GlyphID>{T});
    r.Seek(classDef2Offset);
    TOTClassDef classDef2;
    classDef2.LoadFromStream(r);
    ASSERT_EQ(classDef2.ClassCount(), 3);
    EXPECT_EQ(classDef2.GetClass(1).Ids(), (QList<GlyphID>{V, W}));
    EXPECT_EQ(classDef2.GetClass(2).Ids(), QList<GlyphID>{o});
}

TEST(GPOSPairTest, OverlappingClassesAreWrittenAsGlyphPairs)
{
    Pairs p;
    // Agrave is in both first classes. A ClassDef gives a glyph one class, so format 2 cannot hold
    // these pairs and preparing breaks the classes into glyphs.
    p.Add(p.Class({A, Agrave, Aacute}), p.Class({V}), -10);
    p.Add(p.Class({Agrave, Adier}), p.Class({W}), -20);
    p.lookup->PrepareForFontSave();
    EXPECT_EQ(p.sub->SaveFormat(), plsfSingle);
    for (const auto &pair : p.sub->Items())
        EXPECT_TRUE(pair->ClassFirst()->IsSingleClass());
    EXPECT_EQ(p.Write(*p.sub).left(2).toHex(), "0001");

    // Without overlaps, single-glyph classes only, or forced: format 1 too.
    Pairs q;
    q.Add(A, V, -1);
    q.sub->PrepareSaveFormat();
    EXPECT_EQ(q.sub->SaveFormat(), plsfSingle);
    // One class of two glyphs without overlap tips the choice to classes, until the demand for
    // format 1 overrides it.
    q.Add(q.Class({T, o}), q.Class({V}), -1);
    q.sub->PrepareSaveFormat();
    EXPECT_EQ(q.sub->SaveFormat(), plsfClasses);
    q.sub->SetPairPosFormat1(true);
    q.sub->PrepareSaveFormat();
    EXPECT_EQ(q.sub->SaveFormat(), plsfSingle);

    // A shared glyph on either side, between any two of the classes, and a
    // class used by many pairs that overlaps nothing.
    struct Case {
        const char *label;
        std::vector<std::pair<std::vector<int>, std::vector<int>>> pairs;
        TPairLookupSaveFormat format;
    };
    // Overlap means different classes that share a glyph. The same class used in two pairs is one
    // class of the ClassDef, so the last case stays with classes.
    const Case cases[] = {
        {"second classes share W", {{{A, Agrave}, {V}}, {{T}, {V, W}}}, plsfSingle},
        {"third and first share o", {{{T, o}, {V}}, {{A}, {W}}, {{Adier, o}, {V}}}, plsfSingle},
        {"one class in every pair", {{{A, Agrave}, {V}}, {{A, Agrave}, {W}}, {{T}, {V}}}, plsfClasses},
    };
    for (const Case &c : cases) {
        Pairs r;
        for (const auto &[first, second] : c.pairs)
            r.Add(r.set.GlyphClasses().ForceByGlyphIds(QList<int>(first.begin(), first.end())),
                  r.set.GlyphClasses().ForceByGlyphIds(QList<int>(second.begin(), second.end())), -5);
        r.sub->PrepareSaveFormat();
        EXPECT_EQ(r.sub->SaveFormat(), c.format) << c.label;
    }
}

TEST(GPOSPairTest, EmptyNonLastSubtableWritesXAdvance)
{
    Pairs p;
    auto *second = static_cast<TGPOSPairLookupSub *>(p.lookup->AddSubTable());
    p.Add(A, V, 0);
    p.Add(*second, p.Glyph(A), p.Glyph(W), 0);
    // Both subtables hold zeros alone, which would need no value fields. The last one gets 0, the
    // one before it keeps XAdvance.
    EXPECT_EQ(p.sub->GetValueFormatsLeft(), 0x0004);
    EXPECT_EQ(second->GetValueFormatsLeft(), 0x0000);
    EXPECT_EQ(p.Write(*p.sub).mid(4, 4).toHex(), "0004" "0000");
}

namespace {

// Records of 8 bytes on each side.
void SetAllFields(TGPOSPair &aPair, int aValue)
{
    // Sets all four fields on both sides, so a record is 2 + 8 + 8 = 18 bytes. The advances differ
    // from the placements by 1, and aValue makes the pairs differ.
    for (TGPOSValueLayers *side : {&aPair.LayersFirst(), &aPair.LayersSecond()}) {
        TOTGPOSValue &value = side->First()->Value();
        value.SetXPlacement(qint16(aValue));
        value.SetYPlacement(1);
        value.SetXAdvance(qint16(aValue + 1));
        value.SetYAdvance(1);
    }
}

// Every pair of the glyphs aFirstGlyph .. aFirstGlyph + aCount - 1.
void AddSquare(Pairs &aPairs, TGPOSPairLookupSub &aSub, int aFirstGlyph, int aCount)
{
    // The value g * 100 + h depends on the first glyph, so no two pair sets are equal and sharing
    // cannot shrink the subtable. The largest, 160 * 100 + 160 = 16160, still fits 16 bits.
    for (int g = aFirstGlyph; g < aFirstGlyph + aCount; ++g)
        for (int h = aFirstGlyph; h < aFirstGlyph + aCount; ++h)
            SetAllFields(*aPairs.Add(aSub, aPairs.Glyph(g), aPairs.Glyph(h), 0), g * 100 + h);
}

QStringList SubtableNames(const TGPOSPairLookup &aLookup)
{
    QStringList result;
    for (const auto &s : aLookup.SubTables())
        result << s->Name();
    return result;
}

} // namespace

// Two subtables split one after the other; the names of the lookup's
// subtables go to the error output.
static void SplitTwoSubtables()
{
    // 3721 pairs of 18 bytes are 66978 bytes, more than a 16-bit offset can reach, so the subtable
    // has to be split.
    Pairs p;
    p.sub->SetName(QStringLiteral("kern"));
    // 61 x 61 pairs of 18 bytes: too large; the classes split it in four.
    AddSquare(p, *p.sub, 1, 61);
    // The format is chosen first, then the subtable is split, since the split depends on how the
    // pairs are to be written.
    p.lookup->PrepareForFontSave();
    p.sub->PrepareForSave();
    // Added after the first split, so that its own parts take the numbers that follow.
    auto *later = static_cast<TGPOSPairLookupSub *>(p.lookup->AddSubTable());
    AddSquare(p, *later, 100, 61);
    p.lookup->PrepareForFontSave();
    later->PrepareForSave();
    // A death test matches its pattern against the error output of the child process, so the names
    // are printed there.
    std::fprintf(stderr, "%s\n", qPrintable(SubtableNames(*p.lookup).join(QLatin1Char(' '))));
    std::exit(0);
}

TEST(GPOSPairTest, SplitSubtablesAreNumberedOncePerProcess)
{
    // In a process of its own, so that no earlier split has counted.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first subtable keeps its name and adds parts 0 to 2. The second split goes on with 3
    // instead of starting again, and the .* stands for the name of the second subtable.
    EXPECT_EXIT(SplitTwoSubtables(), ::testing::ExitedWithCode(0),
                "kern AutoSplit_0 AutoSplit_1 AutoSplit_2 .*AutoSplit_3 AutoSplit_4");
}

TEST(GPOSPairTest, SplitDividesPairsWhenClassesMoveNone)
{
    // One first glyph with 4000 second glyphs: every pair falls into one
    // half of the classes, so the pairs themselves are divided.
    Pairs p;
    for (int h = 1; h <= 4000; ++h)
        SetAllFields(*p.Add(A, 1000 + h, h), h);
    p.lookup->PrepareForFontSave();
    // Count is asked again in each round, because PrepareForSave may add subtables; the added
    // parts are then prepared as well.
    for (int k = 0; k < p.lookup->SubTables().Count(); ++k)
        p.lookup->SubTables().Items(k)->PrepareForSave();
    ASSERT_EQ(p.lookup->SubTables().Count(), 2);
    int total = 0;
    for (const auto &s : p.lookup->SubTables()) {
        const QByteArray bytes = p.Write(*static_cast<TGPOSPairLookupSub *>(s.get()));
        EXPECT_LE(bytes.size(), 0xFFFF);
        total += s->GetItemCount();
    }
    // 4000 records of 18 bytes are 72000 bytes, so two parts are enough, and none of the pairs may
    // be lost or doubled between them.
    EXPECT_EQ(total, 4000);

    // Class kerning of one first class that is still too large cannot be
    // divided without changing which subtable takes a pair.
    Pairs q;
    q.sub->SetName(QStringLiteral("kern classes"));
    q.lookup->SetName(QStringLiteral("kern lookup"));
    TGlyphClass *first = q.Class({A, T});
    // One row of 4200 records of 16 bytes is 67200 bytes. The second classes are disjoint pairs of
    // glyphs, so no overlap turns the subtable into glyph pairs.
    for (int h = 0; h < 4200; ++h) {
        auto second = std::make_unique<TGlyphClass>(&q.set, gcsFont);
        second->AddGlyphByID(1000 + 2 * h);
        second->AddGlyphByID(1001 + 2 * h);
        SetAllFields(*q.Add(first, q.set.GlyphClasses().Add(std::move(second)), h + 1), h + 1);
    }
    q.lookup->PrepareForFontSave();
    ASSERT_EQ(q.sub->SaveFormat(), plsfClasses);
    // Dividing the second classes would put A and T into both parts, and the first part would stop
    // the lookup at them before the second was reached.
    try {
        q.sub->PrepareForSave();
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Pair subtable \"kern classes\" of lookup \"kern lookup\" is too large to be written and cannot "
                  "be split");
    }
}

// Classes kerned on both sides: a class-based subtable takes every glyph of
// its first classes, so each first class keeps all its pairs in one of the
// parts the set's save pass splits the subtable into.
TEST(GPOSPairTest, SplitKeepsEachFirstClassOfAClassSubtableTogether)
{
    Pairs p;
    QList<TGlyphClass *> classes;
    for (int c = 0; c < 120; ++c)
        classes << p.Class({1000 + 2 * c, 1001 + 2 * c});
    // 120 × 120 records of 16 bytes come to 230400 bytes before class 0 is counted, so several
    // parts are needed.
    for (TGlyphClass *first : classes)
        for (TGlyphClass *second : classes)
            SetAllFields(*p.Add(first, second, 0), int(first->Glyphs()[0] + second->Glyphs()[0]));
    p.lookup->PrepareForFontSave();
    ASSERT_EQ(p.sub->SaveFormat(), plsfClasses);
    p.lookup->SplitForSave();
    ASSERT_GT(p.lookup->SubTables().Count(), 1);
    QHash<const TGlyphClass *, int> subtableOf;
    int total = 0;
    for (int k = 0; k < p.lookup->SubTables().Count(); ++k) {
        auto *sub = static_cast<TGPOSPairLookupSub *>(p.lookup->SubTables().Items(k));
        EXPECT_EQ(sub->SaveFormat(), plsfClasses);
        EXPECT_LE(p.Write(*sub).size(), 0xFFFF);
        for (const auto &pair : sub->Items()) {
            // The lookup falls back to k for a class not met before, so the first sight passes; a
            // class seen again in another part gives the earlier index and fails.
            EXPECT_EQ(subtableOf.value(pair->ClassFirst(), k), k) << pair->ClassFirst()->Glyphs()[0];
            subtableOf.insert(pair->ClassFirst(), k);
        }
        total += sub->Items().Count();
    }
    EXPECT_EQ(total, 120 * 120);
}

TEST(GPOSPairTest, StreamsKeepPairsAndTheFormat1Demand)
{
    Pairs p;
    // The first class overlaps the glyph pair of A, and the order of the two pairs is part of what
    // the stream must keep.
    p.Add(p.Class({A, T}), p.Class({V, W}), -40);
    p.Add(A, o, -3);
    p.sub->SetPairPosFormat1(true);
    p.set.GlyphClasses().RebuildIds();
    const QByteArray bytes = Written([&](QIODevice &d) { p.sub->SaveToProjectStreamVX14(d); });
    EXPECT_TRUE(p.sub->InternalFlags() & TGPOSPairLookupSub::kPairPosFormat1Flag);
    TGPOSPairLookupSub back(&p.set, p.lookup);
    // The loader is called with 14, the version the stream was saved in. The result is a subtable
    // outside the lookup's list, on the same set and so on the same classes.
    ReadFrom(bytes, [&](QIODevice &d) { back.LoadFromProjectStreamVX13(d, 14); });
    EXPECT_TRUE(back.PairPosFormat1());
    EXPECT_EQ(Describe(back), Describe(*p.sub));
    EXPECT_TRUE(back.Matches(p.sub));

    // Two little-endian 32-bit numbers, 1 and 9. The subtable read above holds two pairs, so there
    // is no pair at index 9.
    const QByteArray outOfRange = QByteArray::fromHex("01000000" "09000000");
    try {
        ReadFrom(outOfRange, [&](QIODevice &d) { back.LoadFromUndoStream(d); });
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Undo/Redo stream error: Pair index out of bounds (9)");
    }
}

TEST(GPOSPairTest, DeleteMasterDropsPairsLeftWithoutLayers)
{
    Pairs p;
    TGPOSPair *kept = p.Add(A, V, -1);
    kept->LayersSecond().ForceMaster(p.font.fBold, false);
    kept->LayersFirst().ForceMaster(p.font.fBold, false);
    // This pair's second side is left with the bold layer alone. Deleting that master empties the
    // side, and the pair goes although its first side still has the regular layer; the other pair
    // keeps regular on both sides.
    TGPOSPair *dropped = p.Add(T, V, -2);
    dropped->LayersSecond().Clear();
    dropped->LayersSecond().ForceMaster(p.font.fBold, false);
    p.sub->DeleteMaster(p.font.fBold);
    EXPECT_EQ(Describe(*p.sub), QStringList{"[36]x[57]:-1"});
}

TEST(GPOSPairTest, ImportMasterResolvesBothGlyphsByName)
{
    Pairs source;
    // The source has -30 in the regular master and -60 in bold, so the checks can tell which of
    // them was imported.
    source.Add(5, V, -30)->LayersFirst().ForceMaster(source.font.fBold, false)->Value().SetXAdvance(-60);
    // This is glyph 19999, valid in the source font of 20000 glyphs but not in the target of
    // 10000, so its pair has to be left out.
    source.Add(5, 30000 - 10001, -9); // a second glyph this font lacks
    class TSmallFont : public TAnchorFont {
    public:
        int GlyphCount() const override { return 10000; }
    };
    TSmallFont font;
    TOpenTypeFeatureSet set(&font);
    auto *lookup = static_cast<TGPOSPairLookup *>(set.AddLookup(2));
    lookup->AddSubTable();
    lookup->ImportMaster(font.fBold, source.lookup, source.font.fBold);
    const auto &imported = static_cast<TGPOSPairLookupSub *>(lookup->SubTables().Items(0))->Items();
    ASSERT_EQ(imported.Count(), 1);
    EXPECT_EQ(imported.First()->LayersFirst().FindByLayer(font.fBold)->Value().XAdvance(), -60);
    // The imported pair also has a regular layer, but without the source's -30, since one master
    // was asked for.
    EXPECT_EQ(imported.First()->LayersFirst().FindByLayer(font.fRegular)->Value().XAdvance(), 0);
}
