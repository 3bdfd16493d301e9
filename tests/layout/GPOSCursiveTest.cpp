// Cursive attachment: reading CursivePosFormat1 into the entry and exit
// anchors of the set's entry/exit class, or of a further cursive class where
// lookups disagree (reporting glyph ids the font lacks), writing it back
// through the table optimizer, the class upkeep, attaching on a stand-in of
// the shaping segment, and the further classes in the project stream, the
// glyph clipboard, copies and the clean-up.
#include "AnchorFakes.h"
#include "FakeSegment.h"
#include "WriterFixtures.h"

#include "framework/UnitWarningCollector.h"
#include "layout/GPOSCursive.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeCoverageTable.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vt;
using namespace vt::test;

namespace {

using TAnchorPoint = std::optional<std::pair<int, int>>;

struct CursiveRecord {
    int glyph;
    TAnchorPoint entry;
    TAnchorPoint exit;
};

// A CursivePosFormat1 subtable: header, records, a format 1 coverage, then
// the anchors (format 1).
QByteArray CursiveBytes(const QList<CursiveRecord> &aRecords, int aFormat = 1, int aCountExtra = 0)
{
    TByteWriter w;
    w.WriteUInt16(quint16(aFormat));
    w.WriteUInt16(0);
    w.WriteUInt16(quint16(aRecords.size() + aCountExtra));
    const qint64 records = w.Position();
    for (qsizetype i = 0; i < aRecords.size(); ++i)
        w.WriteUInt32(0);
    w.PatchUInt16(2, quint16(w.Position()));
    w.WriteUInt16(1);
    w.WriteUInt16(quint16(aRecords.size()));
    for (const auto &r : aRecords)
        w.WriteUInt16(quint16(r.glyph));
    for (qsizetype i = 0; i < aRecords.size(); ++i) {
        int field = 0;
        for (const TAnchorPoint &point : {aRecords[i].entry, aRecords[i].exit}) {
            if (point) {
                w.PatchUInt16(records + 4 * i + field, quint16(w.Position()));
                w.WriteUInt16(1);
                w.WriteInt16(qint16(point->first));
                w.WriteInt16(qint16(point->second));
            }
            field += 2;
        }
    }
    return w.Data();
}

struct Warnings {
    Warnings()
    {
        TWarningCollector::SetListener([this](const QString &aText) { texts << aText; });
    }
    ~Warnings() { TWarningCollector::SetListener({}); }
    QStringList texts;
};

struct Cursive {
    TAnchorFont font;
    TOpenTypeFeatureSet set{&font};

