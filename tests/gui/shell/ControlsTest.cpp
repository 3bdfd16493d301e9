// The shared controls, driven offscreen: the colour button's menu and face,
// the paint box's own keys and painting, the clipboard viewer, the size grip,
// the combo boxes' drop-down width and the reorderable list.
#include "framework/Exception.h"
#include "gui/shell/KvcAdvancedGlyphDrawGrid.h"
#include "gui/shell/KvcAdvancedVirtualDrawTree.h"
#include "gui/shell/KvcAdvancedVirtualStringTree.h"
#include "gui/shell/KvcClipboardViewer.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/KvcPanel.h"
#include "gui/shell/KvcSizeGripPanel.h"
#include "gui/shell/KvcSpTBXColorButton.h"
#include "gui/shell/advanced.combobox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace vt;
using namespace vt::shell;

namespace {

// Renders the widget into an image, which also works for one that was never shown. The point is in
// image pixels, which match widget coordinates at a device pixel ratio of 1.
QColor PixelOf(QWidget &aWidget, const QPoint &aPoint)
{
    return aWidget.grab().toImage().pixelColor(aPoint);
}

} // namespace

TEST(ColorButton, AtItsDefaultShowsDefaultChecked)
{
    TSpTBXColorButton button;
    EXPECT_EQ(button.DefaultItem()->text(), "Default");
    EXPECT_EQ(button.MoreColorsItem()->text(), "More Colors...");
    EXPECT_TRUE(button.DefaultItem()->isChecked());

    int changes = 0;
    button.OnChange = [&changes](TSpTBXColorButton *) { ++changes; };
    const TColor red = MakeColor(255, 0, 0);
    button.SetColorActive(red);
    EXPECT_FALSE(button.DefaultItem()->isChecked());
    // The palette marks the active colour by its index, so the index must lead back to the same
    // colour.
    EXPECT_EQ(TColorPalette::Colors()[size_t(button.Palette()->SelectedIndex())], red);
    EXPECT_EQ(changes, 1);
    button.SetColorActive(red); // no change, no event
    EXPECT_EQ(changes, 1);

    // Making the active colour the default checks the item but raises no event. The final count of
    // 3 comes from red, from the colour outside the palette, and from returning to the default.
    button.SetColorDefault(red);
    EXPECT_TRUE(button.DefaultItem()->isChecked());
    button.SetColorActive(MakeColor(1, 2, 3)); // not in the palette
    EXPECT_EQ(button.Palette()->SelectedIndex(), -1);
    button.DefaultItem()->trigger();
    EXPECT_EQ(button.ColorActive(), red);
    EXPECT_TRUE(button.DefaultItem()->isChecked());
    EXPECT_EQ(changes, 3);
}

TEST(ColorButton, PaletteClickSelectsItsColour)
{
    TSpTBXColorButton button;
    // Goes through the swatch's own click, the way a user picks, so the link from palette to
    // button is covered as well.
    button.Palette()->Swatch(13)->click();
    EXPECT_EQ(button.ColorActive(), TColorPalette::Colors()[13]);
    EXPECT_EQ(button.Palette()->SelectedIndex(), 13);
    EXPECT_FALSE(button.DefaultItem()->isChecked());
}

TEST(ColorButton, MoreColorsSelectsTheDialogsColourOnlyOnOk)
{
    TSpTBXColorButton button;
    const QColor picked(12, 34, 56);
    // The refused dialog comes first: the button must still hold its initial TColor(0), which the
    // confirmed pass then replaces.
    for (const bool confirm : {false, true}) {
        // Triggering the item blocks while the dialog is open, so the answer has to be queued
        // beforehand. The timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [picked, confirm] {
            // The button does not hand out its dialog, so it is found among the application's
            // visible windows.
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QColorDialog *>(window); dialog && dialog->isVisible()) {
                    dialog->setCurrentColor(picked);
                    confirm ? dialog->accept() : dialog->reject();
                }
        });
        button.MoreColorsItem()->trigger();
        EXPECT_EQ(button.ColorActive(), confirm ? MakeColor(12, 34, 56) : TColor(0)) << confirm;
    }
}

