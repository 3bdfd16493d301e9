// Mark-to-base and mark-to-mark: reading the binary subtable into classes,
// pairs and anchors, writing it back through the table optimizer (NULL base
// anchors, marks without anchors left out), dissolving and merging classes,
// and attaching a mark on a small stand-in of the shaping segment.
#include "AnchorFakes.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/TableOptimizer.h"
#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vt;
using namespace vt::test;

namespace {

using TAnchorPoint = std::optional<std::pair<int, int>>;

// One mark glyph of the subtable. An empty anchor is written as offset 0, so the glyph keeps its
// class number but has no attachment point.
struct MarkRecord {
    int glyph;
    int cls;
    TAnchorPoint anchor;
};

// One row of the base array. The list must hold exactly classCount entries, with an empty one for
// a missing anchor, because Build computes the anchor offsets from classCount and not from the
// length of this list.
struct BaseRecord {
    int glyph;
    QList<TAnchorPoint> anchors;
};

// A MarkBasePos/MarkMarkPos format 1 subtable: coverages in format 1, each
// array followed by its anchor tables (format 1, or 3 without devices).
struct SubtableBytes {
    QList<MarkRecord> marks;
    QList<BaseRecord> bases;
    int classCount = 1;
    int posFormat = 1;
    int anchorFormat = 1;
    // Added to the written count alone, not to the records or the coverage, so any value but 0
    // makes the array disagree with its coverage. ReadingErrors uses this for both arrays.
    int markCountExtra = 0;
    int baseCountExtra = 0;

    // Writes the glyphs in the order given, without sorting. The n-th covered glyph belongs to the
    // n-th record of its array, so this order must be that of the records.
    static void Coverage(TByteWriter &w, const QList<int> &aGlyphs)
    {
        w.WriteUInt16(1);
        w.WriteUInt16(quint16(aGlyphs.size()));
        for (int g : aGlyphs)
            w.WriteUInt16(quint16(g));
    }
    void Anchor(TByteWriter &w, const std::pair<int, int> &aPoint) const
    {
        w.WriteUInt16(quint16(anchorFormat));
        w.WriteInt16(qint16(aPoint.first));
        w.WriteInt16(qint16(aPoint.second));
        // The two device offsets of format 3 are written as 0, meaning no device table, so the
        // coordinates stand as they are.
        if (anchorFormat == 3) {
            w.WriteUInt16(0);
            w.WriteUInt16(0);
        }
    }
    // Must agree with the bytes Anchor writes: three 16-bit fields make 6, and the two device
    // offsets of format 3 bring it to 10. Build places the anchors by this size before it writes
    // them.
    int AnchorSize() const { return anchorFormat == 3 ? 10 : 6; }

    // Lays out a 12-byte header, the two coverages, then the mark and base arrays. The header is
    // first written with zeros, and its offsets are patched in as each part's position becomes
    // known: mark coverage at 2, base coverage at 4, class count at 6, mark array at 8, base array
    // at 10.
    QByteArray Build() const
    {
        TByteWriter w;
        w.WriteUInt16(quint16(posFormat));
        for (int i = 0; i < 5; ++i)
            w.WriteUInt16(0);
        w.PatchUInt16(6, quint16(classCount));
        QList<int> markGlyphs, baseGlyphs;
        for (const auto &m : marks)
            markGlyphs << m.glyph;
        for (const auto &b : bases)
            baseGlyphs << b.glyph;
        w.PatchUInt16(2, quint16(w.Position()));
        Coverage(w, markGlyphs);
        w.PatchUInt16(4, quint16(w.Position()));
        Coverage(w, baseGlyphs);

        const qint64 markArray = w.Position();
        w.PatchUInt16(8, quint16(markArray));
        w.WriteUInt16(quint16(marks.size() + markCountExtra));
        // Anchor offsets count from the start of the mark array, so the first anchor comes after
        // the 2-byte count and 4 bytes per record. With two marks in anchor format 1 the anchors
        // lie at 10 and 16.
        int next = 2 + 4 * int(marks.size());
        for (const auto &m : marks) {
            w.WriteUInt16(quint16(m.cls));
            w.WriteUInt16(m.anchor ? quint16(next) : 0);
            // A mark without an anchor takes up no room. If the first of two marks has none, it
            // gets offset 0 and the second gets 10.
            next += m.anchor ? AnchorSize() : 0;
        }
        // The anchors must follow in the same order as the records above and skip the same empty
        // ones, or the offsets already written would point at the wrong points.
        for (const auto &m : marks)
            if (m.anchor)
                Anchor(w, *m.anchor);

        const qint64 baseArray = w.Position();
        w.PatchUInt16(10, quint16(baseArray));
        w.WriteUInt16(quint16(bases.size() + baseCountExtra));
        // A base row has one 2-byte offset per mark class and no class number. Three bases with
        // one class therefore put the first anchor at 2 + 2 * 3 * 1 = 8, and the next ones at 14
        // and 20 in format 1.
        next = 2 + 2 * int(bases.size()) * classCount;
        for (const auto &b : bases) {
            for (const auto &a : b.anchors) {
                w.WriteUInt16(a ? quint16(next) : 0);
                next += a ? AnchorSize() : 0;
            }
        }
        for (const auto &b : bases)
            for (const auto &a : b.anchors)
                if (a)
                    Anchor(w, *a);
        return w.Data();
    }
};

// A feature set with one lookup and one empty subtable to fill. Kind 3 is mark-to-base and kind 4
// mark-to-mark. The font is declared before the set because the set is constructed with its
// address.
struct Marks {
    explicit Marks(int aKind = 3)
    {
        lookup = set.AddLookup(aKind);
        sub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
    }
    TAnchorFont font;
    TOpenTypeFeatureSet set{&font};
    TAbstractFeatureSetLookup *lookup;
    TGPOSMarkToXXXLookupSub *sub;

