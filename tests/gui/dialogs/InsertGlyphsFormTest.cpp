// The Insert Glyphs dialog: a list of names the font already has is refused,
// the choices of the last OK come back, the number of new glyphs keeps the
// font within 65 535 glyphs, the name completion follows the typing
// without ever lying over the buttons, and after Insert > Glyphs the main
// window's panels and status bar show the new glyphs.
#include "gui/dialogs/InsertGlyphsForm.h"
#include "gui/dialogs/GlyphDialogs.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "gui/panels/GlyphPropertiesFrame.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "support/Mnemonics.h"
#include "support/TestPaths.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QCompleter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace vt;
using namespace vt::dialogs;

namespace {

// A font with three glyphs, and settings that outlive the forms of a test, so that one form can
// find what an earlier one stored.
struct TInsertFixture {
    TFontContainer Font;
    shell::TAppSettings Settings;
    TInsertFixture()
    {
        for (const char *name : {"A", "B", "C"})
            Font.AddGlyph(QString::fromLatin1(name));
    }
};

} // namespace

TEST(FormInsertGlyphs, OnlyExistingNamesKeepTheDialogOpen)
{
    TInsertFixture fixture;
    TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
    form.Initialize();
    // Blanks and line breaks both separate names, so this text is three names, each already in the
    // font.
    form.mmGlyphNames->setPlainText("A B\nC");
    QString message;
    test::CloseMessage(message);
    form.accept();
    QTest::qWait(0);
    EXPECT_EQ(message, "All of the glyph names already exist in the font. None will be added.");
    EXPECT_NE(form.result(), QDialog::Accepted);

    form.mmGlyphNames->setPlainText("A B\nD E");
    test::CloseMessage(message);
    // Validate counts only names the font does not have: of A, B, D and E these are D and E.
    form.Validate();
    QTest::qWait(0);
    EXPECT_EQ(message, "The number of new glyph names is 2");
    // No message is expected this time, since two new names are enough for OK.
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TInsertGlyphsChoice choice;
    form.Finalize(choice);
    EXPECT_EQ(choice.fOperation, 0);
    EXPECT_EQ(choice.fTarget, igtLast);
    // The form hands on the full list, existing names included; A and B are not filtered out here.
    EXPECT_EQ(choice.fGlyphNames, QStringList({"A", "B", "D", "E"}));
}

// Three forms in turn share the fixture's settings. The first is accepted, the second is changed
// and cancelled, and the third must show what the first left.
TEST(FormInsertGlyphs, ChoicesOfTheLastOkComeBackAndCancelStoresNothing)
{
    TInsertFixture fixture;
    {
        TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
        form.Initialize();
        EXPECT_EQ(form.pcPages->currentIndex(), 0);
        form.pcPages->setCurrentIndex(1);
        // The two pages have separate boxes for the insert position. They get different values, so
        // mixing them up would show both in the choice and in the third form.
        form.cbNameInsert->setCurrentIndex(0);
        form.cbNumberInsert->setCurrentIndex(3);
        form.cbNameRanges->setChecked(true);
        form.seNumberOfGlyphs->setValue(4);
        form.accept();
        TInsertGlyphsChoice choice;
        form.Finalize(choice);
        // The operation follows the open page: 1 here, and 0 for the page with the names.
        EXPECT_EQ(choice.fOperation, 1);
        EXPECT_EQ(choice.fTarget, igtAfter);
        EXPECT_EQ(choice.fCount, 4);
    }
    {
        TFormInsertGlyphs cancelled(nullptr, fixture.Font, fixture.Settings);
        cancelled.Initialize();
        // These values differ from the stored ones, so anything that leaked out of the cancelled
        // form would be seen below.
        cancelled.pcPages->setCurrentIndex(0);
        cancelled.cbNumberInsert->setCurrentIndex(0);
        cancelled.reject();
    }
    TFormInsertGlyphs again(nullptr, fixture.Font, fixture.Settings);
    again.Initialize();
    EXPECT_EQ(again.pcPages->currentIndex(), 1);
    EXPECT_EQ(again.cbNameInsert->currentIndex(), 0);
    EXPECT_EQ(again.cbNumberInsert->currentIndex(), 3);
    EXPECT_TRUE(again.cbNameRanges->isChecked());
}

