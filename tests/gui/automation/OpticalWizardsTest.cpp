// The automatic metrics and kerning wizards: their flow, errors, preview and
// settings, offscreen.
#include "automation/metrics/OpticalTestFont.h"

#include "document/DocumentUI.h"
#include "gui/automation/AutoKernExForm.h"
#include "gui/automation/AutoMetricsForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/OpenTypeFeatureSet.h"
#include "support/Mnemonics.h"
#include "support/TabChain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vt {

namespace {

// Gives each test a font made from the letters H, O, n and A in a directory of its own, and one
// settings object that the forms of the test share.
class OpticalWizardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font file needs the directory, and a fatal failure in SetUp() keeps the test body
        // from running without it.
        ASSERT_TRUE(fDir.isValid());
        fFont = test::ImportOpticalFont(test::MakeOpticalFont(fDir, QStringLiteral("HOnA"), true));
    }
    // Looks a control up by object name and type. When none matches, the failure message names it
    // before the caller uses the null pointer.
    template <class T>
    static T *Child(QWidget &aForm, const char *aName)
    {
        T *child = aForm.findChild<T *>(QString::fromLatin1(aName));
        EXPECT_NE(child, nullptr) << aName;
        return child;
    }
    // Pages are identified by the object name of the current widget, so the tests do not depend on
    // their index.
    static QString Page(QWidget &aForm) { return Child<QStackedWidget>(aForm, "PageControl1")->currentWidget()->objectName(); }

    // Declared before the font and thus destroyed after it, so the directory is removed once the
    // font is gone.
    QTemporaryDir fDir;
    std::unique_ptr<TFontContainer> fFont;
    shell::TAppSettings fSettings;
};

TEST_F(OpticalWizardsTest, MetricsWizardGoesToTheOpticalPageWithItsPreviewAndBack)
{
    fSettings.AutoMetricsOpticalFactor = 0;
    fSettings.AutoMetricsOpticalPreview = QStringLiteral("HnAO 012");
    TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
    form.Initialize();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Automatic Metrics Wizard"));
    EXPECT_EQ(Page(form), QStringLiteral("tsParameters"));
    // A stored factor below 1 would set every pair ink to ink.
    EXPECT_EQ(form.FactorBox()->value(), 27);
    EXPECT_TRUE(form.NextButton()->isDefault());
    // The form is never shown, so isVisible() would be false for every button; isHidden() tells
    // whether this one was hidden on purpose.
    EXPECT_TRUE(form.BackButton()->isHidden());
    form.NextButton()->click();
    EXPECT_EQ(Page(form), QStringLiteral("tsOpticalMetrics"));
    // The optical page is the last step, so the same button now finishes the wizard.
    EXPECT_EQ(form.NextButton()->text(), QStringLiteral("&Finish"));
    EXPECT_FALSE(form.BackButton()->isHidden());
    EXPECT_EQ(Child<QLabel>(form, "lblPreviewExplanation")->text(),
              QStringLiteral("Preview based on glyph spacing factor: 27"));
    const QImage &preview = form.PreviewImage();
    ASSERT_FALSE(preview.isNull());
    // Both lines put ink on the picture: the second starts 1.25 WinAscent
    // (800 units at 28 points) below the first, at row 12 + 37.
    if (qEnvironmentVariableIsSet("VT_PREVIEW_PNG"))
        preview.save(qEnvironmentVariable("VT_PREVIEW_PNG"));
    // Rows 0 to 48 count for the upper line and rows from 49 on for the lower. A grey value below
    // 100 counts as ink, which leaves out the pale edges of the glyphs.
    int upper = 0, lower = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (qGray(preview.pixel(x, y)) < 100)
                ++(y < 12 + 37 ? upper : lower);
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);
    // Going back has to undo both changes to the buttons: the caption returns to Next and Back
    // disappears again.
    form.BackButton()->click();
    EXPECT_EQ(Page(form), QStringLiteral("tsParameters"));
    EXPECT_EQ(form.NextButton()->text(), QStringLiteral("&Next"));
    EXPECT_TRUE(form.BackButton()->isHidden());
}

TEST_F(OpticalWizardsTest, MetricsWizardErrorsKeepItOnTheFirstPage)
{
    // An empty error means that the wizard moved on. The page is checked as well, because a
    // message that still let the wizard advance would otherwise go unnoticed.
    const struct {
        const char *option;
        bool symbol;
        const char *error;
        const char *page;
    } rows[] = {
        {"rbOptical", true, "Optical metrics is not suitable for symbol fonts", "tsParameters"},
        {"rbFixedBearings", true, "", "tsSelectGlyphs"},
        {"rbFixedHeight", false,
         "Fixed Height is only useful for fonts that are used for vertical writing. To use this option, first go to "
         "the Font Properties panel, and check the appropriate setting in the Metrics for Vertical Layout section.",
         "tsParameters"},
        {"rbFixed", false, "", "tsSelectGlyphs"},
    };
    for (const auto &row : rows) {
        // The rows share one font, so each of them sets the flag; a symbol font from one row would
        // otherwise carry over into the next.
        fFont->SetIsSymbol(row.symbol);
        TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
        QString error;
        // error is a new string in each pass, so a message from one row cannot satisfy another.
        form.SetErrorHandler([&](const QString &aText) { error = aText; });
        form.Initialize();
        Child<QRadioButton>(form, row.option)->setChecked(true);
        form.NextButton()->click();
        EXPECT_EQ(error, QString::fromLatin1(row.error)) << row.option;
        EXPECT_EQ(Page(form), QString::fromLatin1(row.page)) << row.option;
    }
}