    // Loads the bytes into a new subtable of the same lookup and leaves sub untouched. The reader
    // is placed behind the 2-byte format field before the loader is called, and errors thrown by
    // the loader reach the caller.
    TGPOSMarkToXXXLookupSub *Read(const QByteArray &aBytes)
    {
        auto *read = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
    // Gives "x,y", or "-" when there is no valid anchor, so a missing anchor can be told from one
    // at the origin. The role matters: one glyph can have a mark anchor and a base anchor under
    // the same class.
    QString At(int aGlyph, const TAnchorClass *aClass, bool aMark, const TBaseLayer *aLayer = nullptr) const
    {
        const TOTGPOSAnchor *a = set.Anchors().FindAnchor(aGlyph, aClass, aMark, 0, aLayer);
        return IsValidAnchor(a) ? QStringLiteral("%1,%2").arg(a->XCoord()).arg(a->YCoord()) : QStringLiteral("-");
    }
    // Creates the anchor if needed and sets both coordinates. Without a master it sets the values
    // that At reports without a layer; with one, it sets the values of that master.
    void Put(int aGlyph, TAnchorClass *aClass, bool aMark, int aX, int aY, TFontMaster *aMaster = nullptr)
    {
        TOTGPOSAnchor *a = set.Anchors().ForceAnchor(aGlyph, aClass, aMark, 0, aMaster);
        a->SetXCoord(qint16(aX));
        a->SetYCoord(qint16(aY));
    }
    TGlyphClass *Single(int aGlyph) { return set.GlyphClasses().ForceByGlyphId(aGlyph); }
    // The glyph order is kept as given, not sorted. DissolvingAndMergingClasses depends on this
    // when it expects 42 before 40.
    TGlyphClass *Named(const QString &aName, const QList<int> &aGlyphs)
    {
        TGlyphClass *c = set.GlyphClasses().ForceByName(aName);
        c->AddGlyphByIDs(aGlyphs);
        return c;
    }
};

// Shows the classes as text in list order: a single-glyph class as "=40", a named one as
// "M2B_B_1:40 41 42". A named class with one glyph still shows its name, so the two kinds stay
// distinct.
QStringList Names(const TGlyphClassReferenceList &aList)
{
    QStringList result;
    for (const auto &c : aList)
        result << QStringLiteral("%1%2").arg(c->IsSingleClass() ? QStringLiteral("=") : c->Name() + QLatin1Char(':'))
                      .arg([&] {
                          QStringList glyphs;
                          for (int g : c->Glyphs())
                              glyphs << QString::number(g);
                          return glyphs.join(QLatin1Char(' '));
                      }());
    return result;
}

// Collects the warnings of one test.
struct Warnings {
    // The listener is shared by the whole program and holds a pointer to this object. Create the
    // object before the call that may warn, and keep one alive at a time, since the destructor
    // clears whatever listener is set.
    Warnings()
    {
        TWarningCollector::SetListener([this](const QString &aText) { texts << aText; });
    }
    ~Warnings() { TWarningCollector::SetListener({}); }
    QStringList texts;
};

} // namespace

TEST(GPOSMarkAttachment, ReadingMakesClassesPairsAndAnchors)
{
    // Marks in this table need an anchor, because the loop over them dereferences it unchecked. A
    // mark without one is covered by ReadingDetails.
    struct Case {
        const char *label;
        int kind;
        SubtableBytes bytes;
        QStringList bases;
        QStringList marks;
        QStringList pairs; // mark class's first glyph > anchor class
        int anchorClasses;
    } cases[] = {
        {"one base glyph: a single-glyph class",
         3,
         {{{30, 0, {{100, 500}}}}, {{40, {{{300, 600}}}}}},
         {"=40"},
         {"=30"},
         {"30>Anchor_1"},
         1},
        {"three base glyphs: one M2B_B_ class",
         3,
         {{{30, 0, {{100, 500}}}}, {{40, {{{1, 1}}}}, {41, {{{2, 2}}}}, {42, {{{3, 3}}}}}},
         {"M2B_B_1:40 41 42"},
         {"=30"},
         {"30>Anchor_1"},
         1},
        {"mark-to-mark names its classes M2M_",
         4,
         {{{30, 0, {{1, 1}}}, {31, 0, {{2, 2}}}}, {{40, {{{1, 1}}}}, {41, {{{2, 2}}}}, {42, {{{3, 3}}}}}},
         {"M2M_B_1:40 41 42"},
         {"M2M_M_1:30 31"},
         {"30>Anchor_1"},
         1},
        {"two marks of class 0, one of class 1",
         3,
         {{{30, 0, {{1, 1}}}, {31, 1, {{2, 2}}}, {32, 0, {{3, 3}}}}, {{40, {{{1, 1}}, {{2, 2}}}}}, 2},
         {"=40"},
         {"M2B_M_1:30 32", "=31"},
         {"30>Anchor_1", "31>Anchor_2"},
         2},
        {"an unused class is still created",
         3,
         {{{30, 0, {{1, 1}}}}, {{40, {{{1, 1}}, std::nullopt}}}, 2},
         {"=40"},
         {"=30"},
         {"30>Anchor_1"},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Marks s(c.kind);
        TGPOSMarkToXXXLookupSub *read = s.Read(c.bytes.Build());
        EXPECT_EQ(Names(read->Base()), c.bases);
        EXPECT_EQ(Names(read->Mark()), c.marks);
        QStringList pairs;
        for (const auto &p : read->Pairs())
            pairs << QStringLiteral("%1>%2").arg(p->MarkClass()->GetPrimaryGlyphIndex()).arg(p->AnchorClass()->Name());
        EXPECT_EQ(pairs, c.pairs);
        // The set starts empty for each case, so its anchor classes stand in the order of the
        // subtable's class numbers. The checks below rely on that when they index the set with a
        // mark's class or a base column.
        EXPECT_EQ(s.set.AnchorClasses().Count(), c.anchorClasses);
        // Every anchor of the bytes is in the store, in its role.
        for (const auto &m : c.bytes.marks)
            EXPECT_EQ(s.At(m.glyph, s.set.AnchorClasses()[m.cls], true),
                      QStringLiteral("%1,%2").arg(m.anchor->first).arg(m.anchor->second));
        for (const auto &b : c.bytes.bases)
            for (int j = 0; j < b.anchors.size(); ++j)
                EXPECT_EQ(s.At(b.glyph, s.set.AnchorClasses()[j], false),
                          b.anchors[j] ? QStringLiteral("%1,%2").arg(b.anchors[j]->first).arg(b.anchors[j]->second)
                                       : QStringLiteral("-"));
    }
}

// Each block has its own fixture, so classes made by one read cannot be found and reused by the
// next.
TEST(GPOSMarkAttachment, ReadingDetails)
{
    // An equal class already in the set takes the new one's place.
    {
        Marks s;
        TGlyphClass *existing = s.Named(QStringLiteral("tops"), {40, 41, 42});
        SubtableBytes b{{{30, 0, {{1, 1}}}}, {{40, {{{1, 1}}}}, {41, {{{2, 2}}}}, {42, {{{3, 3}}}}}};
        // Compares the pointers, not the glyphs: a second class with equal content would fail
        // here.
        EXPECT_EQ(s.Read(b.Build())->Base().Items(0), existing);
    }
    // A mark record with anchor offset 0: the class membership, no anchor.
    {
        Marks s;
        // Glyph 30 is written with offset 0 and glyph 31 with offset 10, the first place after the
        // two records. Reading must keep 30 in the class without taking 31's anchor for it.
        SubtableBytes b{{{30, 0, std::nullopt}, {31, 0, {{5, 6}}}}, {{40, {{{1, 1}}}}}};
        TGPOSMarkToXXXLookupSub *read = s.Read(b.Build());
        EXPECT_EQ(Names(read->Mark()), (QStringList{"M2B_M_1:30 31"}));
        EXPECT_EQ(s.At(30, s.set.AnchorClasses()[0], true), "-");
        EXPECT_EQ(s.At(31, s.set.AnchorClasses()[0], true), "5,6");
    }
    // Format 3 in a font without variations reads like format 1.
    {
        Marks s;
        SubtableBytes b{{{30, 0, {{7, 8}}}}, {{40, {{{9, 10}}}}}};
        b.anchorFormat = 3;
        s.Read(b.Build());
        EXPECT_EQ(s.At(30, s.set.AnchorClasses()[0], true), "7,8");
        EXPECT_EQ(s.At(40, s.set.AnchorClasses()[0], false), "9,10");
    }
}

TEST(GPOSMarkAttachment, ReadingErrors)
{
    // The valid subtable from which the first three cases are copied; each copy then gets a single
    // wrong field, so the expected message can come from that field alone.
    SubtableBytes good{{{30, 0, {{1, 1}}}}, {{40, {{{1, 1}}}}}};
    struct Case {
        const char *label;
        SubtableBytes bytes;
        const char *message;
    } cases[] = {
        {"format", good, "Unsupported Mark To Base format 2"},
        {"mark count", good, "Invalid GPOS table: MarkCount does not match CoverageCount"},
        {"base count", good, "Invalid GPOS table: BaseCount does not match CoverageCount"},
        {"mark class", {{{30, 1, {{1, 1}}}}, {{40, {{{1, 1}}}}}}, "Invalid GPOS table: mark class 1 out of range"},
    };
    // These indices follow the order of the table above. The fourth case needs no change, as its
    // mark has class 1 while classCount is 1, which allows class 0 only.
    cases[0].bytes.posFormat = 2;
    cases[1].bytes.markCountExtra = 1;
    cases[2].bytes.baseCountExtra = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Marks s;
        try {
            s.Read(c.bytes.Build());
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Offsets beyond the subtable never read outside it.
    Marks s;
    QByteArray cut = good.Build();
    // The whole subtable has 46 bytes. The base coverage starts at 18, so a cut at 20 leaves its
    // format field and removes its glyph count, and both arrays lie past the end.
    cut.truncate(20);
    EXPECT_ANY_THROW(s.Read(cut));
}

TEST(GPOSMarkAttachment, WritingAndReadingBack)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    TAnchorClass *bottom = s.set.AnchorClasses().CreateClass("bottom");
    // Glyph 42 stands before 40 and 41 is in a class of its own, yet reading back gives one class
    // 40 41 42. The written subtable holds glyphs in coverage order and keeps neither class
    // borders nor class order.
    s.sub->Base().Add(s.Named(QStringLiteral("bases"), {42, 40}));
    s.sub->Base().Add(s.Single(41));
    s.sub->AddMark(s.Named(QStringLiteral("above"), {31, 30}), top);
    s.sub->AddMark(s.Single(35), bottom);
    // Glyph 30 again under "bottom": written once, with the first pair's class.
    s.sub->AddMark(s.Named(QStringLiteral("again"), {30, 36}), bottom);
    for (int g : {30, 31})
        s.Put(g, top, true, g, 500);
    for (int g : {35, 36})
        s.Put(g, bottom, true, g, -10);
    // Gives glyph 30 a valid anchor under "bottom" too. That it reads back as "-" there shows that
    // the earlier pair decided, not a lack of data.
    s.Put(30, bottom, true, 1, 1);
    for (int g : {40, 41, 42}) {
        s.Put(g, top, false, g * 10, 700);
        s.Put(g, bottom, false, g * 10, 0);
    }
    const QByteArray bytes = test::WriteSubtable(s.set, *s.sub);
    EXPECT_EQ(FieldAt(bytes, 0), 1);
    EXPECT_EQ(FieldAt(bytes, 6), 2);  // MarkClassCount
    EXPECT_EQ(FieldAt(bytes, 10), 12); // the base array follows the header
    EXPECT_EQ(FieldAt(bytes, 12), 3);  // BaseCount

    Marks back;
    TGPOSMarkToXXXLookupSub *read = back.Read(bytes);
    EXPECT_EQ(Names(read->Base()), (QStringList{"M2B_B_1:40 41 42"}));
    // Glyph 30 is in the first class only, although "again" also held it. The original class names
    // are not in the bytes, so new ones are made from the kind and a running number.
    EXPECT_EQ(Names(read->Mark()), (QStringList{"M2B_M_1:30 31", "M2B_M_2:35 36"}));
    // Class 0 is "top" because its pair was added first; "bottom" follows as class 1.
    TAnchorClass *readTop = back.set.AnchorClasses()[0];
    TAnchorClass *readBottom = back.set.AnchorClasses()[1];
    EXPECT_EQ(back.At(30, readTop, true), "30,500");
    EXPECT_EQ(back.At(30, readBottom, true), "-");
    EXPECT_EQ(back.At(36, readBottom, true), "36,-10");
    EXPECT_EQ(back.At(41, readTop, false), "410,700");
    EXPECT_EQ(back.At(42, readBottom, false), "420,0");

    // Written again, the read subtable gives the same bytes.
    EXPECT_EQ(test::WriteSubtable(back.set, *read), bytes);
}

TEST(GPOSMarkAttachment, MissingAnchorsAreNotInvented)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Single(40));
    s.sub->Base().Add(s.Single(41));
    s.sub->AddMark(s.Named(QStringLiteral("above"), {30, 31}), top);
    s.Put(30, top, true, 5, 500);
    s.Put(40, top, false, 400, 700); // glyph 41 has no base anchor, 31 no mark anchor
    // Must exist before the write, since the warning about glyph 31 is sent while the subtable is
    // being written.
    Warnings warnings;
    const QByteArray bytes = test::WriteSubtable(s.set, *s.sub);

