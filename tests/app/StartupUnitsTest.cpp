#include "app/MainFrm.h"
#include "app/SplashFrm.h"
#include "automation/AutoMetricsUnit.h"
#include "model/outlines/layers/DrawItDirect.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(StartupUnitsTest, DrawingUnitMakesAndFreesTheBitmapPool)
{
    InitializeDrawItDirectUnit();
    ASSERT_NE(GlobalBitmapPool(), nullptr);
    FinalizeDrawItDirectUnit();
    EXPECT_EQ(GlobalBitmapPool(), nullptr);
}

TEST(StartupUnitsTest, LetterPairAveragesFromZeroTables)
{
    InitLetterPairAverages();
    for (double value : LeftLetterPairAverages())
        EXPECT_EQ(value, 0.0);
    for (double value : RightLetterPairAverages())
        EXPECT_EQ(value, 0.0);
}

TEST(StartupUnitsTest, SplashCreatesDataModulesInOrderAndEndsOkAfter1500Ms)
{
    std::vector<int> created;
    std::vector<std::function<void()>> modules;
    for (int i = 0; i < 3; ++i)
        modules.push_back([&created, i] { created.push_back(i); });
    TSplashForm splash(nullptr, modules);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    // Measured from outside as well: the splash was up for at least 1500 ms.
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(TSplashForm::MinimumShowTimeMs, 1500);
    EXPECT_GE(splash.ShownForMs(), 1500);
    EXPECT_EQ(created, (std::vector<int>{0, 1, 2}));
}

TEST(StartupUnitsTest, MainWindowTitle)
{
    TMainFormVeltrane window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Karvello Veltrane"));
}

} // namespace
} // namespace vt
