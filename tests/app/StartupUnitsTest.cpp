#include "app/MainFrm.h"
#include "app/SplashFrm.h"
#include "app/StartupTable.h"
#include "automation/AutoMetricsUnit.h"
#include "framework/gui.applicationprogress.h"
#include "gui/shell/DMUnit.h"
#include "gui/shell/GlobalDatamodule.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/vocabulary/dmGlobalNon.h"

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

TEST(StartupUnitsTest, SplashTicksCreateTheModulesInTheirOrder)
{
    ApplicationProgressInitializer(ieInitialize);
    const std::vector<std::function<void()>> modules = SplashDataModules();
    ASSERT_EQ(modules.size(), 5u);
    auto existing = [] {
        return QString::number(dmGlobalNon != nullptr) + QString::number(shell::dmGlobal() != nullptr) +
               QString::number(shell::dm() != nullptr);
    };
    // The resource module's tick, the reference data, the global module, the
    // image lists and the empty last tick.
    const QStringList expected{"000", "100", "110", "111", "111"};
    for (size_t i = 0; i < modules.size(); ++i) {
        modules[i]();
        EXPECT_EQ(existing(), expected[qsizetype(i)]) << i;
    }
    delete shell::dm();
    delete shell::dmGlobal();
    delete dmGlobalNon;
    ApplicationProgressInitializer(ieFinalize);
}

TEST(StartupUnitsTest, MainWindowTitle)
{
    TMainFormVeltrane window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Karvello Veltrane"));
}

} // namespace
} // namespace vt
