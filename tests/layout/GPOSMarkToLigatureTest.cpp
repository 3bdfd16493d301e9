// Mark-to-ligature: the LigatureArray read into per-component anchors
// (raising, never lowering, a glyph's component count), its size, writing it
// back through the table optimizer, the anchors it references, and the
// component a mark attaches to.
#include "AnchorFakes.h"
#include "FakeSegment.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vt;
using namespace vt::test;

namespace {

using TAnchorPoint = std::optional<std::pair<int, int>>;

// A font whose chosen ligature component counts tests can read and set.
class TLigatureFont : public TAnchorFont {
public:
    // A glyph without an entry counts as 2 components, so reading a LigatureAttach of three
    // components raises its count, while one of two leaves it.
    int LigaCompCount(int g) const override { return fComponents.value(g, 2); }
    void SetLigaCompCount(int g, int aCount) override { fComponents[g] = aCount; }
    // The used count is the chosen count here, so a size or a reference computed from either
    // agrees with what a test set.
    int LigaCompCountUsed(int g) const override { return fComponents.value(g, 2); }
};

// The outer index is the component and the inner one the mark class; nullopt becomes a NULL
// offset. Each inner list must have classCount entries, because Build writes one offset per entry
// and neither pads nor checks them.
struct Ligature {
    int glyph;
    QList<QList<TAnchorPoint>> components; // per component, per mark class
};

// A MarkLigPosFormat1 subtable: the header, format 1 coverages, the mark
// array with its anchors, then the ligature array, each LigatureAttach
// followed by its anchors.
struct LigatureBytes {
    // Coverage writes the glyphs in list order, so they must be given in ascending glyph id, as a
    // coverage table requires. The position in the list is also the index of the mark record.
    QList<std::pair<int, std::pair<int, int>>> marks; // glyph, anchor (class 0)
    QList<Ligature> ligatures;
    // Goes into the header as it stands; it is not derived from the lists, so it has to be set to
    // the length of the components' inner lists.
    int classCount = 1;
    // Added to the written LigatureCount alone. A value of 1 makes the count disagree with the
    // coverage while the offsets and tables stay as they were.
    int ligatureCountExtra = 0;

