// New Font, the export settings and their subsets: what the dialogs show for
// stored settings, what OK writes, and what a refused OK leaves alone.
#include "gui/dialogs/ExportSettingsForm.h"
#include "gui/dialogs/NewTrueTypeFontForm.h"
#include "gui/dialogs/SubsetsForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "framework/utils.meminifileex.h"
#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Each group is a choice of its own: the dialog opens with a style and an
// outline format checked, and a choice in one group leaves the others.
TEST(NewFontFormTest, OpensWithRegularAndTrueTypeAndTheGroupsAreIndependent)
{
    shell::TAppSettings settings;
    TNewTrueTypeFontForm form(nullptr, settings);
    form.Initialize();
    EXPECT_TRUE(form.rbStyles[0]->isChecked());
    EXPECT_EQ(form.rbStyles[0]->text(), "Regular");
    EXPECT_TRUE(form.rbOutlineFormatQuadratic->isChecked());
    EXPECT_TRUE(form.rbNoOutlines->isChecked()) << "the setting is off";
    // Each of the three choices starts unchecked, so each click moves one group. After the cubic
    // click the style sum is still 1+0+0+0; after the click on rbStyles[2] it is 0+0+1+0.
    for (QRadioButton *choice : {form.rbOutlineFormatCubic, form.rbIncludeOutlines, form.rbStyles[2]}) {
        choice->click();
        EXPECT_TRUE(choice->isChecked());
        EXPECT_EQ(int(form.rbStyles[0]->isChecked()) + form.rbStyles[1]->isChecked() + form.rbStyles[2]->isChecked() +
                      form.rbStyles[3]->isChecked(),
                  1)
            << choice->text().toStdString();
        EXPECT_NE(form.rbOutlineFormatQuadratic->isChecked(), form.rbOutlineFormatCubic->isChecked());
        EXPECT_NE(form.rbIncludeOutlines->isChecked(), form.rbNoOutlines->isChecked());
    }
    form.accept();
    EXPECT_EQ(form.Generated_FontSubfamilyName, "Bold");
    EXPECT_FALSE(form.Choice().fQuadratic);
}

// accept() trims the name and fills the results, while the settings change only in Finalize(). A
// caller has to run both for the outline choice to be remembered.
TEST(NewFontFormTest, TheNameIsTrimmedAndBlanksKeepOKOff)
{
    shell::TAppSettings settings;
    settings.NewFontIncludeOutlines = true;
    TNewTrueTypeFontForm form(nullptr, settings);
    form.Initialize();
    EXPECT_EQ(form.edFontFamilyName->text(), "My Font");
    EXPECT_TRUE(form.rbIncludeOutlines->isChecked());
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.edFontFamilyName->setText(QStringLiteral("   "));
    EXPECT_FALSE(form.btnOK->isEnabled());
    // Called directly, because a disabled OK button ignores clicks. A dialog not yet closed has a
    // result of 0, which is Rejected, so the check fails only if accept() went through.
    form.accept();
    EXPECT_NE(form.result(), QDialog::Accepted) << "Return on a blank name does nothing";

    form.edFontFamilyName->setText(QStringLiteral("  A  "));
    form.rbStyles[3]->setChecked(true);
    form.rbNoOutlines->setChecked(true);
    form.rbOutlineFormatCubic->setChecked(true);
    form.accept();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.edFontFamilyName->text(), "A");
    EXPECT_EQ(form.Generated_FontFamilyName, "A");
    EXPECT_EQ(form.Generated_FontSubfamilyName, "Bold Italic");
    EXPECT_TRUE(settings.NewFontIncludeOutlines) << "remembered only in Finalize";
    form.Finalize();
    EXPECT_FALSE(settings.NewFontIncludeOutlines);
    const TNewFontChoice choice = form.Choice();
    EXPECT_EQ(choice.fFamilyName, "A");
    EXPECT_EQ(choice.fSubfamily, fsfsBoldItalic);
    EXPECT_FALSE(choice.fQuadratic);
    EXPECT_FALSE(choice.fIncludeOutlines);
}

// GoogleTest builds a new fixture for each test, so ini starts without keys. Forms within one test
// share it, which is how a second form sees what the first one stored.
struct TExportFixture : ::testing::Test {
    // Page 0 reads and writes the section options.ttf, page 1 options.woff. The lists are looked
    // up by the same key that names their value in the ini.
    QString List(TExportSettingsForm &aForm, int aPage, const char *aKey)
    {
        return aForm.Page(aPage).Lists.at(QString::fromLatin1(aKey))->currentText();
    }
    // Picks by the shown text, so a test does not depend on the order of the entries. For an
    // unknown text findText() gives -1 and the assertion fails, which ends only this helper, not
    // the test. setCurrentIndex() sends no activated(), so fields that depend on the choice must
    // not wait for that signal.
    void Choose(TExportSettingsForm &aForm, int aPage, const char *aKey, const char *aText)
    {
        QComboBox *list = aForm.Page(aPage).Lists.at(QString::fromLatin1(aKey));
        list->setCurrentIndex(list->findText(QString::fromUtf8(aText)));
        ASSERT_GE(list->currentIndex(), 0) << aText;
    }
    TMemIniFileEx ini;
    TFontContainer font;
    shell::TAppSettings settings;
    QTemporaryDir folder;
};