    TAbstractFeatureSetLookup *Lookup(quint16 aFlags = 0)
    {
        TAbstractFeatureSetLookup *lookup = set.AddLookup(7);
        lookup->SetFlags(aFlags);
        return lookup;
    }
    TGPOSCursiveLookupSub *Sub(TAbstractFeatureSetLookup *aLookup)
    {
        return static_cast<TGPOSCursiveLookupSub *>(aLookup->AddSubTable());
    }
    TGPOSCursiveLookupSub *Read(const QByteArray &aBytes, TAbstractFeatureSetLookup *aLookup = nullptr)
    {
        TGPOSCursiveLookupSub *read = Sub(aLookup ? aLookup : Lookup());
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
    // "x,y" of the glyph's entry or exit anchor (of aClass, nil: the
    // entry/exit class) in aMaster (nil: the default), "-" for none.
    QString At(int aGlyph, bool aEntry, const TAnchorClass *aClass = nullptr, const TBaseLayer *aMaster = nullptr)
    {
        const TAnchorClass *anchorClass = aClass ? aClass : set.AnchorClasses().EntryExitClass();
        const TOTGPOSAnchor *a = set.Anchors().FindAnchor(aGlyph, anchorClass, aEntry, 0, aMaster);
        return IsValidAnchor(a) ? QStringLiteral("%1,%2").arg(a->XCoord()).arg(a->YCoord()) : QStringLiteral("-");
    }
    void Put(int aGlyph, bool aEntry, int aX, int aY)
    {
        TOTGPOSAnchor *a = aEntry ? set.Anchors().ForceEntry(aGlyph, nullptr) : set.Anchors().ForceExit(aGlyph, nullptr);
        a->SetXCoord(qint16(aX));
        a->SetYCoord(qint16(aY));
    }
    TGlyphClass *Single(int aGlyph) { return set.GlyphClasses().ForceByGlyphId(aGlyph); }
};

QString Glyphs(const TGlyphClassReferenceList &aList)
{
    QStringList glyphs;
    for (const auto &c : aList)
        for (int g : c->Glyphs())
            glyphs << QString::number(g);
    return glyphs.join(QLatin1Char(' '));
}

} // namespace

TEST(GPOSCursive, ReadingFillsTheEntryAndExitAnchors)
{
    Cursive s;
    Warnings warnings;
    TGPOSCursiveLookupSub *read = s.Read(CursiveBytes({{30, {{10, 20}}, {{500, 40}}},
                                                       {31, {{600, 0}}, std::nullopt},
                                                       {32, std::nullopt, {{0, -30}}},
                                                       {150, {{7, 8}}, std::nullopt}}));
    // Entry anchors make the mark list, exit anchors the base list; a glyph
    // with both is in both. The glyph the font lacks became glyph 0.
    EXPECT_EQ(Glyphs(read->Mark()), "30 31 0");
    EXPECT_EQ(Glyphs(read->Base()), "30 32");
    EXPECT_EQ(warnings.texts, (QStringList{QStringLiteral("[fixed] invalid glyph id 150 → 0")}));
    EXPECT_EQ(s.At(30, true), "10,20");
    EXPECT_EQ(s.At(30, false), "500,40");
    EXPECT_EQ(s.At(31, false), "-");
    EXPECT_EQ(s.At(32, false), "0,-30");
    EXPECT_EQ(s.At(0, true), "7,8");
    EXPECT_FALSE(read->Empty());
    EXPECT_EQ(read->GetItemCount(), 6);
    EXPECT_EQ(read->GetMaxContext(), 1);

    // Only exit anchors: the glyph still joins the next glyph's entry, so the
    // subtable is kept.
    Cursive exits;
    EXPECT_FALSE(exits.Read(CursiveBytes({{32, std::nullopt, {{0, -30}}}}))->Empty());
    // Another format is skipped without a message.
    Cursive other;
    Warnings none;
    EXPECT_TRUE(other.Read(CursiveBytes({{30, {{1, 1}}, {{2, 2}}}}, 2))->Empty());
    EXPECT_TRUE(none.texts.isEmpty());
}

TEST(GPOSCursive, ReadingErrors)
{
    Cursive s;
    try {
        s.Read(CursiveBytes({{30, {{1, 1}}, {{2, 2}}}}, 1, 1));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Expecting coverage table to be the same size as number of EntryExit records");
    }
    // Records, coverage and anchors beyond the bytes never read outside them.
    const QByteArray whole = CursiveBytes({{30, {{1, 1}}, {{2, 2}}}, {31, {{1, 1}}, {{2, 2}}}});
    for (const int size : {8, 16, int(whole.size()) - 4}) {
        SCOPED_TRACE(size);
        Cursive cut;
        EXPECT_ANY_THROW(cut.Read(whole.left(size)));
        EXPECT_EQ(cut.At(31, false), "-");
    }
}

TEST(GPOSCursive, WritingAndReadingBack)
{
    Cursive s;
    auto *lookup = s.Lookup();
    TGPOSCursiveLookupSub *sub = s.Sub(lookup);
    TGlyphClass *joining = s.set.GlyphClasses().ForceByName(QStringLiteral("joining"));
    joining->AddGlyphByIDs({42, 30});
    sub->Base().Add(joining);
    sub->Base().Add(s.Single(35));
    sub->Mark().Add(s.Single(30));
    sub->Mark().Add(s.Single(36));
    s.Put(30, true, 10, 20);
    s.Put(30, false, 500, 40);
    s.Put(42, false, 420, 0);
    s.Put(36, true, 36, 0);
    // Glyph 35 is listed but has no exit anchor: a NULL offset, no invented anchor.
    const QByteArray bytes = WriteSubtable(s.set, *sub);
    EXPECT_EQ(FieldAt(bytes, 0), 1);
    EXPECT_EQ(FieldAt(bytes, 4), 4); // 30, 35, 36, 42: glyph 30 once
    TByteReader coverageReader(bytes);
    coverageReader.Seek(FieldAt(bytes, 2));
    TOpenTypeCoverageTable coverage;
    coverage.LoadFromStream(coverageReader);
    EXPECT_EQ(QList<GlyphID>(coverage.begin(), coverage.end()), (QList<GlyphID>{30, 35, 36, 42}));
    const struct {
        int entry, exit;
    } present[] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FieldAt(bytes, 6 + 4 * i) != 0, present[i].entry != 0) << i;
        EXPECT_EQ(FieldAt(bytes, 8 + 4 * i) != 0, present[i].exit != 0) << i;
    }

    Cursive back;
    TGPOSCursiveLookupSub *read = back.Read(bytes);
    EXPECT_EQ(Glyphs(read->Mark()), "30 36");
    EXPECT_EQ(Glyphs(read->Base()), "30 42");
    for (int g : {30, 36, 42})
        for (bool entry : {true, false})
            EXPECT_EQ(back.At(g, entry), s.At(g, entry)) << g << entry;

    // A second lookup that lists the same glyph writes the same anchors.
    TGPOSCursiveLookupSub *second = s.Sub(s.Lookup());
    second->Base().Add(s.Single(30));
    second->Mark().Add(s.Single(30));
    const QByteArray again = WriteSubtable(s.set, *second);
    Cursive secondBack;
    secondBack.Read(again);
    EXPECT_EQ(secondBack.At(30, true), "10,20");
    EXPECT_EQ(secondBack.At(30, false), "500,40");
}

