/*
 * Carries one update check from address to answer in steps on the starting thread. Start creates
 * the host look-up, the timer polls it through LookupPolled, Send issues the HTTP request and
 * Finished reads the reply. Failure and success both end in Report, which hands over the result
 * and forgets the callback. fLookup is held during the first phase and fReply during the second,
 * which is what Running tests.
 */
#include "services/update/UpdateRequest.h"

#include "framework/AppUtils.h"
#include "framework/utils.hostlookup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vt {

QString UpdateRequestAddress(bool aInBackground, const QString &aLanguage)
{
    const QString test = qEnvironmentVariable("VELTRANE_TEST_UPDATE_URL");
    if (!test.isEmpty())
        return test;
    return BuildRequestUrl(aInBackground ? 1 : 0, aLanguage, QStringLiteral("vx"));
}

namespace {

constexpr int LookupPollMs = 50;

} // namespace

TUpdateRequest::TUpdateRequest(QObject *aParent) : QObject(aParent), fManager(new QNetworkAccessManager(this))
{
    fLookupPoll.setInterval(LookupPollMs);
    connect(&fLookupPoll, &QTimer::timeout, this, &TUpdateRequest::LookupPolled);
}

TUpdateRequest::~TUpdateRequest()
{
    // A request still under way when its owner goes reports to nobody.
    fOnFinished = nullptr;
    // abort() emits finished at once, so Finished still runs here; with the callback already
    // cleared, Report does nothing.
    if (fReply)
        fReply->abort();
}

void TUpdateRequest::Start(const QString &aAddress, TFinished aFinished)
{
    fOnFinished = std::move(aFinished);
    fUrl = QUrl(aAddress);
    fLookup = std::make_unique<THostLookup>(fUrl);
    // A look-up already answered is handled inside this call, so on failure aFinished runs before
    // Start returns.
    if (fLookup->Done()) {
        LookupPolled();
        return;
    }
    fLookupWaited = 0;
    fLookupPoll.start();
}

// The look-up's answer is fetched, not sent: its thread may outlive this
// object and the whole application.
void TUpdateRequest::LookupPolled()
{
    if (!fLookup)
        return;
    if (!fLookup->Done()) {
        // The wait is counted in ticks, not by the clock: 600 polls of 50 ms reach the limit of
        // 30000 ms.
        fLookupWaited += LookupPollMs;
        if (fLookupWaited < TimeOutMs)
            return;
        const QString host = fLookup->Host();
        fLookupPoll.stop();
        fLookup.reset();
        Report(0, {}, QStringLiteral("Host %1 not found (the name server did not answer)").arg(host));
        return;
    }
    fLookupPoll.stop();
    const std::unique_ptr<THostLookup> lookup = std::move(fLookup);
    if (!lookup->Found()) {
        Report(0, {}, lookup->Error());
        return;
    }
    Send();
}

void TUpdateRequest::Send()
{
    QNetworkRequest request{fUrl};
    request.setTransferTimeout(TimeOutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    fReply = fManager->get(request);
    connect(fReply, &QNetworkReply::finished, this, &TUpdateRequest::Finished);
}

void TUpdateRequest::Finished()
{
    QNetworkReply *reply = fReply;
    if (!reply)
        return;
    // Cleared before Report, so that Running() is already false when the callback asks.
    fReply.clear();
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Report(status.isValid() ? status.toInt() : 0, reply->readAll(), reply->errorString());
}

void TUpdateRequest::Report(int aStatus, const QByteArray &aBody, const QString &aError)
{
    // Emptying fOnFinished before the call lets a callback run at most once and keeps one set by a
    // Start made inside it.
    if (TFinished finished = std::exchange(fOnFinished, nullptr))
        finished(aStatus, aBody, aError);
}

} // namespace vt
