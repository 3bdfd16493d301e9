/*
 * Runs the start-up work behind a small modal window, driven by one repeating timer. The first
 * show event starts the clock, draws the logo and starts the timer; each tick then runs at most
 * one data module and moves the bar. Once the steps are done, ticks only wait for the minimum show
 * time and then end the dialog with the final result. It may end only inside its own event loop,
 * which is recognised by comparing the current loop level with the one noted at construction.
 */
#include "app/SplashFrm.h"

#include "BuildInfo.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/gui.scaling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace vt {

namespace {

constexpr int BannerWidth = 164;
const QColor Navy(0, 0, 128);

// The banner down the splash's left side.
class TSplashBanner : public QWidget {
public:
    explicit TSplashBanner(QWidget *aParent) : QWidget(aParent)
    {
        setObjectName(QStringLiteral("viBanner"));
        setFixedWidth(BannerWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient band(rect().topLeft(), rect().bottomLeft());
        band.setColorAt(0, Navy);
        band.setColorAt(1, QColor(40, 90, 170));
        painter.fillRect(rect(), band);
    }
};

// The product's logo drawn at the chosen size.
QPixmap DrawLogo(QSize aSize)
{
    QPixmap logo(aSize);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Verdana"));
    // The lettering takes three quarters of the logo's height, so a logo 44 pixels high gets a 33
    // pixel font.
    font.setPixelSize(aSize.height() * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(40, 90, 170));
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Karvello"));
    return logo;
}

} // namespace

QSize TSplashForm::LogoSize(int aScalePercent)
{
    // Tested from the largest down, so the first match wins: 150 gives 300 x 66, while 149 falls
    // through to 250 x 55.
    if (aScalePercent >= 200)
        return {400, 86};
    if (aScalePercent >= 150)
        return {300, 66};
    if (aScalePercent >= 125)
        return {250, 55};
    return {200, 44};
}

// At least five steps are counted, even with fewer modules: with two, the first two ticks load and
// the other three only move the bar. The loop level noted here is the caller's, so the splash must
// be built at the level from which exec is later called.
TSplashForm::TSplashForm(QWidget *aOwner, std::vector<std::function<void()>> aDataModules)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      fDataModules(std::move(aDataModules)), fStepCount(std::max<int>(5, int(fDataModules.size()))),
      fOuterLoopLevel(QThread::currentThread()->loopLevel())
{
    setObjectName(QStringLiteral("SplashForm"));
    // Not the main window's title: a window list must tell the two apart.
    setWindowTitle(QStringLiteral("Starting ") + QStringLiteral(VT_PRODUCT_NAME));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TSplashBanner(this));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(16, 16, 16, 12);
    auto *name = new QLabel(QStringLiteral(VT_PRODUCT_NAME), this);
    name->setObjectName(QStringLiteral("lblAppName"));
    QFont nameFont(QStringLiteral("Verdana"));
    nameFont.setPixelSize(21);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    QPalette navy = name->palette();
    navy.setColor(QPalette::WindowText, Navy);
    name->setPalette(navy);
    fLogo = new QLabel(this);
    fLogo->setObjectName(QStringLiteral("imLogo"));
    // The label keeps this size at every display scale; scaled contents fit the larger pixmaps
    // into it.
    fLogo->setFixedSize(200, 43);
    fLogo->setScaledContents(true);
    fProgressText = new QLabel(this);
    fProgressText->setObjectName(QStringLiteral("lblProgress"));
    fProgress = new QProgressBar(this);
    fProgress->setObjectName(QStringLiteral("pbProgress"));
    fProgress->setRange(0, 100);
    fProgress->setValue(0);
    fProgress->setTextVisible(false);
    auto *copyright = new QLabel(QStringLiteral(VT_COPYRIGHT), this);
    copyright->setObjectName(QStringLiteral("lblCopyright"));
    QFont copyrightFont(QStringLiteral("Tahoma"));
    copyrightFont.setPixelSize(9);
    copyright->setFont(copyrightFont);
    copyright->setAlignment(Qt::AlignCenter);
    QPalette grey = copyright->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    copyright->setPalette(grey);
    column->addWidget(name);
    column->addWidget(fLogo, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(fProgressText);
    column->addWidget(fProgress);
    column->addStretch(1);
    column->addWidget(copyright);
    layout->addLayout(column, 1);
    setFixedSize(600, 350);

    fTimer.setInterval(TickIntervalMs);
    connect(&fTimer, &QTimer::timeout, this, &TSplashForm::Tick);
}

void TSplashForm::ChooseLogo()
{
    const int scale = gui::scaling::ScalePercentage(logicalDpiX());
    fLogo->setPixmap(DrawLogo(LogoSize(scale)));
}

void TSplashForm::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    // An invalid clock means the splash was never shown, so a later show neither restarts the
    // minimum time nor redraws the logo.
    if (!fShown.isValid()) {
        fShown.start();
        ChooseLogo();
        fTimer.start();
    }
}

QString TSplashForm::ProgressText() const
{
    return fProgressText->text();
}

int TSplashForm::ProgressPosition() const
{
    return fProgress->value();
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
    // Built at level 0, before any loop runs, the splash sees level 1 once exec has started, and
    // the test holds.
    return QThread::currentThread()->loopLevel() > fOuterLoopLevel;
}

void TSplashForm::Tick()
{
    // Checked ahead of the steps so that no further module loads. Outside the splash's own loop
    // the timer keeps running and the next tick tries again.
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
        // Counted after the module has returned, so the bar shows finished work: with five steps
        // it goes 20, 40, 60, 80, 100, and the text turns to SDone at the fifth.
        ++fStepsDone;
        fProgressText->setText(SnippetText(fStepsDone == fStepCount ? SDone : SLoadingData));
        fProgress->setValue(fStepsDone * 100 / fStepCount);
        return;
    }
    // The tick that finishes the last step returns above, so the splash ends on a later tick at
    // the earliest and the full bar has a chance to be painted.
    if (fShown.elapsed() < fMinimumShowTime || !InOwnEventLoop())
        return;
    fTimer.stop();
    done(fFinalResult);
}

} // namespace vt
