// The metrics, code-point and gasp actions: fixed width and layer auto
// metrics against their arithmetic, the dependency passes and a cycle among
// metric expressions, code points moved between glyphs and back, gasp ranges
// with per-master limits; each undone and redone to the same font.
#include "DocumentTestData.h"

#include "document/ActionFontAutoMetrics.h"
#include "document/ActionFontMastersGaspRange.h"
#include "document/ActionGlyphCodePointsChange.h"
#include "document/ActionLayerPropertyChange.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationTestHelpers.h"

#include "framework/utils.streams.h"

#include <QBuffer>
#include <QtEndian>

using namespace vt;
using namespace vt::test;

namespace {

// Glyphs 0 and 1 from Init; 2 "a", a box from 40 to 440 with advance 500;
// 3 "b" and 4 "c", boxes from 40 to 441 (advance 501 and 601); 5 "acute", a
// mark box from 0 to 100; 6 and 7 unnamed boxes mapped to U+0041 and U+0042.
struct MetricsDocument {
    TTrueTypeFontManager manager;
    // A reference into the manager, which is declared first and so exists when this is bound.
    TFontContainer &font;

    // The tests of the layer auto metrics pass 2048 to see the distances scale. The others keep
    // 1000, for which the numbers in the comments hold.
    explicit MetricsDocument(int aUnitsPerEm = 1000) : font(manager.FontContainer())
    {
        font.Init(false, 0);
        font.BeginUpdate();
        font.fGlobalMetrics.SetUnitsPerEm(aUnitsPerEm);
        box(*font.AddGlyph(QStringLiteral("a")), 40, 440, 500);
        box(*font.AddGlyph(QStringLiteral("b")), 40, 441, 501);
        box(*font.AddGlyph(QStringLiteral("c")), 40, 441, 601);
        TGlyphContainer *mark = font.AddGlyph(QStringLiteral("acute"));
        box(*mark, 0, 100, 300);
        mark->SetOTType(gotMark);
        box(*AddMapped(font, QStringLiteral("A"), {0x41}), 10, 500, 600);
        // Two code points on one glyph allow a test to take one of them away and see that the
        // other stays.
        box(*AddMapped(font, QStringLiteral("B"), {0x42, 0x62}), 10, 500, 600);
        font.EndUpdate();
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    static void box(TGlyphContainer &aGlyph, int aLeft, int aRight, int aAdvance)
    {
        TContour &c = aGlyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : {std::pair{aLeft, 0}, {aRight, 0}, {aRight, 500}, {aLeft, 500}})
            c.AddNewPointDouble(x, y, true);
        // Set once the contour is there. The advance fixes the right bearing: for "a" it is 500 -
        // 440 = 60, and for "b" 501 - 441 = 60 as well.
        aGlyph.Layers().DefaultMaster()->Metrics().InitAW(aAdvance);
    }

    // Gives the live metrics of the default master. Changing them through this reference bypasses
    // the actions and leaves no undo step, which the tests use to prepare the font.
    TOutlineMetrics &metrics(int aGlyph) const { return font.Items(aGlyph)->Layers().DefaultMaster()->Metrics(); }

    void select(std::initializer_list<int> aGlyphs)
    {
        manager.SelectedGlyphList().Clear();
        for (int g : aGlyphs)
            manager.SelectedGlyphList().SetSelected(g, true);
    }

    template <class A>
    std::unique_ptr<A> action(TActionType aType, TSelectionTarget aTarget = stFontGlyphs)
    {
        // An unchecked cast: the class asked for must fit the action type.
        return std::unique_ptr<A>(static_cast<A *>(manager.CreateAction(aType, aTarget).release()));
    }