TEST_F(TExportFixture, AProjectWithoutKeysShowsTheDefaults)
{
    TExportSettingsForm form(nullptr, ini, font, settings, QString());
    form.Initialize(esfsSettings);
    for (int page : {0, 1}) {
        EXPECT_EQ(List(form, page, "components"), "Decompose scaled (recommended)");
        for (const char *key : {"instances", "outlinefmt", "contours", "color", "psnames", "hinting", "files"}) {
            const QComboBox *list = form.Page(page).Lists.at(QString::fromLatin1(key));
            EXPECT_EQ(list->currentIndex(), 0) << key;
        }
    }
    EXPECT_EQ(List(form, 1, "versions"), "V. 1 and 2");
    // isHidden() is asked instead of isVisible(): the form is never shown, so isVisible() would be
    // false for every widget and prove nothing.
    EXPECT_TRUE(form.Page(0).Lists.at("instances")->isHidden()) << "a static font has no Export choice";
    EXPECT_EQ(form.Page(1).Labels.at("instances")->text(), "Version");
    EXPECT_TRUE(form.btnSubsets->isHidden());
    EXPECT_TRUE(form.Page(0).Lists.at("opencontours")->isHidden()) << "open contours are off in the settings";
}

TEST_F(TExportFixture, InstancesStoreTheirSwappedNumbersAndOKWritesEveryKey)
{
    font.VariationAxes().AddVariationAxis();
    ASSERT_TRUE(font.IsVariable());
    // The ini has no path yet, so this folder fills the output field. It also has to exist, since
    // accept() refuses a missing folder.
    settings.SaveDialogInitialDirNew = folder.path();
    TExportSettingsForm form(nullptr, ini, font, settings, QString());
    form.Initialize(esfsSettings);
    EXPECT_EQ(form.Page(0).OutputPath->text(), folder.path()) << "an empty folder shows the last one chosen";
    Choose(form, 0, "instances", "Current layer");
    Choose(form, 1, "instances", "Statics from Axis Values");
    form.accept();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // The default of -1 tells a missing key from a stored number. Current layer is stored as 3 and
    // Statics from Axis Values as 4.
    EXPECT_EQ(ini.ReadInteger("options.ttf", "instances", -1), 3);
    EXPECT_EQ(ini.ReadInteger("options.woff", "instances", -1), 4);
    EXPECT_EQ(ini.ReadInteger(QString(), "version", 0), 2);
    for (const char *section : {"options.ttf", "options.woff"}) {
        for (const char *key : {"outlinefmt", "components", "contours", "color", "psnames", "hinting", "opencontours",
                                "path", "files"})
            EXPECT_TRUE(ini.ValueExists(section, key)) << section << " " << key;
        EXPECT_EQ(ini.ReadString(section, "path", ""), folder.path());
    }
    EXPECT_TRUE(ini.ValueExists("options.woff", "versions"));

    // This form is read without a call of Initialize(): the constructor alone has to turn the
    // stored numbers back into the same choices.
    TExportSettingsForm again(nullptr, ini, font, settings, QString());
    EXPECT_EQ(List(again, 0, "instances"), "Current layer");
    EXPECT_EQ(List(again, 1, "instances"), "Statics from Axis Values");
}

TEST_F(TExportFixture, AVariableExportForcesTrueTypeAndKeepsOverlaps)
{
    font.VariationAxes().AddVariationAxis();
    // The stored choice 1 is not the variable font, so the form opens with CFF as stored. The ini
    // has no components key, yet the list shows No change in place of its default, because CFF
    // overrules it.
    ini.WriteInteger("options.ttf", "instances", 1);
    ini.WriteInteger("options.ttf", "outlinefmt", 1);
    ini.WriteInteger("options.ttf", "contours", 1);
    TExportSettingsForm form(nullptr, ini, font, settings, QString());
    form.Initialize(esfsExportFont);
    EXPECT_EQ(List(form, 0, "outlinefmt"), "CFF (PostScript)");
    EXPECT_EQ(List(form, 0, "components"), "No change") << "CFF outlines keep no components";
    EXPECT_FALSE(form.Page(0).Lists.at("components")->isEnabled());
    EXPECT_FALSE(form.Page(0).Lists.at("psnames")->isEnabled());
    // One choice sets off a chain: a variable font forces TrueType and unchanged contours and
    // locks both lists, and with CFF gone the components list opens again.
    Choose(form, 0, "instances", "Variable font");
    EXPECT_EQ(List(form, 0, "outlinefmt"), "TrueType");
    EXPECT_EQ(List(form, 0, "contours"), "No change");
    EXPECT_FALSE(form.Page(0).Lists.at("outlinefmt")->isEnabled());
    EXPECT_FALSE(form.Page(0).Lists.at("contours")->isEnabled());
    EXPECT_TRUE(form.Page(0).Lists.at("components")->isEnabled());
}

