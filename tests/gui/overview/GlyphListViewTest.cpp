/*
 * Exercises the glyph list view without painting checks: zoom, sorting, selection, cell layout,
 * captions, drops, the hint window and the sample view. Most tests add glyphs to a small font,
 * turn them into a result set with showAll and then read back the view's items. The view, its
 * sorter and the tests share the glyph index as the key that identifies a cell once sorting has
 * moved it. Zoom and selection are also checked through callback counters, because some calls
 * announce an event although nothing changed and others change values silently.
 */
#include "gui/overview/GlyphListHintWindow.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/GlyphListViewPainter.h"

#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace vt;
using namespace vt::test;

namespace {

// A view over a font whose glyphs are made by the tests.
class GlyphListViews : public ::testing::Test {
protected:
    // Init already creates two glyphs, .notdef at index 0 and space at index 1, so the first glyph
    // a test adds has index 2. Expected index lists depend on this.
    void SetUp() override
    {
        fFont.Init(false, 0);
        fView.resize(800, 600);
        fView.AssignFont(&fFont);
        fView.OnZoomChanged = [this](TGlyphListView &) { ++fZoomEvents; };
    }

    // Without code points the glyph stays unmapped. Every call is an update of its own, so the
    // font is complete again when it returns.
    void add(const QString &aName, QList<qint32> aCodepoints = {})
    {
        fFont.BeginUpdate();
        AddMapped(fFont, aName, std::move(aCodepoints));
        fFont.EndUpdate(false);
    }

    // All glyphs of the font, in glyph order, captioned "Glyphs".
    void showAll()
    {
        // Rows are made for the glyphs present at this moment, so tests add their glyphs first.
        auto set = std::make_unique<TResultSet>(true);
        set->SetCaption(QStringLiteral("Glyphs"));
        for (int i = 0; i < fFont.Count(); ++i)
            new TRow(*set, fFont[i]);
        fView.SetResultSet(std::move(set));
    }

    // Glyph indexes in display order, which makes the effect of sorting visible.
    QList<int> shownIndexes() const
    {
        QList<int> result;
        for (const TGlyphListItem *item : fView.Items())
            result << item->Data()->GlyphIndex();
        return result;
    }

    // Must outlive the view and its rows; as the earlier member it is destroyed later.
    TFontContainer fFont;
    TGlyphListView fView;
    int fZoomEvents = 0;
};

} // namespace

TEST_F(GlyphListViews, TheDefaultCellFollowsTheZoomFormula)
{
    // The sizes below hold at 96 dpi, so the test stops on any other resolution instead of
    // reporting wrong sizes.
    ASSERT_EQ(fView.logicalDpiY(), 96);
    const int caption = fView.Painter().GetCaptionHeight();
    EXPECT_GT(caption, 2);
    EXPECT_EQ(fView.CellWidth(), 84);
    // The caption height is added before rounding. With a caption of 14, 108.15 becomes 108;
    // without captions, 94.15 becomes 94.
    EXPECT_EQ(fView.CellHeight(), int(std::lround(94.15 + caption)));
    fView.SetCaptionsVisible(false);
    EXPECT_EQ(fView.CellHeight(), 94);
    EXPECT_GE(fView.GroupTopMargin(), 21);
    fView.SetShowGroupHeaders(false);
    EXPECT_EQ(fView.GroupTopMargin(), 0);
}

TEST_F(GlyphListViews, FontZoomKeepsTheCellSizeWithinTheGridLimits)
{
    const int width = fView.CellWidth();
    fView.ZoomFont(zaZoomIn);
    EXPECT_EQ(fView.FontZoomFactor(), 49);
    // The grid factor makes up for the font step: 49 * 48/49 is 48 again, so the cell width stays
    // the same.
    EXPECT_DOUBLE_EQ(fView.GridZoomFactor(), 48.0 / 49.0);
    EXPECT_EQ(fView.CellWidth(), width);
    EXPECT_EQ(fZoomEvents, 1);

    // A step that would take the grid zoom out of 0.2 .. 5.0 changes nothing
    // but is still announced.
    fView.SetGridZoomFactor(0.2);
    // The font zoom is 49 here. A step to 50 would need a grid factor of 0.2 * 49 / 50 = 0.196,
    // below the lower limit, so both values stay.
    const int zoom = fView.FontZoomFactor();
    fView.ZoomFont(zaZoomIn);
    EXPECT_EQ(fView.FontZoomFactor(), zoom);
    EXPECT_DOUBLE_EQ(fView.GridZoomFactor(), 0.2);
    // Two events for two ZoomFont calls: SetGridZoomFactor announced nothing.
    EXPECT_EQ(fZoomEvents, 2);

    fView.ZoomFont(zaZoomReset);
    EXPECT_EQ(fView.FontZoomFactor(), 48);
    EXPECT_DOUBLE_EQ(fView.GridZoomFactor(), 1.0);
    EXPECT_EQ(fView.CellWidth(), width);
    EXPECT_EQ(fZoomEvents, 3);
}

