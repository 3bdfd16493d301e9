// The table optimizer: sharing of equal recursive nodes (and, when asked,
// of equal plain ones), plain and packed placement, offset patching and its range errors, measuring, and the
// anchors, carets, condition sets and alternate feature tables it writes.
#include "AnchorFakes.h"

#include "layout/FeatureSetLookup.h"
#include "layout/LayoutSettings.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/TableOptimizer.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

class TCompressSettings : public TLayoutSettings {
public:
    bool FontExportCompressOTLF() const override { return true; }
};

// Packing on for the life of the object.
class TCompressOn {
public:
    TCompressOn() { SetLayoutSettings(&fSettings); }
    ~TCompressOn() { SetLayoutSettings(nullptr); }

private:
    TCompressSettings fSettings;
};

TOpenTypeCoverageTable Cov(std::initializer_list<GlyphID> aGlyphs)
{
    TOpenTypeCoverageTable coverage;
    for (GlyphID g : aGlyphs)
        coverage.Add(g);
    return coverage;
}

quint16 FieldAt(const TByteWriter &w, qint64 aPosition)
{
    return quint16((quint8(w.Data()[aPosition]) << 8) | quint8(w.Data()[aPosition + 1]));
}

// One 16-bit field per coverage at the start of the output, based at 0.
QByteArray PackCoverages(const QList<TOpenTypeCoverageTable> &aCoverages)
{
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    for (const auto &coverage : aCoverages)
        optimizer.OptStoreInstantCoverage(out, coverage);
    optimizer.ProcessAll(out);
    return out.Data();
}

} // namespace

TEST(TableOptimizer, EqualLigatureSetsShareOneTable)
{
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    const QList<TOptLigature> ligatures{{100, {5, 6}}, {101, {7}}};
    for (int i = 0; i < 3; ++i) {
        const QList<TOptLigature> set = i == 1 ? QList<TOptLigature>{{100, {5, 6}}} : ligatures;
        out.WriteUInt16(quint16(optimizer.OptStoreLigatureSet(out, out.Position(), ofuint16, set)));
    }
    EXPECT_EQ(optimizer.Count(), 3 + 2 + 1); // the third set is shared and its ligatures freed
    optimizer.ProcessAll(out);
    EXPECT_EQ(FieldAt(out, 4), FieldAt(out, 0));
    EXPECT_NE(FieldAt(out, 2), FieldAt(out, 0));
    // The first set: two ligatures whose offsets count from the set.
    const qint64 set = FieldAt(out, 0);
    EXPECT_EQ(FieldAt(out, set), 2);
    const qint64 second = set + FieldAt(out, set + 4);
    EXPECT_EQ(out.Data().mid(second, 6).toHex(), "006500020007");
}

