// TDownloadThreadEx: downloads one address into one file on its own thread,
// reporting "<received> of <total> KB downloaded (<speed> KB/s)" with the
// percentage. Whatever the server answers is written, error pages too: the
// digest check afterwards decides. Only a failed transfer (no answer at all)
// ends the worker with an error.
#pragma once

#include "framework/threading.progressthread.h"

#include <QElapsedTimer>

namespace vt {

class TDownloadThreadEx : public TProgressThreadEx {
public:
    TDownloadThreadEx(const QString &aURL, const QString &aFileName);

    void DoWork() override;

    // "0 of 0 KB downloaded (0 KB/s)", shown before the first block.
    static QString InitialProgressText();
    // The progress text of one received block.
    static QString ProgressText(qint64 aReceived, qint64 aTotal, qint64 aSpeed);

private:
    void Received(qint64 aReceived, qint64 aTotal);

    QString fURL;
    QString fFileName;
    // Bytes received in the last measuring interval of about a second.
    qint64 fDownSpeed = 0;
    qint64 fPrevReadCount = 0;
    QElapsedTimer fStopWatch;
};

} // namespace vt
