// TSplashForm: the start-up splash. Shown modally, its timer creates the
// remaining data modules one per tick while its progress bar advances, and
// it ends with OK once all exist and at least 1500 ms have passed since it
// appeared. Any other result means the main window must not start.
// The splash has nothing the user could cancel: Escape and closing its window
// are ignored, and only the termination of the program (Abandon) ends it
// without OK.
#pragma once

#include <QDialog>
#include <QSize>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;

namespace vt {

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int MinimumShowTimeMs = 1500;
    static constexpr int TickIntervalMs = 10;

    TSplashForm(QWidget *aOwner, std::vector<std::function<void()>> aDataModules);

    // The result the splash ends with once its work is done (Accepted by
    // default); tests of the start-up sequence ask for another one.
    void SetFinalResult(int aResult) { fFinalResult = aResult; }
    // Tests of the start-up sequence keep the splash up longer.
    void SetMinimumShowTime(int aMilliSeconds) { fMinimumShowTime = aMilliSeconds; }
    qint64 ShownForMs() const { return fShown.isValid() ? fShown.elapsed() : 0; }
    QString ProgressText() const;
    int ProgressPosition() const;

    // The logo's size for a display scale in percent (100 at 96 pixels per
    // inch): 200 x 44 below 125, 250 x 55 from 125, 300 x 66 from 150 and
    // 400 x 86 from 200.
    static QSize LogoSize(int aScalePercent);

    // Ends the splash without OK on its next tick, without loading further
    // data modules: the program is asked to end before its main window exists.
    void Abandon();

    // Escape and the window's close button end a dialog through here.
    void reject() override;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    void Tick();
    bool InOwnEventLoop() const;
    void ChooseLogo();

    std::vector<std::function<void()>> fDataModules;
    int fStepsDone = 0;
    bool fAbandoned = false;
    int fStepCount;
    int fOuterLoopLevel;
    int fFinalResult = QDialog::Accepted;
    int fMinimumShowTime = MinimumShowTimeMs;
    QLabel *fLogo;
    QLabel *fProgressText;
    QProgressBar *fProgress;
    QTimer fTimer;
    QElapsedTimer fShown;
};

} // namespace vt