TEST(GPOSCursive, ClassUpkeep)
{
    Cursive s;
    TGPOSCursiveLookupSub *sub = s.Sub(s.Lookup());
    TGlyphClass *joining = s.set.GlyphClasses().ForceByName(QStringLiteral("joining"));
    joining->AddGlyphByIDs({42, 30});
    sub->Base().Add(s.Single(35));
    sub->Base().Add(joining);
    sub->Mark().Add(joining);
    TGPOSCursiveLookupSub *same = s.Sub(s.Lookup());
    same->Base().Add(s.Single(35));
    same->Base().Add(joining);
    same->Mark().Add(joining);
    EXPECT_TRUE(sub->Matches(same));
    EXPECT_FALSE(sub->Matches(sub));

    // A class breaks into its glyphs at its place, in the class's order.
    sub->BreakClass(joining);
    EXPECT_EQ(Glyphs(sub->Base()), "35 42 30");
    EXPECT_EQ(sub->Base().Count(), 3);
    EXPECT_EQ(sub->Mark().Count(), 2);
    EXPECT_FALSE(sub->Matches(same));
    same->RemoveClass(joining);
    EXPECT_EQ(Glyphs(same->Base()), "35");
    EXPECT_TRUE(same->Mark().IsEmpty());

    // The entry anchors of the marks, the exit anchors of the bases.
    s.Put(30, true, 1, 1);
    s.Put(30, false, 2, 2);
    s.Put(35, true, 3, 3);
    s.set.Anchors().ClearReferences();
    sub->ReferenceAnchors();
    const TAnchorClass *entryExit = s.set.AnchorClasses().EntryExitClass();
    EXPECT_EQ(s.set.Anchors().FindEntry(30, nullptr)->RefCount(), 1);
    EXPECT_EQ(s.set.Anchors().FindExit(30, nullptr)->RefCount(), 1);
    EXPECT_EQ(s.set.Anchors().FindAnchor(35, entryExit, true, 0, nullptr)->RefCount(), 0);
}

TEST(GPOSCursive, AnchorReferencesAreCountedAnewEachTime)
{
    Cursive s;
    TGPOSCursiveLookupSub *sub = s.Sub(s.Lookup());
    sub->Base().Add(s.Single(30));
    sub->Mark().Add(s.Single(30));
    s.Put(30, true, 1, 1);
    s.Put(30, false, 2, 2);
    s.set.CountAnchorReferences();
    s.set.CountAnchorReferences();
    EXPECT_EQ(s.set.Anchors().FindEntry(30, nullptr)->RefCount(), 1);
    EXPECT_EQ(s.set.Anchors().FindExit(30, nullptr)->RefCount(), 1);
}