    // Base 41's anchor offset is NULL, not an anchor at (0, 0).
    EXPECT_NE(FieldAt(bytes, 14), 0);
    // The base array starts at 12 with its count. With one mark class each base has one offset, so
    // base 40's is at 14 and base 41's at 16.
    EXPECT_EQ(FieldAt(bytes, 16), 0);
    // Mark 31 is left out of the mark coverage, with a warning.
    const int markCoverage = FieldAt(bytes, 2);
    // A format 1 coverage has its glyph count at +2 and its first glyph at +4.
    EXPECT_EQ(FieldAt(bytes, markCoverage + 2), 1);
    EXPECT_EQ(FieldAt(bytes, markCoverage + 4), 30);
    // Stops the test if the count is wrong, because the next line reads the first text.
    ASSERT_EQ(warnings.texts.size(), 1);
    EXPECT_TRUE(warnings.texts[0].contains(QStringLiteral("\"g31\""))) << warnings.texts[0].toStdString();

    // Read back, nothing appears that was not there.
    Marks back;
    back.Read(bytes);
    EXPECT_EQ(back.At(41, back.set.AnchorClasses()[0], false), "-");
    EXPECT_EQ(back.At(40, back.set.AnchorClasses()[0], false), "400,700");
}

// The base anchor moves from 300,700 to 340,760 in the bold master, while the mark anchor is equal
// in both. This covers a varying and a constant anchor in one subtable.
TEST(GPOSMarkAttachment, VaryingAnchorBecomesMasterAnchors)
{
    Marks s;
    s.font.fHasStore = true;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Single(40));
    s.sub->AddMark(s.Single(30), top);
    s.Put(30, top, true, 10, 500);
    s.Put(30, top, true, 10, 500, s.font.fBold);
    s.Put(40, top, false, 300, 700);
    s.Put(40, top, false, 340, 760, s.font.fBold);
    const QByteArray bytes = test::WriteSubtable(s.set, *s.sub);

    // Read into a font that knows only its default master: the bold master
    // comes from the store's region.
    Marks back;
    back.font.fMasters.DeleteNonDefault();
    back.font.fHasStore = true;
    // The variation data lies in the font's store, not in the subtable bytes, so it is carried
    // over separately. It has to be loaded before the subtable is read, as the anchors refer to
    // it.
    TByteWriter store;
    s.font.fStore.SaveToStream(store, 1);
    back.font.fStore.LoadFromStream(TByteReader(store.Data()), 1);
    back.Read(bytes);
    ASSERT_EQ(back.font.fMasters.Count(), 2);
    const TFontMaster *bold = back.font.fMasters.Items(1);
    TAnchorClass *readTop = back.set.AnchorClasses()[0];
    EXPECT_EQ(back.At(40, readTop, false), "300,700");
    // The bold values are the default ones plus the stored deltas: 300 + 40 and 700 + 60.
    EXPECT_EQ(back.At(40, readTop, false, bold), "340,760");
    EXPECT_EQ(back.At(30, readTop, true), "10,500");
}

