// The axis value combination dialog: its preset axis and value, and that a
// font without axes leaves nothing to confirm.
#include "gui/panels/AxisValueMultiForm.h"

#include "gui/panels/NumberBox.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <QPushButton>

using namespace vt;

namespace {

// Presets the combination dialog from public fields and reads the choice back from them, without
// showing it. Initialize() lists the axes and fills in the value, and Finalize() stores the
// selected axis and the typed value. The fixture supplies two used axes with different ranges and
// defaults.
class AxisValueMultiFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C locale keeps the numbers in the captions and in the value box alike on every
        // machine.
        QLocale::setDefault(QLocale::c());
        AddAxis("Weight", 100, 400, 900);
        AddAxis("Width", 75, 100, 125);
    }
    TVariationAxis &AddAxis(const char *aName, double aMin, double aDefault, double aMax)
    {
        TVariationAxis &axis = *fAxes.AddVariationAxis();
        axis.Names.SetDefaultName(QString::fromLatin1(aName));
        axis.minValue = aMin;
        axis.defaultValue = aDefault;
        axis.maxValue = aMax;
        axis.axisUsed = true;
        fAxes.RebuildIds();
        return axis;
    }
    TVariationAxes fAxes;
};

TEST_F(AxisValueMultiFormTest, PresetsTheFirstAxisOrTheEntry)
{
    TAxisValueMultiForm add(nullptr);
    add.VariationAxes = &fAxes;
    add.Initialize();
    ASSERT_EQ(add.AxisList().count(), 2);
    EXPECT_EQ(add.AxisList().currentText(), QStringLiteral("Weight (100 - 900)"));
    // Without a preset axis the first one is taken with its default, 400, not its minimum, 100.
    EXPECT_EQ(add.ValueBox().Value(), 400);
    EXPECT_TRUE(add.OkButton().isEnabled());

    TAxisValueMultiForm modify(nullptr);
    modify.VariationAxes = &fAxes;
    modify.VariationAxis = fAxes[1];
    modify.Value = 87.5;
    modify.Initialize();
    EXPECT_EQ(modify.AxisList().currentIndex(), 1);
    EXPECT_EQ(modify.ValueBox().Value(), 87.5);
    modify.AxisList().setCurrentIndex(0);
    // 650 lies within Weight's range but beyond Width's maximum of 125, so it belongs to the axis
    // just chosen.
    modify.ValueBox().setText(QStringLiteral("650"));
    modify.Finalize();
    EXPECT_EQ(modify.VariationAxis, fAxes[0]);
    EXPECT_EQ(modify.Value, 650);
}

TEST_F(AxisValueMultiFormTest, WithoutAxesOkStaysDisabled)
{
    TVariationAxes none;
    TAxisValueMultiForm form(nullptr);
    form.VariationAxes = &none;
    form.Initialize();
    EXPECT_EQ(form.AxisList().count(), 0);
    EXPECT_FALSE(form.OkButton().isEnabled());
    // With an empty list there is no current axis to store; the result stays null.
    form.Finalize();
    EXPECT_EQ(form.VariationAxis, nullptr);
}

} // namespace
