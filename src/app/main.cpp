// The program's entry: the unit set-up of the start-up table, then the main
// procedure, then the units' release in reverse order.
//
// Variables for tests of the start-up sequence (never set by users):
//   VELTRANE_TEST_CLOSE_MAIN_WINDOW=1  the main window closes as soon as it shows;
//   VELTRANE_TEST_SPLASH_RESULT=<n>    the splash ends with result n instead of OK;
//   VELTRANE_TEST_SPLASH_MS=<n>        the splash shows for at least n ms;
//   VELTRANE_TEST_FAIL_MAIN_WINDOW=1   creating the main window raises;
//   VELTRANE_TEST_TRACE=1              the deferred initializers and the main
//                                      procedure's decisions are written to stderr,
//                                      the main window's colours and title once it
//                                      shows, and the lines the main window logs;
//   VELTRANE_TEST_CTRL_AT_START=1      the program starts as if Ctrl were held; the
//                                      first message box is named on stderr by its
//                                      title ("message box: <title>") and answered
//                                      with Return;
//   VELTRANE_TEST_ARGS_LOG=<file>      arguments are appended to the file instead of
//                                      being opened ("<source>\t<args joined by TAB>"),
//                                      after a line "ready" once this instance
//                                      answers other processes;
//   VELTRANE_TEST_STATUS_LOG=<file>    each change of the status texts appends
//                                      "<sbp1>TAB<sbp2>TAB<sbp3>" as a UTF-8 line;
//   VELTRANE_TEST_GLYPH_VIEW_LOG=<file> each glyph window appends, after a paint
//                                      whose values differ from its last line, a
//                                      UTF-8 JSON line of its window number, glyph,
//                                      layer, modes, selection counts, zoom, scroll
//                                      position and the screen rectangles of its
//                                      canvas and rulers (FrameGlyph.cpp).
//   VELTRANE_TEST_PREVIEW_LOG=<file>   each preview refresh that sets the output line
//                                      appends "<preview text>TAB<output line>" when
//                                      that pair differs from the last line;
//   VELTRANE_TEST_MESSAGE_LOG=<file>   every message box (the wide warning box among
//                                      them) appends, when it appears, the UTF-8 line
//                                      "<window title>TAB<text>", line breaks written
//                                      as "\n";
//   VELTRANE_TEST_OTD_LOG=<file>       the OpenType designer and its windows append a
//                                      UTF-8 JSON line tagged with its "window" (the
//                                      preview's texts, the proofing trace, the
//                                      explorer's nodes, with the screen rectangles of
//                                      their tool buttons) when it differs from that
//                                      window's last line (otdesigner/DesignerTestLog.h);
//   VELTRANE_TEST_UPDATE_URL=<address> the update check asks that address
//                                      (services/update/UpdateRequest.h);
//   VELTRANE_TEST_STEPS=<steps>        commands, buttons and panels to use once the
//                                      first document shows (app/TestSteps.h).
#include "app/AutomationTools.h"
#include "app/FormUpdate.h"
#include "app/InformationDialogs.h"
#include "app/SplashFrm.h"
#include "app/StartupTable.h"
#include "app/TestSteps.h"
#include "app/dmMedia.h"
#include "document/project/VeltraneProject.h"
#include "gui/about/UpdateForm.h"
#include "gui/glyphedit/EditorOptionsForms.h"
#include "gui/glyphedit/FramePalette.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/SamplesPanel.h"
#include "gui/dialogs/ProgramDialogs.h"
#include "gui/panels/FontPropertiesFrame.h"
#include "gui/panels/GlyphPropertiesFrame.h"
#include "gui/panels/AnchorManagerFrame.h"
#include "gui/panels/GlyphMembersFrame.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/gui.scaling.h"
#include "framework/gui/gui.exceptionapplication.h"
#include "framework/ipc.multiinstance.h"
#include "framework/module.commandlineargs.h"
#include "framework/threading.synchronisation.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.initializer.h"
#include "platform/TerminationSignals.h"

#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

