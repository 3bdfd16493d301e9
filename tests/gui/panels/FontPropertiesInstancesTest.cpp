// The Instances page on an opened font: what the weight, width and family
// class fields store and show, the PANOSE edit and lists, and the order of
// the header-sorted list; the style name and the twelve naming fields with
// their editors.
#include "gui/panels/FontPropertiesFrame.h"

#include "FontPropertiesFixture.h"
#include "PanelTestHelpers.h"
#include "document/ActionFontInstancesPropertyChange.h"
#include "document/FontContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "gui/panels/LocalizedEditForm.h"
#include "gui/panels/InstancePropertyConversions.h"
#include "model/variations/VarInstances.h"
#include "support/TestPaths.h"

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

using namespace vt;

namespace {

// Most tests here set a control and read the model, or set the model and read a control. A value
// written straight into an instance reaches the controls only through the Reshow() that follows
// it, so a new test that changes the model must call it before checking any widget.
class FontPropertiesInstancesTest : public test::FontPropertiesPanelTest {
protected:
    void SetUp() override
    {
        // Set before the panel opens because a new default locale reaches only QLocale objects
        // created after it. Number texts then look the same on every machine.
        QLocale::setDefault(QLocale::c());
        // A fatal assertion inside a helper returns only from that helper. The wrapper passes the
        // failure on, so SetUp stops here and the test body does not run on a half-opened panel.
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        // First() reads element 0 without a check of its own, so this has to hold before any test
        // uses it.
        ASSERT_GE(Instances().Count(), 1);
        List().selectAll();
    }
    TVarInstances &Instances() const { return Manager().FontContainer().VarInstances(); }
    // Looked up again at each call, so tests can go on using it after AddInstance() has changed
    // the list. It depends on the count asserted in SetUp.
    TVarInstance &First() const { return *Instances()[0]; }
    QTreeWidget &List() const { return *Field<QTreeWidget>("lvInstances"); }
    // Types into an editable list's edit and commits with Enter.
    void TypeAndCommit(QWidget &aField, const QString &aText)
    {
        aField.setFocus();
        // The keys go to whichever widget holds the focus after setFocus(), which need not be
        // aField itself when a focus proxy is set. An editable combo box keeps the focus and hands
        // the keys to its inner line edit, which is why the selection below goes through
        // lineEdit().
        QWidget *edit = QApplication::focusWidget();
        if (auto *combo = qobject_cast<QComboBox *>(&aField); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        else if (auto *line = qobject_cast<QLineEdit *>(edit))
            line->selectAll();
        // The old text is selected by now, so the first key replaces it. An empty aText sends no
        // key at all: the field keeps what it had, and only the Return below reaches it.
        QTest::keyClicks(edit, aText);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Chooses a drop-down list's item and leaves the list, which commits it.
    void Choose(QComboBox &aList, int aIndex)
    {
        aList.setFocus();
        // A call from code emits currentIndexChanged but not activated, which Qt keeps for a
        // choice made by the user. The Return that follows stands for the user's commit.
        aList.setCurrentIndex(aIndex);
        QTest::keyClick(&aList, Qt::Key_Return);
    }
};

TEST_F(FontPropertiesInstancesTest, WeightClassTakesItsLeadingNumberWithinRange)
{
    auto *weight = Field<QComboBox>("cbInstanceWeightClass");
    ASSERT_TRUE(weight->isEnabled());
    // Only the digits at the start count, so 375 is stored and the rest of the text is dropped.
    TypeAndCommit(*weight, QStringLiteral("375 - Custom"));
    EXPECT_EQ(First().WeightClass(), 375);
    // "Bold" is part of the item text "700 - Bold", yet it has no leading number, so it is refused
    // rather than matched to that item.
    TypeAndCommit(*weight, QStringLiteral("Bold"));
    EXPECT_EQ(First().WeightClass(), 375);
    EXPECT_EQ(weight->currentText(), QStringLiteral("375")) << "a refused text gives way to the kept value";
    // 70000 is above 65535, the largest 16-bit value. It is refused as a whole, neither clamped
    // nor wrapped, and the field returns to 375.
    TypeAndCommit(*weight, QStringLiteral("70000"));
    EXPECT_EQ(First().WeightClass(), 375) << "beyond the 16-bit field's defined range";
    EXPECT_EQ(weight->currentText(), QStringLiteral("375"));

    // No item stands for 450, so the list has no current index and shows the bare number. 700
    // below does have an item, and its full text appears.
    First().SetWeightClass(450);
    Reshow();
    EXPECT_EQ(weight->currentIndex(), -1);
    EXPECT_EQ(weight->currentText(), QStringLiteral("450"));
    First().SetWeightClass(700);
    Reshow();
    EXPECT_EQ(weight->currentText(), QStringLiteral("700 - Bold"));
}

TEST_F(FontPropertiesInstancesTest, WidthAndFamilyClass)
{
    // Zero matches none of the items, so the list starts without a current one and the choice
    // below is a real change.
    First().SetWidthClass(0);
    Reshow();
    auto *width = Field<QComboBox>("cbInstanceWidthClass");
    EXPECT_EQ(width->currentIndex(), -1);
    // The items start at class 1, so the stored class is the index plus one: index 2 gives 3.
    Choose(*width, 2);
    EXPECT_EQ(First().WidthClass(), 3);

    // The high byte holds the class and the low byte the subclass: 0x0104 is class 1, subclass 4.
    // Each byte drives its own list.
    First().SetFamilyClass(0x0104);
    Reshow();
    auto *familyClass = Field<QComboBox>("cbFontFamilyClass");
    auto *subclass = Field<QComboBox>("cbFontFamilySubclass");
    EXPECT_EQ(familyClass->currentText(), QStringLiteral("OldStyle Serifs"));
    EXPECT_EQ(subclass->currentText(), QStringLiteral("Modified Venetian"));

    First().SetFamilyClass(0x0800);
    Reshow();
    // The subclass list is filled for the class in the high byte, here 8. The count is asserted
    // first because index 11 below must exist and be the last item.
    ASSERT_EQ(subclass->count(), 12);
    Choose(*subclass, 11);
    // The index is not the subclass number here: the twelfth item, index 11, stores 15 (0x0F).
    // Class 8 stays in the high byte, which gives 0x080F. Code that writes the index itself would
    // store 0x080B.
    EXPECT_EQ(First().FamilyClass(), 0x080F);
}

TEST_F(FontPropertiesInstancesTest, PanoseEditAndFamilyKindLabels)
{
    auto *edit = Field<QLineEdit>("edInstancePanose");
    // Ten numbers joined by hyphens, one for each PANOSE digit. The second, 11, must also show up
    // in the list for that digit.
    TypeAndCommit(*edit, QStringLiteral("2-11-6-2-2-2-2-2-4-2"));
    EXPECT_EQ(PanoseText(First().Panose(), false), QStringLiteral("2-11-6-2-2-2-2-2-4-2"));
    EXPECT_EQ(Field<QComboBox>("cbPanose2")->currentText(), QStringLiteral("11 - Normal Sans"));
    // Bad parts do not reject the whole text. The 2 is kept, 300 does not fit a byte and x is no
    // number, so both become 0, and so do the seven digits left out.
    TypeAndCommit(*edit, QStringLiteral("2-300-x"));
    EXPECT_EQ(PanoseText(First().Panose(), false), QStringLiteral("2-0-0-0-0-0-0-0-0-0"));

    auto *kind = Field<QComboBox>("cbPanose1");
    // The first digit decides what the others mean. With kind 3 the second digit gets another
    // label and another set of items, so both are checked after the change.
    Choose(*kind, 3);
    EXPECT_EQ(First().Panose().FamilyType, 3);
    EXPECT_EQ(Field<QLabel>("lblP2")->text(), QStringLiteral("Tool Kind"));
    auto *tool = Field<QComboBox>("cbPanose2");
    // Ten items, numbered 0 to 9, so the item read below is the last one.
    ASSERT_EQ(tool->count(), 10);
    EXPECT_EQ(tool->itemText(9), QStringLiteral("9 - Wild Brush - Drips a lot"));
}

TEST_F(FontPropertiesInstancesTest, HeaderSortsStyleNamesNaturallyAndReverses)
{
    // "Light 10" is added first and also comes first in a plain character comparison, since '1'
    // sorts before '2'. Only a comparison by number puts "Light 2" ahead, so neither insertion
    // order nor plain sorting can pass.
    for (const char *name : {"Light 10", "Light 2"}) {
        TVarInstance *instance = Instances().AddInstance();
        instance->StyleName().SetDefaultName(QString::fromLatin1(name));
    }
    Instances().RebuildIds();
    Reshow();
    QTreeWidget &list = List();
    ASSERT_EQ(list.topLevelItemCount(), Instances().Count());
    // Keeps only the rows added above, so the font's own instances may fall anywhere in the order
    // without affecting the result.
    auto names = [&list] {
        QStringList texts;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(1).startsWith(QStringLiteral("Light")))
                texts << list.topLevelItem(i)->text(1);
        return texts;
    };
    // Raises the header's signal directly, so no mouse position is needed. The first click sorts
    // upwards by column 1, and a second on the same column reverses it.
    emit list.header()->sectionClicked(1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Light 2"), QStringLiteral("Light 10")}));
    emit list.header()->sectionClicked(1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Light 10"), QStringLiteral("Light 2")}));
    // A refresh keeps the order; each node still stands for its instance.
    Reshow();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Light 10"), QStringLiteral("Light 2")}));
    list.clearSelection();
    list.topLevelItem(0)->setSelected(true);
    // In a sorted list the row number says nothing about the instance, so each node carries its
    // instance's index in the user data of column 0. Selecting the top row must select the
    // instance at that index, not instance 0.
    const int index = list.topLevelItem(0)->data(0, Qt::UserRole).toInt();
    EXPECT_TRUE(Instances()[index]->Selected());
}

// Each naming field: typing stores the default-language value of the
// selected instance; several instances that differ show none.
TEST_F(FontPropertiesInstancesTest, NamingFieldsStoreAndShowCombinedNames)
{
    // Ties each edit and its button to the property they must reach, so one loop can put all the
    // fields through the same steps. A swapped pair in the panel shows up as text stored under the
    // wrong property.
    const struct {
        const char *Edit;
        const char *Button;
        TUniversalFontProperty Property;
    } fields[] = {
        {"edInstanceName", "btnInstanceName", ufpInstanceName},
        {"edInstanceNameTypographicFamily", "btnInstanceNameTypographicFamily", ufpInstanceTypographicFamily},
        {"edInstanceNameTypographicSubfamily", "btnInstanceNameTypographicSubfamily", ufpInstanceTypographicSubfamily},
        {"edInstanceNameFontFamily", "btnInstanceNameFontFamily", ufpInstanceFontFamily},
        {"edInstanceNameFontSubfamily", "btnInstanceNameFontSubfamily", ufpInstanceFontSubfamily},
        {"edInstanceNameFullFontName", "btnInstanceNameFullFontName", ufpInstanceFullFontName},
        {"edInstanceNameVersion", "btnInstanceNameVersion", ufpInstanceVersion},
        {"edInstanceNameUniqueFontID", "btnInstanceNameUniqueFontID", ufpInstanceUniqueFontID},
        {"edInstanceNamePostscript", "btnInstanceNamePostscript", ufpInstancePostScript},
        {"edInstanceNameWWSFamily", "btnInstanceNameWWSFamily", ufpInstanceWWSFamily},
        {"edInstanceNameWWSSubfamily", "btnInstanceNameWWSSubfamily", ufpInstanceWWSSubfamily},
        {"edInstanceNamePostScriptCIDFindfontName", "btnInstanceNamePostScriptCIDFindfontName",
         ufpInstancePostScriptCIDFindfontName},
        {"edInstanceNameCompatibleFull", "btnInstanceNameCompatibleFull", ufpInstanceCompatibleFull},
    };
    TVarInstance *second = Instances().AddInstance();
    Instances().RebuildIds();
    Reshow();
    const QString text = QStringLiteral("Typed Name");
    for (const auto &field : fields) {
        SCOPED_TRACE(field.Edit);
        List().clearSelection();
        // One selected row is the case in which the button is enabled. Row 0 must stand for
        // First(), whose names are read below.
        List().topLevelItem(0)->setSelected(true);
        // Fetched as a plain QWidget because a field may be a line edit or an editable combo box.
        // The line edit inside is worked out further down.
        auto *control = Field<QWidget>(field.Edit);
        auto *button = Field<QToolButton>(field.Button);
        ASSERT_TRUE(control && button);
        EXPECT_TRUE(control->isEnabled());
        EXPECT_TRUE(button->isEnabled()) << "one instance: its names can be edited";
        TypeAndCommit(*control, text);
        EXPECT_EQ(InstanceNameListOf(First(), field.Property)->DefaultName(), text);

        QLineEdit *edit = qobject_cast<QLineEdit *>(control);
        if (auto *list = qobject_cast<QComboBox *>(control))
            edit = list->lineEdit();
        ASSERT_TRUE(edit);
        List().selectAll();
        // First() now holds the typed text and the second instance does not. With differing values
        // the field stays empty and says so in its placeholder, so no single name passes for the
        // value of both.
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->placeholderText(), QStringLiteral("Multiple"));
        EXPECT_FALSE(button->isEnabled()) << "the editor edits one instance's names";
        // Leaving the field empty changes neither.
        const int steps = Manager().UndoRedoRepeat().UndoCount();
        // The field is already empty, so this amounts to pressing Return in it. That must not be
        // taken as a wish to blank the names of both instances, and an unchanged undo count shows
        // that nothing was written.
        TypeAndCommit(*control, QString());
        EXPECT_EQ(Manager().UndoRedoRepeat().UndoCount(), steps);

        // 1031 is the Windows language number for German. Both rows are still selected, so a
        // translation in just one of the instances is enough to change the placeholder and to make
        // the button count one further name.
        InstanceNameListOf(*second, field.Property)->AddName(1031, QStringLiteral("Deutsch"));
        Reshow();
        EXPECT_EQ(edit->placeholderText(), QStringLiteral("Multiple and Localized"));
        EXPECT_EQ(button->text(), QStringLiteral("+1"));
    }
}

TEST_F(FontPropertiesInstancesTest, StyleNameEditorEditsTheSelectedInstanceOnly)
{
    TVarInstance *second = Instances().AddInstance();
    second->StyleName().SetDefaultName(QStringLiteral("Other"));
    Instances().RebuildIds();
    Reshow();
    List().clearSelection();
    List().topLevelItem(0)->setSelected(true);
    // Kept as a copy from before the edit, to show later that adding a translation leaves the
    // default name alone.
    const QString style = First().StyleName().DefaultName();
    QString title;
    TVarInstance *previewed = nullptr;
    // Has to be set up before the click: the button opens a modal form, and click() does not
    // return until that form is closed.
    test::AnswerModal<TLocalizedEditForm>([&](TLocalizedEditForm &aForm) {
        title = aForm.windowTitle();
        previewed = aForm.VarInstance;
        // 1036 is the Windows language number for French. The name goes into the form's list, and
        // the checks after the click read it from the instance, so they cover the way back from
        // the form as well.
        aForm.SingleNameList.AddName(1036, QStringLiteral("Normale"));
        aForm.accept();
    });
    Field<QToolButton>("btnInstanceName")->click();
    EXPECT_EQ(title, UniversalFontPropertyCaption(ufpInstanceName));
    EXPECT_EQ(previewed, &First());
    EXPECT_EQ(First().StyleName().NameByLanguage(1036), QStringLiteral("Normale"));
    EXPECT_EQ(First().StyleName().DefaultName(), style);
    // The second instance was not selected, so the edit must not reach it.
    EXPECT_TRUE(second->StyleName().NameByLanguage(1036).isEmpty());
    EXPECT_EQ(Field<QToolButton>("btnInstanceName")->text(), QStringLiteral("+1"));
}

// The list and its toolbar sit above a splitter; the style name comes
// between "Include on export" and the axis rows in the tab order, also for
// rows made when an axis is added.
TEST_F(FontPropertiesInstancesTest, SplitterAndTabOrder)
{
    // The axis gives the page its location row, edAxisLocation0, which the chain below expects
    // between the style name and the weight class.
    ASSERT_TRUE(Manager().ActionFontAxesAdd(QStringLiteral("wght")));
    Reshow();
    // The walk below skips widgets that are not visible, and a widget counts as visible only when
    // all its parents are. The dock and the page must therefore both be showing.
    fWindow->findChild<QDockWidget *>(QStringLiteral("dpFontProperties"))->show();
    fPanel->Pages().setCurrentWidget(fPanel->findChild<QWidget *>(QStringLiteral("tsInstances")));
    auto *splitter = Field<QSplitter>("splInstances");
    ASSERT_TRUE(splitter);
    EXPECT_TRUE(splitter->widget(0)->isAncestorOf(&List()));
    QStringList chain;
    QWidget *at = &List();
    for (int i = 0; i < 4; ++i) {
        at = at->nextInFocusChain();
        // Qt's focus chain also links widgets that Tab never stops at, such as labels and hidden
        // controls. Skipping them leaves the stops a user would meet.
        while (at->focusPolicy() == Qt::NoFocus || !at->isVisible())
            at = at->nextInFocusChain();
        chain << at->objectName();
    }
    EXPECT_EQ(chain, (QStringList{"cbInstanceInclude", "edInstanceName", "edAxisLocation0", "cbInstanceWeightClass"}));
}

// The wheel over a drop-down list scrolls the page; the list keeps its item.
TEST_F(FontPropertiesInstancesTest, WheelOverAListScrollsThePage)
{
    auto *width = Field<QComboBox>("cbInstanceWidthClass");
    ASSERT_TRUE(width->isEnabled());
    const int item = width->currentIndex();
    // An angle delta of -120 is one notch of an ordinary mouse wheel, turned towards the user. A
    // plain QComboBox would answer it by moving to its next item.
    QWheelEvent wheel(QPointF(5, 5), width->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so the index can be compared at once.
    QApplication::sendEvent(width, &wheel);
    EXPECT_EQ(width->currentIndex(), item);
}

} // namespace