TEST(TableOptimizer, PlainAndPackedPlacement)
{
    auto node = [](std::initializer_list<int> bytes) {
        QByteArray b;
        for (int v : bytes)
            b.append(char(v));
        return b;
    };
    struct Case {
        bool compress;
        QList<QByteArray> nodes;
        QByteArray tail;       // what follows the fields
        QList<int> offsets;    // of each node, from the start of the output
    } cases[] = {
        {false, {node({1, 2, 3}), node({3, 4})}, node({1, 2, 3, 3, 4}), {4, 7}},
        {true, {node({1, 2, 3}), node({3, 4})}, node({1, 2, 3, 4}), {4, 6}},
        {true, {node({3, 4}), node({1, 2, 3})}, node({1, 2, 3, 4}), {6, 4}},       // longest first
        {true, {node({2, 3}), node({1, 2, 3}), node({2, 3})}, node({1, 2, 3}), {7, 6, 7}}, // inside, no bytes
        {true, {node({9}), node({7, 7})}, node({7, 7, 9}), {6, 4}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TCompressOn> on;
        if (c.compress)
            on = std::make_unique<TCompressOn>();
        TByteWriter out;
        TTableOptimizer optimizer(&out, 0);
        TVarValueRecord record;
        for (const QByteArray &bytes : c.nodes) {
            // Variation indexes are plain nodes; their bytes are replaced here.
            out.WriteUInt16(quint16(optimizer.OptStoreVariationIndex(out, out.Position(), ofuint16, record)));
            const_cast<TTableOptimizerBase *>(optimizer.Node(optimizer.Count() - 1))->Stream() = bytes;
        }
        optimizer.ProcessAll(out);
        const qint64 fields = 2 * c.nodes.size();
        EXPECT_EQ(out.Data().mid(fields).toHex(), c.tail.toHex()) << c.compress;
        for (int i = 0; i < c.nodes.size(); ++i)
            EXPECT_EQ(FieldAt(out, 2 * i), c.offsets[i]) << c.compress << " node " << i;
    }

    // Two equal coverages: both written plainly, the second placed inside the
    // first when packing.
    const TOpenTypeCoverageTable coverage = Cov({3, 9, 27});
    EXPECT_EQ(PackCoverages({coverage, coverage}).size(), 4 + 2 * 10);
    {
        TCompressOn on;
        const QByteArray packed = PackCoverages({coverage, coverage});
        EXPECT_EQ(packed.size(), 4 + 10);
        EXPECT_EQ(packed.left(4).toHex(), "00040004");
    }
}

// A layout that does not fit otherwise is written with equal plain tables
// shared; without the setting every copy keeps its own bytes.
TEST(TableOptimizer, EqualPlainTablesAreWrittenOnceWhenShared)
{
    const TOpenTypeCoverageTable a = Cov({3, 9, 27});
    const TOpenTypeCoverageTable b = Cov({5});
    struct Case {
        bool share;
        bool compress;
        qsizetype size;     // of the output, three 16-bit fields first
        QList<int> offsets; // the fields
    } cases[] = {
        {false, false, 6 + 10 + 6 + 10, {6, 16, 22}},
        {true, false, 6 + 10 + 6, {6, 16, 6}},
        {true, true, 6 + 10 + 6, {6, 16, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "share " << c.share << " compress " << c.compress);
        std::unique_ptr<TCompressOn> on;
        if (c.compress)
            on = std::make_unique<TCompressOn>();
        TByteWriter out;
        TTableOptimizer optimizer(&out, 0);
        optimizer.SetShareEqualTables(c.share);
        for (const auto *coverage : {&a, &b, &a})
            optimizer.OptStoreInstantCoverage(out, *coverage);
        optimizer.ProcessAll(out);
        EXPECT_EQ(out.Data().size(), c.size);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(FieldAt(out, 2 * i), c.offsets[i]) << "field " << i;
        EXPECT_EQ(out.Data().mid(FieldAt(out, 4), 10).toHex(), "000100030003" "0009001b");
    }

    // A ligature equal to a Sequence: its set's offset, counted from the
    // set, reaches the Sequence's bytes.
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetShareEqualTables(true);
    out.WriteUInt16(quint16(optimizer.OptStoreSequence(out, out.Position(), ofuint16, {1})));
    out.WriteUInt16(quint16(optimizer.OptStoreLigatureSet(out, out.Position(), ofuint16, {{1, {}}})));
    optimizer.ProcessAll(out);
    EXPECT_EQ(out.Data().toHex(), "0008" "0004" "00010004" "00010001");
}

TEST(TableOptimizer, OffsetsOutOfRangeAndMeasuring)
{
    const QString hint = " Do consider enabling Optimize storage of OpenType layout features from the Options "
                         "dialog, and then try again.";
    for (bool compress : {false, true}) {
        std::unique_ptr<TCompressOn> on;
        if (compress)
            on = std::make_unique<TCompressOn>();
        TByteWriter out;
        TTableOptimizer optimizer(&out, 0);
        optimizer.OptStoreInstantCoverage(out, Cov({1, 2}));
        out.WriteBytes(QByteArray(70000 - 2, '\0'));

        TTableOptimizer measuring(&out, 0);
        measuring.OptStoreInstantCoverage(out, Cov({1, 2}));
        const QByteArray before = out.Data();
        EXPECT_EQ(measuring.StreamSize(), 8); // the scratch stream holds only what was placed
        EXPECT_FALSE(measuring.DummyMode());
        EXPECT_EQ(out.Data(), before);

        try {
            optimizer.ProcessAll(out);
            ADD_FAILURE() << "no exception";
        } catch (const TableOptimizerOffsetException &e) {
            EXPECT_EQ(e.Message(),
                      "TTableOptimizerBase Offset out of ofuint16 bounds (70002)!" + (compress ? "" : hint));
        }
    }
    // A 32-bit field takes it.
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    out.WriteUInt32(optimizer.OptStoreCoverage(out, 0, ofuint32, Cov({1})));
    out.WriteBytes(QByteArray(70000 - 4, '\0'));
    optimizer.ProcessAll(out);
    EXPECT_EQ(out.Data().left(4).toHex(), "00011170");

    // Offsets count from the subtable that stored them.
    TByteWriter sub;
    TTableOptimizer based(&sub, 0);
    sub.WriteBytes(QByteArray(10, '\0'));
    based.SetSubOffset(6);
    based.OptStoreInstantCoverage(sub, Cov({1}));
    based.ProcessAll(sub);
    EXPECT_EQ(FieldAt(sub, 10), 12 - 6);

    TByteWriter other;
    EXPECT_THROW(based.OptStoreCoverage(other, 0, ofuint16, Cov({1})), Exception);
}

TEST(TableOptimizer, AnchorsCaretsAndFeatureTables)
{
    TAnchorFont font;
    TOpenTypeFeatureSet set(&font);
    TAnchorClass *top = set.AnchorClasses().CreateClass("top");
    auto put = [&](int g, int x, int y, TFontMaster *m, int component = 0) {
        TOTGPOSAnchor *a = set.Anchors().ForceAnchor(g, top, false, component, m);
        a->SetXCoord(qint16(x));
        a->SetYCoord(qint16(y));
    };
    put(1, 100, 200, nullptr);
    put(1, 160, 200, font.fBold);
    put(2, 100, 200, nullptr);
    put(2, 160, 200, font.fBold);
    put(3, 50, 60, nullptr);
    put(3, 50, 60, font.fBold);
    // Glyph 5 varies in X like glyph 6 but not in Y: the two may not share.
    put(6, 100, 200, nullptr);
    put(6, 160, 230, font.fBold);
    put(5, 100, 200, nullptr);
    put(5, 160, 200, font.fBold);

    for (bool variable : {false, true}) {
        font.fHasStore = variable;
        TByteWriter out;
        TTableOptimizer optimizer(&out, 0);
        optimizer.SetFeatureSet(&set);
        for (int g : {1, 2, 3, 4})
            out.WriteUInt16(
                quint16(optimizer.OptStoreAnchorEx(out, out.Position(), ofuint16, g, top, false, 0, false)));
        EXPECT_EQ(optimizer.OptStoreAnchorEx(out, out.Position(), ofuint16, 4, top, false, 0, true), 0u);
        optimizer.ProcessAll(out);
        auto anchorAt = [&](int field) { return out.Data().mid(FieldAt(out, field), 6).toHex(); };
        if (!variable) {
            EXPECT_EQ(anchorAt(0), "00010064" "00c8");
            EXPECT_EQ(anchorAt(2), anchorAt(0));
            EXPECT_NE(FieldAt(out, 2), FieldAt(out, 0)); // plain nodes are shared only by packing
        } else {
            EXPECT_EQ(anchorAt(0), "00030064" "00c8");
            EXPECT_EQ(FieldAt(out, 2), FieldAt(out, 0)); // shared, devices and all
            const qint64 anchor = FieldAt(out, 0);
            EXPECT_EQ(FieldAt(out, anchor + 8), 0); // Y does not vary
            const qint64 device = anchor + FieldAt(out, anchor + 6);
            EXPECT_EQ(FieldAt(out, device + 4), 0x8000);
            EXPECT_EQ(font.fStore.GetDelta(TVarTuple{1.0}, FieldAt(out, device), FieldAt(out, device + 2)), 60);
        }
        EXPECT_EQ(anchorAt(4), "00010032" "003c"); // equal in both masters
        if (variable) {
            TTableOptimizer later(&out, 0);
            later.SetFeatureSet(&set);
            for (int g : {6, 5})
                later.OptStoreAnchorEx(out, 0, ofuint16, g, top, false, 0, false);
            const auto *yVaries = dynamic_cast<const TTableOptimizerAnchorFmt3 *>(later.Node(0));
            const auto *yFixed = dynamic_cast<const TTableOptimizerAnchorFmt3 *>(later.Node(3));
            ASSERT_TRUE(yVaries && yFixed);
            EXPECT_EQ(yFixed->Use(), nullptr);
            EXPECT_EQ(yFixed->fVariationY, nullptr);
        }
        EXPECT_EQ(anchorAt(6), "00010000" "0000"); // no anchor, NULL not allowed
    }

    // Carets: the X of each component anchor of the default master.
    font.fHasStore = false;
    put(7, 300, 0, nullptr, 0);
    put(7, 600, 0, nullptr, 2); // component 1 stays NULL
    TByteWriter gdef;
    TTableOptimizer carets(&gdef, 0);
    carets.SetFeatureSet(&set);
    const TVarAnchorSet &caretSet = *set.Anchors().FindAnchorSetBase(7, top);
    gdef.WriteUInt16(quint16(carets.OptStoreLigatureGlyph(gdef, 0, ofuint16, caretSet)));
    carets.ProcessAll(gdef);
    const qint64 lig = FieldAt(gdef, 0);
    EXPECT_EQ(FieldAt(gdef, lig), 3);
    QStringList caretValues;
    for (int k = 0; k < 3; ++k)
        caretValues << gdef.Data().mid(lig + FieldAt(gdef, lig + 2 + 2 * k), 4).toHex();
    EXPECT_EQ(caretValues.join(' '), "0001012c 00010000 00010258");

    // An alternate feature with three lookups and parameters.
    TOpenTypeFeature *feature = set.AddFeature(Tag("ss01"));
    for (int i = 0; i < 3; ++i) {
        TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
        feature->Lookups().Add(lookup);
    }
    set.RebuildIds();
    feature->FeatureParams() = QByteArray::fromHex("00000101");
    EXPECT_EQ(TTableOptimizer::WriteFeatureTable(*feature).toHex(), "000a0003000000010002" "00000101");
    feature->FeatureParams().clear();
    EXPECT_EQ(TTableOptimizer::WriteFeatureTable(*feature).left(2).toHex(), "0000");
}

TEST(TableOptimizer, ConditionSetsAndSubstitutions)
{
    TAnchorFont font;
    TOpenTypeFeatureSet set(&font);
    TOpenTypeFeature *from = set.AddFeature(Tag("rvrn"));
    TOpenTypeFeature *to = set.AddFeature(Tag("rvrn"));
    set.RebuildIds();
    TOpenTypeFeatureVariation *variation = set.Variations().AddVariation();
    variation->AddCondition(font.fAxes.Items(0), 1.0, 0.5);
    variation->Substitutions().AddSubstitution(from, to);

    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    out.WriteUInt32(optimizer.OptStoreFeatVarConditionSet(out, 0, *variation));
    out.WriteUInt32(optimizer.OptStoreFeatVarFeatureSubst(out, 4, *variation));
    optimizer.ProcessAll(out);
    const QByteArray &d = out.Data();
    auto u32 = [&](qint64 p) { return (quint32(FieldAt(out, p)) << 16) | FieldAt(out, p + 2); };
    const qint64 conditions = u32(0);
    EXPECT_EQ(FieldAt(out, conditions), 1);
    const qint64 condition = conditions + u32(conditions + 2);
    EXPECT_EQ(d.mid(condition, 8).toHex(), "0001000020004000"); // format, axis 0, 0.5, 1.0
    const qint64 substs = u32(4);
    EXPECT_EQ(d.mid(substs, 8).toHex(), "0001000000010000"); // version 1.0, one record, feature 0
    const qint64 table = substs + u32(substs + 8);
    EXPECT_EQ(d.mid(table, 4).toHex(), "00000000");
}

TEST(TableOptimizer, AdoptedNodeEqualToOwnLeavesTheLookupsLaterUsesValid)
{
    // A lookup measured apart holds a ligature attachment equal to one made
    // here, then an anchor that its own measuring shared with that
    // attachment's anchor. Adopted, the attachment gives up its anchor, and
    // the later anchor must end at the anchor that stays.
    TAnchorFont font;
    font.fHasStore = true;
    TOpenTypeFeatureSet set(&font);
    TAnchorClass *top = set.AnchorClasses().CreateClass("top");
    for (TFontMaster *master : {static_cast<TFontMaster *>(nullptr), font.fBold}) {
        TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(1, top, false, 0, master);
        anchor->SetXCoord(master ? 160 : 100);
        anchor->SetYCoord(200);
    }
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(&set);
    out.WriteUInt16(quint16(optimizer.OptStoreLigatureAttach(out, 0, ofuint16, set.AnchorClasses(), 1, 1)));

    TByteWriter lookup;
    TTableOptimizer measured;
    measured.SetFeatureSet(&set);
    lookup.WriteUInt16(quint16(measured.OptStoreLigatureAttach(lookup, 0, ofuint16, set.AnchorClasses(), 1, 1)));
    lookup.WriteUInt16(quint16(measured.OptStoreAnchorEx(lookup, 2, ofuint16, 1, top, false, 0, false)));
    const qint64 shift = out.Position();
    out.WriteBytes(lookup.Data());
    optimizer.Adopt(measured, shift);
    optimizer.ProcessAll(out);

    const qint64 attach = FieldAt(out, 0);
    EXPECT_EQ(FieldAt(out, 2) + shift, attach);
    EXPECT_EQ(FieldAt(out, attach), 1);
    const qint64 anchor = attach + FieldAt(out, attach + 2);
    EXPECT_EQ(FieldAt(out, 4) + shift, anchor);
    EXPECT_EQ(out.Data().mid(anchor, 6).toHex(), "00030064" "00c8");
}

TEST(TableOptimizer, CopiedNodesWriteWhatSerializingTheSubtableAgainWould)
{
    // A subtable with two coverages, the second counted from a table inside
    // it (as a PairSet's VariationIndex tables are), as a lookup's planning
    // writes it: at aStart of its stream, based at the subtable.
    const auto writeSubtable = [](TByteWriter &aStream, TTableOptimizer &aOptimizer, qint64 aStart) {
        aOptimizer.SetSubOffset(aStart);
        aStream.WriteUInt16(1);
        aOptimizer.OptStoreInstantCoverage(aStream, Cov({4, 8, 15}));
        aOptimizer.SetSubOffset(aStream.Position());
        aStream.WriteUInt16(7);
        aOptimizer.OptStoreInstantCoverage(aStream, Cov({16, 23}));
        aOptimizer.SetSubOffset(aStart);
    };
    for (const qint64 planned : {0, 10}) {
        for (const qint64 placed : {0, 6}) {
            SCOPED_TRACE(QStringLiteral("planned at %1, placed at %2").arg(planned).arg(placed).toStdString());
            TByteWriter planning;
            planning.WriteBytes(QByteArray(planned, '\0'));
            TTableOptimizer measured;
            writeSubtable(planning, measured, planned);
            const int nodes = measured.Count();
            measured.StreamSize(); // planning measures, which places the nodes

            TByteWriter again;
            again.WriteBytes(QByteArray(placed, '\0'));
            TTableOptimizer serialized(&again, 0);
            writeSubtable(again, serialized, placed);
            serialized.ProcessAll(again);

            TByteWriter copied;
            copied.WriteBytes(QByteArray(placed, '\0'));
            copied.WriteBytes(planning.Data().mid(planned));
            TTableOptimizer copies(&copied, 0);
            ASSERT_TRUE(copies.AddCopies(measured, 0, nodes, placed - planned));
            EXPECT_EQ(copies.Count(), nodes);
            copies.ProcessAll(copied);
            EXPECT_EQ(copied.Data().toHex(), again.Data().toHex());
        }
    }

    // Tables with offsets of their own may have been shared and given up:
    // no copies are made of such an optimizer's nodes.
    TByteWriter out;
    TTableOptimizer recursive;
    out.WriteUInt16(quint16(recursive.OptStoreLigatureSet(out, 0, ofuint16, {{100, {5}}})));
    EXPECT_TRUE(recursive.MadeRecursiveNodes());
    TTableOptimizer target;
    EXPECT_FALSE(target.AddCopies(recursive, 0, recursive.Count(), 0));
    EXPECT_EQ(target.Count(), 0);
    EXPECT_FALSE(target.AddCopies(TTableOptimizer(), 0, 1, 0)); // past the nodes
}
