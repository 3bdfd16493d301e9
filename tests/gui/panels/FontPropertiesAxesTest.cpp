// The Axes page on an opened font: which axes the "Add Axis" menu still
// offers, the used/global rule of the axis switches, and what the range
// ends of an axis value store; the names of axes and axis values with
// their editors.
#include "gui/panels/FontPropertiesFrame.h"

#include "FontPropertiesFixture.h"
#include "PanelTestHelpers.h"
#include "gui/panels/LocalizedEditForm.h"
#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using namespace vt;

namespace {

// Exercises the Axes page with a font opened in the main window. Axes and axis values are added
// through the manager's actions, after which the font is refreshed so that the lists show them;
// selecting rows then enables the fields below. Select(), Commit() and MenuItem() do what a user
// would do with a list, a field and a menu. The results are read from the font's own axes and axis
// values.
class FontPropertiesAxesTest : public test::FontPropertiesPanelTest {
protected:
    void SetUp() override
    {
        // Set before the panel opens, so that numbers are shown and read in one known format from
        // the start.
        QLocale::setDefault(QLocale::c());
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }
    QAction *MenuItem(const char *aMenu, const QString &aCaption) const
    {
        // Compares the whole caption, including the tag in parentheses. A caption that is not
        // there is reported by name.
        for (QAction *item : Field<QMenu>(aMenu)->actions())
            if (item->text() == aCaption)
                return item;
        ADD_FAILURE() << aCaption.toStdString();
        return nullptr;
    }
    // The old selection is cleared first, so the given rows are the whole new one and an empty
    // list leaves nothing selected.
    void Select(const char *aList, std::initializer_list<int> aRows)
    {
        auto *list = Field<QTreeWidget>(aList);
        list->clearSelection();
        for (int row : aRows)
            list->topLevelItem(row)->setSelected(true);
    }
    // Sends real key presses, because QLineEdit::setText() emits no textEdited signal. Selecting
    // the old text first lets the typed text replace it, and Return commits it.
    void Commit(QLineEdit &aEdit, const QString &aText)
    {
        aEdit.setFocus();
        aEdit.selectAll();
        QTest::keyClicks(&aEdit, aText);
        QTest::keyClick(&aEdit, Qt::Key_Return);
    }
};

TEST_F(FontPropertiesAxesTest, OfficialAxesAreOfferedOnceUnofficialAlways)
{
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wght")));
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("GRAD")));
    fWindow->InvalidateActiveFont();
    // The menu is not opened here, so the signal Qt sends before showing one is sent by hand to
    // bring the items up to date.
    emit Field<QMenu>("miAxesAdd")->aboutToShow();
    EXPECT_FALSE(MenuItem("miAxesAdd", QStringLiteral("Weight (wght)"))->isEnabled());
    EXPECT_TRUE(MenuItem("miAxesAdd", QStringLiteral("Width (wdth)"))->isEnabled());
    // GRAD is already in the font, as wght is, yet its item stays enabled.
    EXPECT_TRUE(MenuItem("miAxesAddUnofficial", QStringLiteral("Grade (GRAD)"))->isEnabled());
    EXPECT_EQ(Field<QMenu>("miAxesAddUnofficial")->actions().size(), 34);
}

