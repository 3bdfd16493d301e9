/*
 * Lets processes of the same user find and question each other through local sockets in a private
 * folder. A server's socket is named after the identifier and its process id;
 * FindInstanceEndpoints lists the sockets of other processes, and SendInstanceRequest sends one of
 * them a framed request and waits for a four-byte answer. EncodeInstanceRequest and
 * DecodeInstanceRequest must agree on the frame. On the server side Listen calls Bind if needed
 * and gives the socket to QLocalServer. Accept then passes each connection to Serve, which gathers
 * bytes until the request is whole, asks the handler, answers and disconnects.
 */
#include "platform/InstanceChannel.h"

#include "platform/PerUserFolder.h"
#include "platform/PlatformNamedLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vt {

namespace {

// Limits the payload alone to 1,048,576 bytes; the header comes on top.
constexpr qint64 kMaxRequest = 1 << 20;
// One byte for the kind of request and four for the payload length.
constexpr int kHeaderSize = 5;
// Local socket paths are limited to 107 bytes.
constexpr int kMaxSocketPath = 100;

QString InstanceFolder()
{
    const QString folder = PerUserRuntimeFolder();
    // The 40 characters leave room for the slash, a prefix of at most 25 and the process id. A
    // folder name of 60 characters still fits the limit of 100; one of 61 does not.
    if (folder.isEmpty() || folder.size() + 40 <= kMaxSocketPath)
        return folder;
    // A shorter private folder named after the long one, so that every
    // instance with the same runtime folder finds the same one.
    const QString shorter = SystemTempFolder() + QStringLiteral("/vt-") + QString::number(qHash(folder), 16);
    // If the short folder cannot be used, the long one is returned all the same, and Bind checks
    // the real length of the path.
    return UsablePrivateFolder(shorter, true) ? shorter : folder;
}

// The dot ends the identifier, so that a search for "abc." does not find "abcd.12". The cut at 24
// characters keeps the path within the length InstanceFolder reckons with.
QString SocketPrefix(const QString &identifier)
{
    return SafeObjectName(identifier).left(24) + QStringLiteral(".");
}

void AppendUInt32(QByteArray &bytes, quint32 value)
{
    char b[4];
    qToLittleEndian<quint32>(value, b);
    bytes.append(b, 4);
}

} // namespace

// Only irOpenArguments has a payload: a count, then the size and UTF-8 bytes of each argument. "a"
// and "bc" give 4 + (4 + 1) + (4 + 2) = 15 bytes, and 20 with the header. For other requests the
// arguments are ignored.
QByteArray EncodeInstanceRequest(TInstanceRequest request, const QStringList &args)
{
    QByteArray payload;
    if (request == irOpenArguments) {
        AppendUInt32(payload, quint32(args.size()));
        for (const QString &arg : args) {
            const QByteArray utf8 = arg.toUtf8();
            AppendUInt32(payload, quint32(utf8.size()));
            payload.append(utf8);
        }
    }
    QByteArray bytes(1, char(request));
    AppendUInt32(bytes, quint32(payload.size()));
    return bytes + payload;
}

// False has two meanings: with needMore set, the bytes are a beginning that may still become
// valid; without it they are malformed. In the second case args may already hold some arguments,
// so callers must use it only after true.
bool DecodeInstanceRequest(const QByteArray &bytes, TInstanceRequest &request, QStringList &args, bool &needMore)
{
    needMore = false;
    args.clear();
    if (bytes.size() < kHeaderSize) {
        needMore = true;
        return false;
    }
    const quint8 kind = quint8(bytes[0]);
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 1);
    // The length is checked before the payload is waited for, so an oversized request fails on its
    // header alone. The range test relies on the order of the enumerators.
    if (kind < irIsPrimary || kind > irOpenArguments || length > kMaxRequest)
        return false;
    if (bytes.size() - kHeaderSize < qint64(length)) {
        needMore = true;
        return false;
    }
    request = TInstanceRequest(kind);
    if (kind != irOpenArguments)
        return length == 0;

    // Every count is checked against the bytes that remain.
    const char *p = bytes.constData() + kHeaderSize;
    qint64 remaining = length;
    if (remaining < 4)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(p);
    p += 4;
    remaining -= 4;
    // Each argument takes at least the 4 bytes of its size, so a count that cannot fit is refused
    // before the loop. With 11 bytes left, a count of 3 would need 12. The product is formed in 64
    // bits and cannot overflow.
    if (qint64(count) * 4 > remaining)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        if (remaining < 4)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(p);
        p += 4;
        remaining -= 4;
        if (qint64(size) > remaining)
            return false;
        args.append(QString::fromUtf8(p, qsizetype(size)));
        p += size;
        remaining -= size;
    }
    // Bytes left over after the last argument make the request invalid.
    return remaining == 0;
}

QString InstanceEndpointName(const QString &identifier, qint64 pid)
{
    // Without a private folder there is no place for a socket.
    if (InstanceFolder().isEmpty())
        return QString();
    return InstanceFolder() + QLatin1Char('/') + SocketPrefix(identifier) + QString::number(pid);
}

