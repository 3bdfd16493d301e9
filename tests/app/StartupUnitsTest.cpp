/*
 * Exercises what runs while the program starts: unit initialisers, the splash dialog with its list
 * of module loaders, and the main window's title. Most splash tests give TSplashForm small
 * functions that log or count their calls, run it with exec(), and then judge the dialog result,
 * the time it took and the log. The test of the real loaders leaves the dialog out and calls them
 * itself. It works on process-wide globals, so it has to delete what the loaders made.
 */
#include "gui/shell/MainFrm.h"
#include "app/SplashFrm.h"
#include "app/StartupTable.h"
#include "app/dmFMX.h"
#include "gui/about/ResourceModule.h"
#include "automation/AutoMetricsUnit.h"
#include "framework/gui.applicationprogress.h"
#include "gui/shell/DMUnit.h"
#include "gui/shell/GlobalDatamodule.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(StartupUnitsTest, DrawingUnitMakesAndFreesTheBitmapPool)
{
    // The pool is global to the process, so finalizing it is half of the test and also keeps it
    // from reaching the tests that run later.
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
    // The index is captured by value, so each function logs its own number; the log is captured by
    // reference and must outlive the splash.
    std::vector<std::function<void()>> modules;
    for (int i = 0; i < 3; ++i)
        modules.push_back([&created, i] { created.push_back(i); });
    TSplashForm splash(nullptr, modules);
    QElapsedTimer clock;
    // Started before exec(), so this reading includes the whole time the dialog's event loop ran.
    clock.start();
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    // Measured from outside as well: the splash was up for at least 1500 ms.
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(TSplashForm::MinimumShowTimeMs, 1500);
    EXPECT_GE(splash.ShownForMs(), 1500);
    EXPECT_EQ(created, (std::vector<int>{0, 1, 2}));
}

// The splash has nothing to cancel: what would end an ordinary dialog without
// OK (and so the program without a window) leaves it running to its end.
TEST(StartupUnitsTest, SplashIgnoresEscapeAndClosing)
{
    struct Case {
        const char *Name;
        std::function<void(TSplashForm &)> Action;
    };
    // The four attempts take different routes: a key event, the widget's close, the native
    // window's close and a direct call. windowHandle() is null until the native window exists, so
    // the third can only be tried once the splash is shown.
    const Case cases[] = {
        {"Escape", [](TSplashForm &aSplash) { QTest::keyClick(&aSplash, Qt::Key_Escape); }},
        {"close", [](TSplashForm &aSplash) { aSplash.close(); }},
        {"window manager's close", [](TSplashForm &aSplash) { aSplash.windowHandle()->close(); }},
        {"reject", [](TSplashForm &aSplash) { aSplash.reject(); }},
    };
    for (const Case &c : cases) {
        int created = 0;
        TSplashForm splash(nullptr, {[&created] { ++created; }});
        // The attempt comes at 100 ms and the minimum is 400 ms, so a splash that obeyed it would
        // return Rejected after about 100 ms and fail both the result and the time check.
        splash.SetMinimumShowTime(400);
        bool tried = false;
        // The timer fires inside exec(). The flag proves that the attempt was really made before
        // the splash ended, as the other checks would also pass without it.
        QTimer::singleShot(100, &splash, [&] {
            c.Action(splash);
            tried = true;
        });
        EXPECT_EQ(splash.exec(), QDialog::Accepted) << c.Name;
        EXPECT_TRUE(tried) << c.Name;
        EXPECT_GE(splash.ShownForMs(), 400) << c.Name;
        EXPECT_EQ(created, 1) << c.Name;
    }
}

// Only the program's termination ends the splash without OK, at once, also
// when it comes before the splash's own event loop runs (showing the splash
// may process events).
TEST(StartupUnitsTest, SplashAbandonedEndsWithoutOk)
{
    for (const bool beforeExec : {false, true}) {
        int created = 0;
        TSplashForm splash(nullptr, {[&created] { ++created; }, [&created] { ++created; }});
        // Abandoned before exec(), the splash must remember it and return at once; otherwise the
        // zero timer abandons it as soon as events are processed, ahead of the first module.
        if (beforeExec)
            splash.Abandon();
        else
            QTimer::singleShot(0, &splash, [&] { splash.Abandon(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(splash.exec(), QDialog::Rejected) << beforeExec;
        EXPECT_LT(clock.elapsed(), TSplashForm::MinimumShowTimeMs) << beforeExec;
        EXPECT_EQ(created, 0) << "no data module is loaded for a program that ends";
    }
}

TEST(StartupUnitsTest, SplashTicksCreateTheModulesInTheirOrder)
{
    // Paired with the ieFinalize call at the end, so the loaders run and their modules are deleted
    // between the two.
    ApplicationProgressInitializer(ieInitialize);
    const std::vector<std::function<void()>> modules = SplashDataModules();
    ASSERT_EQ(modules.size(), 5u);
    // Gives one digit per global, 1 when it exists. After the second loader "11000" is expected,
    // so a loader that makes too much, too little or the wrong module shows up at its own step.
    auto existing = [] {
        return QString::number(ResourceModule() != nullptr) + QString::number(dmGlobalNon != nullptr) +
               QString::number(shell::dmGlobal() != nullptr) + QString::number(shell::dm() != nullptr) +
               QString::number(DMFMX() != nullptr);
    };
    // The resource module, the reference data, the global module, the image
    // lists and the last module.
    const QStringList expected{"10000", "11000", "11100", "11110", "11111"};
    for (size_t i = 0; i < modules.size(); ++i) {
        modules[i]();
        EXPECT_EQ(existing(), expected[qsizetype(i)]) << i;
    }
    // The last three modules go in reverse order of creation; the resource module then goes before
    // the reference data, although it was made first.
    delete DMFMX();
    delete shell::dm();
    delete shell::dmGlobal();
    delete ResourceModule();
    delete dmGlobalNon;
    ApplicationProgressInitializer(ieFinalize);
}

TEST(StartupUnitsTest, SplashShowsItsProgressUnderItsOwnTitle)
{
    TSplashForm splash(nullptr, {});
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Starting Veltrane"));
    EXPECT_EQ(splash.size(), QSize(600, 350));
    splash.SetMinimumShowTime(0);
    QStringList steps;
    QTimer poll;
    // Runs in the splash's event loop and appends a step only when text or position changed, so
    // the list holds successive distinct states. A state is seen only if events are processed
    // while it is up.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QString step = splash.ProgressText() + QLatin1Char(' ') + QString::number(splash.ProgressPosition());
        if (steps.isEmpty() || steps.last() != step)
            steps.append(step);
    });
    poll.start(1);
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_EQ(steps.last(), QStringLiteral("Done 100"));
    EXPECT_TRUE(steps.contains(QStringLiteral("Loading data 80")));
    struct Case {
        int Scale;
        QSize Logo;
    };
    // A size holds from its threshold up to the next one: 124 still gives the 200 wide logo and
    // 125 the 250 wide one. The heights are not plain multiples: at 200 the width doubles, but 44
    // becomes 86.
    for (const Case &c : {Case{100, {200, 44}}, Case{124, {200, 44}}, Case{125, {250, 55}}, Case{150, {300, 66}},
                          Case{199, {300, 66}}, Case{200, {400, 86}}})
        EXPECT_EQ(TSplashForm::LogoSize(c.Scale), c.Logo) << c.Scale;
}

TEST(StartupUnitsTest, MainWindowTitle)
{
    shell::TMainFormVeltrane window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Karvello Veltrane"));
}

} // namespace
} // namespace vt
