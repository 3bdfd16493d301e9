// Glyph and glyph-set actions through the executor: where new glyphs go,
// names made unique, deletion decomposing the glyphs that use a deleted
// glyph, the paste destinations and a damaged glyph data block, tag toggling;
// each step undone and redone against the font's project stream.
#include "DocumentTestData.h"

#include "document/ActionFontAddGlyphs.h"
#include "document/ActionFontGlyphsFromStream.h"
#include "document/ActionFontTurnElementsIntoComponent.h"
#include "document/ActionGlyphBase.h"
#include "document/ActionGlyphPropertyChange.h"
#include "document/ActionTagChange.h"
#include "document/GlyphDataBlock.h"
#include "document/TrueTypeFontManager.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QtEndian>

using namespace vt;
using namespace vt::test;

namespace {

// Glyphs 0 and 1 from Init, 2 to 11 "g2".."g11", 12 "a" (a square), 13
// "adieresis" placing "a".
struct GlyphSetDocument {
    TTrueTypeFontManager manager;
    // Refers to the font inside the manager. Members are initialised in the order they are
    // declared, so the manager must stay above this line.
    TFontContainer &font;

    GlyphSetDocument() : font(manager.FontContainer())
    {
        font.Init(false, 0);
        font.BeginUpdate();
        // The loop starts at 2 because Init has made two glyphs, which keeps the number in each
        // name equal to the glyph index.
        for (int i = 2; i < 12; ++i)
            font.AddGlyph(QStringLiteral("g%1").arg(i));
        TGlyphContainer *a = font.AddGlyph(QStringLiteral("a"));
        font.AddCharacter(0x61, a->GetGlyphIndex());
        TContour &c = a->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : {std::pair{100, 0}, {500, 0}, {500, 400}, {100, 400}})
            c.AddNewPointDouble(x, y, true);
        font.AddGlyph(QStringLiteral("adieresis"))->MainOutline()->AddGlyphMember(a);
        font.EndUpdate();
        // Done last, when the font and its default master are complete. Paste and the other
        // actions that work on a layer take it from this selection.
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    void select(std::initializer_list<int> aGlyphs)
    {
        // Without clearing, a second call would add to the earlier selection instead of replacing
        // it.
        manager.SelectedGlyphList().Clear();
        for (int g : aGlyphs)
            manager.SelectedGlyphList().SetSelected(g, true);
    }
    // The whole project as bytes. Comparing two of them covers names, order, mappings, outlines
    // and features together, so the tests need no list of what an action may touch.
    QByteArray stream() { return Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); }); }
    QStringList names() const
    {
        QStringList result;
        for (int g = 0; g < font.Count(); ++g)
            result << font.Items(g)->Name();
        return result;
    }
    template <class A>
    std::unique_ptr<A> make(TActionType aType, TSelectionTarget aTarget)
    {
        // The cast is not checked, so the class named by the caller must be the one the manager
        // creates for that action type. Ownership passes from the manager's pointer to the
        // returned one.
        return std::unique_ptr<A>(static_cast<A *>(manager.CreateAction(aType, aTarget).release()));
    }
    // Runs the action, then checks that undo and redo give back the streams.
    void runAndReplay(TActionBase &aAction)
    {
        const QByteArray before = stream();
        // A failed ASSERT leaves only this helper, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(manager.PerformSelectionAction(aAction));
        const QByteArray after = stream();
        manager.PerformUndo();
        EXPECT_EQ(stream(), before) << "undo";
        // The replay ends on redo, so the font is in the changed state when the helper returns.
        // Tests that want the old state call PerformUndo once more.
        manager.PerformRedo();
        EXPECT_EQ(stream(), after) << "redo";
    }
};

} // namespace

TEST(GlyphSetActions, NewGlyphsGoWhereTheTargetSays)
{
    const struct {
        TInsertGlyphTarget target;
        std::initializer_list<int> selected;
        int count;
        // Indexes as they are after the insertion. With 5 and 9 selected and two glyphs after
        // each, the first pair lands on 6 and 7. That pushes glyph 9 to 11, so the second pair
        // lands on 12 and 13. Inserting before them gives 5 and 6, then 11 and 12.
        QList<int> expected;
    } cases[] = {
        {igtAfter, {5, 9}, 2, {6, 7, 12, 13}},
        {igtBefore, {5, 9}, 2, {5, 6, 11, 12}},
        {igtFirst, {5}, 3, {0, 1, 2}},
        {igtLast, {5}, 1, {14}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.target));
        GlyphSetDocument d;
        d.select(c.selected);
        auto action = d.make<TActionFontGlyphNew>(atFontGlyphNew, stFont);
        action->SetInsertGlyphTarget(c.target);
        action->SetCount(c.count);
        d.runAndReplay(*action);
        // The action leaves its new glyphs selected, so the selection also tells where they went.
        EXPECT_EQ(d.manager.SelectedGlyphList().Values(), c.expected);
        for (int g : c.expected)
            EXPECT_TRUE(d.font.Items(g)->Name().startsWith(u'_')) << g;
    }
}