TEST_F(GlyphListViews, GridZoomStopsAtTheFontZoomLimits)
{
    fView.SetFontZoomFactor(12);
    // 12 is the lower limit of the font zoom, so zooming out from it has no effect.
    fView.ZoomGrid(zaZoomOut);
    EXPECT_EQ(fView.FontZoomFactor(), 12);
    // The setter limits the value to 128 instead of rejecting it.
    fView.SetFontZoomFactor(500);
    EXPECT_EQ(fView.FontZoomFactor(), 128);
    fView.ZoomFont(zaZoomIn);
    EXPECT_EQ(fView.FontZoomFactor(), 128);
    // Both zoom calls are announced although neither changed anything, while the two setters stay
    // silent.
    EXPECT_EQ(fZoomEvents, 2);
}

TEST_F(GlyphListViews, KeysZeroPlusAndMinusZoom)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int fontZoom;
        bool gridChanged;
    };
    // Plain plus and minus zoom the grid, which leaves the grid factor at 1.0. With Shift they
    // zoom the font inside cells of constant size, and the grid factor moves away from 1.0 to
    // balance it.
    const Case cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, 49, false},  {Qt::Key_Minus, Qt::NoModifier, 47, false},
        {Qt::Key_Plus, Qt::KeypadModifier, 49, false}, {Qt::Key_Plus, Qt::ShiftModifier, 49, true},
        {Qt::Key_Minus, Qt::ShiftModifier, 47, true}, {Qt::Key_Equal, Qt::ControlModifier, 49, false},
    };
    for (const Case &c : cases) {
        // Puts both factors back, so each case starts from 48 and 1.0. It raises no event, which
        // the total at the end relies on.
        fView.ResetFontSize();
        QTest::keyClick(&fView, c.key, c.modifiers);
        EXPECT_EQ(fView.FontZoomFactor(), c.fontZoom) << c.key << " " << c.modifiers;
        EXPECT_EQ(fView.GridZoomFactor() != 1.0, c.gridChanged) << c.key << " " << c.modifiers;
    }
    fView.SetFontZoomFactor(60);
    QTest::keyClick(&fView, Qt::Key_0);
    EXPECT_EQ(fView.FontZoomFactor(), 48);
    // One event for each key in the table and one for the zero key.
    EXPECT_EQ(fZoomEvents, int(std::size(cases)) + 1);
}

TEST_F(GlyphListViews, WithZoomDisabledNeitherKeysNorWheelZoom)
{
    fView.SetZoomEnabled(false);
    QTest::keyClick(&fView, Qt::Key_Plus);
    // An angle delta of 120 is one notch of an ordinary wheel, turned here with Ctrl held.
    QWheelEvent wheel(QPointF(10, 10), fView.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fView.viewport(), &wheel);
    EXPECT_EQ(fView.FontZoomFactor(), 48);
    EXPECT_EQ(fZoomEvents, 0);
    fView.SetZoomEnabled(true);
    // The same event now zooms, so it was the switch that stopped it before and not the event's
    // contents.
    QCoreApplication::sendEvent(fView.viewport(), &wheel);
    EXPECT_EQ(fView.FontZoomFactor(), 49);
}

TEST_F(GlyphListViews, AnEmptySetShowsOneCaptionedGroupWithoutCells)
{
    auto set = std::make_unique<TResultSet>(true);
    set->SetCaption(QStringLiteral("Unused"));
    fView.SetResultSet(std::move(set));
    ASSERT_EQ(fView.GroupCount(), 1);
    // The view appends the item count to the set's caption, even when it is zero.
    EXPECT_EQ(fView.Group(0)->Caption(), "Unused, 0 items");
    // The set defines no groups of its own, and the single group shown for it has no data object.
    EXPECT_EQ(fView.Group(0)->Data(), nullptr);
    EXPECT_TRUE(fView.Items().empty());
}