namespace {

// Glyphs from TFakeSegment::kMark on are marks; the attachment target is the
// nearest earlier glyph the flags keep, and attachments are recorded.
class TCursiveSegment : public TFakeSegment {
public:
    using TFakeSegment::TFakeSegment;
    int GetPrecedingBaseGlyph(int aIndex, quint16 aFlags, int, const TGlyphClass *aFilter) const override
    {
        return GetPrevCompGlyph(aIndex, aFlags, aFilter);
    }
    void StoreMark(int aIndex, int aNextIndex, bool aCursiveAdjust, bool aCursive, const TOTGPOSAnchor *aAnchor,
                   const TOTGPOSAnchor *aTargetAnchor, int aComponent) override
    {
        const TPoint diff = aTargetAnchor->Diff(*aAnchor);
        fStored << QStringLiteral("%1<-%2 (%3, %4)%5%6%7")
                       .arg(aIndex)
                       .arg(aNextIndex)
                       .arg(diff.X)
                       .arg(diff.Y)
                       .arg(aCursive ? "" : " not cursive")
                       .arg(aCursiveAdjust ? " rtl" : "")
                       .arg(aComponent ? " component" : "");
    }
    QStringList fStored;
};

} // namespace

TEST(GPOSCursive, ApplyingJoinsExitToEntry)
{
    for (const quint16 flags : {quint16(0), quint16(kLookupFlagIgnoreMarks | kLookupFlagRightToLeft)}) {
        SCOPED_TRACE(flags);
        Cursive s;
        TGPOSCursiveLookupSub *sub = s.Sub(s.Lookup(flags));
        for (int g : {30, 31}) {
            sub->Base().Add(s.Single(g));
            s.Put(g, false, 500, 100);
        }
        sub->Mark().Add(s.Single(31));
        s.Put(31, true, 20, 0);
        const int mark = TFakeSegment::kMark;
        TCursiveSegment segment({31, 30, 31, 31, mark, 31, 40, 31});
        QList<bool> matched;
        for (int i = 0; i < segment.ApplicationGlyphCount(); ++i)
            matched << sub->ApplyAt(segment, i, 0);
        const QString rtl = flags ? " rtl" : "";
        // The first glyph never attaches; glyph 40 has no exit; under
        // IgnoreMarks the glyph after the mark joins the glyph before it.
        if (flags) {
            EXPECT_EQ(matched, (QList<bool>{false, false, true, true, false, true, false, false}));
            EXPECT_EQ(segment.fStored, (QStringList{"1<-2 (480, 100)" + rtl, "2<-3 (480, 100)" + rtl,
                                                    "3<-5 (480, 100)" + rtl}));
        } else {
            EXPECT_EQ(matched, (QList<bool>{false, false, true, true, false, false, false, false}));
            EXPECT_EQ(segment.fStored, (QStringList{"1<-2 (480, 100)", "2<-3 (480, 100)"}));
        }
    }
}

namespace {

QString Point(const TAnchorPoint &aPoint)
{
    return aPoint ? QStringLiteral("%1,%2").arg(aPoint->first).arg(aPoint->second) : QStringLiteral("-");
}

// Reads each record list as a lookup of its own.
QList<TGPOSCursiveLookupSub *> ReadLookups(Cursive &aSet, const QList<QList<CursiveRecord>> &aLookups)
{
    QList<TGPOSCursiveLookupSub *> subs;
    for (const auto &records : aLookups)
        subs << aSet.Read(CursiveBytes(records));
    return subs;
}

} // namespace