TEST(GlyphSetActions, AddedCharactersAndFormulasComeBackOnRedo)
{
    GlyphSetDocument d;
    auto characters = d.make<TActionFontAddCharacters>(atFontAddCharacters, stFont);
    // U+0061 is mapped already and is left out with a warning.
    characters->CodePoints() = {0x62, 0x61, 0xE000};
    d.runAndReplay(*characters);
    // Fourteen glyphs from the document and two new ones. The refused code point leaves no gap:
    // U+0062 gets index 14 and U+E000 index 15.
    EXPECT_EQ(d.font.Count(), 16);
    EXPECT_EQ(characters->Warnings(), QStringList{QStringLiteral("U+0061 is not added")});
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x62), 14);

    auto formulas = d.make<TActionFontFormulaNew>(atFontFormulaNew, stFont);
    formulas->SetStartIndex(3);
    // The first formula names its glyph and places "a" twice, which gives two elements. The second
    // is a bare "x" without an equals sign and still gets a glyph, at index 4.
    formulas->Formulas() = {QStringLiteral("a_a = a + a"), QStringLiteral("x")};
    // This action runs on the font the first one left behind, so undo here must stop at sixteen
    // glyphs and not go back to fourteen.
    d.runAndReplay(*formulas);
    EXPECT_EQ(d.font.Items(3)->Name(), QStringLiteral("a_a"));
    EXPECT_EQ(d.font.Items(3)->MainOutline()->Elements().Count(), 2);
    EXPECT_EQ(d.manager.SelectedGlyphList().Values(), (QList<int>{3, 4}));
}

TEST(GlyphSetActions, AClashingNameIsMadeUniqueAndUndoRestoresTheOldOne)
{
    GlyphSetDocument d;
    d.select({5});
    auto action = d.make<TActionGlyphPropertyChange>(atGlyphPropertyChange, stGlyphs);
    action->SetGlyphProperty(gpName);
    // Glyph 12 carries this name already. The glyph being renamed has to give way with a suffix,
    // and the existing owner keeps its name.
    action->SetValueStr(QStringLiteral("a"));
    EXPECT_EQ(action->Name(), QStringLiteral("Set Glyph Name"));
    d.runAndReplay(*action);
    EXPECT_EQ(d.font.Items(5)->Name(), QStringLiteral("a.001"));
    EXPECT_EQ(d.font.Items(12)->Name(), QStringLiteral("a"));
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.Items(5)->Name(), QStringLiteral("g5"));
}

TEST(GlyphSetActions, DeletingAComponentGlyphDecomposesItsUsers)
{
    GlyphSetDocument d;
    d.select({12});
    // Kept to compare the order as well as the names: a glyph that undo put back at another index
    // would change the list.
    const QStringList namesBefore = d.names();
    // The base class is enough, because the deletion takes its glyphs from the selection and needs
    // no settings.
    auto action = d.make<TActionBase>(atFontDeleteGlyphs, stFont);
    d.runAndReplay(*action);
    ASSERT_EQ(d.font.Count(), 13);
    // Deleting glyph 12 moves "adieresis" from 13 down to 12, so the composite is looked up under
    // its new index.
    const TOutlineBase &composite = *d.font.Items(12)->MainOutline();
    EXPECT_EQ(d.font.Items(12)->Name(), QStringLiteral("adieresis"));
    ASSERT_EQ(composite.Elements().Count(), 1);
    EXPECT_TRUE(composite.Elements()[0]->AsPath()) << "the square, no longer a component";
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x61), -1);

    d.manager.PerformUndo();
    EXPECT_EQ(d.names(), namesBefore);
    // Undo must bring back the reference to "a" and not just a shape that looks the same, so the
    // element type is checked.
    EXPECT_TRUE(d.font.Items(13)->MainOutline()->Elements()[0]->AsComponent());
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x61), 12);
}