TEST_F(FontPropertiesAxesTest, HiddenAndDiscreteNeedAUsedAxis)
{
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wght")));
    ASSERT_TRUE(Manager().ActionFontAxesAddGlobal());
    fWindow->InvalidateActiveFont();
    ASSERT_EQ(Field<QTreeWidget>("lvAxes")->topLevelItemCount(), 2);
    // The table below depends on this: row 0 is the used axis, row 1 the global one that is not
    // used.
    ASSERT_FALSE(Font().VariationAxes()[1]->axisUsed);
    struct Case {
        std::initializer_list<int> rows;
        bool enabled;
    };
    // One used axis in the selection is enough to enable both switches, so the mixed selection
    // counts as enabled; the global axis alone does not.
    for (const Case &c : {Case{{0, 1}, true}, Case{{1}, false}, Case{{0}, true}}) {
        Select("lvAxes", c.rows);
        EXPECT_EQ(Field<QCheckBox>("cbAxisHidden")->isEnabled(), c.enabled) << c.rows.size();
        EXPECT_EQ(Field<QCheckBox>("cbAxisDiscrete")->isEnabled(), c.enabled) << c.rows.size();
    }
    Select("lvAxes", {0});
    EXPECT_FALSE(Field<QAction>("acAxesMoveUp")->isEnabled());
    EXPECT_TRUE(Field<QAction>("acAxesMoveDown")->isEnabled());
    // A selection that holds the last row cannot move down, even though row 0 on its own could.
    Select("lvAxes", {0, 1});
    EXPECT_FALSE(Field<QAction>("acAxesMoveDown")->isEnabled());
}

TEST_F(FontPropertiesAxesTest, RangeEndsTakeInfinityAndNumbersButNotOtherText)
{
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wght")));
    // 2 asks for the kind of value that has a range: its maximum can be edited, while the linked
    // value, checked at the end, cannot.
    ASSERT_TRUE(Manager().ActionFontAxisValuesAdd(2));
    fWindow->InvalidateActiveFont();
    TStatAxisValues &values = Font().StyleAttributes().StatAxisValues;
    ASSERT_EQ(values.Count(), 1);
    Select("lvAxisValues", {0});
    auto *max = Field<QLineEdit>("edAxisValueMax");
    ASSERT_TRUE(max->isEnabled());

    // Typed in small letters, stored as the largest fixed number and shown again as INF.
    Commit(*max, QStringLiteral("inf"));
    EXPECT_TRUE(FixedRecIsMax(values[0]->rangeMaxValue));
    EXPECT_EQ(max->text(), QStringLiteral("INF"));
    Commit(*max, QStringLiteral("300"));
    EXPECT_EQ(values[0]->rangeMaxValue.ToStringDec(), QStringLiteral("300"));
    Commit(*max, QStringLiteral("abc"));
    EXPECT_EQ(values[0]->rangeMaxValue.ToStringDec(), QStringLiteral("300")) << "no number, no change";
    EXPECT_FALSE(Field<QLineEdit>("edAxisValueLinked")->isEnabled());
}

