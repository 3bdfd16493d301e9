// The Masters page on an opened font: what a single default master allows,
// the rise/run label and commit of an angle, the gasp list and the vertical
// metrics switch that bypasses the undo history.
#include "gui/panels/FontPropertiesFrame.h"

#include "FontPropertiesFixture.h"
#include "document/FontContainer.h"
#include "document/GaspRanges.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/panels/NumberBox.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QSplitter>
#include <QTreeWidget>

using namespace vt;

namespace {

// Unlike the fixture for instances, this one selects nothing in SetUp. Tests that need the
// controls of a master call SelectAllMasters() themselves, after any change to the font that the
// panel has to pick up first.
class FontPropertiesMastersTest : public test::FontPropertiesPanelTest {
protected:
    void SetUp() override
    {
        // The angle label is compared as text, so its decimal sign must be a point whatever the
        // system's locale.
        QLocale::setDefault(QLocale::c());
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }
    void SelectAllMasters()
    {
        auto *list = Field<QTreeWidget>("lvMasters");
        list->selectAll();
    }
};

TEST_F(FontPropertiesMastersTest, SingleDefaultPrimaryMasterKeepsItsMetrics)
{
    // The states checked below hold for a font with exactly one master, so the test stops if the
    // opened font has more.
    ASSERT_EQ(Font().FontMasters().Count(), 1);
    SelectAllMasters();
    auto *list = Field<QTreeWidget>("lvMasters");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("D"));
    EXPECT_TRUE(list->topLevelItem(0)->font(1).bold()) << "a primary master";
    auto *include = Field<QCheckBox>("cbMasterIncludeMetrics");
    // The only master has to supply the metrics, so the box is ticked and locked.
    EXPECT_FALSE(include->isEnabled());
    EXPECT_TRUE(include->isChecked());
    // The sole master cannot be deleted, and being the default already it cannot be made so again.
    EXPECT_FALSE(Field<QAction>("acMastersDelete")->isEnabled());
    EXPECT_FALSE(Field<QAction>("acMastersSetAsDefault")->isEnabled());
    EXPECT_FALSE(Field<QAction>("acMastersAdd")->isEnabled()) << "a static font that has its master";
    EXPECT_TRUE(Field<TNumberBox>("edMasterTypoAscender")->isEnabled());
}

TEST_F(FontPropertiesMastersTest, RiseRunTextShowsItsAngleAndIsStored)
{
    SelectAllMasters();
    auto *angle = Field<TNumberBox>("edMasterItalicAngle");
    auto *label = Field<QLabel>("lblRiseRunItalic");
    EXPECT_EQ(label->text(), QString()) << "an upright font";
    angle->setFocus();
    angle->selectAll();
    // A ratio is accepted in place of an angle: the arc tangent of 1/5 is 11.30993 degrees,
    // negative for a slant to the right. Before the commit the label shows the angle the text
    // would give; after it, the label shows the ratio instead.
    QTest::keyClicks(angle, QStringLiteral("1/5"));
    EXPECT_EQ(label->text(), QStringLiteral("-11.30993"));
    QTest::keyClick(angle, Qt::Key_Return);
    // The label is rounded to five decimals, so the stored value is compared with a tolerance.
    EXPECT_NEAR(Font().FontMasters().DefaultMaster()->MetricsEx().ItalicAngle(), -11.30993, 1e-4);
    EXPECT_EQ(label->text(), QStringLiteral("1 / 5"));
}