TEST_F(GlyphListViews, SortingByCodePointPutsUnmappedGlyphsLastInIndexOrder)
{
    // The four glyphs get the indexes 2 to 5 in the order they are added.
    add(QStringLiteral("b"), {0x62});
    add(QStringLiteral("x.alt"));
    add(QStringLiteral("a"), {0x61});
    add(QStringLiteral("y.alt"));
    showAll();
    // Mapped glyphs come first by code point: space (1), a (4), b (2). The unmapped ones follow as
    // 0, 3, 5.
    fView.Sorter().SetSortColumn(scCodePoint);
    // .notdef and space come from Init: .notdef unmapped, space U+0020.
    EXPECT_EQ(shownIndexes(), (QList<int>{1, 4, 2, 0, 3, 5}));
    // Descending reverses the whole list, index order included, so the unmapped glyphs now come
    // first, starting with the highest index.
    fView.Sorter().SetItemSortDirection(sdDescending);
    EXPECT_EQ(shownIndexes(), (QList<int>{5, 3, 0, 2, 4, 1}));
}

TEST_F(GlyphListViews, NamesFoldAsciiCaseAndFallBackToTheIndex)
{
    add(QStringLiteral("B"));
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    // The underscore shows which way case is folded: it sorts after the capital letters but before
    // the small ones, so it comes last only if names are folded to upper case.
    add(QStringLiteral("_"));
    showAll();
    fView.Sorter().SetSortColumn(scGlyphName);
    // Folded: ".NOTDEF", "A", "B" twice (the index decides), "SPACE", "_".
    EXPECT_EQ(shownIndexes(), (QList<int>{0, 3, 2, 4, 1, 5}));
}

TEST_F(GlyphListViews, SelectionChangesInsideAnUpdateAreAnnouncedOnce)
{
    add(QStringLiteral("a"), {0x61});
    add(QStringLiteral("b"), {0x62});
    showAll();
    int announced = 0;
    fView.OnItemSelectionsChanged = [&announced](TGlyphListView &) { ++announced; };
    // With four glyphs, SelectAll selects 0 to 3, item 1 is then taken out, and inverting leaves
    // item 1 alone. The three steps are announced together at EndUpdate.
    fView.BeginUpdate();
    fView.SelectAll();
    fView.SetSelected(fView.Items()[1], false);
    fView.InvertSelection();
    fView.EndUpdate();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(fView.SelectedCount(), 1);
    fView.BeginUpdate();
    fView.EndUpdate();
    EXPECT_EQ(announced, 1) << "an update without changes announces nothing";
    // Outside an update the change is announced at once.
    fView.SelectAll();
    EXPECT_EQ(announced, 2);
}

TEST_F(GlyphListViews, OnlyTheTopPositionIsSupported)
{
    add(QStringLiteral("a"), {0x61});
    showAll();
    // Caught by hand because the message text is checked as well as the type. FAIL is reached only
    // if the call returns normally.
    try {
        fView.ForceNodeIntoViewByPosition(fView.Items()[0], QStringLiteral("bottom"), 0);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "ForceNodeIntoViewByPosition: Only \"top\" is supported for now");
    }
}

TEST_F(GlyphListViews, CellsLieInRowsBelowTheirGroupHeader)
{
    for (int i = 0; i < 40; ++i)
        add(QStringLiteral("g%1").arg(i));
    showAll();
    // A whole-number division: a viewport 800 pixels wide with cells of 84 holds 9 columns, and
    // the rest stays empty.
    const int columns = fView.ColumnCount();
    ASSERT_EQ(columns, fView.viewport()->width() / fView.CellWidth());
    // The second cell of the second row; with 9 columns that is item 10. It therefore starts one
    // cell width from the left, and one cell height below the header.
    const TGlyphListItem *item = fView.Items()[size_t(columns + 1)];
    const QRect rect = fView.GetItemRect(item);
    EXPECT_EQ(rect, QRect(fView.CellWidth(), fView.GroupTopMargin() + fView.CellHeight(), fView.CellWidth(),
                          fView.CellHeight()));
    EXPECT_EQ(fView.GetItemAt(rect.center().x(), rect.center().y()), item);
    EXPECT_EQ(fView.GetItemAt(5, 2), nullptr) << "the header";
    // Unlike GetItemAt, this finds the closest cell when the point is on none.
    EXPECT_EQ(fView.GetItemNear(5, 2), fView.Items()[0]);
    // Activating a group also focuses its first cell and makes that the selection.
    fView.SetActiveGroupIndex(0);
    EXPECT_EQ(fView.FocusedItem(), fView.Items()[0]);
    EXPECT_EQ(fView.SelectedCount(), 1);
}