TEST(GlyphSetActions, PasteDestinations)
{
    // The block has three glyphs and the font fourteen. The selection case fills 2, 3 and 4 in the
    // order of the block. Matching by name reaches 5 and 12 and leaves the third out, or adds it
    // as 14. Pasting as new glyphs adds three, and ignoring matches adds only the one unknown
    // glyph.
    const struct {
        TPasteDestination destination;
        std::initializer_list<int> selected;
        int glyphsAfter;
        QList<int> selectedAfter;
    } cases[] = {
        {pdSelection, {2, 3, 4}, 14, {2, 3, 4}},
        {pdGlyphsSameName, {}, 14, {5, 12}},
        {pdGlyphsSameNameAndNonMatching, {}, 15, {5, 12, 14}},
        {pdNewGlyphs, {}, 17, {14, 15, 16}},
        {pdNewGlyphsAndIgnoreMatching, {}, 15, {14}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.destination));
        GlyphSetDocument d;
        // The block holds "g5", "a" and a glyph the font lacks.
        d.font.Items(6)->SetNameDirect(QStringLiteral("elsewhere"));
        // The list is not in index order, which makes "a" the second record of the block. The last
        // check relies on this when it looks for the square in glyph 3.
        QByteArray block = SaveGlyphDataBlock(d.font, {5, 12, 6}, *d.font.FontMasters().DefaultMaster());
        // The name goes back as soon as the block is saved. The font then has no glyph
        // "elsewhere", and the third record matches nothing.
        d.font.Items(6)->SetNameDirect(QStringLiteral("g6"));
        d.select(c.selected);
        auto action = d.make<TActionFontGlyphsFromStream>(atFontGlyphsFromStream, stFont);
        action->SetStreamGlyphData(block);
        action->SetPasteDestination(c.destination);
        action->SetGlyphPropertyFlags({gpActiveLayer, gpOutline, gpMetrics, gpType});
        d.runAndReplay(*action);
        EXPECT_EQ(d.font.Count(), c.glyphsAfter);
        EXPECT_EQ(d.manager.SelectedGlyphList().Values(), c.selectedAfter);
        // One undo step covers the whole paste, however many glyphs it reached.
        if (c.destination == pdGlyphsSameName) {
            // "g5" got the data of "g5", "a" that of "a": both pasted.
            EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 1);
            EXPECT_EQ(d.font.Items(12)->MainOutline()->Elements().Count(), 1);
        }
        if (c.destination == pdSelection)
            EXPECT_EQ(d.font.Items(3)->MainOutline()->Elements().Count(), 1) << "the square of \"a\"";
    }
}

TEST(GlyphSetActions, ADamagedGlyphDataBlockFailsBeforeAnythingChanges)
{
    GlyphSetDocument d;
    const QByteArray good = SaveGlyphDataBlock(d.font, {12, 13}, *d.font.FontMasters().DefaultMaster());
    // Writes a little-endian integer into a copy of the good block, so each case differs from it
    // in one header field.
    const auto patched = [&](int aPosition, qint32 aValue) {
        QByteArray bytes = good;
        qToLittleEndian(aValue, bytes.data() + aPosition);
        return bytes;
    };
    // In the header the glyph count is at byte 0, the position of the name list at 4 and that of a
    // section at 12. A section at exactly the block's size is the boundary case: it starts where
    // no byte is left.
    const struct {
        const char *name;
        QByteArray block;
    } cases[] = {
        {"truncated header", good.left(20)},
        {"huge glyph count", patched(0, 0x7FFFFFFF)},
        {"negative count", patched(0, -1)},
        {"name list outside", patched(4, good.size() + 10)},
        {"section outside", patched(12, good.size())},
        {"truncated records", good.left(good.size() / 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        d.select({2});
        const QByteArray before = d.stream();
        auto action = d.make<TActionFontGlyphsFromStream>(atFontGlyphsFromStream, stFont);
        action->SetStreamGlyphData(c.block);
        // The reader's error has to pass through the manager to the caller. The two checks after
        // it show that no undo step was left behind and that the font was still untouched when the
        // error came.
        EXPECT_THROW(d.manager.PerformSelectionAction(*action), EStreamReadError);
        EXPECT_EQ(d.stream(), before);
        EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 0);
    }
}

TEST(GlyphSetActions, AnIndexTagAllGlyphsCarryIsToggledOff)
{
    for (bool oneDiffers : {false, true}) {
        SCOPED_TRACE(oneDiffers);
        GlyphSetDocument d;
        // In the second round glyph 4 carries tag 1 while the others carry 2, so the selection no
        // longer agrees on the tag.
        for (int g : {2, 3, 4})
            d.font.Items(g)->TagObject().SetTagIndex(oneDiffers && g == 4 ? 1 : 2);
        d.select({2, 3, 4});
        auto action = d.make<TActionTagChange>(atTagChange, stGlyphs);
        action->TagObject().SetTagIndex(2);
        action->SetToggle(true);
        d.runAndReplay(*action);
        // If the whole selection has the tag, toggling removes it and the index becomes -1. If
        // even one glyph differs, the tag is set on the three of them instead, which turns glyph 4
        // from 1 to 2.
        for (int g : {2, 3, 4})
            EXPECT_EQ(d.font.Items(g)->TagObject().TagIndex(), oneDiffers ? 2 : -1) << g;
    }
}

TEST(GlyphSetActions, SelectedElementsBecomeAComponentOfANewGlyph)
{
    GlyphSetDocument d;
    TGlyphContainer &a = *d.font.Items(12);
    TContour &dot = a.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    for (auto [x, y] : {std::pair{200, 500}, {300, 500}, {300, 600}})
        dot.AddNewPointDouble(x, y, true);
    // Element 0 is the square and element 1 the triangle just added, so only the triangle is to
    // move into the new glyph.
    a.Layers().DefaultMaster()->Selection().ElementSelection().AddSelection(1);
    d.select({12});
    auto action = d.make<TActionFontTurnElementsIntoComponent>(atFontTurnElementsIntoComponent, stFont);
    // This name is taken by the very glyph the elements come from, so the new glyph ends up as
    // "a.001".
    action->SetGlyphName(QStringLiteral("a"));
    d.runAndReplay(*action);
    ASSERT_EQ(d.font.Count(), 15);
    const TOutlineElements &left = d.font.Items(12)->MainOutline()->Elements();
    ASSERT_EQ(left.Count(), 2);
    EXPECT_TRUE(left[0]->AsPath()) << "the square stays";
    ASSERT_TRUE(left[1]->AsComponent());
    // The new glyph is inserted right behind its source, at 13, and "adieresis" moves on to 14.
    // The reference must follow the final index.
    EXPECT_EQ(left[1]->AsComponent()->Component().GetGlyphContainer()->GlyphIndex(), 13);
    EXPECT_EQ(d.font.Items(13)->Name(), QStringLiteral("a.001"));
    EXPECT_EQ(d.font.Items(13)->MainOutline()->Elements().Count(), 1);
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.Count(), 14);
    EXPECT_EQ(d.font.Items(12)->MainOutline()->Elements().Count(), 2);
    EXPECT_TRUE(d.font.Items(12)->MainOutline()->Elements()[1]->AsPath());
}