TEST(GPOSMarkAttachment, DissolvingAndMergingClasses)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    TAnchorClass *bottom = s.set.AnchorClasses().CreateClass("bottom");
    TGlyphClass *bases = s.Named(QStringLiteral("bases"), {42, 40});
    TGlyphClass *above = s.Named(QStringLiteral("above"), {31, 30});
    s.sub->Base().Add(s.Single(50));
    s.sub->Base().Add(bases);
    s.sub->AddMark(s.Single(35), bottom);
    s.sub->AddMark(above, top);

    // Dissolving: single classes at the class's place, in its glyph order;
    // the marks' new pairs keep the anchor class.
    s.sub->BreakClass(bases);
    // The class leaves the subtable but stays in the set, so the pointer remains usable and
    // AutoClass can find the class again below.
    s.sub->BreakClass(above);
    EXPECT_EQ(Names(s.sub->Base()), (QStringList{"=50", "=42", "=40"}));
    EXPECT_EQ(Names(s.sub->Mark()), (QStringList{"=35", "=31", "=30"}));
    QStringList pairs;
    for (const auto &p : s.sub->Pairs())
        pairs << QStringLiteral("%1>%2").arg(p->MarkClass()->GetPrimaryGlyphIndex()).arg(p->AnchorClass()->Name());
    EXPECT_EQ(pairs, (QStringList{"35>bottom", "31>top", "30>top"}));

    // Merging: one base class in the order of the singles, one mark class
    // per anchor class; an equal class of the set is reused.
    s.sub->AutoClass();
    EXPECT_EQ(Names(s.sub->Base()), (QStringList{"M2B_B_1:50 42 40"}));
    // Glyphs 31 and 30 share "top" and equal the existing class "above", so that class returns.
    // Glyph 35 is alone under "bottom" and gets a new named class, no longer a single-glyph one.
    EXPECT_EQ(Names(s.sub->Mark()), (QStringList{"M2B_M__g35:35", "above:31 30"}));
    EXPECT_EQ(s.sub->Pairs().FindAnchor(above), top);
    EXPECT_EQ(s.sub->Pairs().Count(), 2);

    // Removing a class takes its pair along.
    s.sub->RemoveClass(above);
    EXPECT_EQ(s.sub->Pairs().Count(), 1);
    EXPECT_EQ(s.sub->Mark().Count(), 1);
    // Removing an anchor class takes its marks along.
    s.sub->RemoveAnchorClass(bottom);
    // Glyph 35 was the last mark. The subtable counts as empty without a call here that removes
    // its base class.
    EXPECT_TRUE(s.sub->Empty());
}

