// The font validation wizard offscreen: the boxes and the button rules, a run
// that reaches the report and its summary, and saving the report through its
// dialog.
#include "gui/automation/ValidationWizardForm.h"

#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTestDocument.h"
#include "gui/shell/ApplicationSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Document;
using test::kClockwise;
using test::kCounterClockwise;

// Takes the validation wizard through its introduction, settings and report pages by clicking its
// own buttons. A test fills the document and the settings first and then calls open, which hands
// both to the form and initializes it. The form is declared last, so it is destroyed before the
// manager and the settings it was given. The run starts when Next is pressed on the settings page,
// and its results are read from the summary label, the tree and the saved text.
struct Wizard {
    shell::TAppSettings settings;
    Document document;
    std::unique_ptr<TValidationWizardForm> form;

    void open()
    {
        form = MakeForm<TValidationWizardForm>(settings);
        form->TheFontManager = &document.manager;
        // Only the base name matters later: "My Font" turns up in the file name proposed for the
        // report.
        form->TheFileName = QStringLiteral("/some/folder/My Font.qzp");
        form->Initialize();
    }

    QCheckBox &box(const char *aCaption) const
    {
        for (QCheckBox *box : form->TestBoxes())
            if (box->text() == QLatin1String(aCaption))
                return *box;
        // The result is a reference, so a caption that matches no box has to end the test here.
        throw std::runtime_error(aCaption);
    }
};

TEST(ValidationWizardForm, ButtonsFollowThePageAndTheTestBoxes)
{
    Wizard w;
    w.open();
    EXPECT_EQ(w.form->windowTitle(), "Font Validation Wizard");
    EXPECT_EQ(w.form->Page(), TValidationWizardForm::wpIntroduction);
    EXPECT_FALSE(w.form->btnBack->isEnabled());
    EXPECT_EQ(w.form->HelpContext(), 220);
    // One master: no interpolation tests.
    EXPECT_FALSE(w.box("Interpolation issues").isEnabled());
    EXPECT_FALSE(w.box("Unbalanced components").isEnabled());
    EXPECT_TRUE(w.box("Duplicate components").isChecked());
    EXPECT_FALSE(w.box("Overlapping contours **").isChecked());

    w.form->btnNext->click();
    EXPECT_EQ(w.form->Page(), TValidationWizardForm::wpSettings);
    EXPECT_TRUE(w.form->btnBack->isEnabled());
    EXPECT_TRUE(w.form->btnNext->isEnabled());
    const std::vector<QCheckBox *> boxes = w.form->TestBoxes();
    ASSERT_EQ(boxes.size(), 14u);
    // The fourteenth box is left out: with the thirteen before it off, Next is disabled whatever
    // that box holds.
    for (size_t i = 0; i < 13; ++i)
        if (boxes[i]->isChecked())
            boxes[i]->click();
    EXPECT_FALSE(w.form->btnNext->isEnabled()) << "thirteen tests off";
    // One test switched back on is enough for Next.
    boxes[9]->click();
    EXPECT_TRUE(w.form->btnNext->isEnabled());
    w.form->btnBack->click();
    EXPECT_EQ(w.form->Page(), TValidationWizardForm::wpIntroduction);
}

TEST(ValidationWizardForm, UnbalancedComponentsFollowsInterpolationIssues)
{
    Wizard w;
    w.document.add(QStringLiteral("a"), {kClockwise});
    // The second master is what enables the interpolation boxes, so it is added before open.
    w.document.addMaster(QStringLiteral("Bold"));
    w.open();
    QCheckBox &interpolation = w.box("Interpolation issues");
    QCheckBox &unbalanced = w.box("Unbalanced components");
    EXPECT_TRUE(interpolation.isEnabled());
    EXPECT_TRUE(interpolation.isChecked());
    EXPECT_TRUE(unbalanced.isEnabled());
    interpolation.click();
    EXPECT_FALSE(unbalanced.isEnabled());
}

TEST(ValidationWizardForm, RunShowsTheReportAndSavesItAsText)
{
    Wizard w;
    w.document.add(QStringLiteral("wrong"), {kCounterClockwise});
    w.open();
    w.form->btnNext->click();
    // The box starts checked, so the click turns it off and the setting must read false after the
    // run.
    w.box("Scaled components").click();
    w.form->btnNext->click();
    ASSERT_EQ(w.form->Page(), TValidationWizardForm::wpReport);
    EXPECT_FALSE(w.settings.TestScaledComponents) << "boxes go back to the settings";
    EXPECT_EQ(w.form->lblSummary->text(), "1 glyph has problems.");
    EXPECT_FALSE(w.form->btnCancel->isEnabled());
    EXPECT_EQ(w.form->btnNext->text(), "&Close");
    EXPECT_EQ(w.form->HelpContext(), 232);
    EXPECT_EQ(w.form->vstValidation->model()->rowCount(), 1);
    EXPECT_TRUE(w.form->vstValidation->isExpanded(w.form->vstValidation->model()->index(0, 0)));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen.txt"));
    QString title;
    QString proposed;
    // Queued before the click, because the dialog keeps the click from returning until it is
    // closed; the timer fires while the dialog is open.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        // The object name Qt gives the name field of its own file dialog.
        proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog->selectFile(path);
        // QFileDialog declares accept as protected, so the call goes through QDialog, where it is
        // public.
        static_cast<QDialog *>(dialog)->accept();
    });
    w.form->btnSaveAsText->click();
    EXPECT_EQ(title, "Save Validation Report");
    EXPECT_EQ(proposed, "Validation Report My Font.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ValidationReportText(w.form->ProblemReportList()));

    w.form->btnBack->click();
    EXPECT_EQ(w.form->Page(), TValidationWizardForm::wpSettings);
    EXPECT_TRUE(w.form->btnCancel->isEnabled());
    EXPECT_EQ(w.form->btnNext->text(), "&Next >");
}

TEST(ValidationWizardForm, SummaryCountsFixedAndRemainingGlyphs)
{
    Wizard w;
    w.document.add(QStringLiteral("wrong"), {kCounterClockwise});
    // The second contour has only two points, which makes this the second glyph with a problem.
    w.document.add(QStringLiteral("few"), {kClockwise, {{0, 0}, {5, 5}}});
    w.settings.TestFixDetectedProblems = true;
    w.open();
    w.form->btnNext->click();
    w.form->btnNext->click();
    ASSERT_EQ(w.form->Page(), TValidationWizardForm::wpReport);
    EXPECT_EQ(w.form->lblSummary->text(), "2 glyphs have been (partially) fixed. 0 glyphs still have problems.");
    // The changes to both glyphs form a single undo step.
    EXPECT_EQ(w.document.manager.UndoRedoRepeat().UndoCount(), 1);
    // On the report page the same button closes the wizard as accepted.
    w.form->btnNext->click();
    EXPECT_EQ(w.form->result(), QDialog::Accepted);
}

} // namespace
} // namespace vt
