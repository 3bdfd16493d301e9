// The per-user channel between instances of the program: an instance listens
// on a local socket named after the program's identifier and its process id,
// in the per-user runtime folder. Another process finds the instances by their
// sockets and sends them one request at a time; each request gets one 32-bit
// answer. The socket can be made before the application object exists
// (Bind); connections made then wait until the application serves them
// (Listen).
//
// Wire form, numbers little-endian:
//   request  kind (1 byte), payload length (uint32), payload
//            kind 3 carries: count (uint32), then per argument its UTF-8
//            length (uint32) and bytes. Kinds 1 and 2 carry nothing.
//   answer   int32
// A request that is malformed or larger than 1 MiB is answered 0.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace vt {

enum TInstanceRequest : quint8 {
    irIsPrimary = 1,     // answer 2 when primary, 1 when not
    irBecomePrimary = 2, // the receiver becomes primary and answers 2
    irOpenArguments = 3, // answer 1 when the arguments were taken
};

// The request's bytes and their parsing, shared by both ends (and the tests).
QByteArray EncodeInstanceRequest(TInstanceRequest request, const QStringList &args);
// Parses a complete request; false for malformed data. needMore is set when
// the bytes are a valid but incomplete beginning.
bool DecodeInstanceRequest(const QByteArray &bytes, TInstanceRequest &request, QStringList &args, bool &needMore);

class TInstanceChannelServer : public QObject {
public:
    // Receives a request on the main thread and returns its answer.
    using THandler = std::function<qint32(TInstanceRequest request, const QStringList &args)>;

    // Listens under this process's id, or under the given one (tests stand in
    // for other processes that way).
    TInstanceChannelServer(const QString &identifier, THandler handler, QObject *parent = nullptr, qint64 pid = -1);
    ~TInstanceChannelServer() override;

    // Makes the socket and lets connections queue on it; needs no
    // application object. False when the socket cannot be made.
    bool Bind();
    // Serves connections from now on (binding first when that has not been
    // done); needs the application object.
    bool Listen();
    void Close();
    bool IsBound() const { return fBoundSocket >= 0 || IsListening(); }
    bool IsListening() const;
    QString ServerName() const { return fServerName; }
    // The system's text for the last failure of Bind or Listen.
    QString ErrorString() const { return fError; }

private:
    void Accept();
    void Serve(QLocalSocket *socket);

    QString fServerName;
    THandler fHandler;
    QLocalServer *fServer;
    int fBoundSocket = -1; // made by Bind, not yet handed to fServer
    QString fError;
};

// The socket name of the instance with this identifier and process id.
QString InstanceEndpointName(const QString &identifier, qint64 pid);

// The sockets of the running instances with this identifier other than this
// process, oldest first.
QStringList FindInstanceEndpoints(const QString &identifier);

// Sends one request and waits for its answer; -1 when the peer cannot be
// reached or does not answer within the time-out.
qint32 SendInstanceRequest(const QString &endpoint, TInstanceRequest request, const QStringList &args,
                           int timeoutMs);

} // namespace vt