TEST(GPOSMarkAttachment, MergeOnlyEqualSubtablesOfOneKind)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    // Fills a subtable with the same base and mark glyph, so the subtables below differ in nothing
    // but the anchor class or the lookup kind.
    auto fill = [&](TGPOSMarkToXXXLookupSub *aSub, TAnchorClass *aClass) {
        aSub->Base().Add(s.Single(40));
        aSub->AddMark(s.Single(30), aClass);
    };
    fill(s.sub, top);
    auto *same = static_cast<TGPOSMarkToXXXLookupSub *>(s.lookup->AddSubTable());
    fill(same, top);
    auto *other = static_cast<TGPOSMarkToXXXLookupSub *>(s.lookup->AddSubTable());
    fill(other, s.set.AnchorClasses().CreateClass("other"));
    TAbstractFeatureSetLookup *markToMark = s.set.AddLookup(4);
    auto *otherKind = static_cast<TGPOSMarkToXXXLookupSub *>(markToMark->AddSubTable());
    fill(otherKind, top);
    EXPECT_TRUE(s.sub->Matches(same));
    // A subtable does not match itself, although its content is equal. Matches looks for another
    // subtable to merge with and cannot serve as a plain equality test.
    EXPECT_FALSE(s.sub->Matches(s.sub));
    EXPECT_FALSE(s.sub->Matches(other));
    EXPECT_FALSE(s.sub->Matches(otherKind));
}