TEST(ColorButton, FaceShowsTheSwatchAndItsDisabledBlend)
{
    EXPECT_EQ(TSpTBXColorButton::SwatchRect(QRect(0, 0, 43, 21), 96), QRect(6, 5, 43 - 22, 21 - 10));
    // The margins grow with the resolution, 144 / 96 = 1.5. On the left 6 becomes 9, and the total
    // width taken off goes from 22 to 33. The top margin of 5 gives 7.5 and rounds to 8; the
    // height loses twice the rounded margin, 16, and not 10 * 1.5 = 15.
    EXPECT_EQ(TSpTBXColorButton::SwatchRect(QRect(0, 0, 65, 32), 144), QRect(9, 8, 65 - 33, 32 - 16));
    // 96/256 of 0xFF plus 160/256 of 0x00 is 0x5F; of 0x00 and 0xFF it is 0x9F.
    EXPECT_EQ(TSpTBXColorButton::DisabledSwatchColor(MakeColor(255, 0, 0), MakeColor(0, 255, 0)),
              MakeColor(0x5F, 0x9F, 0));

    TSpTBXColorButton button;
    button.resize(button.sizeHint());
    button.SetColorActive(MakeColor(0, 0, 255));
    // Uses the button's own resolution, so the sampled points stay on the swatch whatever the
    // screen's scaling.
    const QRect swatch = TSpTBXColorButton::SwatchRect(button.rect(), button.logicalDpiX());
    EXPECT_EQ(PixelOf(button, swatch.center()), QColor(0, 0, 255));
    // The corner pixel is not blue because the frame is drawn on the edge of the swatch rectangle,
    // not around it.
    EXPECT_EQ(PixelOf(button, swatch.topLeft()), QColor(0xAC, 0xA8, 0x99));
}

TEST(PaintBox, KeepsItsOwnKeysAndNeverErases)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *box = new TKvcPaintBox(&dialog);
    box->setMinimumSize(60, 40);
    auto *other = new QPushButton(QStringLiteral("OK"), &dialog);
    other->setDefault(true);
    layout->addWidget(box);
    layout->addWidget(other);
    int paints = 0;
    box->OnPaint = [&paints](TKvcPaintBox *, QPainter &aCanvas) {
        ++paints;
        // The handler receives a painter whose brush is already set to the window colour, so it
        // can fill its background without choosing one.
        EXPECT_EQ(aCanvas.brush().color(), QApplication::palette().color(QPalette::Window));
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // With this attribute Qt does not clear the area before painting, so the paint handler has to
    // cover every pixel itself.
    EXPECT_TRUE(box->testAttribute(Qt::WA_OpaquePaintEvent));
    // repaint() paints before it returns, whereas update() would only schedule it. Showing the
    // dialog may have painted already, hence at least one and not exactly one.
    box->repaint();
    EXPECT_GE(paints, 1);

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->hasFocus());
    bool accepted = false;
    QObject::connect(&dialog, &QDialog::accepted, [&accepted] { accepted = true; });
    // In a dialog, Tab would normally move the focus to the button and Escape would close the
    // window. The box must take these keys itself, so after each one it still has the focus and
    // the dialog is still open.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Down}) {
        QTest::keyClick(box, key);
        EXPECT_TRUE(box->hasFocus()) << key;
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    EXPECT_FALSE(accepted);
    // Ctrl+Tab is the window's.
    int switches = 0;
    auto *next = new QAction(&dialog);
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // The shortcut of an action works only once the action has been added to a widget.
    dialog.addAction(next);
    QObject::connect(next, &QAction::triggered, [&switches] { ++switches; });
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(switches, 1);
}

TEST(Panel, PaintsItsAreaOnlyWhenAsked)
{
    TKvcPanel panel;
    panel.resize(40, 30);
    panel.BevelOuter = TPanelBevel::bvRaised;
    QPalette palette = panel.palette();
    // Three clearly different colours let a single pixel tell which palette role painted it.
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Dark, QColor(0, 0, 0));
    panel.setPalette(palette);
    panel.PaintThePanel = true;
    // A raised bevel is light at the top left and dark at the bottom right; in a panel of 40 by 30
    // the last pixel is 39, 29. Lowering it swaps the two, so the first corner turns dark below.
    EXPECT_EQ(PixelOf(panel, QPoint(0, 0)), QColor(255, 255, 255));
    EXPECT_EQ(PixelOf(panel, QPoint(39, 29)), QColor(0, 0, 0));
    EXPECT_EQ(PixelOf(panel, QPoint(3, 3)), QColor(10, 200, 30));
    panel.BevelOuter = TPanelBevel::bvLowered;
    EXPECT_EQ(PixelOf(panel, QPoint(0, 0)), QColor(0, 0, 0));
}

