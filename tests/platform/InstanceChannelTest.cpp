// The instance channel: request form, a served round trip, silent and gone
// peers.
#include "platform/InstanceChannel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace vt;

TEST(InstanceChannel, RequestFormAndMalformedRequests)
{
    const QByteArray bytes = EncodeInstanceRequest(irOpenArguments, {"a b.ttf", "é.otf"});
    EXPECT_EQ(bytes.toHex(), QByteArray("03" "19000000" "02000000" "07000000" "6120622e747466" "06000000" "c3a92e6f7466"));
    TInstanceRequest request;
    QStringList args;
    bool needMore = false;
    ASSERT_TRUE(DecodeInstanceRequest(bytes, request, args, needMore));
    EXPECT_EQ(request, irOpenArguments);
    EXPECT_EQ(args, QStringList({"a b.ttf", "é.otf"}));

    EXPECT_EQ(EncodeInstanceRequest(irIsPrimary, {"ignored"}).toHex(), "0100000000");

    const struct {
        const char *hex;
        bool needMore;
    } bad[] = {
        {"03", true},                          // header cut
        {"031a000000020000", true},            // payload cut
        {"0900000000", false},                 // unknown kind
        {"03ffffff7f", false},                 // beyond the size limit
        {"0308000000ffffff7f00000000", false}, // count beyond the payload
        {"030800000001000000ff000000", false}, // argument beyond the payload
        {"010100000000", false},               // a query with a payload
    };
    for (const auto &c : bad) {
        EXPECT_FALSE(DecodeInstanceRequest(QByteArray::fromHex(c.hex), request, args, needMore)) << c.hex;
        EXPECT_EQ(needMore, c.needMore) << c.hex;
    }
}

TEST(InstanceChannel, ServedRoundTripAndUnansweredPeers)
{
    // The receiving instance runs its event loop on a thread of its own, since
    // the sender here blocks the main thread.
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    QStringList received;
    TInstanceChannelServer *server = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new TInstanceChannelServer(QStringLiteral("TChannelTest"), [&](TInstanceRequest r, const QStringList &a) {
                if (r == irOpenArguments)
                    received = a;
                return r == irIsPrimary ? 2 : 1;
            });
            server->Listen();
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(server && server->IsListening());

    // The own process's socket is never listed; the peer's name carries this
    // pid, so look for it by name directly.
    EXPECT_FALSE(FindInstanceEndpoints(QStringLiteral("TChannelTest")).contains(server->ServerName()));
    EXPECT_EQ(SendInstanceRequest(server->ServerName(), irIsPrimary, {}, 2000), 2);
    EXPECT_EQ(SendInstanceRequest(server->ServerName(), irOpenArguments, {"a b.ttf", "c.otf"}, 2000), 1);
    EXPECT_EQ(received, QStringList({"a b.ttf", "c.otf"}));

    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    // A peer that accepts but never answers counts as no answer, in time.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(QStringLiteral("vt-silent-peer-test")));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(SendInstanceRequest(silent.fullServerName(), irIsPrimary, {}, 300), -1);
    EXPECT_LT(timer.elapsed(), 2000);

    // Nobody there at all.
    EXPECT_EQ(SendInstanceRequest(silent.fullServerName() + "-gone", irIsPrimary, {}, 300), -1);
}