TEST_F(OpticalWizardsTest, EmptyPreviewTextPreviewsTheDefault)
{
    // Text made of blanks counts as empty, and other text loses the blanks at both ends.
    EXPECT_EQ(PreviewTextOf(QStringLiteral("   ")), QStringLiteral("Preview Text"));
    EXPECT_EQ(PreviewTextOf(QStringLiteral(" HOn ")), QStringLiteral("HOn"));
    TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
    form.Initialize();
    // The settings are untouched in this test, so their initial preview text leads to the default
    // as well.
    EXPECT_EQ(form.PreviewEdit()->text(), QStringLiteral("Preview Text"));
    EXPECT_EQ(form.PreviewEdit()->maxLength(), 32);
}

TEST_F(OpticalWizardsTest, CancelKeepsTheSettingsAndFinalizeStoresThem)
{
    fSettings.AutoMetricsOpticalFactor = 24;
    fSettings.AutoMetricsOpticalFigures = 2;
    {
        // The form lives in a block of its own, so its destructor has also run when the settings
        // are checked.
        TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
        form.Initialize();
        EXPECT_EQ(Child<QComboBox>(form, "cbFigures")->currentIndex(), 2);
        form.FactorBox()->setValue(31);
        // Drawing the preview with 31 must not store that factor; after the rejection the settings
        // still hold 24.
        form.UpdatePreview();
        form.reject();
    }
    EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 24);
    TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
    form.Initialize();
    form.FactorBox()->setValue(31);
    Child<QRadioButton>(form, "rbFixedBearings")->setChecked(true);
    // A bearing may be negative, and the same -40 must reach both the settings and the data
    // returned by AutoMetricsData().
    Child<QSpinBox>(form, "seWhiteSpaceBefore")->setValue(-40);
    // Called directly, which stores the values without going through the page that selects glyphs.
    form.Finalize();
    EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 31);
    EXPECT_EQ(fSettings.AutoMetricsOptionIndex, int(amoFixedBearings));
    EXPECT_EQ(fSettings.AutoMetricsWhiteSpaceBefore, -40);
    EXPECT_EQ(form.AutoMetricsData().LeftSideBearing, -40);
}

TEST_F(OpticalWizardsTest, KerningWizardHasOnePageWhenUpdating)
{
    // Updating an existing lookup needs no second page, so the first press accepts the dialog.
    // Otherwise the first press leads on to the kerning parameters.
    const struct {
        bool update;
        const char *firstCaption;
        bool acceptsOnFirstPage;
    } rows[] = {{true, "&Finish", true}, {false, "&Next", false}};
    for (const auto &row : rows) {
        TAutoKernExForm form(nullptr, *fFont, fSettings);
        // Set before Initialize(), after which the button's caption already depends on it.
        form.PerformOnExistingLookup = row.update;
        form.Initialize();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Automatic Kerning Wizard"));
        EXPECT_EQ(form.NextButton()->text(), QString::fromLatin1(row.firstCaption));
        form.NextButton()->click();
        // The result is compared in both rows, so the wizard with two pages must not be accepted
        // after its first press.
        EXPECT_EQ(form.result() == QDialog::Accepted, row.acceptsOnFirstPage) << row.update;
        if (row.acceptsOnFirstPage)
            continue;
        EXPECT_EQ(Page(form), QStringLiteral("tsKernParams"));
        EXPECT_EQ(form.NextButton()->text(), QStringLiteral("&Finish"));
        form.BackButton()->click();
        EXPECT_EQ(Page(form), QStringLiteral("tsOpticalKerning"));
        // Back at the first page there is nowhere further to go, so the button is hidden again.
        EXPECT_TRUE(form.BackButton()->isHidden());
    }
}

// A letter reaches one control of the page shown and the buttons below it.
TEST_F(OpticalWizardsTest, KerningWizardPagesMnemonicsAreUnique)
{
    TAutoKernExForm form(nullptr, *fFont, fSettings);
    form.Initialize();
    // The pages are switched directly and not by pressing Next, so the steps taken by the buttons
    // play no part here.
    for (int page = 0; page < form.Pages()->count(); ++page) {
        form.Pages()->setCurrentIndex(page);
        // An empty text means that no letter is used twice; comparing strings makes a failure
        // print the clashes.
        EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "") << page;
    }
}

