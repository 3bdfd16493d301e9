// Cursive attachment: reading CursivePosFormat1 into the entry and exit
// anchors of the set's one entry/exit class (reporting anchors a later
// subtable replaces and glyph ids the font lacks), writing it back through
// the table optimizer, the class upkeep, and attaching on a stand-in of the
// shaping segment.
#include "AnchorFakes.h"
#include "FakeSegment.h"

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
    // "x,y" of the glyph's entry or exit anchor, "-" for none.
    QString At(int aGlyph, bool aEntry) const
    {
        const TOTGPOSAnchor *a = aEntry ? set.Anchors().FindEntry(aGlyph, nullptr) : set.Anchors().FindExit(aGlyph, nullptr);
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

TEST(GPOSCursive, ALaterLookupThatReplacesAnAnchorIsReported)
{
    Cursive s;
    Warnings warnings;
    s.Read(CursiveBytes({{30, {{10, 20}}, {{500, 40}}}}));
    // The same coordinates: nothing is lost.
    s.Read(CursiveBytes({{30, {{10, 20}}, std::nullopt}}));
    EXPECT_TRUE(warnings.texts.isEmpty());
    // Every cursive lookup shares the glyph's anchors: the later one wins.
    s.Read(CursiveBytes({{30, std::nullopt, {{480, 40}}}}));
    EXPECT_EQ(s.At(30, false), "480,40");
    EXPECT_EQ(warnings.texts, (QStringList{QStringLiteral("Cursive attachment: the exit anchor (500, 40) of glyph "
                                                          "\"g30\" is replaced by (480, 40) of a later subtable")}));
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
