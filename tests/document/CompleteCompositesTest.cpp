// Completing composites from recipes of the test's own: recipe units scaled
// to the em, marks placed over their base by the width share of the accent,
// a layer left alone when a member is missing, and the undo of the step.
#include "DocumentTestData.h"

#include "document/ActionFontCompleteComposites.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/VariationTestHelpers.h"

#include <map>

using namespace vt;
using namespace vt::test;

namespace {

class TFakeRecipes : public TCommonCompositesInstance {
public:
    std::map<qint32, TCommonComposite> fByCodePoint;
    TCommonComposite *GetByGlyphCodePoint(qint32 aCodePoint) override
    {
        auto found = fByCodePoint.find(aCodePoint);
        return found == fByCodePoint.end() ? nullptr : &found->second;
    }
    TCommonComposite *GetByGlyphName(const QString &) override { return nullptr; }
};

TCommonCompositeMember member(QList<qint32> aCodePoints, QString aPos = {}, qint16 aXPos = 0, qint32 aMark = -1)
{
    TCommonCompositeMember m;
    m.fCodePoints = aCodePoints;
    m.FPos = aPos;
    m.FXPos = aXPos;
    m.fCombiningMark = aMark;
    return m;
}

// A 1000-unit font: "a" a box 100..500 wide, "gravecomb" and "acutecomb"
// boxes 0..300 wide at 500..700 high, and empty glyphs to complete.
struct CompositesDocument {
    TTrueTypeFontManager manager;
    TFontContainer &font;
    TFakeRecipes recipes;

    CompositesDocument() : font(manager.FontContainer())
    {
        font.Init(false, 0);
        font.fGlobalMetrics.SetUnitsPerEm(1000);
        font.BeginUpdate();
        box(0x61, "a", 100, 0, 500, 400);
        box(0x300, "gravecomb", 0, 500, 300, 700);
        box(0x301, "acutecomb", 0, 500, 300, 700);
        for (auto [cp, name] : {std::pair{0xE0, "agrave"}, {0xE1, "aacute"}, {0xE000, "wide"}, {0xE001, "broken"}})
            font.AddCharacter(cp, font.AddGlyph(QString::fromLatin1(name))->GetGlyphIndex());
        // "broken" places "a" already; its recipe names a glyph the font lacks.
        named("broken").MainOutline()->AddGlyphMember(&named("a"));
        font.EndUpdate();
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
        recipes.fByCodePoint[0xE0].fMembers = {member({0x61}), member({0x300}, "Auto", 0, 0x300)};
        recipes.fByCodePoint[0xE1].fMembers = {member({0x61}), member({0x301}, "Auto", 0, 0x301)};
        recipes.fByCodePoint[0xE000].fMembers = {member({0x61}, {}, 1024)};
        recipes.fByCodePoint[0xE001].fMembers = {member({0x61}), member({0x2222})};
        TCommonCompositesInstance::SetInstance(&recipes);
    }
    ~CompositesDocument() { TCommonCompositesInstance::SetInstance(nullptr); }

    void box(qint32 aCodePoint, const char *aName, int aLeft, int aBottom, int aRight, int aTop)
    {
        TGlyphContainer *glyph = font.AddGlyph(QString::fromLatin1(aName));
        font.AddCharacter(aCodePoint, glyph->GetGlyphIndex());
        TContour &c = glyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : {std::pair{aLeft, aBottom}, {aRight, aBottom}, {aRight, aTop}, {aLeft, aTop}})
            c.AddNewPointDouble(x, y, true);
        glyph->Layers().DefaultMaster()->Metrics().InitAW(aRight + 50);
    }
    TGlyphContainer &named(const char *aName)
    {
        TGlyphContainer *glyph = nullptr;
        font.GlyphByName(QString::fromLatin1(aName), glyph);
        return *glyph;
    }
    QByteArray stream() { return Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); }); }
};

double offsetX(TGlyphContainer &aGlyph, int aElement)
{
    return aGlyph.MainOutline()->Elements()[aElement]->AsComponent()->Component().offsetX;
}

} // namespace

TEST(CompleteComposites, RecipesPlaceMembersInTheFontsUnits)
{
    CompositesDocument d;
    d.manager.SelectedGlyphList().Clear();
    for (const char *name : {"agrave", "aacute", "wide", "broken"})
        d.manager.SelectedGlyphList().SetSelected(d.named(name).GetGlyphIndex(), true);
    const QByteArray before = d.stream();
    auto action = d.manager.CreateAction(atFontCompleteComposites, stFont);
    static_cast<TActionFontCompleteComposites &>(*action).SetAction(ccCompositeData);
    EXPECT_EQ(action->Name(), QStringLiteral("Complete Composites - Composite Data"));
    ASSERT_TRUE(d.manager.PerformSelectionAction(*action));
    const QByteArray after = d.stream();

    const struct {
        const char *glyph;
        int element;
        double x;
    } cases[] = {
        // 1024 recipe units in a 1000-unit em.
        {"wide", 0, 500},
        // The base centre (300) over two thirds of the grave's width, one
        // third of the acute's; a lowercase base keeps the marks' height.
        {"agrave", 1, 300 - 300 * 0.66666},
        {"aacute", 1, 300 - 300 * 0.33333},
        {"agrave", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.glyph);
        ASSERT_GT(d.named(c.glyph).MainOutline()->Elements().Count(), c.element);
        EXPECT_NEAR(offsetX(d.named(c.glyph), c.element), c.x, 0.01);
    }
    EXPECT_EQ(d.named("agrave").MainOutline()->Elements()[1]->AsComponent()->Component().offsetY, 0);
    // A missing member leaves the layer as it was instead of cleared and half
    // built; the glyph still counts as completed.
    EXPECT_EQ(d.named("broken").MainOutline()->Elements().Count(), 1);
    EXPECT_TRUE(d.manager.SelectedGlyphList().Selected(d.named("broken").GetGlyphIndex()));
    EXPECT_EQ(action->Warnings().size(), 1);

    d.manager.PerformUndo();
    EXPECT_EQ(d.stream(), before);
    d.manager.PerformRedo();
    EXPECT_EQ(d.stream(), after);
}

TEST(CompleteComposites, SpacingAccentsStandForCombiningMarks)
{
    const struct {
        qint32 spacing, combining;
    } cases[] = {{0x60, 0x302}, {0xB4, 0x302}, {8189, 0x302}, {0xE0AB, 0x302}, {0xB8, 0x323}, {0x37A, 0x323},
                 {0x2DB, 0x2DB}, {0x41, 0x41}};
    for (const auto &c : cases)
        EXPECT_EQ(CombiningMarkForSpacing(c.spacing), c.combining) << c.spacing;
}

TEST(CompleteComposites, TheTransformersCompletionRecordsNoStepAndKeepsTheSelections)
{
    CompositesDocument d;
    TSelectedGlyphList chosen;
    chosen.SetSelected(d.named("agrave").GetGlyphIndex(), true);
    d.manager.SelectedGlyphList().Clear();
    d.font.BeginUpdate();
    d.manager.TransformCompleteComposites(ccCompositeData, chosen);
    d.font.EndUpdate();
    EXPECT_EQ(d.named("agrave").MainOutline()->Elements().Count(), 2);
    EXPECT_EQ(d.named("aacute").MainOutline()->Elements().Count(), 0);
    // The work empties and refills a copy, not the caller's list.
    EXPECT_EQ(chosen.Values(), QList<int>{d.named("agrave").GetGlyphIndex()});
    EXPECT_EQ(d.manager.SelectedGlyphList().Count(), 0);
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 0);
}