TEST_F(GlyphListViews, TheActiveGroupScrollsItsHeaderToTheTop)
{
    for (int i = 0; i < 200; ++i)
        add(QStringLiteral("g%1").arg(i), {0x100 + i * 7});
    auto set = std::make_unique<TResultSet>(true);
    for (int i = 0; i < fFont.Count(); ++i) {
        auto *row = new TRow(*set, fFont[i]);
        // Rows refer to their group by number, and may do so before the group is added to the set
        // below.
        row->SetGroupId(i < 100 ? 1 : 2);
    }
    set->Groups().Add(1, QStringLiteral("First"));
    set->Groups().Add(2, QStringLiteral("Second"));
    fView.SetResultSet(std::move(set));
    ASSERT_EQ(fView.GroupCount(), 2);
    TGlyphListItem *focused = nullptr;
    fView.OnItemFocusChanged = [&focused](TGlyphListView &, TGlyphListItem *aItem) { focused = aItem; };
    fView.SetActiveGroupIndex(1);
    const TGlyphListGroup &second = *fView.Group(1);
    // Cell rectangles start below the header, so the header's height is subtracted to bring the
    // header to the top edge. The second group has 102 cells, enough content below for the view to
    // scroll that far.
    EXPECT_EQ(fView.VerticalOffset(), fView.GetItemRect(second.Item(0)).top() - fView.GroupTopMargin());
    EXPECT_EQ(focused, second.Item(0));
    EXPECT_EQ(fView.ActiveGroupIndex(), 1);
    // There are two groups, so 5 is out of range and must be ignored without moving the focus.
    fView.SetActiveGroupIndex(5);
    EXPECT_EQ(focused, second.Item(0)) << "an index outside the groups changes nothing";
}

TEST_F(GlyphListViews, CaptionsFollowTheCaptionTypeOrTheSorting)
{
    add(QStringLiteral("Aring"), {0xC5});
    showAll();
    const TGlyphListItem *item = fView.Items()[2];
    struct Case {
        bool autoCaption;
        TGroupColumn group;
        TSortColumn sort;
        TGlyphCaptionType type;
        QString expected;
    };
    const QString width = QString::number(item->Data()->Width());
    // Without automatic captions the caption type decides alone. With them, the group column
    // decides first: advance width shows the width, the default group the code points. Under
    // gcNone the sort column decides, and the caption type is ignored.
    const Case cases[] = {
        {false, gcDefaultGroup, scGlyphIndex, gctGlyphName, "Aring"},
        {false, gcDefaultGroup, scGlyphIndex, gctGlyphIndex, "#2"},
        {false, gcDefaultGroup, scGlyphIndex, gctCodePoint, item->Data()->RowData()->CodePointsAsString()},
        {false, gcDefaultGroup, scGlyphIndex, gctCharacter, QStringLiteral("\u00C5")},
        {false, gcDefaultGroup, scGlyphIndex, gctUnicodeName, "Latin capital letter A with ring above"},
        {true, gcAdvanceWidth, scGlyphName, gctGlyphName, width},
        {true, gcDefaultGroup, scGlyphName, gctGlyphName, item->Data()->RowData()->CodePointsAsString()},
        {true, gcNone, scGlyphIndex, gctGlyphName, "#2"},
        {true, gcNone, scGlyphName, gctGlyphIndex, "Aring"},
        {true, gcNone, scAdvanceWidth, gctGlyphName, width},
    };
    for (const Case &c : cases) {
        fView.SetAutoCaption(c.autoCaption);
        fView.Sorter().SetGroupColumn(c.group);
        fView.Sorter().SetSortColumn(c.sort);
        fView.SetCaptionType(c.type);
        // Searched again by glyph index for every case, because grouping and sorting can move the
        // cell; index 2 is Aring.
        const TGlyphListItem *shown = nullptr;
        for (const TGlyphListItem *candidate : fView.Items())
            if (candidate->Data()->GlyphIndex() == 2)
                shown = candidate;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(fView.GetCaptionText(shown), c.expected) << int(c.group) << " " << int(c.sort) << " " << c.type;
    }
}