    // Coverage format 1: the place of a glyph in the list is its coverage index, which pairs it
    // with the mark record or LigatureAttach of the same index.
    static void Coverage(TByteWriter &w, const QList<int> &aGlyphs)
    {
        w.WriteUInt16(1);
        w.WriteUInt16(quint16(aGlyphs.size()));
        for (int g : aGlyphs)
            w.WriteUInt16(quint16(g));
    }
    // Anchor format 1 takes 6 bytes: the format and two signed coordinates. Build counts on that
    // size when it computes the mark anchor offsets ahead of writing them.
    static void Anchor(TByteWriter &w, const std::pair<int, int> &aPoint)
    {
        w.WriteUInt16(1);
        w.WriteInt16(qint16(aPoint.first));
        w.WriteInt16(qint16(aPoint.second));
    }
    // Writes front to back: an offset is first a zero and is patched once its target's position is
    // known. The bases differ: coverages and arrays count from the subtable start, mark anchors
    // from the mark array, each LigatureAttach from the ligature array, and component anchors from
    // their own LigatureAttach.
    QByteArray Build() const
    {
        TByteWriter w;
        w.WriteUInt16(1);
        // Five placeholders fill bytes 2 to 11: mark coverage, ligature coverage, class count,
        // mark array and ligature array. The PatchUInt16 calls at 2, 4, 6, 8 and 10 rely on this
        // layout.
        for (int i = 0; i < 5; ++i)
            w.WriteUInt16(0);
        w.PatchUInt16(6, quint16(classCount));
        QList<int> markGlyphs, ligatureGlyphs;
        for (const auto &m : marks)
            markGlyphs << m.first;
        for (const auto &l : ligatures)
            ligatureGlyphs << l.glyph;
        w.PatchUInt16(2, quint16(w.Position()));
        Coverage(w, markGlyphs);
        w.PatchUInt16(4, quint16(w.Position()));
        Coverage(w, ligatureGlyphs);

        const qint64 markArray = w.Position();
        w.PatchUInt16(8, quint16(markArray));
        w.WriteUInt16(quint16(marks.size()));
        for (qsizetype i = 0; i < marks.size(); ++i) {
            w.WriteUInt16(0);
            // The anchors follow the 2-byte count and the 4-byte records, 6 bytes each. With two
            // marks the offsets are 2 + 8 = 10 and 16, counted from the mark array.
            w.WriteUInt16(quint16(2 + 4 * marks.size() + 6 * i));
        }
        for (const auto &m : marks)
            Anchor(w, m.second);

        const qint64 ligatureArray = w.Position();
        w.PatchUInt16(10, quint16(ligatureArray));
        w.WriteUInt16(quint16(ligatures.size() + ligatureCountExtra));
        for (qsizetype i = 0; i < ligatures.size(); ++i)
            w.WriteUInt16(0);
        for (qsizetype i = 0; i < ligatures.size(); ++i) {
            const qint64 attach = w.Position();
            w.PatchUInt16(ligatureArray + 2 + 2 * i, quint16(attach - ligatureArray));
            const auto &components = ligatures[i].components;
            w.WriteUInt16(quint16(components.size()));
            const qint64 fields = w.Position();
            // The offsets of all components are reserved before the first anchor is written, since
            // the component records must be contiguous; the anchors then follow the whole matrix.
            for (const auto &component : components)
                for (qsizetype j = 0; j < component.size(); ++j)
                    w.WriteUInt16(0);
            qint64 field = fields;
            for (const auto &component : components) {
                for (const TAnchorPoint &point : component) {
                    if (point) {
                        w.PatchUInt16(field, quint16(w.Position() - attach));
                        Anchor(w, *point);
                    }
                    // The cursor moves on for a missing anchor too. Without that, the next present
                    // anchor would be patched into the slot of the missing one and land in another
                    // class or component.
                    field += 2;
                }
            }
        }
        return w.Data();
    }
};

// Holds one feature set with a lookup and an empty subtable. The set is given the font's address,
// so font must stay declared before set; the constructor fills lookup before it calls Sub, which
// adds to it.
struct MarkToLigature {
    MarkToLigature()
    {
        lookup = set.AddLookup(6);
        sub = Sub();
    }
    TLigatureFont font;
    TOpenTypeFeatureSet set{&font};
    TAbstractFeatureSetLookup *lookup;
    TGPOSMarkToLigatureLookupSub *sub;