// Lookups that agree share the entry/exit class; a lookup that gives a
// glyph other anchors than each class so far keeps its own in a further
// class; every lookup reads, writes and joins by its own anchors, and
// nothing is replaced or reported.
TEST(GPOSCursive, ALookupThatDisagreesKeepsItsAnchorsInAFurtherClass)
{
    const struct {
        const char *what;
        QList<CursiveRecord> records;
        const char *joinsBy;
    } lookups[] = {
        {"the first lookup", {{30, {{10, 20}}, {{500, 40}}}, {31, {{600, 0}}, std::nullopt}}, "Cursive"},
        {"the same entry anchor", {{30, {{10, 20}}, std::nullopt}}, "Cursive"},
        {"another exit anchor", {{30, std::nullopt, {{480, 40}}}}, "Cursive_2"},
        {"agreeing with the further class only", {{30, std::nullopt, {{480, 40}}}, {31, {{1, 1}}, std::nullopt}},
         "Cursive_2"},
        {"disagreeing with both", {{30, std::nullopt, {{500, 40}}}, {31, {{2, 2}}, std::nullopt}}, "Cursive_3"},
    };
    Cursive s;
    Warnings warnings;
    for (const auto &lookup : lookups) {
        SCOPED_TRACE(lookup.what);
        TGPOSCursiveLookupSub *sub = s.Read(CursiveBytes(lookup.records));
        EXPECT_EQ(sub->AnchorClass()->Name(), lookup.joinsBy);
        EXPECT_TRUE(sub->AnchorClass()->IsCursive());
    }
    EXPECT_TRUE(warnings.texts.isEmpty()) << warnings.texts.join(u'\n').toStdString();
    ASSERT_EQ(s.set.AnchorClasses().CursiveClassCount(), 2);
    EXPECT_EQ(s.set.AnchorClasses().Count(), 0) << "no mark class";

    int index = 0;
    for (const auto &lookup : lookups) {
        SCOPED_TRACE(lookup.what);
        auto *sub = static_cast<TGPOSCursiveLookupSub *>(s.set.Lookups()[index++]->SubTables()[0]);
        const QByteArray bytes = WriteSubtable(s.set, *sub);
        Cursive back;
        back.Read(bytes);
        for (const CursiveRecord &record : lookup.records) {
            EXPECT_EQ(s.At(record.glyph, true, sub->AnchorClass()), Point(record.entry)) << record.glyph;
            EXPECT_EQ(back.At(record.glyph, true), Point(record.entry)) << record.glyph;
            EXPECT_EQ(back.At(record.glyph, false), Point(record.exit)) << record.glyph;
        }
    }

    // Glyph 31 joins glyph 30 by the exit and entry anchors of the lookup applied.
    const struct {
        int lookup;
        const char *stored;
    } joins[] = {{0, "0<-1 (-100, 40)"}, {3, "0<-1 (479, 39)"}, {4, "0<-1 (498, 38)"}};
    for (const auto &join : joins) {
        SCOPED_TRACE(join.lookup);
        TCursiveSegment segment({30, 31});
        auto *sub = static_cast<TGPOSCursiveLookupSub *>(s.set.Lookups()[join.lookup]->SubTables()[0]);
        EXPECT_TRUE(sub->ApplyAt(segment, 1, 0));
        EXPECT_EQ(segment.fStored, QStringList{join.stored});
    }
}

// Anchors agree only where they agree in every master: one that moves
// otherwise in the bold master, or not at all, is another anchor.
TEST(GPOSCursive, AnchorsThatDifferInAMasterDisagree)
{
    const struct {
        const char *what;
        std::optional<int> boldX;
        const char *joinsBy;
    } cases[] = {
        {"the first lookup", 15, "Cursive"},
        {"another bold anchor", 18, "Cursive_2"},
        {"the same bold anchor", 15, "Cursive"},
        {"no bold anchor", std::nullopt, "Cursive_3"},
        {"the further class's bold anchor", 18, "Cursive_2"},
    };
    Cursive s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TGPOSCursiveLookupSub *sub = s.Sub(s.Lookup());
        TAnchorClass *own = sub->OwnAnchorClass();
        EXPECT_EQ(sub->OwnAnchorClass(), own) << "one own class until it is settled";
        TOTGPOSAnchor *regular = s.set.Anchors().ForceAnchor(30, own, true, 0, nullptr);
        regular->SetXCoord(10);
        regular->SetYCoord(20);
        if (c.boldX) {
            TOTGPOSAnchor *bold = s.set.Anchors().ForceAnchor(30, own, true, 0, s.font.fBold);
            bold->SetXCoord(qint16(*c.boldX));
            bold->SetYCoord(20);
        }
        sub->Mark().Add(s.Single(30));
        sub->SettleAnchorClass();
        EXPECT_EQ(sub->AnchorClass()->Name(), c.joinsBy);
        EXPECT_EQ(s.At(30, true, sub->AnchorClass(), s.font.fBold), c.boldX ? QStringLiteral("%1,20").arg(*c.boldX) : "-");
        EXPECT_EQ(s.set.Anchors().FindAnchorSet(30, own, true), nullptr) << "nothing is left under the own class";
    }
}

