// The update check's request to the maker's server, sent without blocking:
// the answer (or the failure, at the latest after 30 s without data) arrives
// through OnFinished on the thread that started it. The server's name is
// looked up first where the program's exit does not wait for it
// (THostLookup), so that a request given up at the close ends at once also
// on a machine whose name server does not answer.
//
// VELTRANE_TEST_UPDATE_URL=<address> makes the check ask that address
// instead, so that tests and trials need no connection to the maker.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace vt {

class THostLookup;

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
    bool Running() const { return fLookup || !fReply.isNull(); }

private:
    void LookupPolled();
    void Send();
    void Finished();
    void Report(int aStatus, const QByteArray &aBody, const QString &aError);

    QNetworkAccessManager *fManager;
    QUrl fUrl;
    std::unique_ptr<THostLookup> fLookup;
    QTimer fLookupPoll;
    int fLookupWaited = 0;
    QPointer<QNetworkReply> fReply;
    TFinished fOnFinished;
};

} // namespace vt