TEST_F(GlyphListViews, DroppedFilesGoToDragFontFilesWithoutADropHook)
{
    showAll();
    QStringList received;
    fView.DragFontFiles = [&received](QObject *, const QStringList &aFiles) { received = aFiles; };
    QMimeData data;
    // One local file and one web address: the list passed on must contain the local path alone.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.ttf")), QUrl(QStringLiteral("https://example.org/b.ttf"))});
    // A drop reaches the widget whose drag-enter handling accepted the drag.
    const auto dragAndDrop = [this, &data] {
        // Sends the enter event before the drop, as a real drag would, and reports whether the
        // enter was accepted.
        QDragEnterEvent enter(QPoint(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fView.viewport(), &enter);
        QDropEvent drop(QPointF(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fView.viewport(), &drop);
        return enter.isAccepted();
    };
    EXPECT_TRUE(dragAndDrop());
    EXPECT_EQ(received, QStringList{"/tmp/a.ttf"});
    int hooked = 0;
    // With the hooks set, acceptance is decided here, and the drop goes to OnDragDropHook in place
    // of DragFontFiles.
    fView.OnDragOverHook = [](TGlyphListView &, QDropEvent &aEvent) { aEvent.acceptProposedAction(); };
    fView.OnDragDropHook = [&hooked](TGlyphListView &, QDropEvent &) { ++hooked; };
    // Cleared so that an empty list afterwards proves the second drop did not reach DragFontFiles.
    received.clear();
    EXPECT_TRUE(dragAndDrop());
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(received.isEmpty());
}

TEST(GlyphListHints, LinesOfAGlyphWithAndWithoutCodePoints)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *a = AddMapped(font, QStringLiteral("a"), {0x61});
    TGlyphContainer *alt = AddMapped(font, QStringLiteral("a.alt"));
    font.EndUpdate(false);
    TGlyphListView view;
    view.AssignFont(&font);
    TGlyphListViewHintWindow hint;
    hint.ShowFor(TRowGlyphData(a), view, QPoint(0, 0));
    // The lines have fixed positions: Unicode block, character name, index, code points, general
    // category.
    const QStringList lines = hint.Lines();
    EXPECT_EQ(lines[0], "Basic Latin");
    EXPECT_EQ(lines[1], "Latin small letter a");
    EXPECT_EQ(lines[2], QStringLiteral("Index: %1").arg(a->GetGlyphIndex()));
    EXPECT_TRUE(lines[3].startsWith("Code-point(s): ")) << lines[3].toStdString();
    EXPECT_FALSE(lines[4].isEmpty()) << "the general category";
    hint.ShowFor(TRowGlyphData(alt), view, QPoint(0, 0));
    // A glyph without code points keeps these two lines but leaves them empty, so the positions
    // stay valid.
    EXPECT_TRUE(hint.Lines()[3].isEmpty());
    EXPECT_TRUE(hint.Lines()[4].isEmpty());
    EXPECT_GE(hint.width(), 200);
    EXPECT_LE(hint.width(), 800);
    hint.hide();
}

TEST(SampleGlyphListViews, ShowAFontFileWithTheFirstGlyphSelected)
{
    TSampleGlyphListView view;
    view.resize(400, 300);
    view.LoadTrueTypeFontFromFile(TSampleGlyphListView::BuiltInSampleFontFile());
    // Fatal on failure, since the container is dereferenced in the next line.
    ASSERT_NE(view.FontContainer(), nullptr);
    EXPECT_EQ(int(view.Items().size()), view.FontContainer()->Count());
    EXPECT_GT(view.Items().size(), 5000u);
    // Loading alone has selected and focused the first glyph; the test makes no selection itself.
    EXPECT_EQ(view.SelectedCount(), 1);
    EXPECT_EQ(view.FocusedItem(), view.Items()[0]);
    EXPECT_EQ(view.GroupTopMargin(), 0);
    EXPECT_FALSE(view.CaptionsVisible());
    EXPECT_FALSE(view.MultiSelect());
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_EQ(view.FontZoomFactor(), 48) << "the sample view does not zoom";
    // The load reports failure by an exception, and the items must still match the font that was
    // loaded before.
    EXPECT_THROW(view.LoadTrueTypeFontFromFile(QStringLiteral("/nonexistent/font.ttf")), Exception);
    EXPECT_EQ(int(view.Items().size()), view.FontContainer()->Count()) << "a failed load keeps the font shown";
}
