/*
 * Plays a scripted list of steps against the main window from a repeating timer. Each tick looks
 * at the next step, lets it wait until its target can be used, then queues it to run from the
 * event loop. Names are resolved afresh both when a step is tested and when it runs, in the active
 * modal window if there is one. A step that stays unready past the patience limit stops the
 * script.
 */
#include "app/TestSteps.h"

#include "gui/shell/DocumentArea.h"
#include "gui/shell/MainFrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace vt {

namespace {

constexpr int StepIntervalMs = 250;
constexpr int StepPatienceMs = 30000;

class TTestSteps : public QObject {
public:
    // Parented to the window, which frees it, so the creator keeps no pointer.
    TTestSteps(shell::TMainFormVeltrane &aWindow, const QStringList &aSteps)
        : QObject(&aWindow), fWindow(aWindow), fSteps(aSteps)
    {
        fWaiting.start();
        connect(&fTimer, &QTimer::timeout, this, &TTestSteps::Tick);
        fTimer.start(StepIntervalMs);
    }

private:
    // A step that opens a modal window runs that window's event loop; it runs
    // outside the timer's event, as a timer does not fire again while its
    // event is being handled, and the next steps must reach that window.
    void Tick()
    {
        if (fNext >= fSteps.size()) {
            fTimer.stop();
            return;
        }
        const QString step = fSteps[fNext];
        if (!Ready(step)) {
            if (fWaiting.elapsed() > StepPatienceMs) {
                std::fprintf(stderr, "step failed: %s\n", qPrintable(step));
                fTimer.stop();
            }
            return;
        }
        // Advanced before the step runs, because a step that opens a modal loop has not returned
        // when the next tick comes; otherwise the same step would be queued again.
        ++fNext;
        fWaiting.restart();
        std::fprintf(stderr, "step: %s\n", qPrintable(step));
        QMetaObject::invokeMethod(this, [this, step] { Run(step); }, Qt::QueuedConnection);
    }

    // The first step waits for the first document; a step waits for its
    // window and its command.
    bool Ready(const QString &aStep) const
    {
        // An open modal window also holds back the first step, even if that step is a close.
        if (fNext == 0 && (fWindow.Documents().Pages().isEmpty() || QApplication::activeModalWidget()))
            return false;
        if (aStep == QLatin1String("close"))
            return QApplication::activeModalWidget() != nullptr;
        // Counted from when the previous step was queued and tested once per tick, so wait:600
        // passes at about 750 ms. Text that is not a number converts to 0 and does not wait.
        if (aStep.startsWith(QLatin1String("wait:")))
            return fWaiting.elapsed() >= aStep.mid(5).toInt();
        if (aStep == QLatin1String("quit") || aStep.startsWith(QLatin1String("show:")))
            return true;
        return Command(aStep) || Button(aStep);
    }

    void Run(const QString &aStep)
    {
        if (aStep == QLatin1String("close")) {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        } else if (aStep == QLatin1String("quit")) {
            fWindow.close();
        } else if (aStep.startsWith(QLatin1String("wait:"))) {
        } else if (aStep.startsWith(QLatin1String("show:"))) {
            ShowPanel(aStep.mid(5));
        } else if (QAction *command = Command(aStep)) {
            command->trigger();
        } else if (QAbstractButton *button = Button(aStep)) {
            button->click();
        }
    }

    void ShowPanel(const QString &aName)
    {
        auto *panel = fWindow.findChild<QDockWidget *>(aName);
        if (!panel) {
            std::fprintf(stderr, "step failed: show:%s\n", qPrintable(aName));
            return;
        }
        fWindow.TogglePanel(*panel, true);
        panel->raise();
    }

    QWidget &Target() const
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal ? *modal : fWindow;
    }

    QAction *Command(const QString &aName) const
    {
        // A disabled command counts as absent, so the step waits for it to be enabled instead of
        // triggering nothing.
        QAction *command = Target().findChild<QAction *>(aName);
        return command && command->isEnabled() ? command : nullptr;
    }

    QAbstractButton *Button(const QString &aName) const
    {
        QAbstractButton *button = Target().findChild<QAbstractButton *>(aName);
        return button && button->isEnabled() ? button : nullptr;
    }

    shell::TMainFormVeltrane &fWindow;
    QStringList fSteps;
    qsizetype fNext = 0;
    QTimer fTimer;
    QElapsedTimer fWaiting;
};

} // namespace

void RunTestSteps(shell::TMainFormVeltrane &aWindow)
{
    // Empty parts are dropped when the text is split, so a trailing comma adds no step.
    const QString steps = qEnvironmentVariable("VELTRANE_TEST_STEPS");
    if (!steps.isEmpty())
        new TTestSteps(aWindow, steps.split(QLatin1Char(','), Qt::SkipEmptyParts));
}

} // namespace vt