TEST(FormInsertGlyphs, TheNumberKeepsTheFontWithin65535Glyphs)
{
    TInsertFixture fixture;
    TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
    form.Initialize();
    // The three existing glyphs count towards the limit, which leaves room for 65532 new ones.
    EXPECT_EQ(form.seNumberOfGlyphs->maximum(), 65535 - 3);
    EXPECT_EQ(form.seNumberOfGlyphs->value(), 1);
}

namespace {

// The reference list of glyph names the completion offers, for one test.
class TGlyphListGuard {
public:
    // Remembers the current global list and puts this one in its place; the destructor restores it
    // even when a test leaves early. Only the address is kept, so the list has to outlive the
    // guard.
    explicit TGlyphListGuard(TGlyphNames &aList) : fBefore(GlobalGlyphList) { GlobalGlyphList = &aList; }
    ~TGlyphListGuard() { GlobalGlyphList = fBefore; }
    // A copy would restore the old list a second time, possibly while another guard is active.
    TGlyphListGuard(const TGlyphListGuard &) = delete;
    TGlyphListGuard &operator=(const TGlyphListGuard &) = delete;

private:
    TGlyphNames *fBefore;
};

// The completion list is a window of its own, so its rectangle can be compared with a button's
// only in screen coordinates.
QRect GlobalRect(const QWidget &aWidget)
{
    return {aWidget.mapToGlobal(QPoint(0, 0)), aWidget.size()};
}

} // namespace

TEST(FormInsertGlyphs, CompletionNarrowsAsTypedAndNeverCoversTheButtons)
{
    TGlyphNames names;
    names.AddName(0x41, QStringLiteral("A"), false);
    names.AddName(0xC1, QStringLiteral("Aacute"), false);
    names.AddName(0x102, QStringLiteral("Abreve"), false);
    // Thirty more names, z00 to z29, make the list long enough to need real room and bring the
    // total to 33.
    for (int i = 0; i < 30; ++i)
        names.AddName(0xE000 + i, QStringLiteral("z%1").arg(i, 2, 10, QLatin1Char('0')), false);
    // Declared after the names, so it is destroyed first and the global pointer never refers to a
    // destroyed list.
    const TGlyphListGuard guard(names);
    TInsertFixture fixture;
    TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
    form.Initialize();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QAbstractItemView &list = *form.fCompleter->popup();
    // Looks at visible buttons only, since those on the page not shown cannot be covered.
    const auto coversAButton = [&] {
        for (const QPushButton *button : form.findChildren<QPushButton *>())
            if (button->isVisible() && GlobalRect(list).intersects(GlobalRect(*button)))
                return true;
        return false;
    };

    // A name typed low in the editor and one at its top: the list opens
    // where there is room, always above the buttons.
    for (const char *before : {"", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n"}) {
        SCOPED_TRACE(std::string("lines before: ") + std::to_string(QString::fromLatin1(before).size()));
        form.mmGlyphNames->setPlainText(QString::fromLatin1(before) + QStringLiteral("B"));
        // The typed dot has to follow the "B", and its position in the editor decides where the
        // list can open.
        form.mmGlyphNames->moveCursor(QTextCursor::End);
        form.mmGlyphNames->setFocus();
        QTest::keyClick(form.mmGlyphNames, Qt::Key_Period, Qt::NoModifier);
        ASSERT_TRUE(list.isVisible());
        EXPECT_EQ(form.fCompleter->completionCount(), 33) << "after a dot every name is offered";
        EXPECT_FALSE(coversAButton());
        EXPECT_GT(list.height(), 0);

        // The keys reach the editor through the open list.
        QTest::keyClicks(&list, QStringLiteral("Ab"));
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(form.fCompleter->completionCount(), 1);
        EXPECT_TRUE(form.fCompleter->currentCompletion().startsWith(QStringLiteral("Abreve ("))) << qPrintable(form.fCompleter->currentCompletion());
        EXPECT_FALSE(coversAButton());
        QTest::keyClick(&list, Qt::Key_Backspace);
        EXPECT_EQ(form.fCompleter->completionCount(), 3) << "A, Aacute and Abreve";
        QTest::keyClick(&list, Qt::Key_X);
        EXPECT_FALSE(list.isVisible()) << "no name starts with Ax";

        // A click outside the list closes it and chooses nothing.
        QTest::keyClick(form.mmGlyphNames, Qt::Key_Period, Qt::NoModifier);
        ASSERT_TRUE(list.isVisible());
        const QString typed = form.mmGlyphNames->toPlainText();
        // An open popup also receives clicks made outside it, given relative to its own corner.
        // The negative point lies above and to the left of the list.
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(-20, -20));
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(form.mmGlyphNames->toPlainText(), typed);
    }
}

