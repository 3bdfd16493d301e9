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

#include <QBuffer>

using namespace vt;
using namespace vt::test;

namespace {

const bool registered = (EnsureReferenceData(), true);

// Glyphs 0 and 1 from Init; 2 "a", a box from 40 to 440 with advance 500;
// 3 "b" and 4 "c", boxes from 40 to 441 (advance 501 and 601); 5 "acute", a
// mark box from 0 to 100; 6 and 7 unnamed boxes mapped to U+0041 and U+0042.
struct Document {
    TTrueTypeFontManager manager;
    TFontContainer &font;

    explicit Document(int aUnitsPerEm = 1000) : font(manager.FontContainer())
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
        box(*AddMapped(font, QStringLiteral("B"), {0x42, 0x62}), 10, 500, 600);
        font.EndUpdate();
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    static void box(TGlyphContainer &aGlyph, int aLeft, int aRight, int aAdvance)
    {
        TContour &c = aGlyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : {std::pair{aLeft, 0}, {aRight, 0}, {aRight, 500}, {aLeft, 500}})
            c.AddNewPointDouble(x, y, true);
        aGlyph.Layers().DefaultMaster()->Metrics().InitAW(aAdvance);
    }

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
        return std::unique_ptr<A>(static_cast<A *>(manager.CreateAction(aType, aTarget).release()));
    }

    QByteArray stream() const
    {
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
        EXPECT_TRUE(stream() == before) << "undo";
        manager.PerformRedo();
        EXPECT_TRUE(stream() == after) << "redo";
    }
};

} // namespace

TEST(GaspRangeAction, DeletingTheSecondOfThreeMovesTheLimits)
{
    Document d;
    TGaspRanges &ranges = d.font.GaspRanges();
    ranges = {{0, 8, 10, false}, {1, 17, 5, true}, {2, 0xFFFF, 15, false}};
    TFontMaster *master = d.font.FontMasters().DefaultMaster();
    for (int i = 0; i < 3; ++i)
        master->Metrics().SetGasp(i, ranges[size_t(i)].RangeMaxPPEM);
    auto action = d.action<TActionFontMastersGaspRange>(atFontGaspRange, stFont);
    action->SetRangeAction(raDelete);
    d.performAndReplay(*action);
    ASSERT_EQ(ranges.Count(), 2);
    EXPECT_EQ(ranges[1].RangeMaxPPEM, 0xFFFF);
    EXPECT_EQ(master->Metrics().GetGasp(0), 8);
    EXPECT_EQ(master->Metrics().GetGasp(1), 0xFFFF);
}
