// A tiny HTTP/1.1 server on 127.0.0.1 for the update tests: each path answers
// with its status and body, every request target is recorded. It runs on the
// test's thread, so the test keeps the event loop turning while it waits.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace vt::test {

class TLocalHttpServer : public QObject {
public:
    struct TAnswer {
        int Status = 200;
        QByteArray Body;
    };

    TLocalHttpServer()
    {
        fServer.listen(QHostAddress::LocalHost, 0);
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = fServer.nextPendingConnection())
                Serve(socket);
        });
    }

    void Answer(const QString &aPath, int aStatus, const QByteArray &aBody) { fAnswers[aPath] = {aStatus, aBody}; }
    QString Address(const QString &aPath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(fServer.serverPort()).arg(aPath);
    }
    // The request targets (path and query) in order.
    const QStringList &Requests() const { return fRequests; }

private:
    void Serve(QTcpSocket *aSocket)
    {
        auto request = std::make_shared<QByteArray>();
        connect(aSocket, &QTcpSocket::disconnected, aSocket, &QObject::deleteLater);
        connect(aSocket, &QTcpSocket::readyRead, this, [this, aSocket, request] {
            request->append(aSocket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            const QString target = QString::fromLatin1(words.value(1));
            fRequests.append(target);
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            const TAnswer answer = fAnswers.value(path, TAnswer{404, QByteArray("not here")});
            aSocket->write("HTTP/1.1 " + QByteArray::number(answer.Status) + " Answer\r\nContent-Length: " +
                           QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" + answer.Body);
            aSocket->disconnectFromHost();
            request->clear();
        });
    }

    QTcpServer fServer;
    QMap<QString, TAnswer> fAnswers;
    QStringList fRequests;
};

} // namespace vt::test