    TGPOSMarkToLigatureLookupSub *Sub() { return static_cast<TGPOSMarkToLigatureLookupSub *>(lookup->AddSubTable()); }
    // Adds a further subtable to the lookup, beside sub, and loads it from byte 2, past the format
    // word. The classes and anchors it reads go into the fixture's own set, where At finds them.
    TGPOSMarkToLigatureLookupSub *Read(const QByteArray &aBytes)
    {
        TGPOSMarkToLigatureLookupSub *read = Sub();
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
    // "x,y" of the glyph's anchor of the class at a component, "-" for none.
    QString At(int aGlyph, const TAnchorClass *aClass, int aComponent, bool aMark = false) const
    {
        const TOTGPOSAnchor *a = set.Anchors().FindAnchor(aGlyph, aClass, aMark, aComponent, nullptr);
        return IsValidAnchor(a) ? QStringLiteral("%1,%2").arg(a->XCoord()).arg(a->YCoord()) : QStringLiteral("-");
    }
    // ForceAnchor supplies the anchor to fill in, so a test need not create it first. Coordinates
    // are narrowed to 16 bits, the width an anchor table stores.
    void Put(int aGlyph, TAnchorClass *aClass, int aComponent, bool aMark, int aX, int aY)
    {
        TOTGPOSAnchor *a = set.Anchors().ForceAnchor(aGlyph, aClass, aMark, aComponent, nullptr);
        a->SetXCoord(qint16(aX));
        a->SetYCoord(qint16(aY));
    }
    // Repeated calls for a glyph are expected to give the same class object; the reading test
    // compares pointers on that ground.
    TGlyphClass *Single(int aGlyph) { return set.GlyphClasses().ForceByGlyphId(aGlyph); }
};

} // namespace

TEST(GPOSMarkToLigature, BaseArraySizeCountsEachLigaturesComponents)
{
    MarkToLigature s;
    TAnchorClassReferenceList classes;
    classes.Add(s.set.AnchorClasses().CreateClass("top"));
    classes.Add(s.set.AnchorClasses().CreateClass("bottom"));
    s.font.SetLigaCompCount(40, 3);
    s.font.SetLigaCompCount(41, 2);
    TGlyphClass one(&s.set, gcsAuto);
    one.AddGlyphByID(40);
    // Count and offset, then the LigatureAttach: count and 3 × 2 offsets.
    EXPECT_EQ(s.sub->GetBaseArraySize(one, classes), 18);
    TGlyphClass two(&s.set, gcsAuto);
    two.AddGlyphByIDs({40, 41});
    // The count takes 2 and the two offsets 4; glyph 40 adds 2 + 3 × 2 × 2 = 14 and glyph 41 adds
    // 2 + 2 × 2 × 2 = 10, together 30. The anchors themselves are not in this size.
    EXPECT_EQ(s.sub->GetBaseArraySize(two, classes), 2 + 4 + 14 + 10);
}

TEST(GPOSMarkToLigature, ReadingGivesEachComponentItsAnchors)
{
    MarkToLigature s;
    s.font.SetLigaCompCount(41, 4);
    // Both marks are of class 0, yet the header announces two classes, so a second anchor class
    // must come out of the reading as well. Glyph 40 has both anchors at component 0, the first
    // class alone at 1 and the second alone at 2.
    LigatureBytes bytes{{{30, {10, 500}}, {31, {20, -50}}},
                        {{40, {{{{100, 700}}, {{110, -10}}}, {{{400, 700}}, std::nullopt}, {std::nullopt, {{700, -10}}}}},
                         {41, {{{{1, 2}}, std::nullopt}, {std::nullopt, std::nullopt}}}},
                        2};
    TGPOSMarkToLigatureLookupSub *read = s.Read(bytes.Build());
    ASSERT_EQ(read->Base().Count(), 1);
    // Two ligatures share one class, named for the base side of a
    // mark-to-ligature lookup.
    EXPECT_TRUE(read->Base().Items(0)->Name().startsWith("M2M_B_")) << read->Base().Items(0)->Name().toStdString();
    EXPECT_EQ(read->Base().Items(0)->Glyphs(), (QList<int>{40, 41}));
    // The set had no anchor classes before the reading, so the index in the set equals the class
    // number in the bytes.
    const TAnchorClass *first = s.set.AnchorClasses()[0];
    const TAnchorClass *second = s.set.AnchorClasses()[1];
    EXPECT_EQ(s.At(40, first, 0), "100,700");
    EXPECT_EQ(s.At(40, second, 0), "110,-10");
    EXPECT_EQ(s.At(40, first, 1), "400,700");
    EXPECT_EQ(s.At(40, second, 1), "-") << "an offset of 0 leaves the component without that anchor";
    EXPECT_EQ(s.At(40, first, 2), "-");
    EXPECT_EQ(s.At(40, second, 2), "700,-10");
    EXPECT_EQ(s.At(41, first, 0), "1,2");
    // Three components raise the count of 2; two leave the user's 4.
    EXPECT_EQ(s.font.LigaCompCount(40), 3);
    EXPECT_EQ(s.font.LigaCompCount(41), 4);

    // One ligature glyph: its single-glyph class.
    MarkToLigature single;
    LigatureBytes one{{{30, {10, 500}}}, {{40, {{{{1, 1}}}}}}};
    // Pointers are compared: a lone ligature glyph must reuse the class the set keeps for that
    // glyph, not get a new named class.
    EXPECT_EQ(single.Read(one.Build())->Base().Items(0), single.Single(40));
}

// Without GDEF classes nothing else may make the glyphs ligatures: marking
// the subtable's glyphs gives each the calculated type ligature with the
// component count its reading left, so that a glyph calculated as a base
// (reached through its code point) keeps every component when written.
TEST(GPOSMarkToLigature, MarkingMakesEachAttachedGlyphALigatureOfItsComponents)
{
    MarkToLigature s;
    LigatureBytes bytes{{{30, {10, 500}}},
                        {{40, {{{{100, 700}}}, {{{400, 700}}}, {{{700, 700}}}}}, {41, {{{{1, 2}}}, {{{3, 4}}}}}}};
    TGPOSMarkToLigatureLookupSub *read = s.Read(bytes.Build());
    TFakeFont &calculated = s.font; // the calculated types and counts
    // Preset to a base, so the check below shows that marking replaces a type already calculated
    // and does not merely fill in a missing one.
    calculated.fTypes[40] = gotBase;
    read->MarkGlyphFlags();
    EXPECT_EQ(calculated.fTypes.value(40), gotLigature);
    EXPECT_EQ(calculated.fComponents.value(40), 3);
    EXPECT_EQ(calculated.fTypes.value(41), gotLigature);
    // Looked up without a default, a missing entry would give 0. The 2 therefore has to be stored
    // by the reading or the marking, not just assumed by LigaCompCount.
    EXPECT_EQ(calculated.fComponents.value(41), 2);
    EXPECT_EQ(calculated.fTypes.value(30), gotMark);
}

TEST(GPOSMarkToLigature, ReadingErrors)
{
    MarkToLigature s;
    LigatureBytes bytes{{{30, {10, 500}}}, {{40, {{{{1, 1}}}}}}};
    // The array now claims 2 ligatures while the coverage lists 1.
    bytes.ligatureCountExtra = 1;
    try {
        s.Read(bytes.Build());
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Invalid GPOS table: LigatureCount does not match CoverageCount");
    }
    // A LigatureAttach beyond the bytes never reads outside them.
    bytes.ligatureCountExtra = 0;
    QByteArray cut = bytes.Build();
    // The last 8 bytes are the single component's 2-byte anchor offset and its 6-byte anchor, so
    // the bytes end right after the component count.
    cut.truncate(cut.size() - 8);
    EXPECT_ANY_THROW(s.Read(cut));
}

TEST(GPOSMarkToLigature, WritingAndReadingBack)
{
    MarkToLigature s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    TAnchorClass *bottom = s.set.AnchorClasses().CreateClass("bottom");
    s.font.fTypes[40] = gotLigature;
    s.font.SetLigaCompCount(40, 3);
    s.font.SetLigaCompCount(41, 1);
    // Added in the order 41, 40 on purpose: coverage is ordered by glyph id, so the writer has to
    // put 40 first together with its LigatureAttach.
    s.sub->Base().Add(s.Single(41));
    s.sub->Base().Add(s.Single(40));
    s.sub->AddMark(s.Single(30), top);
    s.sub->AddMark(s.Single(31), bottom);
    s.Put(30, top, 0, true, 10, 500);
    s.Put(31, bottom, 0, true, 20, -50);
    for (int c = 0; c < 3; ++c)
        s.Put(40, top, c, false, 100 + 300 * c, 700);
    // Bottom exists at component 1 alone, which leaves gaps before and after it in the matrix of
    // offsets.
    s.Put(40, bottom, 1, false, 400, -10);
    s.Put(41, top, 0, false, 5, 6);
    const QByteArray bytes = WriteSubtable(s.set, *s.sub);
    EXPECT_EQ(FieldAt(bytes, 10), 12) << "the ligature array follows the header";
    EXPECT_EQ(FieldAt(bytes, 12), 2);
    // Ligature 40 comes first by glyph id: 3 components of 2 classes, the
    // missing bottom anchors NULL.
    const qint64 attach = 12 + FieldAt(bytes, 14);
    EXPECT_EQ(FieldAt(bytes, attach), 3);
    // The slots run component by component, top before bottom: slot 3 is the bottom anchor of
    // component 1, slots 1 and 5 are the missing ones of components 0 and 2.
    const QList<bool> present{true, false, true, true, true, false};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(FieldAt(bytes, attach + 2 + 2 * k) != 0, present[k]) << k;
    EXPECT_EQ(FieldAt(bytes, 12 + FieldAt(bytes, 16)), 1);

    MarkToLigature back;
    // Starts one below the written 3, so the later check of 3 proves that the count was raised
    // from the bytes.
    back.font.SetLigaCompCount(40, 2);
    back.font.SetLigaCompCount(41, 1);
    TGPOSMarkToLigatureLookupSub *read = back.Read(bytes);
    EXPECT_EQ(read->Base().Items(0)->Glyphs(), (QList<int>{40, 41}));
    EXPECT_EQ(back.font.LigaCompCount(40), 3);
    const TAnchorClass *backTop = back.set.AnchorClasses()[0];
    const TAnchorClass *backBottom = back.set.AnchorClasses()[1];
    for (int c = 0; c < 3; ++c) {
        // At gives "-" for a missing anchor, so the comparison covers the gaps as well as the
        // coordinates.
        EXPECT_EQ(back.At(40, backTop, c), s.At(40, top, c)) << c;
        EXPECT_EQ(back.At(40, backBottom, c), s.At(40, bottom, c)) << c;
    }
    EXPECT_EQ(back.At(41, backTop, 0), "5,6");
    EXPECT_EQ(back.At(30, backTop, 0, true), "10,500");
    // Writing what was read gives the same bytes.
    EXPECT_EQ(WriteSubtable(back.set, *read), bytes);
}

TEST(GPOSMarkToLigature, ReferencesEveryUsedComponent)
{
    MarkToLigature s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.font.SetLigaCompCount(40, 2);
    s.sub->Base().Add(s.Single(40));
    s.sub->AddMark(s.Single(30), top);
    s.Put(30, top, 0, true, 0, 0);
    // Component 2 gets an anchor although the glyph has 2 components, as may be left over when a
    // count is lowered. It must stay unreferenced.
    for (int c = 0; c < 3; ++c)
        s.Put(40, top, c, false, c, c);
    // The expected counts are exact, so references from earlier steps have to be dropped before
    // ReferenceAnchors counts its own.
    s.set.Anchors().ClearReferences();
    s.sub->ReferenceAnchors();
    const auto refs = [&](int aGlyph, int aComponent, bool aMark) {
        return s.set.Anchors().FindAnchor(aGlyph, top, aMark, aComponent, nullptr)->RefCount();
    };
    EXPECT_EQ(refs(40, 0, false), 1);
    EXPECT_EQ(refs(40, 1, false), 1);
    EXPECT_EQ(refs(40, 2, false), 0) << "beyond the glyph's component count";
    EXPECT_EQ(refs(30, 0, true), 1);
}

namespace {

// The nearest earlier glyph is the target; each position carries its
// ligature component, and attachments are recorded.
class TComponentSegment : public TFakeSegment {
public:
    // Both lists are indexed by position in the text and must be of equal length; ComponentIndexAt
    // does no range check.
    TComponentSegment(QList<int> aGlyphs, QList<int> aComponents)
        : TFakeSegment(std::move(aGlyphs)), fComponents(std::move(aComponents))
    {
    }
    int GetPrecedingBaseGlyph(int aIndex, quint16, int, const TGlyphClass *) const override { return aIndex - 1; }
    int ComponentIndexAt(int aIndex) const override { return fComponents[aIndex]; }
    // Stores the shift that brings the mark's anchor onto the target's: a target at (100, 700) and
    // a mark at (10, 500) give (90, 200). The first index is the ligature's, the second the
    // mark's.
    void StoreMark(int aIndex, int aNextIndex, bool, bool, const TOTGPOSAnchor *aAnchor,
                   const TOTGPOSAnchor *aTargetAnchor, int aComponent) override
    {
        const TPoint diff = aTargetAnchor->Diff(*aAnchor);
        fStored << QStringLiteral("%1<-%2 component %3 (%4, %5)")
                       .arg(aIndex)
                       .arg(aNextIndex)
                       .arg(aComponent)
                       .arg(diff.X)
                       .arg(diff.Y);
    }
    QList<int> fComponents;
    QStringList fStored;
};

} // namespace

TEST(GPOSMarkToLigature, AMarkTakesTheAnchorOfItsComponent)
{
    MarkToLigature s;
    TAnchorClass *top = s.set.AnchorClasses().CreateClass("top");
    s.sub->Base().Add(s.Single(40));
    s.sub->AddMark(s.Single(30), top);
    s.Put(30, top, 0, true, 10, 500);
    s.Put(40, top, 0, false, 100, 700);
    s.Put(40, top, 1, false, 400, 750);
    for (const int component : {0, 1}) {
        // The component under test is put at the mark's position; the ligature's own entry stays 0
        // in both rounds. For component 1 the shift is (400 - 10, 750 - 500) = (390, 250).
        TComponentSegment segment({40, 30}, {0, component});
        EXPECT_TRUE(s.sub->ApplyAt(segment, 1, 0));
        EXPECT_EQ(segment.fStored, (QStringList{component ? QStringLiteral("0<-1 component 1 (390, 250)")
                                                          : QStringLiteral("0<-1 component 0 (90, 200)")}));
    }
    // A component without the anchor: no attachment here.
    TComponentSegment third({40, 30}, {0, 2});
    EXPECT_FALSE(s.sub->ApplyAt(third, 1, 0));
}
