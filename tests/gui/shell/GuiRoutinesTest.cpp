// The plain routines of the shared widget layer: splitter snapping, scroll-bar
// set-up, path shortening, spin-edit parsing and the scaled icon sizes.
#include "gui/shell/DMUnit.h"
#include "gui/shell/gui.controlutils.h"
#include "gui/shell/gui.scaling.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>

using namespace vt::shell;
using namespace vt::gui::scaling;

TEST(GuiRoutines, SnapSplitterSizeScalesItsLimits)
{
    // At 144 pixels per inch the limits 100 and 400 become 150 and 600. A size from half the
    // minimum upwards snaps to the minimum, a smaller one collapses to 0: 75 gives 150, 74 gives
    // 0.
    const struct {
        int fSize;
        int fExpected;
    } cases[] = {{700, 600}, {600, 600}, {120, 150}, {75, 150}, {74, 0}, {60, 0}, {300, 300}};
    for (const auto &c : cases)
        EXPECT_EQ(SnapSplitterSize(144, c.fSize, 100, 400), c.fExpected) << c.fSize;
    // At 96 the limits stay as given, and 40 is below half of 100.
    EXPECT_EQ(SnapSplitterSize(96, 40, 100, 400), 0);
}

TEST(GuiRoutines, ScalingRoundsHalfAwayFromZero)
{
    EXPECT_EQ(ScaleFrom96(100, 144), 150);
    EXPECT_EQ(ScaleFrom96(1, 144), 2); // 1.5
    // The percentage is relative to 96: 120 / 96 is 125 percent and 168 / 96 is 175 percent.
    EXPECT_EQ(ScalePercentage(120), 125);
    EXPECT_EQ(ScalePercentage(168), 175);
    // The density comes first here, unlike in ScaleFrom96, where the value does. The result is not
    // rounded: 3.0 * 1.5 stays 4.5.
    EXPECT_DOUBLE_EQ(ScaleFloatFrom96(144, 3.0), 4.5);
    EXPECT_EQ(ScaleFromScreenPPI(10, ScreenPPI()), 10);
}

TEST(GuiRoutines, ClampScrollPositionKeepsTheLastPageFull)
{
    // Both ends of the range count, so the last position that still fills a page of 10 is 100 - 10
    // + 1 = 91.
    EXPECT_EQ(ClampScrollPosition(0, 100, 10, 95), 91);
    EXPECT_EQ(ClampScrollPosition(0, 100, 10, -5), 0);
    EXPECT_EQ(ClampScrollPosition(0, 100, 10, 50), 50);
    // With the maximum below the minimum the position falls back to the minimum.
    EXPECT_EQ(ClampScrollPosition(10, 5, 10, 50), 10);
}

TEST(GuiRoutines, SetupScrollBarDisablesAnEmptyRangeAndClampsThePosition)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.setValue(95);
    // The old value 95 lies beyond the new last position, 100 - 10 + 1 = 91, so it is pulled back
    // to 91, which is also the bar's maximum.
    SetupScrollBar(&bar, 0, 100, 20, 1, 10);
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_EQ(bar.maximum(), 91);
    EXPECT_EQ(bar.value(), 91);
    EXPECT_EQ(bar.pageStep(), 10);
    EXPECT_EQ(bar.singleStep(), 1);

    // A range of 0 to 1 already counts as empty: the bar is disabled and its value and maximum
    // drop to 0.
    SetupScrollBar(&bar, 0, 1, 20, 1, 10);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.maximum(), 0);

    // A later real range brings the bar back; the page is cut to the maximum.
    SetupScrollBar(&bar, 0, 5, 20, 1, 50);
    EXPECT_TRUE(bar.isEnabled());
    // The page of 50 is cut to 5, which leaves 5 - 5 + 1 = 1 as the maximum.
    EXPECT_EQ(bar.pageStep(), 5);
    EXPECT_EQ(bar.maximum(), 1);
}

TEST(GuiRoutines, ShortenPathToWidthDropsFoldersFromTheFront)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    const QString path = QStringLiteral("/alpha/beta/file.ttf");
    // Each step is tried at exactly its own width, so it must be accepted when it just fits and no
    // shorter form may be chosen. The widths come from the same metrics the routine gets, so the
    // test holds whichever font is actually used.
    const QStringList steps{path, "/.../beta/file.ttf", "/.../file.ttf", ".../file.ttf", "file.ttf"};
    for (const QString &step : steps)
        EXPECT_EQ(ShortenPathToWidth(metrics, metrics.horizontalAdvance(step), path), step);
    // The bare file name is the last resort and is returned even when it is wider than the space.
    EXPECT_EQ(ShortenPathToWidth(metrics, 1, path), "file.ttf");
    EXPECT_EQ(ShortenPathToWidth(metrics, 1, "file.ttf"), "file.ttf");
    EXPECT_EQ(ShortenPathToWidth(metrics, 1, "/file.ttf"), "file.ttf");
    EXPECT_EQ(ShortenPathToWidth(metrics, 1, "a/b/file.ttf"), "file.ttf");
    // A relative path is shortened without a leading slash.
    EXPECT_EQ(ShortenPathToWidth(metrics, metrics.horizontalAdvance(".../file.ttf"), "a/b/file.ttf"),
              ".../file.ttf");
    EXPECT_EQ(ShortenPathToWidth(metrics, 10000, path), path);
}

