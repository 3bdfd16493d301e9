#include "app/SplashFrm.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vt {

TSplashForm::TSplashForm(QWidget *aOwner, std::vector<std::function<void()>> aDataModules)
    : QDialog(aOwner, Qt::SplashScreen | Qt::FramelessWindowHint), fDataModules(std::move(aDataModules)),
      fStepCount(std::max<int>(5, int(fDataModules.size())))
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

void TSplashForm::Tick()
{
    if (fStepsDone < fStepCount) {
        if (fStepsDone < int(fDataModules.size()))
            fDataModules[size_t(fStepsDone)]();
        ++fStepsDone;
        fProgress->setValue(fStepsDone * 100 / fStepCount);
        return;
    }
    if (fShown.elapsed() < fMinimumShowTime)
        return;
    fTimer.stop();
    done(fFinalResult);
}

} // namespace vt