TEST_F(FontPropertiesMastersTest, GaspListTextsAndTheTenRangeLimit)
{
    TGaspRanges &ranges = Font().GaspRanges();
    ranges.clear();
    // The flags are single bits. 0x02 sets grayscale alone, while 0x0F sets all four, shown as two
    // pairs: gridfitting and grayscale in column 1, gridfitting and smoothing in column 2.
    ranges.AddGaspRange(8, 0x02);
    ranges.AddGaspRange(65535, 0x0F);
    // The ranges were changed directly in the font, so the panel has to be told to read them
    // again.
    fWindow->InvalidateActiveFont();
    SelectAllMasters();
    auto *list = Field<QTreeWidget>("lvGaspRanges");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Gridfitting & Grayscale"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("Gridfitting & Smoothing"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Grayscale"));
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_TRUE(Field<QPushButton>("btnGaspAdd")->isEnabled());
    EXPECT_TRUE(Field<QPushButton>("btnGaspModify")->isEnabled());

    ranges.clear();
    for (int i = 1; i <= 10; ++i)
        ranges.AddGaspRange(i == 10 ? 65535 : i * 8, 0x0F);
    fWindow->InvalidateActiveFont();
    EXPECT_EQ(list->topLevelItemCount(), 10);
    // Ten ranges are the limit, so adding is off, while going back to the default ranges stays
    // possible.
    EXPECT_FALSE(Field<QPushButton>("btnGaspAdd")->isEnabled());
    EXPECT_TRUE(Field<QPushButton>("btnGaspDefault")->isEnabled());
}

TEST_F(FontPropertiesMastersTest, VerticalMetricsSwitchMarksTheDocumentModifiedWithoutAStep)
{
    TVeltraneProject &project = ProjectFile(Manager());
    // Both the project's mark and the undo history's are cleared first; otherwise a change left
    // over from opening the font could make the later check pass by itself.
    project.ClearDirtyAfterLoad();
    Manager().UndoRedoRepeat().ClearModifiedProperty();
    const int steps = Steps();
    auto *include = Field<QCheckBox>("cbIncludeVerticalMetrics");
    ASSERT_TRUE(include->isEnabled());
    // The click toggles the setting, so the test compares with the earlier value and does not
    // depend on what the font starts with.
    const bool before = Font().IncludesVertical();
    include->click();
    EXPECT_NE(Font().IncludesVertical(), before);
    EXPECT_EQ(Steps(), steps) << "no undo step";
    EXPECT_TRUE(project.IsDirty());
    // The undo history's own state does not clear it.
    project.FontDirtyChanged(false);
    EXPECT_TRUE(project.IsDirty());
}

// The list with its toolbar above a splitter, 173 pixels at 96 dots per
// inch; dragging gives the list more room. The items without a task stay
// hidden.
TEST_F(FontPropertiesMastersTest, ListAboveASplitterAndHiddenItems)
{
    // Room for the list's own height and the sections below it.
    auto *dock = fWindow->findChild<QDockWidget *>(QStringLiteral("dpFontProperties"));
    // A floating dock is a window of its own, so the size asked for below is not bound to the main
    // window's layout.
    dock->setFloating(true);
    dock->resize(500, 900);
    dock->show();
    // Splitter sizes mean something only once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    fPanel->Pages().setCurrentWidget(fPanel->findChild<QWidget *>(QStringLiteral("tsMasters")));
    auto *splitter = Field<QSplitter>("splMasters");
    ASSERT_TRUE(splitter);
    auto *list = Field<QTreeWidget>("lvMasters");
    ASSERT_TRUE(splitter->widget(0)->isAncestorOf(list));
    EXPECT_TRUE(splitter->widget(1)->isAncestorOf(Field<QWidget>("edMasterTypoAscender")));
    // Scales the height from 96 dots per inch to the panel's own: 173 at 96, 259 at 144, as the
    // integer division drops the fraction.
    const int listHeight = 173 * fPanel->logicalDpiY() / 96;
    EXPECT_EQ(splitter->sizes().first(), listHeight);
    const int before = list->height();
    // Moves 100 pixels from the lower part to the upper one. The sum stays the same, so the
    // splitter need not rescale the sizes.
    splitter->setSizes({listHeight + 100, splitter->sizes().last() - 100});
    EXPECT_GT(list->height(), before);

    EXPECT_FALSE(Field<QAction>("acMastersAdd_NoMore")->isVisible());
    EXPECT_TRUE(Field<QAction>("acMastersAdd")->isVisible());
    // isHidden() asks about the button's own state. isVisible() would also be false when merely a
    // parent is not showing, and so would prove less.
    EXPECT_TRUE(Field<QPushButton>("btnDefaultVerticalMetrics")->isHidden());
}

} // namespace