    QByteArray stream() const
    {
        // Can be const although saving works on the font itself, since the member is a reference
        // and its target does not become const.
        return Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); });
    }

    // Performs, then checks that undo gives the font before and redo the
    // font after.
    void performAndReplay(TActionBase &aAction)
    {
        const QByteArray before = stream();
        ASSERT_TRUE(manager.PerformSelectionAction(aAction));
        const QByteArray after = stream();
        manager.PerformUndo();
        // The comparison is made inside EXPECT_TRUE so that a failure prints one word and not two
        // complete projects.
        EXPECT_TRUE(stream() == before) << "undo";
        manager.PerformRedo();
        EXPECT_TRUE(stream() == after) << "redo";
    }
};

} // namespace

TEST(GaspRangeAction, DeletingTheSecondOfThreeMovesTheLimits)
{
    MetricsDocument d;
    // A reference to the font's own list, so the checks after the action see the changed ranges
    // without fetching them again.
    TGaspRanges &ranges = d.font.GaspRanges();
    ranges = {{0, 8, 10, false}, {1, 17, 5, true}, {2, 0xFFFF, 15, false}};
    TFontMaster *master = d.font.FontMasters().DefaultMaster();
    // Each master keeps a limit for every range, next to the limit in the range itself. Both have
    // to be filled to match before the action runs.
    for (int i = 0; i < 3; ++i)
        master->Metrics().SetGasp(i, ranges[size_t(i)].RangeMaxPPEM);
    auto action = d.action<TActionFontMastersGaspRange>(atFontGaspRange, stFont);
    // No index is given to the action. The second range is the one whose last field is true in the
    // list above.
    action->SetRangeAction(raDelete);
    d.performAndReplay(*action);
    ASSERT_EQ(ranges.Count(), 2);
    EXPECT_EQ(ranges[1].RangeMaxPPEM, 0xFFFF);
    EXPECT_EQ(master->Metrics().GetGasp(0), 8);
    // The limit of the last range moves from slot 2 to slot 1. If only the range were deleted,
    // this slot would still hold 17, the limit of the range that is gone.
    EXPECT_EQ(master->Metrics().GetGasp(1), 0xFFFF);
}

// Two primary masters with their own limits; the change reaches the range
// itself only when the default master is among the selected ones, and an
// added range takes its limit in every master and its place by its limit.
TEST(GaspRangeAction, LimitsPerMasterFollowTheRanges)
{
    const struct {
        TRangeAction action;
        bool defaultSelected;
        std::vector<int> limits, regular, bold;
        // The new behaviour reaches the range even when only the bold master is selected, so both
        // change cases expect 1 here although the limit of the range differs. Adding leaves the
        // first range with its 10.
        int behaviourOfFirst;
    } cases[] = {
        {raChange, false, {8, 17, 0xFFFF}, {8, 17, 0xFFFF}, {12, 18, 0xFFFF}, 1},
        {raChange, true, {12, 17, 0xFFFF}, {12, 17, 0xFFFF}, {12, 18, 0xFFFF}, 1},
        {raAdd, false, {8, 17, 20, 0xFFFF}, {8, 17, 20, 0xFFFF}, {9, 18, 20, 0xFFFF}, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.action) * 10 + c.defaultSelected);
        MetricsDocument d;
        TGaspRanges &ranges = d.font.GaspRanges();
        ranges = {{0, 8, 10, false}, {1, 17, 5, false}, {2, 0xFFFF, 15, false}};
        TFontMaster *regular = d.font.FontMasters().DefaultMaster();
        TFontMaster *bold = d.font.FontMasters().AddMaster();
        const int boldLimits[] = {9, 18, 0xFFFF};
        for (int i = 0; i < 3; ++i) {
            regular->Metrics().SetGasp(i, ranges[size_t(i)].RangeMaxPPEM);
            bold->Metrics().SetGasp(i, boldLimits[i]);
        }
        bold->SetSelected(true);
        regular->SetSelected(c.defaultSelected);
        auto action = d.action<TActionFontMastersGaspRange>(atFontGaspRange, stFont);
        action->SetRangeAction(c.action);
        // An added range ignores this index. Its limit of 20 places it third, after 17 in the
        // regular master and after 18 in the bold one.
        action->SetRangeIndex(0);
        action->SetRangeMaxPPEM(c.action == raAdd ? 20 : 12);
        action->SetRangeGaspBehavior(c.action == raAdd ? 3 : 1);
        d.performAndReplay(*action);
        // Stops the test on a wrong count, since the loop below uses the same index in the
        // expected lists.
        ASSERT_EQ(ranges.Count(), int(c.limits.size()));
        EXPECT_EQ(ranges[0].RangeGaspBehavior, c.behaviourOfFirst);
        for (int i = 0; i < ranges.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ranges[size_t(i)].RangeMaxPPEM, c.limits[size_t(i)]);
            EXPECT_EQ(regular->Metrics().GetGasp(i), c.regular[size_t(i)]);
            EXPECT_EQ(bold->Metrics().GetGasp(i), c.bold[size_t(i)]);
        }
    }
}