namespace {

// The segment as a list of glyphs with ligature numbers; the target is the
// nearest earlier glyph, and attachments are recorded.
class TAttachmentSegment : public TLookupApplication {
public:
    // The two number lists take their size from fGlyphs, not from the parameter, which has been
    // moved from by then. This needs fGlyphs to be declared first. Their zeros mean that no glyph
    // belongs to a ligature.
    explicit TAttachmentSegment(QList<int> aGlyphs) : fGlyphs(std::move(aGlyphs)), fLigature(fGlyphs.size()), fComponent(fGlyphs.size()) {}
    bool AtBreakPoint() const override { return false; }
    int ApplicationGlyphCount() const override { return int(fGlyphs.size()); }
    int ApplicationGlyphAt(int aIndex) const override { return fGlyphs[aIndex]; }
    const TBaseLayer *ApplicationLayer() const override { return nullptr; }
    bool IgnoreGlyph(int, quint16, const TGlyphClass *) const override { return false; }
    bool SubstitutionAllowed(int) const override { return true; }
    void StoreSingle(int, const TGPOSSingle &, const TOTGPOSValue &, int) override {}
    void StoreSubstitutionSingle(int, const TGSUBSimpleItem &, int, int) override {}
    // For index 0 this gives -1, the answer for no glyph before. Lookup flags and filter classes
    // are ignored.
    int GetPrecedingBaseGlyph(int aIndex, quint16, int, const TGlyphClass *) const override { return aIndex - 1; }
    int LigatureIndexAt(int aIndex) const override { return fLigature[aIndex]; }
    int ComponentIndexAt(int aIndex) const override { return fComponent[aIndex]; }
    void StoreMark(int aIndex, int aNextIndex, bool, bool, const TOTGPOSAnchor *aAnchor,
                   const TOTGPOSAnchor *aTargetAnchor, int) override
    {
        // The shift that brings the mark's anchor onto the target's: target 300,700 and mark
        // 10,500 give (290, 200). The recorded text has the target's index first and the mark's
        // second.
        const TPoint diff = aTargetAnchor->Diff(*aAnchor);
        fStored << QStringLiteral("%1<-%2 (%3, %4)").arg(aIndex).arg(aNextIndex).arg(diff.X).arg(diff.Y);
    }
    QList<int> fGlyphs;
    QList<int> fLigature;
    QList<int> fComponent;
    QStringList fStored;
};

} // namespace