namespace vt {

namespace {

using shell::TEditorOptions;
using shell::TMainFormVeltrane;

bool TestFlag(const char *aName)
{
    return qEnvironmentVariableIntValue(aName) != 0;
}

void Trace(const char *aText)
{
    if (TestFlag("VELTRANE_TEST_TRACE"))
        std::fprintf(stderr, "%s\n", aText);
}

void TraceInitializer(TInitializerEvent aEvent, int32_t aPriority)
{
    std::fprintf(stderr, "%s %d\n", aEvent == ieInitialize ? "initialize" : "finalize", aPriority);
}

// The arguments as the process received them, without the program path; the
// application object that would split them does not exist yet.
QStringList ProgramArguments(int aArgc, char **aArgv)
{
    QStringList result;
    for (int i = 1; i < aArgc; ++i)
        result.append(QString::fromLocal8Bit(aArgv[i]));
    return result;
}

void RecordHandedOverArguments()
{
    const QString log = qEnvironmentVariable("VELTRANE_TEST_ARGS_LOG");
    if (log.isEmpty())
        return;
    auto append = [log](const QString &aLine) {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write((aLine + QLatin1Char('\n')).toUtf8());
    };
    module_commandlineargs::OnProcessArgs = [append](TCommandLineArgsSource aSource, const QStringList &aArgs) {
        append(QString::number(int(aSource)) + QLatin1Char('\t') + aArgs.join(QLatin1Char('\t')));
    };
    append(QStringLiteral("ready"));
}

// Presses Return in the first modal dialog that appears, naming it first.
void AnswerFirstMessageBoxWithReturn()
{
    auto *poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        std::fprintf(stderr, "message box: %s\n", qPrintable(box->windowTitle()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    poll->start(20);
}

// Writes each message box to the test log as it appears.
class TMessageBoxLog : public QObject {
public:
    TMessageBoxLog(const QString &aFileName, QObject *aParent) : QObject(aParent), fFileName(aFileName) {}

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(aWatched)) {
                QString text = box->text();
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\n")).replace(u'\n', QStringLiteral("\\n"));
                QFile file(fFileName);
                if (file.open(QIODevice::Append))
                    file.write((box->windowTitle() + u'\t' + text + u'\n').toUtf8());
            }
        }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    QString fFileName;
};

void LogMessageBoxes(QApplication &aApplication)
{
    const QString log = qEnvironmentVariable("VELTRANE_TEST_MESSAGE_LOG");
    if (!log.isEmpty())
        aApplication.installEventFilter(new TMessageBoxLog(log, &aApplication));
}

Qt::KeyboardModifiers ModifiersAtStart()
{
    if (!TestFlag("VELTRANE_TEST_CTRL_AT_START"))
        return QGuiApplication::queryKeyboardModifiers();
    AnswerFirstMessageBoxWithReturn();
    return Qt::ControlModifier;
}

void TraceColours(const QWidget &aWindow)
{
    const QPalette &palette = aWindow.palette();
    Trace(qPrintable(QStringLiteral("main window: window %1 text %2")
                         .arg(palette.color(QPalette::Window).name(), palette.color(QPalette::WindowText).name())));
}

bool PendingUpdateStarted()
{
#if VT_UPDATE_CHECK
    return FormUpdate::RunPendingUpdate(true);
#else
    return false;
#endif
}

class TMainProcedure {
public:
    TMainProcedure(int &aArgc, char **aArgv) : fArgc(aArgc), fArgv(aArgv) {}

    int Run();

private:
    void RunApplication();
    void ReleaseOnTheWayOut();
    void EndOnRequest();

