/*
 * Drives the rich-text dialogs, the welcome form and the about box as a user would, by following
 * links and pressing keys, then checks what reached the overridable handlers, the settings object
 * and the visible controls. Two small subclasses give access: one supplies its own markup and
 * records commands and addresses, the other makes the welcome form's command handler callable. The
 * address tests use free functions and need no window. Tests that send keys wait first until the
 * window is active or exposed.
 */
#include "gui/about/AboutDialog.h"
#include "gui/about/RichTextView.h"
#include "gui/about/RichViewDialog.h"
#include "gui/about/WelcomeForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "framework/System.h"
#include "framework/weblinks.h"
#include "support/HelpUrlCatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vt {
namespace {

// Replaces the content and both link handlers of the dialog, so a click leaves an entry in a list
// instead of opening or running something.
class TTestRichDialog : public TRichViewDialog {
public:
    using TRichViewDialog::TRichViewDialog;

    // Has to be set before the dialog builds its text, here before show(), because GetContent()
    // hands out whatever it holds at that moment.
    QString Markup;
    QStringList Commands;
    QStringList Opened;

protected:
    void GetContent(QString &aText) override { aText = Markup; }
    void ExecuteCommand(const QString &aName) override { Commands.append(aName); }
    void OpenURL(const QString &aUrl) override { Opened.append(aUrl); }
};

TEST(RichViewDialogTest, ShortTextShrinksTheDialogInStepsAndLinksReachTheirHandlers)
{
    TTestRichDialog dialog(nullptr);
    dialog.Markup = QStringLiteral("Hello [j=help]help[/j] and [a=https://x.example/]web[/a]");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Lowered by 10 until no longer above 300, then 20 more.
    EXPECT_GE(dialog.height(), 311);
    // The lowering ends from 291 to 300, since 301 still goes down once to 291; the 20 added
    // afterwards give 311 to 320.
    EXPECT_LE(dialog.height(), 320);
    dialog.Content().ClickLink(0);
    dialog.Content().ClickLink(1);
    // The markup holds links 0 and 1. Index 2 is just past the end and -1 before the start, and
    // neither may add an entry to the lists.
    dialog.Content().ClickLink(2);
    dialog.Content().ClickLink(-1);
    EXPECT_EQ(dialog.Commands, QStringList{"help"});
    EXPECT_EQ(dialog.Opened, QStringList{"https://x.example/"});
    // Built again (a language change), the links keep their targets.
    dialog.LanguageChanged(QStringLiteral("en"));
    // A j link is kept with a leading $, while ExecuteCommand() above received the bare word help:
    // the mark tells commands from addresses and is taken off before the call.
    EXPECT_EQ(dialog.Content().URLs(), (QStringList{"$help", "https://x.example/"}));
}

TEST(WebLinksTest, OnlyWebAndMailAddressesOpen)
{
    struct Case {
        const char *Address;
        bool Openable;
    };
    // The last row has the form of a command target; with no web or mail scheme it is refused like
    // the file and script rows.
    const Case cases[] = {{"https://veltrane.example.org/", true}, {"http://a.example", true},
                          {"mailto:a@b.example", true},        {"file:///usr/bin/xterm", false},
                          {"/usr/bin/xterm", false},           {"javascript:alert(1)", false},
                          {"$install$2", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsOpenableAddress(QString::fromLatin1(c.Address)), c.Openable) << c.Address;
    EXPECT_FALSE(OpenAddress(QStringLiteral("file:///bin/sh")));
    EXPECT_TRUE(WebPageAddress(wpForum, true).endsWith(QStringLiteral("?plt=other&prod=vx&ver=") + TSystemUtils::AppVersion()));
    // The flag adds a query to the forum page above but leaves the mail address as it is.
    EXPECT_EQ(WebPageAddress(wpSupportMail, true), WebPageAddress(wpSupportMail, false));
    EXPECT_EQ(WebPageAddress(3, false), WebPageAddress(wpHome, false));
}

TEST(WelcomeFormTest, UncheckingTheBoxWithAltSAndEscapeStoresItWhenTheDialogGoes)
{
    shell::TAppSettings settings;
    settings.OnStartupShowWelcome = true;
    // The QPointer turns null when the form is deleted, which is how the test later sees that
    // closing frees it. The form is therefore created on the heap and never deleted here.
    QPointer<TWelcomeForm> form = new TWelcomeForm(nullptr, settings);
    form->AfterConstruction();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Welcome to Veltrane"));
    EXPECT_EQ(form->ShowStartup().text(), QStringLiteral("&Show this Welcome dialog next time you start Veltrane"));
    EXPECT_TRUE(form->ShowStartup().isChecked());
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->focusWidget(), &form->Content());
    EXPECT_EQ(form->Content().URLs().size(), 6);
    // Alt+S is the box's mnemonic; the offscreen platform delivers no
    // mnemonics to a dialog, so the box is clicked.
    EXPECT_EQ(form->ShowStartup().shortcut(), QKeySequence(QStringLiteral("Alt+S")));
    form->ShowStartup().click();
    EXPECT_FALSE(form->ShowStartup().isChecked());
    QTest::keyClick(form, Qt::Key_Escape);
    // The wait keeps the event loop running, so a deletion put off by the close can take place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000)) << "closing frees the dialog";
    // settings was declared before the form and outlives it, so the unticked state can still be
    // read here.
    EXPECT_FALSE(settings.OnStartupShowWelcome);
}

TEST(AboutDialogTest, CaptionVersionAndTheCrashButtonAfterSevenThree)
{
    auto dialog = MakeForm<TAboutDialog>(nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("About Veltrane"));
    EXPECT_TRUE(TAbstractAboutDialog::VersionText().endsWith(QStringLiteral(" (64-bit)")))
        << TAbstractAboutDialog::VersionText().toStdString();
    dialog->SetCredits(AboutCredits());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblMemAvailable"))->text(), QStringLiteral("Physical memory:"));
    for (const char *credit : {"Qt - ", "QScintilla - ", "GNU GPL 3", "FreeType - ", "FreeType License", "Fontconfig - ",
                               "MIT-style licence"})
        EXPECT_TRUE(AboutCredits().contains(QLatin1String(credit))) << credit;
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // A lone 3 does not reveal the button, and it must not spoil the 7 and 3 typed after it.
    QTest::keyClicks(dialog.get(), QStringLiteral("3"));
    EXPECT_FALSE(dialog->CrashButton().isVisible());
    QTest::keyClicks(dialog.get(), QStringLiteral("73"));
    EXPECT_TRUE(dialog->CrashButton().isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// The welcome dialog with its link commands in reach.
class TWelcomeLinks : public TWelcomeForm {
public:
    using TWelcomeForm::TWelcomeForm;
    using TWelcomeForm::ExecuteCommand;
};

TEST(WelcomeFormTest, TheManualLinksOpenTheHelpManual)
{
    // Created before any command runs, so that the address a command opens is caught here.
    test::THelpUrlCatcher catcher;
    shell::TAppSettings settings;
    TWelcomeLinks form(nullptr, settings);
    int contents = 0;
    form.OnShowHelp = [&contents] { ++contents; };
    // The printable manual is the HTML one: its index.
    form.ExecuteCommand(QStringLiteral("pdf"));
    // A fatal check, because front() below needs an entry in the list.
    ASSERT_EQ(catcher.Urls().size(), 1);
    EXPECT_EQ(catcher.LastPage(), QStringLiteral("index.html"));
    EXPECT_EQ(QFileInfo(catcher.Urls().front().toLocalFile()).dir().dirName(), QStringLiteral("Help"));
    // Unlike pdf, which opens a page by itself, this command is passed to the OnShowHelp callback.
    form.ExecuteCommand(QStringLiteral("help"));
    EXPECT_EQ(contents, 1);
}

} // namespace
} // namespace vt