TEST(AutoMetricsAction, FixedWidthKeepsTheOutlineCentred)
{
    // The bearing grows by half of the difference in width, and integer division in C++ cuts
    // towards zero. For glyph 4 this gives 40 + 0, whereas rounding down would give 39.
    const struct {
        int glyph;
        int lsb;
    } cases[] = {
        {2, 90}, // 500 wide: (600 - 500) / 2 = 50 more
        {3, 89}, // 501: 99 / 2 truncates to 49
        {4, 40}, // 601: -1 / 2 truncates to 0
    };
    MetricsDocument d;
    d.select({2, 3, 4});
    auto action = d.action<TActionFontAutoMetrics>(atFontAutoMetrics);
    action->SetAutoMetricsOption(amoFixedWidth);
    // Only the third number matters for this option: it is the common advance.
    action->SetAutoMetricsData({0, 0, 600, 0, 0});
    d.performAndReplay(*action);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_EQ(d.metrics(c.glyph).IntValueAW(), 600);
        EXPECT_EQ(d.metrics(c.glyph).IntValueLSB(), c.lsb);
    }
}

TEST(AutoMetricsAction, FixedHeightAndBearingsUndoToThePreviousMetrics)
{
    MetricsDocument d;
    d.select({2, 5});
    // Read before the action, because these values are not set by the test but follow from the
    // font.
    const int tsb = d.metrics(2).IntValueTSB(), ah = d.metrics(2).IntValueAH();
    auto height = d.action<TActionFontAutoMetrics>(atFontAutoMetrics);
    height->SetAutoMetricsOption(amoFixedHeight);
    height->SetAutoMetricsData({0, 0, 0, 900, 1200});
    d.performAndReplay(*height);
    EXPECT_EQ(d.metrics(2).IntValueAH(), 1200);
    // Takes the height change back, so that the bearings action below starts from the original
    // metrics.
    d.manager.PerformUndo();
    EXPECT_EQ(d.metrics(2).IntValueAH(), ah);
    EXPECT_EQ(d.metrics(2).IntValueTSB(), tsb);

    auto bearings = d.action<TActionFontAutoMetrics>(atFontAutoMetrics);
    bearings->SetAutoMetricsOption(amoFixedBearings);
    bearings->SetAutoMetricsData({30, 45, 0, 0, 0});
    d.performAndReplay(*bearings);
    // Glyph 5 is a mark, and the fixed bearings apply to it like to any other glyph. The layer
    // action in a later test treats marks in its own way.
    EXPECT_EQ(d.metrics(5).IntValueLSB(), 30);
    EXPECT_EQ(d.metrics(5).IntValueRSB(), 45);
}