TEST(GlyphSetActions, TheAnchorStoreKeepsItsOrderThroughUndoAndRedo)
{
    // The store's order is not the glyph order; the glyphs are undone and
    // redone in selection order, changed glyphs may follow each other, and a
    // sampled selection leaves glyphs between them that do not move.
    const struct {
        QList<int> store;
        std::initializer_list<int> selected;
    } cases[] = {
        {{5, 3, 4, 2}, {2, 3, 4, 5}},
        {{5, 7, 3, 9, 4, 2}, {2, 3, 4, 5}},
        {{5, 3, 8, 4, 2, 6}, {3, 4, 6}},
        {{9, 2, 10, 4, 3}, {2, 3, 4}},
    };
    for (const auto &c : cases) {
        for (const TActionType type : {atGlyphAutoAttach, atGlyphCustomFormula}) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(int(type)).arg(c.store.size()).toStdString());
            GlyphSetDocument d;
            TOpenTypeFeatureSet &set = d.font.GetFeatureSet();
            TAnchorClass *top = set.AnchorClasses().CreateClass(QStringLiteral("top"));
            // Each call adds an anchor for one glyph. The list therefore sets the order of the
            // store, independent of the glyph indexes.
            for (int g : c.store)
                set.Anchors().ForceAnchor(g, top, false, 0, d.font.FontMasters().DefaultMaster());
            auto order = [&] {
                QList<int> glyphs;
                for (int i = 0; i < set.Anchors().Count(); ++i)
                    glyphs << set.Anchors()[i]->Glyph();
                return glyphs;
            };
            d.select(c.selected);
            auto action = d.make<TActionGlyphBase>(type, stGlyphs);
            if (type == atGlyphCustomFormula)
                static_cast<TActionGlyphCustomFormula &>(*action).SetFormula(QStringLiteral("a"));
            ASSERT_TRUE(d.manager.PerformSelectionAction(*action));
            // What the order should be after the action is left open. Undo must give back the
            // original list, and redo must arrive at this same result.
            const QList<int> after = order();
            d.manager.PerformUndo();
            EXPECT_EQ(order(), c.store) << "undo";
            d.manager.PerformRedo();
            EXPECT_EQ(order(), after) << "redo";
            // The second undo starts from the state that redo built, so a position that redo put
            // down wrongly would show here even if the first undo was right.
            d.manager.PerformUndo();
            EXPECT_EQ(order(), c.store) << "second undo";
        }
    }
}