TEST(GlyphDrawGrid, PaintsBetweenItsHooks)
{
    TAdvancedGlyphDrawGrid grid;
    grid.setRowCount(3);
    grid.setColumnCount(3);
    grid.resize(200, 150);
    QStringList order;
    grid.OnBeforePaint = [&order](TAdvancedGlyphDrawGrid *, QPainter &) { order << "before"; };
    grid.OnAfterPaint = [&order](TAdvancedGlyphDrawGrid *, QPainter &) { order << "after"; };
    grid.grab();
    // This must stop the test, because first() and last() are invalid on an empty list. More than
    // two entries are fine, as the grid may paint more than once.
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.first(), "before");
    EXPECT_EQ(order.last(), "after");
    EXPECT_FALSE(grid.FlickerFree());
    // One call changes two things: the grid's default drawing goes off, and the viewport is marked
    // as painting its whole area.
    grid.SetFlickerFree(true);
    EXPECT_FALSE(grid.DefaultDrawing());
    EXPECT_TRUE(grid.viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    // The arguments are column, then row, the reverse of Qt's usual order for cells.
    grid.FocusCell(2, 1);
    EXPECT_EQ(grid.currentColumn(), 2);
    EXPECT_EQ(grid.currentRow(), 1);
}

TEST(ClipboardViewer, BelongsToAWindowAndReportsChangesWhileActive)
{
    QWidget form;
    QWidget child(&form);
    try {
        // The child has a parent and so is no window. The constructor must throw for it; the next
        // line is reached only if it does not.
        TkvcClipboardViewer misplaced(&child);
        FAIL() << "a control owner was accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Can't attach TkvcClipboardViewer component to something else than a TForm.");
    }
    auto *viewer = new TkvcClipboardViewer(&form);
    EXPECT_TRUE(viewer->Active());
    int changes = 0;
    viewer->OnClipboardChanged = [&changes](TkvcClipboardViewer *) { ++changes; };
    QGuiApplication::clipboard()->setText(QStringLiteral("one"));
    EXPECT_EQ(changes, 1);
    // Changes made while inactive are dropped, not saved up. After "two" is missed and "three"
    // arrives, the count is 2, not 3.
    viewer->SetActive(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("two"));
    EXPECT_EQ(changes, 1);
    viewer->SetActive(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("three"));
    EXPECT_EQ(changes, 2);
}

TEST(SizeGripPanel, KeepsTheGripInItsBottomRightCorner)
{
    TSizeGripPanel panel;
    panel.resize(200, 100);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const int extent = panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &panel);
    // The grip is a square with the side of a scroll bar's extent, placed so that its far edges
    // meet those of the panel.
    EXPECT_EQ(panel.Grip()->geometry(), QRect(200 - extent, 100 - extent, extent, extent));
    panel.resize(300, 80);
    QCoreApplication::processEvents();
    // bottomRight() is the last pixel inside the rectangle, so a panel of 300 by 80 ends at 299,
    // 79.
    EXPECT_EQ(panel.Grip()->geometry().bottomRight(), QPoint(299, 79));
}

TEST(ComboBoxes, DropDownWidthAndCaretAtStart)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *combo = new TComboBoxAdv(&form);
    auto *spCombo = new TSpTBXComboBoxEx(&form);
    layout->addWidget(combo);
    layout->addWidget(spCombo);
    combo->setEditable(true);
    combo->addItem(QStringLiteral("a rather long entry of the list"));
    combo->setEditText(QStringLiteral("/some/long/path/name.ttf"));
    spCombo->addItem(QStringLiteral("x"));
    form.resize(120, 80);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    combo->SetDroppedWidth(300);
    combo->showPopup();
    const int scrollBar = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    // The requested width covers the list without its scroll bar, so the window comes out wider by
    // the bar's extent.
    EXPECT_EQ(combo->view()->window()->width(), 300 + scrollBar);
    combo->hidePopup();

    // Never narrower than the box itself.
    spCombo->SetDroppedWidth(10);
    spCombo->showPopup();
    EXPECT_GE(spCombo->view()->window()->width(), spCombo->width());
    spCombo->hidePopup();

    combo->lineEdit()->setCursorPosition(10);
    // The focus has to leave the combo box first, or giving it back would raise no focus event.
    // Arriving by Tab makes a line edit select its whole text, which the combo box has to undo.
    spCombo->setFocus();
    combo->setFocus(Qt::TabFocusReason);
    // Gives the event loop time for work that is queued when the focus arrives, before the caret
    // is checked.
    QTest::qWait(20);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    EXPECT_FALSE(combo->lineEdit()->hasSelectedText());
}

