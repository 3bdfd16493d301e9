/*
 * Checks the helpers that carry a glyph grid's selection and scroll position over a change of its
 * rows, and those that place forms and hide page tabs. The grid tests store the state, give the
 * view a new result set through show() and then restore, with the selection put back before the
 * position. Document, view and both helpers share one font, so results are compared by glyph
 * index. The placement tests use plain widgets and need a primary screen.
 */
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/gui.helpers.h"

#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

using namespace vt;
using namespace vt::test;
namespace placement = vt::FontOverviewFrmPositionHelper;

namespace {

// A document of 300 glyphs in a grid of 800 by 600 pixels, with both helpers.
class OverviewHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFont.Init(false, 0);
        fFont.BeginUpdate();
        // The loop starts at the count Init leaves, so the last glyph is number 299 and the next
        // ones added become 300 and 301.
        for (int i = fFont.Count(); i < 300; ++i)
            fFont.AddGlyph(QStringLiteral("g%1").arg(i));
        fFont.EndUpdate(false);
        fView.resize(800, 600);
        fView.AssignFont(&fFont);
        show([](int) { return true; });
    }

    void show(const std::function<bool(int)> &aGlyphs)
    {
        // Rows are made in ascending glyph index. With all glyphs shown, cell n therefore holds
        // glyph n, which the tests rely on when they pick cells by number.
        auto set = std::make_unique<TResultSet>(true);
        for (int i = 0; i < fFont.Count(); ++i)
            if (aGlyphs(i))
                new TRow(*set, fFont[i]);
        fView.SetResultSet(std::move(set));
    }

    QList<int> selectedGlyphs() const
    {
        QList<int> result;
        for (TGlyphListItem *item = fView.FirstSelected(); item; item = fView.NextSelected(item))
            result << item->Data()->GlyphIndex();
        return result;
    }

    int viewportTopOf(int aGlyphIndex) const
    {
        // The cell's top is measured in the whole grid, so the scroll offset is taken off to get
        // its place on screen. A glyph without a cell gives -1.
        for (const TGlyphListItem *item : fView.Items())
            if (item->Data()->GlyphIndex() == aGlyphIndex)
                return fView.GetItemRect(item).top() - fView.VerticalOffset();
        return -1;
    }

    // The order of these members matters: the font is a reference into the manager, and the
    // helpers are given pointers to the view and the manager, so those must be constructed first
    // and destroyed last.
    TTrueTypeFontManager fManager;
    TFontContainer &fFont = fManager.FontContainer();
    TGlyphListView fView;
    TFontOverViewFrmSelectionHelper fSelection{nullptr, &fView, &fManager};
    TFontOverViewFrmPositionHelper fPosition{&fView};
};

} // namespace

TEST_F(OverviewHelpers, AfterDeletingTheSelectionNothingIsSelectedAndTheFirstVisibleCellStays)
{
    const int columns = fView.ColumnCount();
    // Scrolls to 7 pixels above the sixth row, so the view starts off a row's edge and a restore
    // that snapped to whole rows would show.
    fView.SetVerticalOffset(fView.GetItemRect(fView.Items()[size_t(5 * columns)]).top() - 7);
    // The first visible row is selected; the walk passes it.
    const TGlyphListItem *top = fView.GetItemNear(0, 0);
    ASSERT_NE(top, nullptr);
    QList<int> deleted;
    // Selects one row's worth of cells and two more. With 8 columns that is 10 cells, and the
    // survivor is the cell 10 after the top one.
    for (int i = 0; i < columns + 2; ++i) {
        fView.SetSelected(fView.Items()[size_t(top->GlobalIndex() + i)], true);
        deleted << top->GlobalIndex() + i;
    }
    const int survivor = top->GlobalIndex() + columns + 2;
    const int before = viewportTopOf(survivor);

    // Both helpers store while the old rows are still shown. The position must anchor on a glyph
    // that outlives the deletion, hence the first unselected one.
    fPosition.Store(false);
    fSelection.StoreEmpty();
    EXPECT_EQ(fPosition.StoredGlyph(), fFont[survivor]);
    show([&deleted](int aIndex) { return !deleted.contains(aIndex); });
    fSelection.Restore();
    fPosition.Restore();

    EXPECT_EQ(fView.SelectedCount(), 0);
    // The cells before the survivor have gone, so its place in the grid has moved; the scroll
    // offset has to make up for it.
    EXPECT_EQ(viewportTopOf(survivor), before);
}

TEST_F(OverviewHelpers, AfterInsertingExactlyTheNewGlyphsAreSelected)
{
    fView.SetSelected(fView.Items()[3], true);
    fFont.BeginUpdate();
    QList<TGlyphContainer *> inserted{fFont.AddGlyph(QStringLiteral("new1")), fFont.AddGlyph(QStringLiteral("new2"))};
    fFont.EndUpdate(false);
    fPosition.Store(true);
    // The new glyphs are in the font but have no cells until show() runs, so the helper is given
    // the glyphs themselves. The old selection of cell 3 is not carried over, and the first new
    // glyph takes the focus.
    fSelection.Store(inserted);
    show([](int) { return true; });
    fSelection.Restore();
    fPosition.Restore();
    EXPECT_EQ(selectedGlyphs(), (QList<int>{300, 301}));
    ASSERT_NE(fView.FocusedItem(), nullptr);
    EXPECT_EQ(fView.FocusedItem()->Data()->GlyphIndex(), 300);
    EXPECT_TRUE(fView.IsItemInView(fView.FocusedItem(), false));
}

