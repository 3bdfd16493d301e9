// The program dialogs' documentation states (PrepareScreenshot): the page,
// the texts and the focused button the pictures show.
#include "document/FontContainer.h"
#include "framework/utils.meminifileex.h"
#include "gui/dialogs/ExportSettingsForm.h"
#include "gui/dialogs/InstalledFontsForm.h"
#include "gui/dialogs/NewTrueTypeFontForm.h"
#include "gui/dialogs/SampleTextForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Brings dialogs into their documentation state and checks what a picture of them would show. Each
// test constructs a form, calls Initialize and then PrepareScreenshot, and reads the widgets
// afterwards. The tests do not show the forms themselves, so focus is asked of the form rather
// than of the application. This helper finds the button by object name and yields null if there is
// none.
QPushButton *OK(QWidget &aDialog)
{
    return aDialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
}

TEST(DialogScreenshot, ExportSettingsShowTheFirstPage)
{
    TMemIniFileEx ini;
    TFontContainer font;
    shell::TAppSettings settings;
    TExportSettingsForm form(nullptr, ini, font, settings, QString());
    form.Initialize(esfsSettings);
    // Leaves the first page on purpose; otherwise the check for page 0 could pass without
    // PrepareScreenshot doing anything.
    form.pcTabs->setCurrentIndex(1);
    form.PrepareScreenshot();
    EXPECT_EQ(form.pcTabs->currentIndex(), 0);
    EXPECT_EQ(form.focusWidget(), form.btnOK);
}

TEST(DialogScreenshot, NewFontNamesTheFamilyByIndex)
{
    shell::TAppSettings settings;
    const struct {
        int Index;
        const char *Family;
    } cases[] = {{1, "My Handwriting"}, {2, "My New Font"}};
    for (const auto &c : cases) {
        // A new form for each index, so that no family name is left over from the previous case.
        TNewTrueTypeFontForm form(nullptr, settings);
        form.Initialize();
        form.PrepareScreenshot(c.Index);
        EXPECT_EQ(form.edFontFamilyName->text(), QString::fromLatin1(c.Family));
        EXPECT_EQ(form.focusWidget(), form.btnOK);
    }
}

TEST(DialogScreenshot, SampleTextsFocusOK)
{
    TSampleTextForm form(nullptr);
    form.Initialize();
    form.PrepareScreenshot();
    EXPECT_EQ(form.focusWidget(), OK(form));
}

TEST(DialogScreenshot, InstalledFontsWaitForTheScanAndHideItsProgress)
{
    // The scan is given exactly two files, which makes the row count of 2 below independent of the
    // fonts on the machine.
    TInstalledFonts fonts{[] {
        return QStringList{test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")),
                           test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSerif.ttf"))};
    }};
    shell::TAppSettings settings;
    TInstalledFontsForm form(nullptr, fonts, settings);
    form.Initialize();
    form.PrepareScreenshot();
    // Checked directly after PrepareScreenshot, with no waiting in the test, so the call itself
    // has to outlast the scan.
    EXPECT_FALSE(fonts.Updating());
    EXPECT_EQ(form.Tree().topLevelItemCount(), 2);
    // isVisibleTo tells whether the panel would appear if the form were shown; isVisible would be
    // false for any child of a hidden form.
    EXPECT_FALSE(form.findChild<QWidget *>(QStringLiteral("pnlInfo"))->isVisibleTo(&form));
    EXPECT_EQ(form.focusWidget(), OK(form));
}

} // namespace
