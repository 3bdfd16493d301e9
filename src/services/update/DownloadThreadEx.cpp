/*
 * Fetches one URL into a file inside the worker's DoWork, reporting text and percentage on the
 * way. The steps run in order: host lookup, opening the file, then the request, whose signals a
 * local event loop serves until the reply finishes. Received turns the byte counts into reports
 * and keeps the speed between calls. Failures during the transfer only end the loop; exceptions
 * follow once the reply is deleted and the file closed.
 */
#include "services/update/DownloadThreadEx.h"

#include "framework/Format.h"
#include "framework/utils.hostlookup.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cmath>

namespace vt {

TDownloadThreadEx::TDownloadThreadEx(const QString &aURL, const QString &aFileName)
    : TProgressThreadEx(QStringLiteral("TDownloadThreadEx")), fURL(aURL), fFileName(aFileName)
{
}

namespace {

const QString kProgressOfTotal = QStringLiteral("%.0n of %.0n KB downloaded (%.0n KB/s)");

} // namespace

QString TDownloadThreadEx::InitialProgressText()
{
    return Format(kProgressOfTotal, {0.0, 0.0, 0.0});
}

QString TDownloadThreadEx::ProgressText(qint64 aReceived, qint64 aTotal, qint64 aSpeed)
{
    if (aTotal > 0)
        return Format(kProgressOfTotal, {double(aReceived) / 1024, double(aTotal) / 1024, double(aSpeed) / 1024});
    return Format(QStringLiteral("%.0n KB downloaded (%.0n KB/s)"), {double(aReceived) / 1024, double(aSpeed) / 1024});
}

void TDownloadThreadEx::Received(qint64 aReceived, qint64 aTotal)
{
    // The bytes since the last mark serve as the speed: 2048 at one mark and 5120 at the next give
    // 3072, shown as 3 KB/s. During the first second it stays 0.
    if (fStopWatch.elapsed() >= 1000) {
        fDownSpeed = aReceived - fPrevReadCount;
        fPrevReadCount = aReceived;
        fStopWatch.restart();
    }
    // Qt passes -1 for an unknown length, which counts as 0 percent; 2 of 3 bytes give 67.
    const int percentage = aTotal > 0 ? int(std::lround(100.0 * double(aReceived) / double(aTotal))) : 0;
    ReportProgress(ProgressText(aReceived, aTotal, fDownSpeed), percentage);
}

void TDownloadThreadEx::DoWork()
{
    fStopWatch.start();
    // The server's name first, where the program's exit does not wait for it.
    THostLookup lookup{QUrl(fURL)};
    while (!lookup.Wait(50))
        if (CheckAbort() || Terminated())
            RaiseAborted();
    if (!lookup.Found())
        throw Exception(lookup.Error());
    QFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(Format(QStringLiteral("Cannot create %s: %s"), {fFileName, file.errorString()}));
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(fURL)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (file.write(reply->readAll()) < 0 && !writeFailed) {
            writeFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                     [this](qint64 aReceived, qint64 aTotal) { Received(aReceived, aTotal); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // An abort must also end a transfer that receives nothing.
    QTimer abortCheck;
    QObject::connect(&abortCheck, &QTimer::timeout, &loop, [&] {
        if (CheckAbort() || Terminated())
            reply->abort();
    });
    abortCheck.start(50);
    // A reply that has already finished does not signal again, so the loop would miss its quit.
    if (!reply->isFinished())
        loop.exec();
    abortCheck.stop();
    file.write(reply->readAll());
    // Read before the reply is deleted. A valid status means HTTP answered, so a 404 page stays in
    // the file without raising an error.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    delete reply;
    file.close();
    // Tested before the errors below, because reply->abort() leaves an error of its own on the
    // reply.
    if (CheckAbort())
        RaiseAborted();
    if (writeFailed)
        throw Exception(Format(QStringLiteral("Cannot write %s: %s"), {fFileName, file.errorString()}));
    if (error != QNetworkReply::NoError && !answered)
        throw Exception(errorText);
}

} // namespace vt
