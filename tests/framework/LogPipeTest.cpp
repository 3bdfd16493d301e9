/*
 * Tests the byte layout of log pipe messages and an exchange between TPipeClient and a viewer.
 * EncodePipeMessage turns a TNamedPipeObject into a zero-padded record of fixed size,
 * PipeRequestBytes gives just the used front of it, and the decoders read such bytes back. For the
 * exchange, a QLocalServer on a second thread plays the viewer: it collects a request, decodes it
 * and sends an encoded reply.
 */
#include "framework/debug.logging.pipes.client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <thread>

using namespace vt;

namespace {

// The caller must make sure that four bytes follow the offset. It need not be aligned: the Length
// field is at 26.
quint32 U32(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

} // namespace

TEST(LogPipe, MessageLayoutByteForByte)
{
    TNamedPipeObject m;
    m.ConnectID = 0x01020304;
    m.ThreadID = 0xA0B0C0D0;
    m.Time = 0x1122334455667788LL;
    m.MessageType = mtAlert;
    m.Tag = 1001;
    m.LogMessage = QString::fromUtf16(u"A\u20AC");
    const QByteArray record = EncodePipeMessage(m);
    // 30 header bytes plus 8096 text units of two bytes: 30 + 16192 = 16222.
    ASSERT_EQ(record.size(), 16222);
    const QByteArray expectedHead("\x22\x00\x00\x00"             // Size 30 + 2 x 2
                                  "\x04\x03\x02\x01"             // ConnectID
                                  "\xD0\xC0\xB0\xA0"             // ThreadID
                                  "\x88\x77\x66\x55\x44\x33\x22\x11" // Time
                                  "\x06\x00"                     // MessageType, high byte 0
                                  "\xE9\x03\x00\x00"             // Tag
                                  "\x02\x00\x00\x00"             // Length
                                  "\x41\x00\xAC\x20",            // Text, UTF-16LE
                                  34);
    EXPECT_EQ(record.left(34), expectedHead);
    EXPECT_EQ(record.mid(34), QByteArray(16222 - 34, '\0'));
    EXPECT_EQ(PipeRequestBytes(m), expectedHead);

    // Long texts are cut to 8096 units, and a NUL ends the text.
    m.LogMessage = QString(10000, u'x');
    QByteArray cut = EncodePipeMessage(m);
    EXPECT_EQ(U32(cut, 0), 16222u);
    EXPECT_EQ(U32(cut, 26), 8096u);
    EXPECT_EQ(PipeRequestBytes(m).size(), 16222);
    // The explicit length 5 keeps the NUL inside the string. Two units remain before it, so Size
    // is 30 + 2 x 2 = 34.
    m.LogMessage = QString::fromUtf16(u"ab\0cd", 5);
    cut = EncodePipeMessage(m);
    EXPECT_EQ(U32(cut, 0), 34u);
    EXPECT_EQ(U32(cut, 26), 2u);

    TNamedPipeObject back;
    ASSERT_TRUE(DecodePipeMessage(cut, back));
    EXPECT_EQ(back.LogMessage, "ab");
    EXPECT_EQ(back.Tag, 1001u);
    EXPECT_EQ(back.MessageType, mtAlert);
    EXPECT_EQ(back.Time, 0x1122334455667788LL);

    // An answer whose Length claims more than arrived reads only what is there.
    QByteArray answer = EncodePipeMessage(m).left(36);
    // The 36 bytes kept hold three text units, a, b and a zero, while Length now claims 9000.
    qToLittleEndian<quint32>(9000, answer.data() + 26);
    EXPECT_EQ(DecodePipeAnswerText(answer), "ab");
    // Ten bytes do not even reach the Length field, which gives an empty text.
    EXPECT_EQ(DecodePipeAnswerText(QByteArray(10, 'x')), "");
}

TEST(LogPipe, ClientExchangesWithAViewer)
{
    // The process id in the name keeps test runs going on at the same time apart.
    TPipeClient client(QString(), "vt-log-test-" + QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(client.PipeName(), "\\\\.\\pipe\\vt-log-test-" + QString::number(QCoreApplication::applicationPid()));

    // No viewer: the wait for the pipe ends after about a second, answer empty.
    client.fWaitForPipeMs = 300;
    TNamedPipeObject m;
    m.LogMessage = "hello";
    // Not empty at first, so the check below shows that a failed send clears it.
    QString answer = "stale";
    QElapsedTimer t;
    t.start();
    client.SendMessage(m, answer);
    EXPECT_GE(t.elapsed(), 280);
    EXPECT_TRUE(answer.isEmpty());

    // A viewer that answers "ok:" plus the request's text.
    QLocalServer::removeServer(client.PipeName().section(u'\\', -1));
    std::thread viewer([name = client.PipeName().section(u'\\', -1)] {
        // Created inside the thread that uses it, as a QObject belongs to the thread it is made
        // in.
        QLocalServer server;
        ASSERT_TRUE(server.listen(name));
        ASSERT_TRUE(server.waitForNewConnection(5000));
        QLocalSocket *s = server.nextPendingConnection();
        QByteArray request;
        // The request may arrive in pieces. The first test makes sure the header is there before
        // Size is read from it; "hello" then needs 30 + 2 x 5 = 40 bytes.
        while (request.size() < 30 || request.size() < qsizetype(qFromLittleEndian<quint32>(request.constData())))
            if (s->waitForReadyRead(2000))
                request += s->readAll();
            else
                break;
        TNamedPipeObject in;
        DecodePipeMessage(request, in);
        TNamedPipeObject out;
        out.LogMessage = "ok:" + in.LogMessage;
        s->write(EncodePipeMessage(out));
        s->waitForBytesWritten(2000);
        // The server and its socket end with this function, so the client gets time to read the
        // reply and disconnect first.
        s->waitForDisconnected(2000);
    });
    // The viewer thread may not be listening yet when the client sends, and the longer wait covers
    // that.
    client.fWaitForPipeMs = 3000;
    client.SendMessage(m, answer);
    viewer.join();
    EXPECT_EQ(answer, "ok:hello");
}
