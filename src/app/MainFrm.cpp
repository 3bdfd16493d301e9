/*
 * Builds a 1024 by 720 window with an empty central widget and winds the program down when it is
 * destroyed, noting Running, Stopping and Stopped with the exception handler on the way.
 */
#include "app/MainFrm.h"

#include "framework/FontLogger.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.garbagecollector.h"
#include "framework/utils.initializer.h"
#include "gui/shell/ApplicationSettings.h"

#include <QWidget>

namespace vt {

TMainFormVeltrane::TMainFormVeltrane(QWidget *aParent)
    : QMainWindow(aParent), fFontLogger(std::make_unique<TFontLogger>())
{
    setObjectName(QStringLiteral("MainFormVeltrane"));
    setWindowTitle(QStringLiteral("Karvello Veltrane"));
    setCentralWidget(new QWidget(this));
    resize(1024, 720);
    // Problem reports tell how far the program got.
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Running"));
}

TMainFormVeltrane::~TMainFormVeltrane()
{
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Stopping"));
    try {
        if (shell::TAppSettings *settings = shell::AppSettings())
            settings->SaveToFile();
        if (TUnitInitializer::State() == TInitializerState::isInitialized) {
            SetCollectorActive(false);
            // The logger is freed by hand, since as a member it would otherwise outlive this body
            // and so the finalizers that run next.
            fFontLogger.reset();
            TUnitInitializer::Finalize();
        }
    } catch (...) {
        // An exception leaving a destructor would terminate the program, so it is recorded here
        // instead.
        TExceptionHandler::StoreCaughtException(QStringLiteral("TMainFormVeltrane.Destroy"));
    }
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Stopped"));
}

} // namespace vt