// A negative pid stands for the current process. The socket's name is fixed here, but nothing is
// created on disk until Bind.
TInstanceChannelServer::TInstanceChannelServer(const QString &identifier, THandler handler, QObject *parent, qint64 pid)
    : QObject(parent),
      fServerName(InstanceEndpointName(identifier, pid < 0 ? QCoreApplication::applicationPid() : pid)),
      fHandler(std::move(handler)),
      fServer(new QLocalServer(this))
{
    connect(fServer, &QLocalServer::newConnection, this, [this] { Accept(); });
}

TInstanceChannelServer::~TInstanceChannelServer()
{
    Close();
}

bool TInstanceChannelServer::Bind()
{
    if (IsBound())
        return true;
    if (fServerName.isEmpty()) {
        fError = QStringLiteral("No private folder for the socket");
        return false;
    }
    const QByteArray path = QFile::encodeName(fServerName);
    sockaddr_un address {};
    // The path needs room for its closing zero, which the copy below includes, so a path that
    // exactly fills sun_path is refused.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        fError = QStringLiteral("Socket name too long: ") + fServerName;
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    // SOCK_CLOEXEC keeps programs started by this process from inheriting the socket.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::unlink(path.constData()); // a socket left by an earlier process with our id
    // The mode is narrowed to the owner before ::listen, and connections are refused until then.
    // After ::listen the system queues them, so a peer that connects between Bind and Listen waits
    // for its answer.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        // The error text is taken first because the two calls below may change errno.
        fError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    fBoundSocket = fd;
    return true;
}

bool TInstanceChannelServer::Listen()
{
    if (fServer->isListening())
        return true;
    if (!Bind())
        return false;
    // On failure the descriptor stays in fBoundSocket, where Close finds it.
    if (!fServer->listen(fBoundSocket)) {
        fError = fServer->errorString();
        return false;
    }
    fBoundSocket = -1; // the server owns it now
    return true;
}

void TInstanceChannelServer::Close()
{
    // Asked before closing, which changes the state. A server that did not bind must leave a file
    // at that path alone, as it is not its own.
    const bool bound = IsBound();
    if (fServer->isListening())
        fServer->close();
    if (fBoundSocket >= 0) {
        ::close(fBoundSocket);
        fBoundSocket = -1;
    }
    if (bound)
        QFile::remove(fServerName);
}

bool TInstanceChannelServer::IsListening() const
{
    return fServer->isListening();
}

void TInstanceChannelServer::Accept()
{
    // One signal may stand for several waiting connections, hence the loop.
    while (QLocalSocket *socket = fServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
        // A peer that never completes its request is dropped.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        // Data may have arrived before readyRead was connected, and no signal would follow for it.
        if (socket->bytesAvailable() > 0)
            Serve(socket);
    }
}

void TInstanceChannelServer::Serve(QLocalSocket *socket)
{
    // A request may come in pieces. What has arrived is kept on the socket itself, so it
    // disappears together with the connection, and the whole is decoded afresh each time.
    QByteArray pending = socket->property("vtPending").toByteArray();
    pending += socket->readAll();
    TInstanceRequest request = irIsPrimary;
    QStringList args;
    bool needMore = false;
    const bool valid = DecodeInstanceRequest(pending, request, args, needMore);
    if (needMore && pending.size() <= kMaxRequest + kHeaderSize) {
        socket->setProperty("vtPending", pending);
        return;
    }
    socket->setProperty("vtPending", QByteArray());
    // A malformed request is answered with 0 without calling the handler.
    const qint32 answer = valid && fHandler ? fHandler(request, args) : 0;
    char bytes[4];
    qToLittleEndian<qint32>(answer, bytes);
    socket->write(bytes, 4);
    socket->flush();
    // The socket closes only after the answer has been written out.
    socket->disconnectFromServer();
}

QStringList FindInstanceEndpoints(const QString &identifier)
{
    const QString prefix = SocketPrefix(identifier);
    const QString own = prefix + QString::number(QCoreApplication::applicationPid());
    if (InstanceFolder().isEmpty())
        return {};
    QDir folder(InstanceFolder());
    // Qt lists sockets under QDir::System; with QDir::Files alone they would be missing.
    QFileInfoList entries = folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const QFileInfo &info) { return info.fileName() == own; }),
                  entries.end());
    // The endpoints come out oldest first. Equal times are ordered by name, compared as text, so
    // "abc.10" comes before "abc.9".
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() < b.lastModified();
        return a.fileName() < b.fileName();
    });
    QStringList result;
    for (const QFileInfo &info : entries)
        result.append(info.absoluteFilePath());
    return result;
}

qint32 SendInstanceRequest(const QString &endpoint, TInstanceRequest request, const QStringList &args, int timeoutMs)
{
    // One deadline covers all the waits: if connecting takes 300 of 1000 ms, 700 remain for
    // writing and reading.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(endpoint);
    if (!socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
        // Nobody listens there any more: the socket of an ended process.
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            QFile::remove(endpoint);
        return -1;
    }
    socket.write(EncodeInstanceRequest(request, args));
    // The write above only queues the bytes; without an event loop they have to be pushed out
    // here.
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            return -1;
    }
    QByteArray answer;
    while (answer.size() < 4) {
        // Waits only when nothing is buffered, since waitForReadyRead waits for new data and could
        // time out with the answer already there. The answer may also arrive in pieces.
        if (socket.bytesAvailable() == 0) {
            if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                return -1;
        }
        answer += socket.read(4 - answer.size());
    }
    return qFromLittleEndian<qint32>(answer.constData());
}

} // namespace vt