TEST(DrawTree, OwnerMayRefuseAMousePress)
{
    QStandardItemModel model;
    for (const char *text : {"a", "b", "c"})
        model.appendRow(new QStandardItem(QString::fromLatin1(text)));
    TAdvancedVirtualDrawTree tree;
    tree.setModel(&model);
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    bool allow = false;
    QModelIndex asked;
    // The permission arrives as true and the handler may take it away by setting the reference to
    // false. A handler that leaves it alone therefore lets the press through.
    tree.OnHandleMouseDown = [&](TAdvancedVirtualDrawTree *, const THitInfo &aHit, bool &aAllow) {
        asked = aHit.Node;
        EXPECT_TRUE(aAllow);
        aAllow = allow;
    };
    // visualRect() is in viewport coordinates, so the click below goes to the viewport and not to
    // the tree.
    const QPoint second = tree.visualRect(model.index(1, 0)).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(asked, model.index(1, 0));
    // The handler was asked about the second row, yet the refused press did not make it current.
    EXPECT_NE(tree.currentIndex(), model.index(1, 0));
    allow = true;
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(tree.currentIndex(), model.index(1, 0));
}

TEST(ReorderTree, DropsAfterATargetBelowAndBeforeATargetAbove)
{
    auto texts = [](const TAdvancedVirtualStringTreeDD &aTree) {
        QString result;
        for (int i = 0; i < aTree.topLevelItemCount(); ++i)
            result += aTree.topLevelItem(i)->text(0);
        return result;
    };
    TAdvancedVirtualStringTreeDD tree;
    for (const char *text : {"A", "B", "C", "D"})
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(text)}));
    // The tree is a flat list reordered by dragging within itself, so it allows internal moves and
    // shows no expanders for the top level.
    EXPECT_EQ(tree.dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_FALSE(tree.rootIsDecorated());
    QStringList swaps;
    tree.OnSwapNodes = [&swaps](TAdvancedVirtualStringTreeDD *, QTreeWidgetItem *aMoved, QTreeWidgetItem *aTarget) {
        swaps << aMoved->text(0) + ">" + aTarget->text(0);
    };
    // The steps run on one tree, each starting from the order the last one left. From ABCD, B
    // dropped on D below it lands after it: ACDB. B dropped on A above it lands before it: BACD.
    // Moving C up twice gives BCAD and CBAD, and a third time changes nothing because C is first.
    // A moves down to the end once and then stays.
    const struct {
        const char *fSelect;
        const char *fTarget; // empty: MoveUp when fUp, else MoveDown
        bool fUp;
        const char *fExpected;
    } steps[] = {
        {"B", "D", false, "ACDB"}, {"B", "A", false, "BACD"}, {"C", "", true, "BCAD"},
        {"C", "", true, "CBAD"},   {"C", "", true, "CBAD"},   {"A", "", false, "CBDA"},
        {"A", "", false, "CBDA"},
    };
    for (const auto &s : steps) {
        // The moved item stays selected after each step, so the old selection has to go before the
        // next item is chosen.
        tree.clearSelection();
        tree.findItems(QString::fromLatin1(s.fSelect), Qt::MatchExactly).first()->setSelected(true);
        if (*s.fTarget)
            tree.DropSelectedOn(tree.findItems(QString::fromLatin1(s.fTarget), Qt::MatchExactly).first());
        else if (s.fUp)
            tree.MoveUp();
        else
            tree.MoveDown();
        EXPECT_EQ(texts(tree), s.fExpected) << s.fSelect << " " << s.fTarget;
        EXPECT_TRUE(tree.findItems(QString::fromLatin1(s.fSelect), Qt::MatchExactly).first()->isSelected());
    }
    // Seven steps give five events: the two moves at the ends of the list report nothing. For
    // moves up and down, the target named is the neighbour that was passed.
    EXPECT_EQ(swaps, (QStringList{"B>D", "B>A", "C>A", "C>B", "A>D"}));
}
