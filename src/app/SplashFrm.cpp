#include "app/SplashFrm.h"

#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace vt {

TSplashForm::TSplashForm(QWidget *aOwner, std::vector<std::function<void()>> aDataModules)
    : QDialog(aOwner, Qt::SplashScreen | Qt::FramelessWindowHint), fDataModules(std::move(aDataModules)),
      fStepCount(std::max<int>(5, int(fDataModules.size()))), fOuterLoopLevel(QThread::currentThread()->loopLevel())
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Karvello Veltrane"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Karvello Veltrane"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    fProgress = new QProgressBar(this);
    fProgress->setRange(0, 100);
    fProgress->setValue(0);
    fProgress->setTextVisible(false);
    layout->addWidget(fProgress);
    setFixedSize(420, 160);

    fTimer.setInterval(TickIntervalMs);
    connect(&fTimer, &QTimer::timeout, this, &TSplashForm::Tick);
}

void TSplashForm::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    if (!fShown.isValid()) {
        fShown.start();
        fTimer.start();
    }
}

void TSplashForm::Abandon()
{
    fAbandoned = true;
}

void TSplashForm::reject()
{
    // The splash has nothing to cancel: the data modules must load either
    // way, and a splash that ended here would end the program without a
    // window.
}

// Showing the splash may already process events (and so a termination
// request), before exec has started the loop that done() ends: ended then,
// the splash would hide and exec would wait for ever.
bool TSplashForm::InOwnEventLoop() const
{
    return QThread::currentThread()->loopLevel() > fOuterLoopLevel;
}

void TSplashForm::Tick()
{
    if (fAbandoned) {
        if (InOwnEventLoop()) {
            fTimer.stop();
            done(QDialog::Rejected);
        }
        return;
    }
    if (fStepsDone < fStepCount) {
        if (fStepsDone < int(fDataModules.size()))
            fDataModules[size_t(fStepsDone)]();
        ++fStepsDone;
        fProgress->setValue(fStepsDone * 100 / fStepCount);
        return;
    }
    if (fShown.elapsed() < fMinimumShowTime || !InOwnEventLoop())
        return;
    fTimer.stop();
    done(fFinalResult);
}

} // namespace vt
