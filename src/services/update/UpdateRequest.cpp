#include "services/update/UpdateRequest.h"

#include "framework/AppUtils.h"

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

TUpdateRequest::TUpdateRequest(QObject *aParent) : QObject(aParent), fManager(new QNetworkAccessManager(this))
{
}

TUpdateRequest::~TUpdateRequest()
{
    // A request still under way when its owner goes reports to nobody.
    fOnFinished = nullptr;
    if (fReply)
        fReply->abort();
}

void TUpdateRequest::Start(const QString &aAddress, TFinished aFinished)
{
    fOnFinished = std::move(aFinished);
    QNetworkRequest request{QUrl(aAddress)};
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
    fReply.clear();
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    const QString error = reply->errorString();
    if (TFinished finished = std::exchange(fOnFinished, nullptr))
        finished(status.isValid() ? status.toInt() : 0, body, error);
}

} // namespace vt
