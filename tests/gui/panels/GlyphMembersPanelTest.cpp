// The glyph members panel on an opened font: the order of the cells, the
// commands' enabling, the member selection written and read back, the
// commands, the popup and the double click.
#include "gui/panels/GlyphMembersFrame.h"

#include "../overview/OverviewWindowFixture.h"
#include "document/ColorGlyphs.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/ResultSet.h"
#include "gui/panels/GlyphMemberListView.h"
#include "gui/shell/DocumentArea.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

using namespace vt;

namespace {

// Every test starts with glyph H open, carrying three color layers, and the members panel
// installed in the main window. The tests then change one side, either the glyph's
// ColorGlyphSelection or the cells of the list, and check the other side. A refresh through
// InvalidateActiveFont brings model changes to the panel.
class GlyphMembersPanelTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        // Shown: a glyph window becomes the active panel only in a shown window.
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), true));
        fPanel = InstallGlyphMembersPanel(*fWindow);
        ASSERT_TRUE(fPanel);
        fGlyph = Glyph(u'H');
        // Layers A (bottom), B, C (top).
        for (char16_t member : {u'A', u'B', u'C'})
            Font().AddColorLayer(fGlyph->GetGlyphIndex(), Glyph(member)->GetGlyphIndex(), 0xFFFF);
        // Last, because the layers were added straight to the font and the refresh in ShowGlyph
        // makes the panel list them.
        ShowGlyph(fGlyph);
    }
    TFontContainer &Font() const { return Manager().FontContainer(); }
    TGlyphContainer *Glyph(char16_t aCharacter) const { return Font().Items(Font().GlyphIndexByCodepoint(aCharacter)); }
    TGlyphMemberListView &Cells() const { return fPanel->ListView(); }
    int Steps() const { return Manager().UndoRedoRepeat().UndoCount(); }
    // Selects the glyph in the overview and refreshes. The callers check the panel right after
    // this, without running the event loop.
    void ShowGlyph(TGlyphContainer *aGlyph)
    {
        fFrame->Selection().SelectGlyph(aGlyph);
        fWindow->InvalidateActiveFont();
    }
    // The member selection as the glyph windows read it, after a refresh.
    void SelectMembers(const QList<int> &aLayers)
    {
        TElementSelection &selection = fGlyph->ColorGlyphSelection();
        // Some tests call this repeatedly; without the clear, layers of an earlier call would stay
        // selected.
        selection.Clear();
        for (int layer : aLayers)
            selection.AddSelection(layer);
        fWindow->InvalidateActiveFont();
    }
    // The names in list order joined by single spaces, so "C B A" reads from the topmost cell down
    // and an empty list gives an empty string.
    QString CellNames() const
    {
        QStringList names;
        for (const TGlyphListItem *item : Cells().Items())
            names << TGlyphListView::GetRowData(item)->GlyphContainer()->Name();
        return names.join(u' ');
    }
    // Cell indexes count from the top while layers count from the bottom: with three layers, layer
    // 2 is cell 0 and layer 0 is cell 2.
    QList<int> SelectedCells() const
    {
        QList<int> cells;
        for (const TGlyphListItem *item = Cells().FirstSelected(); item; item = Cells().NextSelected(item))
            cells << item->GlobalIndex();
        return cells;
    }
    // One digit per command in the order add, delete, move up, move down; "1101" means that only
    // moving up is disabled.
    QString Enabled() const
    {
        QString result;
        for (const QAction *command : {fPanel->btnAddMember, fPanel->btnDelMember, fPanel->btnMoveUp, fPanel->btnMoveDown})
            result += command->isEnabled() ? u'1' : u'0';
        return result;
    }

    TFrameGlyphMembers *fPanel = nullptr;
    TGlyphContainer *fGlyph = nullptr;
};

TEST_F(GlyphMembersPanelTest, ListsTopmostFirstAndEnablesCommandsByTheSelection)
{
    EXPECT_EQ(CellNames(), QStringLiteral("C B A"));
    EXPECT_TRUE(fPanel->isEnabled());
    struct TCase {
        QList<int> Layers;
        QList<int> Cells;
        const char *Enabled; // add, delete, move up, move down
    };
    // Layer 2 is at the top and cannot move up, layer 0 is at the bottom and cannot move down, and
    // layer 1 can do both. With two members selected neither move is offered, but deleting still
    // is.
    for (const TCase &c : {TCase{{}, {}, "1000"}, TCase{{2}, {0}, "1101"}, TCase{{0}, {2}, "1110"},
                           TCase{{1}, {1}, "1111"}, TCase{{0, 1}, {1, 2}, "1100"}}) {
        SelectMembers(c.Layers);
        SCOPED_TRACE(testing::Message() << "layers " << c.Layers.size());
        EXPECT_EQ(SelectedCells(), c.Cells);
        EXPECT_EQ(Enabled(), QString::fromLatin1(c.Enabled));
        // The popup items take their buttons' state when it opens.
        emit fPanel->pmMembers->aboutToShow();
        EXPECT_EQ(fPanel->miMoveUp->isEnabled(), fPanel->btnMoveUp->isEnabled());
        EXPECT_EQ(fPanel->miMoveDown->isEnabled(), fPanel->btnMoveDown->isEnabled());
        EXPECT_EQ(fPanel->miDelete->isEnabled(), fPanel->btnDelMember->isEnabled());
    }

    // Adding needs only a shown glyph, not a member, so it stays enabled here and goes off only
    // when no glyph is selected.
    ShowGlyph(Glyph(u'A'));
    EXPECT_EQ(CellNames(), QString());
    EXPECT_EQ(Enabled(), QStringLiteral("1000")) << "a glyph without members";
    List().ClearSelection();
    fWindow->InvalidateActiveFont();
    EXPECT_FALSE(fPanel->isEnabled()) << "no glyph";
    EXPECT_EQ(Enabled(), QStringLiteral("0000"));
}