TEST_F(OverviewHelpers, ASecondStoreBeforeTheRestoreIsRefused)
{
    fView.SetSelected(fView.Items()[4], true);
    fView.SetFocusedItem(fView.Items()[4]);
    fSelection.Store(true);
    fView.SetSelected(fView.Items()[7], true);
    // Cells 4 and 7 are both selected by now. The state from the first Store is still waiting for
    // its Restore, so this call must not replace it and only cell 4 comes back.
    fSelection.Store(true);
    show([](int) { return true; });
    fSelection.Restore();
    EXPECT_EQ(selectedGlyphs(), (QList<int>{4}));
    EXPECT_EQ(fView.FocusedItem(), fView.Items()[4]);
}

TEST_F(OverviewHelpers, SyncCopiesTheCellsIntoTheDocument)
{
    for (int i : {2, 9, 40})
        fView.SetSelected(fView.Items()[size_t(i)], true);
    fSelection.SyncNeeded();
    const TSelectedGlyphList &selected = fManager.SelectedGlyphList();
    ASSERT_EQ(selected.Count(), 3);
    EXPECT_EQ(selected[0], 2);
    EXPECT_EQ(selected[2], 40);
    // Glyph 9 is among the selected ones and ends with the web option alone, while its unselected
    // neighbour 10 keeps all options.
    fSelection.IncludeExports(3);
    EXPECT_EQ(fFont[9]->fExportOptions, TGlyphExportOptions{eoWeb});
    EXPECT_EQ(fFont[10]->fExportOptions, TGlyphExportOptions{eoAll});
    fManager.SelectedGlyphList().Clear();
    fManager.SelectedGlyphList().SetSelected(12, true);
    // This is the way back from document to view: the list now holds 12, and Restore replaces the
    // cells 2, 9 and 40 with it.
    fSelection.ReverseSync();
    fSelection.Restore();
    EXPECT_EQ(selectedGlyphs(), (QList<int>{12}));
}

TEST_F(OverviewHelpers, SelectingTaggedGlyphsReplacesTheSelection)
{
    fFont[5]->TagObject().SetTagIndex(2);
    fFont[8]->TagObject().SetTagIndex(1);
    fView.SetSelected(fView.Items()[0], true);
    int announced = 0;
    // The handler is attached after cell 0 was selected, so it counts just the call below.
    // Dropping cell 0 and taking cell 5 must be announced as one change.
    fView.OnItemSelectionsChanged = [&announced](TGlyphListView &) { ++announced; };
    fSelection.SelectTaggedGlyphs(2);
    EXPECT_EQ(selectedGlyphs(), (QList<int>{5}));
    EXPECT_EQ(announced, 1);
    fSelection.SelectGlyph(fFont[8]);
    EXPECT_EQ(selectedGlyphs(), (QList<int>{8}));
    EXPECT_EQ(fView.FocusedItem(), fView.Items()[8]);
}

TEST(FormPlacement, TextsRoundTripAndDamagedOnesCentre)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The available area need not start at 0,0, for instance beside a task bar, so its left and
    // top are added to the centred offset.
    const QRect centred((area.width() - 300) / 2 + area.left(), (area.height() - 200) / 2 + area.top(), 300, 200);
    struct Case {
        const char *text;
        bool restored;
        QRect bounds;
    };
    // The last four numbers are left, top, width and height. An unreadable second field leaves the
    // form at its own 50,60,300,200, and a missing size keeps 300 by 200 at the new place. An
    // empty text, an unreadable first field or a place off the screen centres the form and returns
    // false.
    const Case cases[] = {
        {"1,0,10,20,300,400", true, QRect(10, 20, 300, 400)},
        {"0,0,40,30,200,100", true, QRect(40, 30, 200, 100)},
        {"1,x,10,20,300,400", true, QRect(50, 60, 300, 200)}, // keeps its bounds
        {"1,0,10,20", true, QRect(10, 20, 300, 200)},
        {"", false, centred},
        {"x,0,10,20,300,400", false, centred},
        {"1,0,5000,5000,300,200", false, centred},
    };
    for (const Case &c : cases) {
        QWidget form;
        form.setGeometry(50, 60, 300, 200);
        EXPECT_EQ(placement::ApplyFormPosition(form, QString::fromLatin1(c.text), true), c.restored) << c.text;
        EXPECT_EQ(form.geometry(), c.bounds) << c.text;
    }
    QWidget form;
    form.setGeometry(100, 80, 300, 200);
    EXPECT_EQ(placement::FormPositionText(form, true), "0,0,100,80,300,200");
    placement::StoreFormPosition(form, QStringLiteral("Software/Test/Position/Dialog"), true);
    QWidget again;
    // Starting from other bounds makes sure that the match below comes from the stored text. A key
    // that was not stored returns false.
    again.setGeometry(0, 0, 120, 90);
    EXPECT_TRUE(placement::RestoreFormPosition(again, QStringLiteral("Software/Test/Position/Dialog"), true));
    EXPECT_EQ(again.geometry(), form.geometry());
    EXPECT_FALSE(placement::RestoreFormPosition(again, QStringLiteral("Software/Test/Position/Missing"), true));
}

TEST(PageTabs, EveryTabFollows)
{
    QTabWidget pages;
    // addTab hands the page over to the tab widget, which deletes it.
    pages.addTab(new QWidget, QStringLiteral("One"));
    pages.addTab(new QWidget, QStringLiteral("Two"));
    gui::helpers::SetPageTabsVisible(pages, false);
    EXPECT_FALSE(pages.isTabVisible(0));
    EXPECT_FALSE(pages.isTabVisible(1));
    gui::helpers::SetPageTabsVisible(pages, true);
    EXPECT_TRUE(pages.isTabVisible(1));
}