TEST_F(TExportFixture, AnExportWithoutAFolderStaysOpenAndWritesNothing)
{
    // Two ways to have no folder: the web section names one that was never created, while the
    // desktop section has no path and falls back to the settings, where this test sets none.
    ini.WriteString("options.woff", "path", folder.filePath("missing"));
    for (TExportSettingsFormStyle style : {esfsExportFont, esfsExportWebfont}) {
        // Built like ini at the start. An added section shows in the first comparison below, an
        // added key in options.woff in the second.
        TMemIniFileEx before;
        before.WriteString("options.woff", "path", folder.filePath("missing"));
        TExportSettingsForm form(nullptr, ini, font, settings, QString());
        form.Initialize(style);
        EXPECT_EQ(form.windowTitle(), style == esfsExportFont ? "Export as Desktop Font (ttf/otf)"
                                                              : "Export as Web Font (woff/woff2)");
        EXPECT_EQ(form.btnOK->text(), "Export");
        // The style doubles as the page index, so the order of the enum and of the pages must
        // agree.
        QLineEdit *path = form.Page(style).OutputPath;
        EXPECT_EQ(form.focusWidget(), path) << "the shown page's folder is the first field";
        EXPECT_EQ(path->selectedText(), path->text());
        QString message;
        // The helper comes before accept(), because a modal message holds accept() until something
        // closes it.
        test::CloseMessage(message);
        form.accept();
        QTest::qWait(0);
        EXPECT_EQ(message, "Please provide a valid output folder.");
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(ini.ReadSections(), before.ReadSections()) << "nothing written";
        EXPECT_EQ(ini.ReadSection("options.woff"), QStringList{"path"});
    }
}

// The form edits a list of its own. The pointers light, pinned and range lead into the font's
// list, form.VariableFonts() into the form's, and comparing the two shows that an edit stays out
// of the font.
TEST(SubsetsFormTest, RowsShowTheValuesAndAnUnparsableMinimumIsDropped)
{
    TFontContainer font;
    font.VariationAxes().AddVariationAxis()->Names.SetDefaultName(QStringLiteral("Weight"));
    TVFVariableFont *light = font.VariableFonts().Add(std::make_unique<TVFVariableFont>());
    light->SetName(QStringLiteral("Light"));
    TVFSubset *pinned = light->AddSubset();
    pinned->SetName(QStringLiteral("Weight"));
    pinned->SetUserValue(2);
    TVFSubset *range = light->AddSubset();
    range->SetName(QStringLiteral("Width"));
    range->SetUserMinimum(300);
    range->SetUserMaximum(700);

    TSubsetsForm form(nullptr);
    form.Initialize(font);
    ASSERT_EQ(form.vstVariableFonts->topLevelItemCount(), 1);
    ASSERT_EQ(form.vstSubsets->topLevelItemCount(), 2);
    EXPECT_EQ(form.vstSubsets->topLevelItem(0)->text(2), "user=2");
    EXPECT_EQ(form.vstSubsets->topLevelItem(1)->text(2), "min=300 max=700");
    EXPECT_EQ(form.edVFName->text(), "Light");
    EXPECT_TRUE(form.cbSingleValue->isChecked());
    EXPECT_FALSE(form.edAxisValueMin->isEnabled());

    form.vstSubsets->clearSelection();
    form.vstSubsets->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(form.edAxisValueMin->text(), "300");
    form.edAxisValueMin->setFocus();
    // With 300 selected, the first key replaces it, so the field goes through a, ab and abc, none
    // of them a number. The minimum then leaves Includes() while the maximum stays: min=300
    // max=700 becomes max=700.
    form.edAxisValueMin->selectAll();
    QTest::keyClicks(form.edAxisValueMin, QStringLiteral("abc"));
    EXPECT_EQ(form.vstSubsets->topLevelItem(1)->text(2), "max=700");
    EXPECT_FALSE(form.VariableFonts().Items(0)->Items(1)->Includes().Contains(siUserMinimum));
    EXPECT_TRUE(range->Includes().Contains(siUserMinimum)) << "the font's own list waits for OK";

    form.vstVariableFonts->clearSelection();
    form.vstVariableFonts->topLevelItem(0)->setSelected(true);
    form.acAdd[0]->trigger();
    EXPECT_EQ(form.vstVariableFonts->topLevelItemCount(), 2);
    // The subset rows belong to one font, so with two selected that list is empty too.
    form.vstVariableFonts->selectAll();
    EXPECT_FALSE(form.edVFName->isEnabled()) << "two fonts selected: no name to edit";
    EXPECT_EQ(form.vstSubsets->topLevelItemCount(), 0);
}

} // namespace