// The focused cell's member is the last of the glyph's selection, whatever
// order the cells were picked in; a refresh shows the same selection, focus
// and anchor.
TEST_F(GlyphMembersPanelTest, SelectionIsWrittenWithTheFocusedMemberLastAndKeptAcrossRefresh)
{
    const std::vector<TGlyphListItem *> &cells = Cells().Items();
    ASSERT_EQ(cells.size(), 3u);
    Cells().SetSelected(cells[0], true); // C, as a click selects before it focuses
    Cells().SetFocusedItem(cells[0]);
    Cells().SetAnchorItem(cells[0]);
    Cells().SetSelected(cells[2], true); // A
    Cells().SetFocusedItem(cells[2]);
    // Cell 0 is layer 2 and cell 2 is layer 0. A was focused last, so its layer 0 closes the list.
    EXPECT_EQ(fGlyph->ColorGlyphSelection().List(), (QList<int>{2, 0}));
    EXPECT_EQ(Enabled(), QStringLiteral("1100"));
    // The selected cells stay the same; the focus change alone must rewrite the order.
    Cells().SetFocusedItem(cells[0]);
    EXPECT_EQ(fGlyph->ColorGlyphSelection().List(), (QList<int>{0, 2})) << "focus moved to C";

    fWindow->InvalidateActiveFont();
    // Fetched again so that the checks do not rest on item pointers from before the refresh.
    const std::vector<TGlyphListItem *> &again = Cells().Items();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(SelectedCells(), (QList<int>{0, 2}));
    EXPECT_EQ(Cells().FocusedItem(), again[0]);
    EXPECT_EQ(Cells().AnchorItem(), again[0]);
    EXPECT_EQ(fGlyph->ColorGlyphSelection().List(), (QList<int>{0, 2})) << "the refresh writes nothing back";

    // The clear reaches the glyph's selection at once, with no refresh in between.
    Cells().ClearSelection();
    EXPECT_TRUE(fGlyph->ColorGlyphSelection().IsEmpty());
    EXPECT_EQ(Enabled(), QStringLiteral("1000"));
}

TEST_F(GlyphMembersPanelTest, CommandsAreUndoableStepsAndTheSelectionFollows)
{
    // Steps are counted from here, so whatever SetUp left on the undo stack does not matter.
    const int steps = Steps();
    SelectMembers({1}); // B
    // B goes from layer 1 to layer 2, that is from cell 1 to cell 0, and stays selected, so the
    // next commands act on it too.
    fPanel->btnMoveUp->trigger();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(CellNames(), QStringLiteral("B C A"));
    EXPECT_EQ(SelectedCells(), (QList<int>{0}));
    EXPECT_EQ(Enabled(), QStringLiteral("1101")) << "B is the topmost now";
    fPanel->miMoveDown->trigger();
    EXPECT_EQ(CellNames(), QStringLiteral("C B A"));
    fPanel->btnDelMember->trigger();
    EXPECT_EQ(CellNames(), QStringLiteral("C A"));
    EXPECT_EQ(Steps(), steps + 3);

    // Answers for the member picker: it fills in the chosen glyphs and returns true to accept,
    // while false cancels.
    fUI.OnSelectColorGlyphMembers = [this](QList<int> &aGlyphs) {
        aGlyphs = {Glyph(u'D')->GetGlyphIndex()};
        return true;
    };
    fPanel->btnAddMember->trigger();
    EXPECT_EQ(CellNames(), QStringLiteral("D C A"));
    EXPECT_EQ(SelectedCells(), (QList<int>{0})) << "the added member is selected";
    fUI.OnSelectColorGlyphMembers = [](QList<int> &) { return false; };
    fPanel->btnAddMember->trigger();
    EXPECT_EQ(Steps(), steps + 4) << "the picker cancelled";
}

TEST_F(GlyphMembersPanelTest, DoubleClickOpensTheMemberOnlyFromAGlyphWindow)
{
    SelectMembers({2});
    QTabBar &tabs = fWindow->Documents().Tabs();
    // The page count before any glyph window is open; the overview's double click must leave it
    // unchanged.
    const int pages = tabs.count();
    Cells().OnItemDblClick(Cells(), Cells().Items().front());
    EXPECT_EQ(tabs.count(), pages) << "the overview is active";

    TFrameGlyph &window = fFrame->OpenGlyphWindow(*fGlyph, fFrame->parentWidget(), 0);
    fWindow->Documents().Activate(window.DockPanel());
    // Lets the pending activation events run before the active form is asked for.
    QCoreApplication::processEvents();
    ASSERT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), &window);
    // The panel must be refreshed while the glyph window is active, so that it works from that
    // window and no longer from the overview.
    fWindow->InvalidateActiveFont();
    ASSERT_EQ(CellNames(), QStringLiteral("C B A"));
    Cells().OnItemDblClick(Cells(), Cells().Items().front());
    // One page is H's own window, opened above, and the other is C's, opened by the double click.
    EXPECT_EQ(tabs.count(), pages + 2);
    EXPECT_EQ(fWindow->ActiveFormInfo().FrameGlyph()->GlyphName(), QStringLiteral("C"));
}

} // namespace