    int &fArgc;
    char **fArgv;
    bool fRunFlag = true;
    int fExitCode = 0;
    bool fEndRequested = false;
    // Installed before the named mutex exists and released after it is gone:
    // a termination signal in between ends the program in order.
    std::unique_ptr<TTerminationSignals> fTerminationSignals;
    std::optional<TExceptionApplication> fApplication;
    std::unique_ptr<TNamedMutex> fMutex;
    std::unique_ptr<TMultiInstanceHandler> fMultiInstanceHandler;
    std::unique_ptr<TSplashForm> fSplash;
    QPointer<TMainFormVeltrane> fMainWindow;
};

int TMainProcedure::Run()
{
    if (TestFlag("VELTRANE_TEST_TRACE"))
        TUnitInitializer::SetTraceHook(&TraceInitializer);
    // 1, 2: problem reports from here on know the program is starting.
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Initialize"));
    TUnitInitializer::Initialize();
    try {
        fTerminationSignals = std::make_unique<TTerminationSignals>();
        // 3: the named mutex tells an installer that the program runs; held
        // until step 9. Whether it could be created makes no difference.
        try {
            fMutex = std::make_unique<TNamedMutex>(QStringLiteral("KVVeltrane"));
        } catch (const Exception &) {
        }
        // The pending update's question needs the application object.
        fApplication.emplace(fArgc, fArgv);
        // 4: a verified newer installer is started instead of the program.
        if (PendingUpdateStarted()) {
            fRunFlag = false;
        } else {
            // 5, 6: a second instance hands its arguments to the first and ends;
            // without arguments, or when the hand-over fails, it goes on.
            fMultiInstanceHandler = std::make_unique<TMultiInstanceHandler>(QStringLiteral("TMainFormVeltrane"));
            if (fArgc > 1 && !fMultiInstanceHandler->IsPrimaryInstance())
                fRunFlag = !fMultiInstanceHandler->SendArgsToPrimaryInstance(ProgramArguments(fArgc, fArgv));
            // 7
            if (fRunFlag)
                RunApplication();
        }
    } catch (...) {
        ReleaseOnTheWayOut();
        throw;
    }
    ReleaseOnTheWayOut();
    return fExitCode;
}

void TMainProcedure::RunApplication()
{
    fTerminationSignals->Deliver([this](int) { EndOnRequest(); });
    LogMessageBoxes(*fApplication);
    // Other processes are answered from the splash on; what they hand over
    // waits for the main window.
    fMultiInstanceHandler->StartListening();
    QFont font = QApplication::font();
    gui::scaling::SetSystemMessageFont(font);
    QApplication::setFont(font);
    // Read by the action updates of the main window.
    fApplication->setProperty("ActionUpdateDelay", 50);
    // The desktop entry groups the windows under one launcher and offers
    // "New project" there.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrane"));
    // No application display name: the X11 platform would append it to every
    // window title, and the main window's title is its caption alone.
    new TdmMedia(&*fApplication, ModifiersAtStart());

    fSplash = std::make_unique<TSplashForm>(nullptr, SplashDataModules());
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SPLASH_RESULT"))
        fSplash->SetFinalResult(qEnvironmentVariableIntValue("VELTRANE_TEST_SPLASH_RESULT"));
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SPLASH_MS"))
        fSplash->SetMinimumShowTime(qEnvironmentVariableIntValue("VELTRANE_TEST_SPLASH_MS"));
    fRunFlag = fSplash->exec() == QDialog::Accepted && !fEndRequested;
    Trace(fRunFlag ? "splash: OK" : "splash: not OK");
    fSplash.reset();
    if (!fRunFlag)
        return;

    if (TestFlag("VELTRANE_TEST_FAIL_MAIN_WINDOW"))
        throw Exception(QStringLiteral("The main window could not be created (test)"));
    auto mainWindow = std::make_unique<TMainFormVeltrane>();
    fMainWindow = mainWindow.get();
    new TFontPanels(*mainWindow);
    InstallAutomationTools(*mainWindow);
    InstallPalettePanel(*mainWindow);
    InstallFontPropertiesPanel(*mainWindow);
    InstallGlyphPropertiesPanel(*mainWindow);
    InstallAnchorsPanel(*mainWindow);
    InstallGlyphMembersPanel(*mainWindow);
    dialogs::InstallProgramDialogs(*mainWindow);
    InstallSamplesPanel(*mainWindow);
    InstallInformationDialogs(*mainWindow);
    mainWindow->UseDockStyle(dmMedia()->DPStyle());
    mainWindow->OnEditorOptions = [window = mainWindow.get()](TEditorOptions aKind, TVeltraneProject &aProject) {
        switch (aKind) {
        case TEditorOptions::Grid:
            return ShowGridOptions(window, aProject.Grid());
        case TEditorOptions::Guidelines:
            return ShowGuideLinesOptions(window, aProject.GuideLines());
        default:
            return ShowMetricsOptions(window, aProject.Metrics());
        }
    };
    mainWindow->OnApplyTheme = [] {
        dmMedia()->HandleThemes();
        return dmMedia()->DPStyle();
    };
    fMultiInstanceHandler->OnRaiseWindow = [window = QPointer<TMainFormVeltrane>(mainWindow.get())] {
        if (!window)
            return;
        window->show();
        window->raise();
        window->activateWindow();
    };
    mainWindow->ProgramArguments = ProgramArguments(fArgc, fArgv);
    mainWindow->OnLogLine = [](const QString &aLine) { Trace(qPrintable(aLine)); };
    fMultiInstanceHandler->SetMainWindow(mainWindow.get());
    RecordHandedOverArguments();
    mainWindow->show();
    TraceColours(*mainWindow);
    Trace(qPrintable(QStringLiteral("main window title: \"%1\"").arg(mainWindow->windowTitle())));
    if (TestFlag("VELTRANE_TEST_CLOSE_MAIN_WINDOW"))
        QTimer::singleShot(0, mainWindow.get(), &QWidget::close);
    RunTestSteps(*mainWindow);
    fExitCode = QApplication::exec();
    Trace("message loop: ended");
    // The main window's destructor runs the deferred finalizers.
    mainWindow.reset();
#if VT_UPDATE_CHECK
    // The user chose to restart into the downloaded update.
    if (TUpdateForm::RestartRequested())
        FormUpdate::RunPendingUpdate(true);
#endif
}

// A termination signal (the session ends, the user presses Ctrl+C, a service
// manager stops the program) ends the program the way closing its window does.
// The main window may still refuse, as when its user cancels the closing.
void TMainProcedure::EndOnRequest()
{
    Trace("termination requested");
    fEndRequested = true;
    if (fMainWindow)
        fMainWindow->close();
    else if (fSplash)
        fSplash->Abandon();
}

// Steps 8 to 11, also when an exception leaves a step.
void TMainProcedure::ReleaseOnTheWayOut()
{
    fSplash.reset();
    fMultiInstanceHandler.reset(); // 8
    fMutex.reset();                // 9
    // 10: whenever the deferred initializers are still initialized, whatever
    // ended the run (no main window, or one that failed to come up), they are
    // finalized here, once.
    if (TUnitInitializer::State() == TInitializerState::isInitialized) {
        Trace("main procedure: finalizing");
        TUnitInitializer::Finalize();
    }
    TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Done"));
    fTerminationSignals.reset();
    fApplication.reset();
}

} // namespace

} // namespace vt

int main(int argc, char **argv)
{
    vt::RunUnitInitializations();
    const int exitCode = vt::TMainProcedure(argc, argv).Run();
    vt::RunUnitFinalizations();
    vt::Trace("units: finalized");
    return exitCode;
}