// Without the optical worker the option fails before any glyph changes.
TEST(AutoMetricsAction, OpticalOptionFailsWithoutTheWorker)
{
    MetricsDocument d;
    d.select({2});
    auto action = d.action<TActionFontAutoMetrics>(atFontAutoMetrics);
    action->SetAutoMetricsOption(amoOpticalMetrics);
    const QByteArray before = d.stream();
    // The outcome is judged by what is left behind: no undo step, a warning and an unchanged font.
    d.manager.PerformSelectionAction(*action);
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_FALSE(action->Warnings().isEmpty());
    EXPECT_TRUE(d.stream() == before);

    // Passed to the action by address. It is declared before the action and is therefore destroyed
    // after it, so it is still there when redo runs.
    TCharMetricsObjectList list;
    list.Add(0x41, 25, 35);
    auto optical = d.action<TActionFontOpticalMetrics>(atFontOpticalMetrics);
    optical->SetCharMetricsList(&list);
    d.performAndReplay(*optical);
    // Only glyph 2 was selected before. The action works on the whole font and leaves each glyph
    // of it selected.
    EXPECT_EQ(d.manager.SelectedGlyphList().Count(), d.font.Count());
    EXPECT_EQ(d.metrics(6).IntValueLSB(), 25);
    EXPECT_EQ(d.metrics(6).IntValueRSB(), 35);
    // Glyph 2 has no code point, so no entry of the list can apply to it and its bearing stays at
    // 40.
    EXPECT_EQ(d.metrics(2).IntValueLSB(), 40);
}

TEST(LayerAutoMetricsAction, BearingsScaleWithTheUnitsPerEm)
{
    // The bearings are four times a: 20 for 5 and 40 for 10. A mark is moved left of the origin by
    // its own width of 100 plus ten times a, which gives -150 and -200.
    const struct {
        int unitsPerEm;
        int bearing;
        int markLsb;
    } cases[] = {
        {1000, 20, -100 - 50}, // a = 5
        {2048, 40, -100 - 100}, // a = 10.24, whole above 5
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unitsPerEm);
        MetricsDocument d(c.unitsPerEm);
        d.select({2, 5});
        auto action = d.manager.CreateAction(atOutlineAutoMetrics, stActiveLayer);
        d.performAndReplay(*action);
        EXPECT_EQ(d.metrics(2).IntValueLSB(), c.bearing);
        EXPECT_EQ(d.metrics(2).IntValueRSB(), c.bearing);
        EXPECT_EQ(d.metrics(5).IntValueLSB(), c.markLsb);
        // The mark loses its advance of 300, so that it takes no room after its base glyph.
        EXPECT_EQ(d.metrics(5).IntValueAW(), 0);
    }
}