// The "..." editor of an axis or axis value name edits the names of the one
// selected item; it answers by adding a French name.
TEST_F(FontPropertiesAxesTest, NameEditorsEditTheOneSelectedItem)
{
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wght")));
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wdth")));
    ASSERT_TRUE(Manager().ActionFontAxisValuesAdd(1));
    fWindow->InvalidateActiveFont();
    TVariationAxes &axes = Font().VariationAxes();
    TStatAxisValue &value = *Font().StyleAttributes().StatAxisValues[0];
    // Untouched is a second item's name list, which must not receive the French name; it is null
    // where the list has a single item.
    struct Case {
        const char *List;
        const char *Edit;
        const char *Button;
        TSingleNameList *Names;
        TSingleNameList *Untouched;
    };
    for (const Case &c : {Case{"lvAxes", "edAxisName", "btnAxisName", &axes[0]->Names, &axes[1]->Names},
                          Case{"lvAxisValues", "edAxisValueName", "btnAxisValueName", &value.ValueNames, nullptr}}) {
        SCOPED_TRACE(c.Edit);
        // The window the editor of the case before gave the focus back to.
        QApplication::setActiveWindow(fWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        // Starts from no selection, which must disable both the field and its button whatever the
        // case before left selected.
        Select(c.List, {});
        auto *edit = Field<QLineEdit>(c.Edit);
        auto *button = Field<QToolButton>(c.Button);
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->text(), QStringLiteral("..."));

        Select(c.List, {0});
        ASSERT_TRUE(button->isEnabled());
        Commit(*edit, QStringLiteral("Boldness"));
        EXPECT_EQ(c.Names->DefaultName(), QStringLiteral("Boldness"));
        // Prepared before the click, because the click opens a modal dialog and returns after that
        // has closed.
        test::AnswerModal<TLocalizedEditForm>([](TLocalizedEditForm &aForm) {
            aForm.SingleNameList.AddName(1036, QStringLiteral("Graisse"));
            aForm.accept();
        });
        button->click();
        EXPECT_EQ(c.Names->NameByLanguage(1036), QStringLiteral("Graisse"));
        EXPECT_EQ(c.Names->DefaultName(), QStringLiteral("Boldness"));
        // The caption counts the names beyond the default one: "..." for none, "+1" after the
        // French name.
        EXPECT_EQ(button->text(), QStringLiteral("+1"));
        if (c.Untouched) {
            EXPECT_TRUE(c.Untouched->NameByLanguage(1036).isEmpty());
        }
    }
    // Two axes: no common name, and no single list to edit.
    Select("lvAxes", {0, 1});
    // The two names differ, and the first axis still has the French name from the loop above,
    // hence both words in the placeholder.
    EXPECT_TRUE(Field<QLineEdit>("edAxisName")->text().isEmpty());
    EXPECT_EQ(Field<QLineEdit>("edAxisName")->placeholderText(), QStringLiteral("Multiple and Localized"));
    EXPECT_FALSE(Field<QToolButton>("btnAxisName")->isEnabled());
    // The mappings are typed; their button is not shown.
    EXPECT_TRUE(Field<QToolButton>("btnAxisMappings")->isHidden());
}

// Tab goes through the page as it reads: the axes list, the selected axis's
// fields, the axis values list, the selected value's fields, and the elided
// fallback name last; Shift+Tab walks the same way back.
TEST_F(FontPropertiesAxesTest, TabFollowsThePageFromTopToBottom)
{
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wght")));
    ASSERT_TRUE(Manager().ActionFontAxisValuesAdd(2));
    fWindow->InvalidateActiveFont();
    // A hidden widget cannot take the focus, so the dock and its page are brought up and the
    // window made active before the first key.
    Dock().show();
    fPanel->Pages().setCurrentWidget(Field<QWidget>("tsAxes"));
    QApplication::setActiveWindow(fWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    // Qt's Tab passes over disabled widgets. Without a selected axis and a selected value their
    // fields would be missing from the walk.
    Select("lvAxes", {0});
    Select("lvAxisValues", {0});
    Field<QWidget>("lvAxes")->setFocus(Qt::TabFocusReason);
    // The "..." buttons are absent on purpose: Tab goes from a name field straight to the next
    // field.
    const QStringList expected{"lvAxes",
                               "cbAxisTag",
                               "edAxisName",
                               "edAxisOrdering",
                               "cbAxisDiscrete",
                               "cbAxisHidden",
                               "edAxisMappings",
                               "lvAxisValues",
                               "cbAxisValueFormat",
                               "edAxisValueName",
                               "cbAxisValueAxis",
                               "edAxisValueMin",
                               "edAxisValueDefault",
                               "edAxisValueMax",
                               "cbAxisValueElided",
                               "cbAxisValueOlderSiblingFont",
                               "edElidedFallbackName"};
    // The second pass starts where the first one ended, on the last field, so the focus is not set
    // again and the expected order is simply reversed.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QStringList order{QApplication::focusWidget()->objectName()};
        // The starting field is already in the list, so 17 names take 16 key presses; the length
        // also ends the loop if the focus gets stuck.
        while (order.size() < expected.size()) {
            QTest::keyClick(QApplication::focusWidget(), key);
            order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        QStringList wanted = expected;
        if (key == Qt::Key_Backtab)
            std::reverse(wanted.begin(), wanted.end());
        EXPECT_EQ(order.join(u' ').toStdString(), wanted.join(u' ').toStdString())
            << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    }
}

} // namespace