namespace {

// Runs the real dialog inside a real main window: the menu action asks the document interface,
// which opens the dialog, and the new glyphs then have to reach the panel and the status bar.
class InsertGlyphsWindowTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only leaves that helper. The macro carries it over to
        // SetUp, so the lines below do not run without a font.
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), true));
        fPanel = InstallGlyphPropertiesPanel(*fWindow);
        ASSERT_TRUE(fPanel);
        fUI.OnInsertGlyphs = [this](TInsertGlyphsChoice &aChoice) {
            return dialogs::ShowInsertGlyphs(fWindow.get(), Manager().FontContainer(), aChoice);
        };
        fWindow->UpdateMenuAndToolWindows({mcAny});
    }
    // Insert > Glyphs with these names typed and OK, at the end of the font.
    void InsertGlyphs(const QString &aNames)
    {
        // Set up before the action is triggered, because trigger() returns only when the dialog
        // has closed. The names are captured by value so the answer holds its own copy.
        test::AnswerModal<TFormInsertGlyphs>([aNames](TFormInsertGlyphs &aForm) {
            aForm.pcPages->setCurrentIndex(0);
            aForm.cbNameInsert->setCurrentIndex(1);
            aForm.mmGlyphNames->setPlainText(aNames);
            aForm.accept();
        });
        fWindow->findChild<QAction *>(QStringLiteral("miInsertGlyphs"))->trigger();
    }
    TGlyphPropertiesFrame *fPanel = nullptr;
};

TEST_F(InsertGlyphsWindowTest, ThePanelAndTheStatusBarFollowTheNewGlyphs)
{
    const int before = Manager().FontContainer().Count();
    ASSERT_GT(before, 1);
    // Makes sure the panel starts on another glyph; otherwise the wait below would succeed at once
    // and prove nothing.
    ASSERT_EQ(fPanel->edName->text(), ".notdef");
    ASSERT_EQ(fWindow->StatusText(2), QStringLiteral("%1 glyphs").arg(before));

    InsertGlyphs(QStringLiteral("zz.one zz.two"));
    ASSERT_EQ(Manager().FontContainer().Count(), before + 2);
    // The panel may follow the insertion only after further events, so the test waits for up to
    // two seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return fPanel->edName->text() != QLatin1String(".notdef"); }, 2000));
    EXPECT_EQ(List().SelectedCount(), 2);
    // Both new glyphs are selected, and the panel shows the name of the first.
    EXPECT_EQ(fPanel->edName->text(), "zz.one");
    EXPECT_EQ(fWindow->StatusText(2), QStringLiteral("%1 glyphs").arg(before + 2));
    EXPECT_EQ(fWindow->StatusText(0), QStringLiteral("2 items selected"));
}

} // namespace

TEST(FormInsertGlyphs, EachPagesMnemonicsAreUnique)
{
    TInsertFixture fixture;
    TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
    form.Initialize();
    for (int page = 0; page < form.pcPages->count(); ++page) {
        // Each page is checked while it is the open one, as two pages are not on screen together
        // and may use the same letter.
        form.pcPages->setCurrentIndex(page);
        // Joined into one string, so that a failure prints the clashing entries and not just their
        // number.
        EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "") << form.pcPages->tabText(page).toStdString();
    }
}