TEST(GPOSMarkAttachment, ApplyingAttachesByTheAnchors)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Named(QStringLiteral("bases"), {40, 41}));
    s.sub->AddMark(s.Single(30), top);
    s.Put(30, top, true, 10, 500);
    s.Put(40, top, false, 300, 700);
    // Base 41 has no anchor here; a later subtable has one.
    auto *later = static_cast<TGPOSMarkToXXXLookupSub *>(s.lookup->AddSubTable());
    later->Base().Add(s.Single(41));
    TAnchorClass *other = s.set.AnchorClasses().CreateClass("other");
    later->AddMark(s.Single(30), other);
    // With the mark anchor at the origin, the recorded shift is the base anchor itself, 50,60.
    s.Put(30, other, true, 0, 0);
    s.Put(41, other, false, 50, 60);

    TAttachmentSegment segment({40, 30, 41, 30, 30});
    EXPECT_FALSE(s.sub->ApplyAt(segment, 0, 0)) << "nothing before the first glyph";
    EXPECT_TRUE(s.sub->ApplyAt(segment, 1, 0));
    // A missing base anchor is not an attachment: the next subtable is asked.
    EXPECT_FALSE(s.sub->ApplyAt(segment, 3, 0));
    EXPECT_TRUE(later->ApplyAt(segment, 3, 0));
    // The glyph before is a mark, which no base class holds.
    EXPECT_FALSE(s.sub->ApplyAt(segment, 4, 0));
    // Two entries for five calls: the refused ones must not have stored anything.
    EXPECT_EQ(segment.fStored, (QStringList{"0<-1 (290, 200)", "2<-3 (50, 60)"}));
}

// With a run memo, as the shaping engine's segment has, the subtable keeps
// which glyphs are its bases and marks across walks; edits between walks
// must reach it.
TEST(GPOSMarkAttachment, EditsBetweenWalksReachTheKeptGlyphIndex)
{
    class TWalkSegment : public TAttachmentSegment {
    public:
        using TAttachmentSegment::TAttachmentSegment;
        // Offering a memo is what lets the subtable keep its glyph index between calls. The plain
        // segment above does not override this.
        TLookupRunMemo *RunMemo() override { return &fMemo; }
        TLookupRunMemo fMemo;
    };
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    TGlyphClass *bases = s.Named(QStringLiteral("bases"), {40});
    s.sub->Base().Add(bases);
    s.sub->AddMark(s.Named(QStringLiteral("marks"), {30, 31}), top);
    for (int mark : {30, 31})
        s.Put(mark, top, true, 0, 500);
    // Base 41 has its anchor from the start, so the first refusal below can come only from the
    // class not holding it yet.
    for (int base : {40, 41})
        s.Put(base, top, false, 300, 700);
    TWalkSegment segment({41, 31});
    EXPECT_FALSE(s.sub->ApplyAt(segment, 1, 0)) << "41 is no base of the subtable yet";
    // The class is changed directly, without a call to the subtable, so the subtable has to notice
    // the edit by itself. Clearing the memo afterwards stands for the start of a new walk.
    bases->AddGlyphByID(41);
    segment.fMemo.Clear();
    EXPECT_TRUE(s.sub->ApplyAt(segment, 1, 0));
    // Removes the only pair. Glyph 31 then belongs to no mark class of the subtable, though its
    // anchor is still in the store.
    s.sub->Pairs().Delete(0);
    segment.fMemo.Clear();
    EXPECT_FALSE(s.sub->ApplyAt(segment, 1, 0));
}

TEST(GPOSMarkAttachment, MarkToMarkStaysWithinOneLigatureComponent)
{
    Marks s(4);
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Single(30));
    s.sub->AddMark(s.Single(31), top);
    // Glyph 30 is a mark itself but plays the base here, so its anchor is stored in the base role.
    s.Put(30, top, false, 0, 800);
    s.Put(31, top, true, 0, 500);
    struct Case {
        int baseLigature, baseComponent, markLigature, markComponent;
        bool attaches;
    } cases[] = {
        {0, 0, 0, 0, true},  // no ligature
        {1, 1, 1, 1, true},  // one component of one ligature
        {1, 0, 1, 1, false}, // two components of one ligature
        {1, 1, 2, 1, false}, // two ligatures
        {1, 0, 2, 0, true},  // the mark's component 0 joins any ligature
    };
    for (const Case &c : cases) {
        TAttachmentSegment segment({30, 31});
        // Index 0 is the mark attached to, index 1 the mark being attached.
        segment.fLigature = {c.baseLigature, c.markLigature};
        segment.fComponent = {c.baseComponent, c.markComponent};
        EXPECT_EQ(s.sub->ApplyAt(segment, 1, 0), c.attaches)
            << c.baseLigature << c.baseComponent << c.markLigature << c.markComponent;
    }
}