// Each state a wizard shows: a letter reaches one control of the page and
// the buttons below it, whatever the page's captions and the Next button's.
TEST_F(OpticalWizardsTest, EveryWizardStateMarksEachLetterOnce)
{
    // One press of Next leads from the parameters to a page that depends on the chosen option, so
    // the last two rows reach different pages.
    const struct {
        const char *state;
        const char *option;
        int nextPresses;
    } metricsRows[] = {{"parameters", "rbOptical", 0},
                       {"optical metrics", "rbOptical", 1},
                       {"select glyphs", "rbFixedBearings", 1}};
    for (const auto &row : metricsRows) {
        TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
        form.Initialize();
        Child<QRadioButton>(form, row.option)->setChecked(true);
        for (int i = 0; i < row.nextPresses; ++i)
            form.NextButton()->click();
        EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "") << row.state;
    }
    for (const bool update : {false, true}) {
        TAutoKernExForm form(nullptr, *fFont, fSettings);
        form.PerformOnExistingLookup = update;
        form.Initialize();
        EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "") << "kerning, update " << update;
    }
}

// From the keyboard: the wizard opens on its page's first field, the chosen
// method; Tab reads the page from the top and then the buttons from the
// left, past the fields of the methods not chosen; an arrow key chooses the
// next method, whose fields Tab then reaches; Return presses Next from a
// field and the next page opens on its own first field; Escape cancels.
TEST_F(OpticalWizardsTest, MetricsWizardWorksFromTheKeyboard)
{
    // The stored option decides which radio button is checked, and with it the first stop of the
    // tab chain.
    fSettings.AutoMetricsOptionIndex = amoFixedBearings;
    TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
    form.Initialize();
    form.show();
    // QApplication::focusWidget() gives null until a window of the application is active, and the
    // keys below are sent to that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The checked radio button is the one stop for its group, followed by the two fields that
    // belong to it.
    EXPECT_EQ(test::TabChain(form).join(u' ').toStdString(),
              "rbFixedBearings seWhiteSpaceBefore seWhiteSpaceAfter btnHelp btnNext btnCancel");
    // Within a group of radio buttons an arrow key moves the focus and checks the button in one
    // step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form.AutoMetricsOption(), amoFixedWidth);
    EXPECT_EQ(test::TabChain(form).join(u' ').toStdString(), "rbFixed edAdvanceWidth btnHelp btnNext btnCancel");
    // Moves on to edAdvanceWidth, so that Return is pressed in a field and not on the radio
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Page(form), QStringLiteral("tsSelectGlyphs"));
    EXPECT_EQ(test::TabChain(form).join(u' ').toStdString(), "cbRangeGlyphs btnHelp btnBack btnNext btnCancel");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The form had moved on to amoFixedWidth, but Escape leaves the stored choice as it was.
    EXPECT_EQ(fSettings.AutoMetricsOptionIndex, int(amoFixedBearings));
}

TEST_F(OpticalWizardsTest, KerningWizardStoresItsSettingsOnlyOnFinalize)
{
    // The kerning wizard keeps its factor in the same setting as the metrics wizard, so a change
    // made in one shows in the other.
    fSettings.AutoMetricsOpticalFactor = 24;
    fSettings.AutoKerningMinAbsKernValue = 10;
    fSettings.AutoKerningExcludeLowerUpper = true;
    TAutoKernExForm form(nullptr, *fFont, fSettings);
    form.Initialize();
    // The stored minimum of 10 appears in this box and comes back below as the TrimValue of the
    // options.
    EXPECT_EQ(Child<QSpinBox>(form, "seTrimValue")->value(), 10);
    form.FactorBox()->setValue(30);
    form.UpdatePreview();
    EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 24);
    // Options() reads the controls, so it already gives 30 while the settings still hold 24.
    const TOpticalKerningOptions options = form.Options();
    EXPECT_EQ(options.Factor, 30);
    EXPECT_EQ(options.TrimValue, 10);
    EXPECT_TRUE(options.ExcludeLowerUpper);
    EXPECT_FALSE(options.ExcludeLowerLower);
    form.Finalize();
    EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 30);
}

TEST_F(OpticalWizardsTest, SymbolFontsGetNoAutomaticKerning)
{
    fFont->SetIsSymbol(true);
    TScriptedDocumentUI ui;
    // The call returns false without any input from the test, so a symbol font is turned away
    // before a wizard waits for an answer. The scripted UI keeps the message for the check below.
    EXPECT_FALSE(ShowAutoKerning(nullptr, *fFont, fFont->GetFeatureSet(), fSettings, ui));
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("This feature works with Unicode fonts only.")});
}

} // namespace

} // namespace vt