TEST(GuiRoutines, SpinEditStoresOnlyNumbersWithinItsLimits)
{
    QSpinBox spin;
    spin.setRange(5, 50);
    spin.setValue(20);
    // The rows share one spin box, so the stored 30 carries over from the first. A number outside
    // 5 to 50 is returned as typed but not stored: 70 returns 70 and leaves 30. Text that is no
    // number returns the stored value, and the limit 5 itself is accepted.
    const struct {
        const char *fText;
        int fReturned;
        int fStored;
    } cases[] = {{"30", 30, 30}, {"70", 70, 30}, {"2", 2, 30}, {"abc", 30, 30}, {"5", 5, 5}};
    for (const auto &c : cases) {
        // The text goes in through the inner line edit because setValue would force it into the
        // range before the routine saw it.
        spin.findChild<QLineEdit *>()->setText(QString::fromLatin1(c.fText));
        EXPECT_EQ(GetSpinEditValue(&spin), c.fReturned) << c.fText;
        EXPECT_EQ(spin.value(), c.fStored) << c.fText;
    }
}

TEST(GuiRoutines, ControlTreesAreEnabledAndCheckedAsAWhole)
{
    QWidget form;
    auto *inner = new QWidget(&form);
    auto *box = new QCheckBox(inner);
    auto *tree = new QTreeView(inner);
    SetControlTreeEnabled(&form, false);
    EXPECT_FALSE(box->isEnabled());
    // A disabled tree view takes the button colour as its background, and enabling must bring the
    // normal base colour back.
    EXPECT_EQ(tree->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    SetControlTreeEnabled(&form, true);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(tree->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    // The check box is a grandchild of the form, so the routine has to search below the direct
    // children.
    SetCheckBoxesChecked(&form, true);
    EXPECT_TRUE(box->isChecked());
}

TEST(GuiRoutines, ScaledImagesGoToControlsThatShowPictures)
{
    const Tdm module(nullptr);
    QWidget form;
    auto *withPicture = new QPushButton(module.ilIcons16.Icon(0), QString(), &form);
    auto *textOnly = new QPushButton(QStringLiteral("OK"), &form);
    // Recorded beforehand, since a button without a picture must keep whatever size the style gave
    // it.
    const QSize textOnlySize = textOnly->iconSize();
    auto *toolbar = new QToolBar(&form);
    auto *menuBar = new QToolBar(&form);
    // A tag of 1 makes a toolbar take the images of the first list, 24 pixels, where an untagged
    // one takes the second list's 32.
    menuBar->setProperty("tag", 1);
    ApplyScaledImages(&form, module.ilIcons24, module.ilIcons32);
    EXPECT_EQ(withPicture->iconSize(), QSize(24, 24));
    EXPECT_EQ(textOnly->iconSize(), textOnlySize);
    EXPECT_EQ(toolbar->iconSize(), QSize(32, 32));
    EXPECT_EQ(menuBar->iconSize(), QSize(24, 24));
    ApplyScaledButtonImages(&form, module.ilIcons48);
    EXPECT_EQ(withPicture->iconSize(), QSize(48, 48));
}

TEST(GuiRoutines, PlacementHitTestsAndToolbarItems)
{
    QWidget form;
    form.setGeometry(100, 100, 300, 200);
    auto *child = new QWidget(&form);
    child->setGeometry(10, 20, 50, 30);
    CenterControlHorizontally(child, 301);
    // The odd width 301 halves down to 150, and half the child's 50 is taken off, giving 125. The
    // vertical position stays at 20.
    EXPECT_EQ(child->pos(), QPoint(150 - 25, 20));

    const QPoint origin = child->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(IsScreenPointInControl(child, origin));
    // The child is 50 by 30, so (49, 29) is its last point inside; 50 across or 30 down is already
    // outside.
    EXPECT_TRUE(IsScreenPointInControl(child, origin + QPoint(49, 29)));
    EXPECT_FALSE(IsScreenPointInControl(child, origin + QPoint(50, 0)));
    EXPECT_FALSE(IsScreenPointInControl(child, origin + QPoint(0, 30)));

    auto *toolbar = new QToolBar(&form);
    QAction *item = toolbar->addAction(QStringLiteral("Save"));
    item->setEnabled(false);
    // Called on the form, so it has to find the toolbar among the children before it can enable
    // the actions.
    EnableToolbarItems(&form);
    EXPECT_TRUE(item->isEnabled());
}

TEST(GuiRoutines, DialogsTakeTheMessageFontAndTheButtonFace)
{
    QWidget dialog;
    ApplyDialogFontAndColor(&dialog, 0);
    QFont message;
    // The expected font is built for the dialog's own density, which is what passing 0 above comes
    // down to.
    AssignMessageFontForPPI(message, dialog.logicalDpiX());
    EXPECT_EQ(dialog.font(), message);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    // Twice the screen's density doubles the message font's pixel height.
    QFont doubled;
    AssignMessageFontForPPI(doubled, 2 * ScreenPPI());
    // Pixel sizes are whole numbers, so rounding may put the doubled size one pixel off.
    EXPECT_NEAR(doubled.pixelSize(), 2 * message.pixelSize(), 1);
}