TEST(GPOSMarkAttachment, ProjectAndUndoStreams)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Named(QStringLiteral("bases"), {40, 41}));
    s.sub->AddMark(s.Named(QStringLiteral("above"), {30, 31}), top);
    s.sub->AddMark(s.Single(35), top);
    // Ids are rebuilt before anything is saved, and the streams are loaded into the same set, so
    // class references lead back to the same objects.
    s.set.GlyphClasses().RebuildIds();
    s.set.AnchorClasses().RebuildIds();

    const QByteArray project = Written([&](QIODevice &d) { s.sub->SaveToProjectStreamVX14(d); });
    auto *loaded = static_cast<TGPOSMarkToXXXLookupSub *>(s.lookup->AddSubTable());
    ReadFrom(project, [&](QIODevice &d) { loaded->LoadFromProjectStreamVX13(d, 12); });
    EXPECT_TRUE(loaded->Matches(s.sub));

    // The pair of a class about to be deleted goes to the undo stream and
    // comes back at its place.
    TGlyphClass *single = s.sub->Mark().Items(1);
    // Marks glyph 35 as about to be deleted in the font. The next call then flags the class whose
    // glyphs are going away.
    s.font.fPending << 35;
    s.set.GlyphClasses().CalculateClassDeletionFlags();
    ASSERT_TRUE(single->Flags().Contains(kgfMarkedForDeletion));
    // The pair has to be saved between flagging and deleting: before, nothing marks it as going
    // away, and afterwards it is no longer in the list.
    const QByteArray undo = Written([&](QIODevice &d) { s.sub->Pairs().SaveToUndoStream(d); });
    s.sub->DeleteMarkedGlyphs();
    ASSERT_EQ(s.sub->Pairs().Count(), 1);
    ReadFrom(undo, [&](QIODevice &d) { s.sub->Pairs().LoadFromUndoStream(d); });
    ASSERT_EQ(s.sub->Pairs().Count(), 2);
    // The same class object is expected, not an equal copy, and at index 1, where the pair was
    // before.
    EXPECT_EQ(s.sub->Pairs().Items(1)->MarkClass(), single);
    EXPECT_EQ(s.sub->Pairs().Items(1)->AnchorClass(), top);

    // A position beyond the pairs is refused.
    const QByteArray beyond = QByteArray::fromHex("01000000" "05000000" "00000000" "00000000");
    try {
        ReadFrom(beyond, [&](QIODevice &d) { s.sub->Pairs().LoadFromUndoStream(d); });
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        // The second little-endian 32-bit field of the stream is 5, the position named in the
        // message, while the subtable has two pairs.
        EXPECT_EQ(e.Message(), "Undo/Redo stream error: Anchor Pair index out of bounds (5)");
    }
}

TEST(GPOSMarkAttachment, EqualMarkArraysAreWrittenOnce)
{
    Marks s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Single(40));
    s.sub->AddMark(s.Named(QStringLiteral("above"), {30, 31}), top);
    auto *twin = static_cast<TGPOSMarkToXXXLookupSub *>(s.lookup->AddSubTable());
    twin->Base().Add(s.Single(41));
    // Takes the same class and anchor class as the first subtable, so both mark arrays have equal
    // content. The bases differ, 40 against 41.
    twin->AddMark(s.set.GlyphClasses().GetClassByName(QStringLiteral("above")), top);
    for (int g : {30, 31})
        s.Put(g, top, true, g, 500);
    s.Put(40, top, false, 400, 700);
    s.Put(41, top, false, 410, 700);

    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(&s.set);
    s.sub->SaveToFontStream(out, optimizer);
    const qint64 second = out.Position();
    // Offsets inside a subtable count from its own start, so the optimizer must know where the
    // second begins before it is saved.
    optimizer.SetSubOffset(second);
    twin->SaveToFontStream(out, optimizer);
    // Completes the tables shared by both subtables, so the offsets are compared only after this
    // call.
    optimizer.ProcessAll(out);
    // Field 8 is the mark array offset from the subtable's start. Adding the start of the second
    // gives a position in the whole stream: if it began at 24, offsets 60 and 36 would mean the
    // same array.
    EXPECT_EQ(second + FieldAt(out.Data(), second + 8), FieldAt(out.Data(), 8));
}
