/*
 * Sends one log record to a viewer over a local socket and reads back the text of its answer. The
 * exchange runs on the calling thread as connect, write and read, and blocks until it ends or its
 * time runs out. The pipe layout functions build the request and decode the answer, so this code
 * deals only with timing and framing.
 */
#include "framework/debug.logging.pipes.client.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <algorithm>
#include <QLocalSocket>
#include <QThread>

namespace vt {

TPipeClient::TPipeClient(const QString &aServer, const QString &aPipe)
    : fServer(aServer.isEmpty() ? QStringLiteral(".") : aServer), fPipe(aPipe)
{
    fPipeName = Format(QStringLiteral("\\\\%s\\pipe\\%s"), {fServer, fPipe});
}

void TPipeClient::SendMessage(const TNamedPipeObject &aMessage, QString &aAnswer)
{
    aAnswer.clear();
    const QByteArray request = PipeRequestBytes(aMessage);
    if (fServer != QLatin1String("."))
        return; // a local socket reaches no other computer

    // Wait for the pipe: a viewer that is not listening yet may come up
    // within the wait.
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(fPipe);
        if (socket.waitForConnected(std::max<qint64>(0, fWaitForPipeMs - waited.elapsed())))
            break;
        socket.abort();
        if (waited.elapsed() >= fWaitForPipeMs)
            return;
        QThread::msleep(20);
    }

    // A second time budget starts once connected and is shared by writing and reading: a request
    // that took 200 of the 500 ms leaves 300 ms for the answer.
    QElapsedTimer call;
    call.start();
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        const qint64 left = fCallTimeoutMs - call.elapsed();
        if (left <= 0 || !socket.waitForBytesWritten(int(left)))
            return;
    }
    QByteArray answer;
    // The announced size can be read only when the header is complete, so the header test must
    // come first.
    while (answer.size() < kPipeMessageHeaderSize || answer.size() < qsizetype(qFromLittleEndian<quint32>(answer.constData()))) {
        if (answer.size() >= kPipeMessageSize)
            break;
        const qint64 left = fCallTimeoutMs - call.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            return;
        answer += socket.read(kPipeMessageSize - answer.size());
    }
    aAnswer = DecodePipeAnswerText(answer);
}

} // namespace vt