TEST(LayerPropertyChangeAction, ResetValueOrExpressionByText)
{
    // The text alone decides between three results: "#" resets, a plain number becomes a value,
    // and anything to be calculated is stored as an expression of the layer.
    const struct {
        const char *text;
        TExpressionTarget target;
        int lsb;
        const char *expression;
    } cases[] = {
        {"#", etValue, 40, ""},
        {"55", etValue, 55, ""},
        {"lsb(\"B\")", etLayer, 40, "lsb(\"B\")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MetricsDocument d;
        d.select({2});
        auto action = d.action<TActionLayerPropertyChange>(atLayerPropertyChange);
        action->SetGlyphProperty(gpLSB);
        action->SetValueStr(QString::fromUtf8(c.text));
        EXPECT_EQ(action->Name(), QStringLiteral("Set Left Side-bearing"));
        d.performAndReplay(*action);
        // After "#" the action reports a reset, while the metrics themselves end up holding a
        // plain value. The two targets therefore differ in this one case.
        EXPECT_EQ(action->ExpressionTarget(), c.target == etValue && QByteArray(c.text) == "#" ? etReset : c.target);
        EXPECT_EQ(d.metrics(2).Target(edLSB), c.target);
        EXPECT_EQ(d.metrics(2).Expression(edLSB), QString::fromUtf8(c.expression));
        if (c.target == etValue)
            EXPECT_EQ(d.metrics(2).IntValueLSB(), c.lsb);
    }
}

// The record's glyph entries follow the dependencies: "a" names "b" in its
// expression, so "b" is changed (and recorded) first. With a cycle neither
// changes; the warning names both and undo reads only what was recorded.
TEST(LayerPropertyChangeAction, DependencyPassesAndCycles)
{
    const auto firstEntry = [](MetricsDocument &aDocument) {
        // The replay ends with redo, which puts the step back on the undo list, so the newest step
        // is the action just tested.
        const TUndoRedoRepeatItem &item =
            *aDocument.manager.UndoRedoRepeat().UndoList().Newest()->UndoRedoRepeatItems(0);
        // A stored record may be compressed, and the positions below hold only for the plain
        // bytes.
        const QByteArray record = item.IsCompressed() ? DecompressBlock(item.StoredBytes()) : item.StoredBytes();
        // Byte 14 holds the position of the action's own data. Five bytes into that data comes the
        // number of entries, and the first glyph index follows four bytes later, at 9.
        const qint32 data = qFromLittleEndian<qint32>(record.constData() + 14);
        // Property, edit-across-layers, entry count, then the first glyph.
        return std::pair{qFromLittleEndian<qint32>(record.constData() + data + 5),
                         qFromLittleEndian<qint32>(record.constData() + data + 9)};
    };
    MetricsDocument d;
    // The target must be set together with the text, since it tells the metrics to use the
    // expression of the layer and not a plain value.
    d.metrics(2).SetTarget(edRSB, etLayer);
    d.metrics(2).SetExpression(edRSB, QStringLiteral("rsb(\"b\")"));
    d.select({2, 3});
    auto action = d.action<TActionLayerPropertyChange>(atLayerPropertyChange);
    // The action changes the left bearing although the expression sits on the right one. The order
    // of the passes goes by glyph, not by the single property.
    action->SetGlyphProperty(gpLSB);
    action->SetValueStr(QStringLiteral("70"));
    d.performAndReplay(*action);
    // Two entries, with glyph 3 first, although 2 comes first in the selection and in the font.
    EXPECT_EQ(firstEntry(d), std::pair(2, 3));
    EXPECT_TRUE(action->Warnings().isEmpty());

    // Now "b" depends on "a" as well. Neither can go first, so no pass finds a glyph that is
    // ready.
    d.metrics(3).SetTarget(edRSB, etLayer);
    d.metrics(3).SetExpression(edRSB, QStringLiteral("rsb(\"a\")"));
    auto cyclic = d.action<TActionLayerPropertyChange>(atLayerPropertyChange);
    cyclic->SetGlyphProperty(gpLSB);
    cyclic->SetValueStr(QStringLiteral("80"));
    d.performAndReplay(*cyclic);
    // No glyph was recorded, so undo and redo have nothing to read, and the replay above must
    // still find the font the same.
    EXPECT_EQ(firstEntry(d).first, 0);
    ASSERT_EQ(cyclic->Warnings().size(), 1);
    EXPECT_TRUE(cyclic->Warnings()[0].contains(QStringLiteral("#2 a")));
    EXPECT_TRUE(cyclic->Warnings()[0].contains(QStringLiteral("#3 b")));
    // The 70 of the first action is still there, which shows that 80 was not applied before the
    // cycle was noticed.
    EXPECT_EQ(d.metrics(2).IntValueLSB(), 70);
}

TEST(CodePointsAction, MovesACodePointAndGivesItBack)
{
    MetricsDocument d;
    d.select({3});
    auto action = d.action<TActionGlyphCodePointsChange>(atGlyphCodePointsChange, stGlyphs);
    action->CodePointsAdd().Add(0x42);
    // The same code point is asked to be added and deleted. Adding wins, and glyph 3 takes U+0042
    // from glyph 7.
    action->CodePointsDelete().Add(0x42);
    d.performAndReplay(*action);
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x42), 3);
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x62), 7);
    // Undo has to return the code point to the glyph it was taken from, not merely remove it from
    // glyph 3. Glyph 7 then has its two code points again.
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x42), 7);
    EXPECT_TRUE(d.font.Items(3)->fCodepoints.IsEmpty());
    EXPECT_EQ(d.font.Items(7)->fCodepoints.Count(), 2);
}
