// The update check's request to the maker's server, sent without blocking:
// the answer (or the failure, at the latest after 30 s without data) arrives
// through OnFinished on the thread that started it.
//
// VELTRANE_TEST_UPDATE_URL=<address> makes the check ask that address
// instead, so that tests and trials need no connection to the maker.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace vt {

// The address the check asks: the test address when set, else the maker's
// request page with the running program's details.
QString UpdateRequestAddress(bool aInBackground, const QString &aLanguage);

class TUpdateRequest : public QObject {
public:
    static constexpr int TimeOutMs = 30000;

    // aStatus is the HTTP status code, 0 when no answer came; aError the
    // reason then.
    using TFinished = std::function<void(int aStatus, const QByteArray &aBody, const QString &aError)>;

    explicit TUpdateRequest(QObject *aParent = nullptr);
    ~TUpdateRequest() override;

    void Start(const QString &aAddress, TFinished aFinished);
    bool Running() const { return !fReply.isNull(); }

private:
    void Finished();

    QNetworkAccessManager *fManager;
    QPointer<QNetworkReply> fReply;
    TFinished fOnFinished;
};

} // namespace vt
