// The Transform Wizard offscreen: the range choices, composing and editing
// steps, the last script kept in the settings folder, and a failed open.
#include "gui/automation/TransformForm.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "support/TestPaths.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vt::automation {
namespace {

// Drives the transform wizard without showing it and checks its range boxes, its list of steps and
// its script file. The fixture loads a font, hands its container to the form by address and only
// then initializes the form; the form is declared last, so it is destroyed before the manager that
// holds the font. Edits stay in the page shown until another step is added or selected, so the
// tests switch steps before they read the program. The script file on disk is shared by successive
// wizards.
struct TWizard {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    TTransformForm form;

    explicit TWizard(int aSelected = 0, const char *aFont = "truetype/dejavu/DejaVuSans.ttf")
    {
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QString::fromLatin1(aFont))).Succeeded());
        // Initialize reads the script an earlier wizard kept, and its steps would shift the row
        // numbers the tests use, so the file goes first.
        QFile::remove(TTransformForm::CurrentProgramFileName());
        form.SelectedGlyphListCount = aSelected;
        form.fFontContainer = &manager->FontContainer();
        form.Initialize();
    }
    // The first spin box of the page shown.
    QDoubleSpinBox *FirstSpin() const
    {
        // The page changes with the step, so call this again after a step is added or selected.
        return form.SettingsPages()->currentWidget()->findChild<QDoubleSpinBox *>();
    }
};

TEST(TransformForm, TheRangeFollowsTheSelectionAndAStaticFontHidesTheLayers)
{
    TWizard none;
    EXPECT_EQ(none.form.RangeGlyphs()->currentText(), QStringLiteral("All"));
    EXPECT_FALSE(none.form.RangeGlyphs()->isEnabled());
    EXPECT_EQ(none.form.GetTarget(), stActiveLayer);
    EXPECT_EQ(none.form.FeatureTree()->topLevelItemCount(), 5);
    EXPECT_FALSE(none.form.Button(QStringLiteral("sbSave"))->isEnabled());

    TWizard some(3);
    EXPECT_EQ(some.form.RangeGlyphs()->currentText(), QStringLiteral("Selected"));
    EXPECT_TRUE(some.form.SelectedRange());
}

TEST(TransformForm, AVariableFontOffersTheLayerTargets)
{
    TWizard wizard(0, "truetype/inter-vf/Inter.var.ttf");
    EXPECT_TRUE(wizard.form.RangeLayers()->isVisibleTo(&wizard.form));
    // In the order of the combo box: index i must give targets[i].
    const QList<TSelectionTarget> targets{stActiveLayer, stVisibleLayers, stAllLayers};
    for (int i = 0; i < targets.size(); ++i) {
        wizard.form.RangeLayers()->setCurrentIndex(i);
        EXPECT_EQ(wizard.form.GetTarget(), targets[i]) << i;
    }
}

TEST(TransformForm, AddingAStepStoresTheShownOneAndTheRotateAngleIsTheUsers)
{
    TWizard wizard;
    wizard.form.AddFeature(fOutlineRotate);
    wizard.FirstSpin()->setValue(30);
    // Adding the second step is what stores the 30 still standing in the first step's page.
    wizard.form.AddFeature(fOutlineMove);
    const auto &rotate = static_cast<const TTransformFeatureOutlineRotate &>(wizard.form.TransformProgram().Get(0));
    // The step keeps the angle with the opposite sign: 30 in the page is stored as -30, while the
    // list shows 30.00.
    EXPECT_DOUBLE_EQ(rotate.Angle, -30);
    EXPECT_EQ(wizard.form.ProgramList()->item(0)->text(), QStringLiteral("Rotate 30.00 deg. Center"));
    EXPECT_EQ(wizard.form.ProgramList()->currentRow(), 1);

    wizard.form.AddFeature(fOutlineSkew);
    wizard.FirstSpin()->setValue(100);
    // Selecting another line stores the skew page; the 100 entered arrives as 75.
    wizard.form.SelectLine(0);
    const auto &skew = static_cast<const TTransformFeatureOutlineSkew &>(wizard.form.TransformProgram().Get(2));
    EXPECT_DOUBLE_EQ(skew.Horizontal, 75);

    wizard.form.AddFeature(fGlyphCompleteComposites);
    EXPECT_EQ(static_cast<const TTransformFeatureGlyphCompleteComposites &>(wizard.form.TransformProgram().Get(3))
                  .Mechanism,
              0);
}

TEST(TransformForm, RemovingTheLastStepLeavesNothingSelected)
{
    TWizard wizard;
    wizard.form.AddFeature(fOutlineMove);
    wizard.form.RemoveFeature();
    EXPECT_EQ(wizard.form.ProgramList()->currentRow(), -1);
    EXPECT_EQ(wizard.form.ActiveFeature(), nullptr);
    EXPECT_EQ(wizard.form.TransformProgram().Count(), 0);
    EXPECT_FALSE(wizard.form.Button(QStringLiteral("sbSave"))->isEnabled());
}

TEST(TransformForm, FinalizeKeepsTheScriptForTheNextWizard)
{
    {
        TWizard wizard;
        wizard.form.AddFeature(fOutlineMove);
        wizard.FirstSpin()->setValue(12);
        wizard.form.Finalize();
    }
    // A bare form and not TWizard, whose constructor would delete the script just kept.
    TTransformForm next;
    next.Initialize();
    ASSERT_EQ(next.TransformProgram().Count(), 1);
    EXPECT_EQ(next.ProgramList()->item(0)->text(), QStringLiteral("Move (12, 0)"));
    QFile::remove(TTransformForm::CurrentProgramFileName());
}

TEST(TransformForm, AFailedOpenListsTheStepsReadBeforeTheError)
{
    TWizard wizard;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first two steps can be read and the third raises the exception, so two steps remain.
    file.write("<DATA><TransformScript><OutlineMove/><OutlineRound/><OutlineRotate><Spin>1</Spin></OutlineRotate>"
               "</TransformScript></DATA>");
    // Closing writes the buffered text out before LoadScript opens the same path.
    file.close();
    EXPECT_THROW(wizard.form.LoadScript(path), Exception);
    EXPECT_EQ(wizard.form.TransformProgram().Count(), 2);
    ASSERT_EQ(wizard.form.ProgramList()->count(), 2);
    EXPECT_EQ(wizard.form.ProgramList()->item(1)->text(), QStringLiteral("Round X/Y Coordinates"));
}

} // namespace
} // namespace vt::automation
