// The wizards' Help opens the manual's page of the step shown, and their
// documentation states (PrepareScreenshot) put them where the pictures need
// them, offscreen.
#include "automation/metrics/OpticalTestFont.h"

#include "framework/gui/HelpContext.h"
#include "gui/automation/AutoKernExForm.h"
#include "gui/automation/AutoMetricsForm.h"
#include "gui/automation/TransformForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "support/HelpUrlCatcher.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vt {
namespace {

// Presses Help in three wizards and compares the manual page asked for with the one expected, then
// puts two of them into their screenshot states and checks page, values and focus. SetUp imports
// one small font that the metrics and kerning forms take by reference, so the fixture must outlive
// the forms, which are locals of the tests. The URL catcher records the page that Help asks for.
// The folder is declared before the font and is therefore removed after it.
class WizardHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fFont = test::ImportOpticalFont(test::MakeOpticalFont(fDir, QStringLiteral("HOnA"), true));
    }
    // The page the wizard's Help hands to the desktop.
    QString HelpPage(QWidget &aWizard)
    {
        // Without this, a Help button that opened nothing would pass with the page of the press
        // before.
        fCatcher.Clear();
        Child<QPushButton>(aWizard, "btnHelp").click();
        return fCatcher.LastPage();
    }
    template <class T>
    static T &Child(QWidget &aForm, const char *aName)
    {
        T *child = aForm.findChild<T *>(QString::fromLatin1(aName));
        // Callers use the reference at once, so a missing child ends the test with its name
        // instead of a null pointer.
        if (!child)
            throw std::runtime_error(std::string("no ") + aName);
        return *child;
    }
    static QString Page(QWidget &aForm)
    {
        // Pages are told apart by object name, which does not depend on their order.
        return aForm.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget()->objectName();
    }

    test::THelpUrlCatcher fCatcher;
    QTemporaryDir fDir;
    std::unique_ptr<TFontContainer> fFont;
    shell::TAppSettings fSettings;
};

TEST_F(WizardHelpTest, EachStepOpensItsPage)
{
    TAutoMetricsForm metrics(nullptr, *fFont, nullptr, fSettings);
    metrics.Initialize();
    EXPECT_EQ(HelpPage(metrics), HelpPageOfContext(212));
    metrics.NextButton()->click();
    ASSERT_EQ(Page(metrics), QStringLiteral("tsOpticalMetrics"));
    // The optical step has no topic of its own: Help opens the contents.
    EXPECT_EQ(HelpPage(metrics), QStringLiteral("index.html"));

    TAutoKernExForm kerning(nullptr, *fFont, fSettings);
    kerning.Initialize();
    EXPECT_EQ(HelpPage(kerning), HelpPageOfContext(223));
    // The same page as above by its literal name, so that a wrong entry in the context table shows
    // as well.
    EXPECT_EQ(HelpPage(kerning), QStringLiteral("automatic-kerning.html"));
    kerning.NextButton()->click();
    EXPECT_EQ(HelpPage(kerning), HelpPageOfContext(180));

    // Help works here on a form that was not initialized.
    automation::TTransformForm transform;
    EXPECT_EQ(HelpPage(transform), QStringLiteral("transform.html"));
}

TEST_F(WizardHelpTest, MetricsScreenshotStates)
{
    TAutoMetricsForm form(nullptr, *fFont, nullptr, fSettings);
    form.Initialize();
    form.PrepareScreenshot(0);
    EXPECT_EQ(Page(form), QStringLiteral("tsParameters"));
    EXPECT_TRUE(Child<QRadioButton>(form, "rbOptical").isChecked());
    EXPECT_EQ(Child<QSpinBox>(form, "seWhiteSpaceBefore").value(), 100);
    EXPECT_EQ(Child<QSpinBox>(form, "seWhiteSpaceAfter").value(), 100);
    EXPECT_EQ(Child<QSpinBox>(form, "edAdvanceWidth").value(), 1240);
    EXPECT_EQ(form.PreviewEdit()->text(), QStringLiteral("Preview"));
    // The form is not shown; focusWidget still gives the child that last asked for the focus
    // within it.
    EXPECT_EQ(form.focusWidget(), form.NextButton());

    form.PrepareScreenshot(1);
    EXPECT_EQ(Page(form), QStringLiteral("tsOpticalMetrics"));
    EXPECT_TRUE(form.NextButton()->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.NextButton());

    form.PrepareScreenshot(2);
    EXPECT_TRUE(Child<QRadioButton>(form, "rbFixedBearings").isChecked());
    // Only leaving the parameters page is checked, not which page follows.
    EXPECT_NE(Page(form), QStringLiteral("tsParameters"));
    EXPECT_TRUE(form.NextButton()->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.NextButton());
}

TEST_F(WizardHelpTest, KerningScreenshotStates)
{
    TAutoKernExForm form(nullptr, *fFont, fSettings);
    form.Initialize();
    // Any value other than 27 will do: it shows that the screenshot state sets the factor itself.
    form.FactorBox()->setValue(5);
    form.PrepareScreenshot(0);
    EXPECT_EQ(Page(form), QStringLiteral("tsOpticalKerning"));
    EXPECT_EQ(form.FactorBox()->value(), 27);
    EXPECT_EQ(form.focusWidget(), form.NextButton());
    form.PrepareScreenshot(1);
    EXPECT_EQ(Page(form), QStringLiteral("tsKernParams"));
    EXPECT_TRUE(form.NextButton()->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.NextButton());
}

} // namespace
} // namespace vt
