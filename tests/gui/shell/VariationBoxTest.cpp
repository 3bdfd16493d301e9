// The variation sliders: the steps of each axis's slider, what a move
// reports, and that a refresh from the host reports nothing.
#include "gui/shell/VariationBox.h"

#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>

using namespace vt;
using namespace vt::shell;

namespace {

// The box under test is built without a parent and reads its axes from fAxes on each Show. A test
// that expects reports sets OnCoordinatesChanged itself, to fill fReported.
class VariationBoxTest : public ::testing::Test {
protected:
    TVariationAxis &AddAxis(const char *aName, double aMin, double aDefault, double aMax, bool aUsed = true)
    {
        TVariationAxis &axis = *fAxes.AddVariationAxis();
        axis.Names.SetDefaultName(QString::fromLatin1(aName));
        axis.minValue = aMin;
        axis.defaultValue = aDefault;
        axis.maxValue = aMax;
        axis.axisUsed = aUsed;
        fAxes.RebuildIds();
        return axis;
    }
    void Show(const TVarCoordinates &aCoordinates) { fBox.SetData(aCoordinates, fAxes); }

    TVariationAxes fAxes;
    TVariationBox fBox{nullptr};
    QList<TVarCoordinates> fReported;
};

TEST_F(VariationBoxTest, FactorsGiveEnoughSteps)
{
    // The factor is the number of slider steps per axis unit: 0..1 at 1000 gives 1000 steps,
    // 50..200 at 10 gives 1500, and 100..900 needs no more than whole units.
    const std::tuple<double, double, int> ranges[] = {{0, 1, 1000}, {0, 10, 100}, {100, 900, 1}, {0, 25.6, 10},
                                                      {-1, 1, 1000}, {50, 200, 10}};
    for (const auto &[minimum, maximum, factor] : ranges)
        EXPECT_EQ(TVariationBox::FactorOf(minimum, maximum), factor) << minimum << ".." << maximum;
}

TEST_F(VariationBoxTest, RowsShowTheUsedAxesAndReportMoves)
{
    AddAxis("Weight", 100, 400, 900);
    // An unused axis gets no row and no coordinate, so Slant is row 1 and the tuples below hold
    // two values for three axes.
    AddAxis("Unused", 0, 0, 1, false);
    AddAxis("Slant", 0, 0, 1);
    // Set before the first Show, so that a report made while the rows are filled would be caught.
    fBox.OnCoordinatesChanged = [this](const TVarCoordinates &aCoordinates) { fReported << aCoordinates; };
    Show({700, 0.5f});
    EXPECT_TRUE(fReported.isEmpty()) << "a refresh reports nothing";
    ASSERT_EQ(fBox.Sliders().size(), 2);
    EXPECT_EQ(fBox.widget()->height(), 104);
    QSlider &weight = *fBox.Sliders()[0];
    QSlider &slant = *fBox.Sliders()[1];
    EXPECT_EQ(weight.minimum(), 100);
    EXPECT_EQ(weight.maximum(), 900);
    EXPECT_EQ(weight.value(), 700);
    // A slider holds whole numbers only: the span 0..1 has factor 1000, so 0.5 stands at 500.
    EXPECT_EQ(slant.maximum(), 1000);
    EXPECT_EQ(slant.value(), 500);
    EXPECT_EQ(fBox.Sliders()[1]->parentWidget()->findChild<QLabel *>()->text(),
              QStringLiteral("Slant [0 - 1] (0)"));

    // The number box moves its slider to 0.3 * 1000 = 300. Two widgets change, yet a single report
    // may come out of it.
    fBox.NumberBoxes()[1]->setValue(0.3);
    EXPECT_EQ(slant.value(), 300);
    ASSERT_EQ(fReported.size(), 1);
    EXPECT_EQ(fReported[0], TVarCoordinates({700, 0.3f})) << "every axis at its row's value";
    weight.setValue(250);
    ASSERT_EQ(fReported.size(), 2);
    EXPECT_EQ(fBox.NumberBoxes()[0]->value(), 250);
    EXPECT_EQ(fReported[1], TVarCoordinates({250, 0.3f}));

    Show({500, 1});
    EXPECT_EQ(fReported.size(), 2) << "a refresh reports nothing";
    fBox.HideData();
    EXPECT_TRUE(fBox.Sliders().isEmpty());
    EXPECT_EQ(fBox.widget()->height(), 0);
}

} // namespace