// A set with further classes writes the newer project stream: the classes,
// their anchors and each subtable's class read back, and the same bytes are
// written again. Copies, the glyph clipboard and another set's copy keep
// them; the clean-up drops a class no subtable joins by any more.
TEST(GPOSCursive, FurtherClassesLastThroughStreamsCopiesAndTheCleanUp)
{
    Cursive s;
    const QList<TGPOSCursiveLookupSub *> subs =
        ReadLookups(s, {{{30, {{10, 20}}, {{500, 40}}}, {31, {{600, 0}}, std::nullopt}},
                        {{30, {{11, 20}}, {{480, 40}}}},
                        {{31, {{1, 1}}, std::nullopt}, {30, std::nullopt, {{7, 7}}}}});
    ASSERT_EQ(s.set.AnchorClasses().CursiveClassCount(), 2);
    const QByteArray stream = Written([&](QIODevice &aStream) { s.set.SaveToProjectStreamEx(aStream); });
    EXPECT_EQ(qFromLittleEndian<qint32>(stream.constData()), TOpenTypeFeatureSet::kFirstVersionWithCursiveClasses);

    Cursive loaded;
    ReadFrom(stream, [&](QIODevice &aStream) { loaded.set.LoadFromProjectStreamEx(aStream); });
    EXPECT_TRUE(loaded.set.EqualContent(s.set));
    EXPECT_EQ(Written([&](QIODevice &aStream) { loaded.set.SaveToProjectStreamEx(aStream); }), stream);
    Cursive copy;
    copy.set.AssignVX14(s.set);
    Cursive internal;
    const QByteArray recent = Written([&](QIODevice &aStream) { s.set.SaveToProjectStreamRecent(aStream); });
    ReadFrom(recent, [&](QIODevice &aStream) {
        internal.set.LoadFromProjectStreamRecent(aStream, TOpenTypeFeatureSet::kProjectStreamVersion);
    });
    for (Cursive *other : {&loaded, &copy, &internal}) {
        for (int k = 0; k < subs.size(); ++k) {
            SCOPED_TRACE(k);
            auto *sub = static_cast<TGPOSCursiveLookupSub *>(other->set.Lookups()[k]->SubTables()[0]);
            EXPECT_EQ(sub->AnchorClass()->Name(), subs[k]->AnchorClass()->Name());
            for (int glyph : {30, 31})
                for (bool entry : {true, false})
                    EXPECT_EQ(other->At(glyph, entry, sub->AnchorClass()), s.At(glyph, entry, subs[k]->AnchorClass()))
                        << glyph << entry;
        }
    }

    // The glyph clipboard names a further class; pasted into another font
    // it is made there as a cursive class.
    const QByteArray clip = Written([&](QIODevice &aStream) { s.set.Anchors().SaveToUniversalStream(aStream, 30); });
    Cursive pasted;
    ReadFrom(clip, [&](QIODevice &aStream) { pasted.set.Anchors().LoadFromUniversalStream(aStream, 30, 1.0); });
    const TAnchorClass *further = pasted.set.AnchorClasses().FindCursiveClass(QStringLiteral("Cursive_2"));
    ASSERT_NE(further, nullptr);
    EXPECT_EQ(pasted.At(30, false, further), "480,40");
    EXPECT_EQ(pasted.At(30, false), "500,40");

    // Only the lookups a feature lists stay; "Cursive_2" loses its lookup,
    // and "Cursive_3" becomes "Cursive_2" by id.
    AddFeature(s.set, "curs", {s.set.Lookups()[0], s.set.Lookups()[2]});
    s.set.CleanUp();
    ASSERT_EQ(s.set.AnchorClasses().CursiveClassCount(), 1);
    EXPECT_EQ(subs[2]->AnchorClass(), s.set.AnchorClasses().CursiveClass(0));
    EXPECT_EQ(subs[2]->AnchorClass()->Id(), -2);
    EXPECT_EQ(s.At(30, false, subs[2]->AnchorClass()), "7,7");
    TVarAnchorSetList *sets = nullptr;
    ASSERT_TRUE(s.set.Anchors().FindByGlyph(30, sets));
    EXPECT_EQ(sets->Count(), 3) << "the entry and exit anchors of the dropped class went with it";
}
