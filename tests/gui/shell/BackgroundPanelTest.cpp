// The Background panel over a recording stand-in of a glyph window's
// background: what the update shows, that it writes nothing back, and what
// each control sets.
#include "ShellFakes.h"

#include "framework/utils.color.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FrameBackground.h"
#include "gui/shell/KvcSpTBXColorButton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Each test gets a fresh fixture: SetUp fills the fake target and Refresh copies it into the
// panel's controls. The fake logs what the panel writes to it in Sets, as texts such as "X 15", so
// a test can check both the writes and their order.
class BackgroundPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Picking a colour stores it in these settings, so they are installed before the panel is
        // used. TearDown removes the pointer because fSettings dies with the fixture.
        SetAppSettings(&fSettings);
        fTarget.X = 12;
        fTarget.Y = -7;
        fTarget.Scale = 0.5;
        fTarget.Visible = true;
        fTarget.MonoColor = 0xFF336699;
        fPanel.Refresh(&fTarget);
    }
    void TearDown() override { SetAppSettings(nullptr); }

    shell::TAppSettings fSettings;
    TFakeBackgroundTarget fTarget;
    // Declared last and so destroyed first, while the target it was given still exists.
    TFrameBackground fPanel{nullptr};
};

TEST_F(BackgroundPanelTest, TheUpdateShowsTheWindowsBackgroundAndSetsNothing)
{
    EXPECT_EQ(fPanel.edBackgroundXPos->value(), 12);
    EXPECT_EQ(fPanel.edBackgroundYPos->value(), -7);
    // The target holds a factor and the box a percentage, so 0.5 shows as 50.
    EXPECT_EQ(fPanel.edBackgroundScale->value(), 50);
    EXPECT_TRUE(fPanel.cbBackgroundImageVisible->isChecked());
    EXPECT_FALSE(fPanel.cbBackgroundImageMono->isChecked());
    EXPECT_EQ(fPanel.btnBackgroundImageMonoColor->ColorActive(), MakeColor(0x33, 0x66, 0x99));
    // Filling the controls from code could echo back through their change signals; an empty log
    // shows that it does not.
    EXPECT_TRUE(fTarget.Sets.isEmpty()) << fTarget.Sets.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(fSettings.BackgroundInitColor, 0xFF000000u) << "showing a colour is no choice";

    // Without a target the values fall back to 0 and unchecked, and the previous target must not
    // receive those zeros.
    fPanel.Refresh(nullptr);
    EXPECT_FALSE(fPanel.edBackgroundScale->isEnabled());
    EXPECT_FALSE(fPanel.btnBackgroundLoad->isEnabled());
    EXPECT_EQ(fPanel.edBackgroundXPos->value(), 0);
    EXPECT_EQ(fPanel.edBackgroundScale->value(), 0);
    EXPECT_FALSE(fPanel.cbBackgroundImageVisible->isChecked());
    EXPECT_TRUE(fTarget.Sets.isEmpty());
}

TEST_F(BackgroundPanelTest, TypedValuesReachTheWindow)
{
    struct TCase {
        QDoubleSpinBox *Box;
        double Typed;
        const char *Set;
    };
    // Positions are cut towards zero, not rounded or floored: 15.7 gives 15 and -3.9 gives -3. The
    // scale is divided by 100, so 250 becomes 2.5.
    const TCase cases[] = {
        {fPanel.edBackgroundXPos, 15.7, "X 15"},
        {fPanel.edBackgroundXPos, -3.9, "X -3"},
        {fPanel.edBackgroundYPos, 250, "Y 250"},
        {fPanel.edBackgroundScale, 250, "Scale 2.5"},
    };
    for (const TCase &c : cases) {
        // Emptied for each row, so the comparison proves that one typed value causes exactly one
        // write.
        fTarget.Sets.clear();
        c.Box->setValue(c.Typed);
        EXPECT_EQ(fTarget.Sets, QStringList({QString::fromLatin1(c.Set)})) << c.Set;
    }
    fTarget.Sets.clear();
    fPanel.cbBackgroundImageVisible->click();
    fPanel.cbBackgroundImageMono->click();
    EXPECT_EQ(fTarget.Sets, QStringList({"Visible 0", "Mono 1"}));
}

TEST_F(BackgroundPanelTest, PickingAMonoColourChecksMonochrome)
{
    fPanel.btnBackgroundImageMonoColor->SetColorActive(MakeColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(fSettings.BackgroundInitColor, 0xFFFF8000u);
    EXPECT_EQ(fTarget.MonoColor, 0xFFFF8000u) << "opaque";
    EXPECT_TRUE(fTarget.Mono);
    EXPECT_TRUE(fPanel.cbBackgroundImageMono->isChecked());
}

TEST_F(BackgroundPanelTest, LoadingShowsThePictureAndABadOneChangesNothing)
{
    fTarget.Visible = false;
    fPanel.Refresh(&fTarget);
    QStringList failures;
    fPanel.OnLoadFailed = [&failures](const QString &aMessage) { failures << aMessage; };
    QString chosen = QStringLiteral("bad");
    // The lambda reads chosen by reference, so the test changes the answer without installing a
    // new handler. An empty path means the user cancelled.
    fPanel.OnChoosePicture = [&chosen] { return chosen; };
    fPanel.btnBackgroundLoad->trigger();
    EXPECT_EQ(failures, QStringList({"Unsupported image format"}));
    EXPECT_FALSE(fTarget.Visible);
    EXPECT_FALSE(fPanel.cbBackgroundImageVisible->isChecked());
    chosen.clear();
    fPanel.btnBackgroundLoad->trigger();
    // Nothing has cleared the log since SetUp, so this covers the failed load as well as the
    // cancelled one.
    EXPECT_TRUE(fTarget.Sets.isEmpty()) << "cancelled";
    chosen = QStringLiteral("/pictures/a.png");
    fPanel.btnBackgroundLoad->trigger();
    EXPECT_EQ(fTarget.Sets, QStringList({"File /pictures/a.png", "Visible 1"}));
    EXPECT_TRUE(fPanel.cbBackgroundImageVisible->isChecked());
}

TEST_F(BackgroundPanelTest, TheGlyphItselfBecomesTheVisibleBackground)
{
    fTarget.Visible = false;
    fPanel.Refresh(&fTarget);
    fPanel.btnBackgroundFromGlyph->trigger();
    EXPECT_EQ(fTarget.Sets, QStringList({"FromGlyph", "Visible 1"}));
    // SetUp placed the background at 12, -7 with scale 0.5, so these values show that the panel
    // reads the target again after the action.
    EXPECT_EQ(fPanel.edBackgroundXPos->value(), 40);
    EXPECT_EQ(fPanel.edBackgroundYPos->value(), -12);
    EXPECT_EQ(fPanel.edBackgroundScale->value(), 250);
    EXPECT_TRUE(fPanel.cbBackgroundImageVisible->isChecked());
    fTarget.Sets.clear();
    fPanel.btnBackgroundPaste->trigger();
    fPanel.btnBackgroundConvert->trigger();
    // Pasting switches visibility on even though it is on already; converting leaves it alone.
    EXPECT_EQ(fTarget.Sets, QStringList({"Paste", "Visible 1", "Convert"}));
}

} // namespace
