// Multi-instance hand-over: the named mutex, the answers of the main window's
// receiver and the sender's choice of target among (stand-in) other instances.
// The end-to-end run with the real program lives in the application tests.
#include "framework/ipc.multiinstance.h"
#include "framework/module.commandlineargs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryFile>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace vt;

namespace {

// Other instances, each answering on a thread of its own under a made-up
// process id.
class TFakePeers {
public:
    // Starts the thread's event loop first, because Add, AddSilent and the destructor all run
    // their work through fContext with a blocking call, which returns only once fThread has done
    // it. Calling them from fThread itself would deadlock.
    TFakePeers()
    {
        fContext.moveToThread(&fThread);
        fThread.start();
    }
    ~TFakePeers()
    {
        // The servers were created on fThread and their sockets belong to it, so they are
        // destroyed there, and before quit() ends the loop that could still run this call.
        QMetaObject::invokeMethod(&fContext, [this] { fServers.clear(); fSilent.reset(); }, Qt::BlockingQueuedConnection);
        fThread.quit();
        // A QThread must not be destroyed while it still runs.
        fThread.wait();
    }

    // What a peer answers and what it was asked. The callback writes these fields on fThread
    // before it returns its answer, so a test reads them after the sender has come back.
    struct TPeer {
        bool primary = false;
        bool acceptsPromotion = true;
        QStringList received;
        int openRequests = 0;
    };

    // Returns a reference that stays valid for the life of the TFakePeers object: fPeers holds
    // shared pointers, so the list may grow without moving a peer.
    TPeer &Add(const QString &id, qint64 pid, bool primary, bool acceptsPromotion = true)
    {
        auto peer = std::make_shared<TPeer>();
        peer->primary = primary;
        peer->acceptsPromotion = acceptsPromotion;
        fPeers.append(peer);
        QMetaObject::invokeMethod(
            &fContext,
            [=, this] {
                // Built inside the call so that the server belongs to fThread and answers there
                // while the test thread is blocked in the sender. It gets no parent, as fServers
                // owns it.
                auto server = std::make_unique<TInstanceChannelServer>(
                    id,
                    [peer](TInstanceRequest r, const QStringList &a) -> qint32 {
                        switch (r) {
                        // 2 means primary, 1 means running but not primary; 0 is kept for a
                        // refusal.
                        case irIsPrimary: return peer->primary ? 2 : 1;
                        case irBecomePrimary:
                            if (!peer->acceptsPromotion)
                                return 0;
                            peer->primary = true;
                            return 2;
                        case irOpenArguments:
                            // Counted even when the arguments are then refused, so a count of 0
                            // proves that the sender never offered them to this peer.
                            ++peer->openRequests;
                            peer->received = a;
                            return peer->primary ? 1 : 0;
                        }
                        return 0;
                    },
                    nullptr, pid);
                server->Listen();
                fServers.push_back(std::move(server));
            },
            Qt::BlockingQueuedConnection);
        QThread::msleep(20); // distinct socket times keep the discovery order
        return *peer;
    }

    // A peer that takes the connection and never answers.
    void AddSilent(const QString &id, qint64 pid)
    {
        QMetaObject::invokeMethod(
            &fContext,
            [=, this] {
                // Nothing handles the new connection, so a client can connect but gets no answer.
                // There is one slot only: a second call would replace the first silent peer.
                fSilent = std::make_unique<QLocalServer>();
                // A socket file left behind by a run that crashed would make listen() fail.
                QLocalServer::removeServer(InstanceEndpointName(id, pid));
                fSilent->listen(InstanceEndpointName(id, pid));
            },
            Qt::BlockingQueuedConnection);
        QThread::msleep(20);
    }

private:
    QThread fThread;
    QObject fContext;
    std::vector<std::unique_ptr<TInstanceChannelServer>> fServers;
    std::unique_ptr<QLocalServer> fSilent;
    QList<std::shared_ptr<TPeer>> fPeers;
};

} // namespace

TEST(MultiInstance, NamedMutexFirstAndLater)
{
    // Held by pointer so that the mutex can be given up in the middle of the test.
    auto first = std::make_unique<TNamedMutex>(QStringLiteral("KVVeltraneTest"));
    EXPECT_TRUE(first->FirstInstance());
    EXPECT_TRUE(first->HasHandle());
    TNamedMutex second(QStringLiteral("KVVeltraneTest"));
    EXPECT_FALSE(second.FirstInstance());
    // The second object still exists here but never got the mutex, so it does not stop the third
    // from being first.
    first.reset();
    TNamedMutex third(QStringLiteral("KVVeltraneTest"));
    EXPECT_TRUE(third.FirstInstance());
}

TEST(MultiInstance, ReceiverAnswersAndPassesArgumentsOn)
{
    // The callback is global and refers to a local list. The destructor clears it even when a
    // failed ASSERT leaves the test early.
    struct TRestore {
        ~TRestore() { module_commandlineargs::OnProcessArgs = nullptr; }
    } restore;
    QList<QPair<TCommandLineArgsSource, QStringList>> calls;
    module_commandlineargs::OnProcessArgs = [&](TCommandLineArgsSource s, const QStringList &a) { calls.append({s, a}); };

    // Both handlers live in one process, so the lock must tell handler objects apart and not just
    // processes.
    TMultiInstanceHandler primary(QStringLiteral("TReceiverTest"));
    TMultiInstanceHandler later(QStringLiteral("TReceiverTest"));
    ASSERT_TRUE(primary.PrimaryInstance());
    ASSERT_FALSE(later.PrimaryInstance());

    int raised = 0;
    primary.OnRaiseWindow = [&] { ++raised; };
    QObject window;
    TMultiInstanceWindowHook hook(&primary, &window);
    TMultiInstanceWindowHook laterHook(&later, &window);

    EXPECT_EQ(hook.HandleRequest(irIsPrimary, {}), 2);
    EXPECT_EQ(laterHook.HandleRequest(irIsPrimary, {}), 1);
    EXPECT_EQ(laterHook.HandleRequest(irOpenArguments, {"x.ttf"}), 0); // not primary: refused
    EXPECT_EQ(hook.HandleRequest(irOpenArguments, {"/my fonts/a b.ttf", "c.otf"}), 1);
    // Lets whatever HandleRequest queued run before the calls are counted. Exactly one call also
    // shows that the refused "x.ttf" was not passed on.
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, casOtherInstance);
    EXPECT_EQ(calls[0].second, QStringList({"/my fonts/a b.ttf", "c.otf"}));
    EXPECT_EQ(raised, 1);

    // Promotion turns the later handler into a primary, and its answer to irIsPrimary changes from
    // 1 to 2.
    EXPECT_EQ(laterHook.HandleRequest(irBecomePrimary, {}), 2);
    EXPECT_TRUE(later.PrimaryInstance());
    EXPECT_EQ(laterHook.HandleRequest(irIsPrimary, {}), 2);
}

TEST(MultiInstance, SenderChoosesThePrimaryOrPromotes)
{
    // The blank in the path shows that arguments arrive as separate strings and are not joined and
    // split again.
    const QStringList args{"/home/me/a b.ttf", "c.otf"};
    {
        // With no other instance to take the arguments the sender reports false. Each block uses
        // an id of its own, so it finds only its own peers.
        TMultiInstanceHandler alone(QStringLiteral("TSenderNone"));
        EXPECT_FALSE(alone.SendArgsToPrimaryInstance(args));
    }
    {
        TFakePeers peers;
        // Added before the primary, so the sender has to look past a peer that answers 1.
        auto &secondary = peers.Add("TSenderPrimary", 900001, false);
        auto &primary = peers.Add("TSenderPrimary", 900002, true);
        TMultiInstanceHandler handler(QStringLiteral("TSenderPrimary"));
        EXPECT_TRUE(handler.SendArgsToPrimaryInstance(args));
        EXPECT_EQ(primary.received, args);
        EXPECT_EQ(secondary.openRequests, 0);
    }
    {
        // No primary: the first that accepts promotion takes the arguments.
        TFakePeers peers;
        // Answers 1 to irIsPrimary and 0 to irBecomePrimary, so the sender must go on to the next
        // peer without offering it the arguments.
        auto &refuses = peers.Add("TSenderPromote", 900011, false, false);
        auto &accepts = peers.Add("TSenderPromote", 900012, false, true);
        auto &third = peers.Add("TSenderPromote", 900013, false, true);
        TMultiInstanceHandler handler(QStringLiteral("TSenderPromote"));
        EXPECT_TRUE(handler.SendArgsToPrimaryInstance(args));
        EXPECT_EQ(refuses.openRequests, 0);
        EXPECT_TRUE(accepts.primary);
        EXPECT_EQ(accepts.received, args);
        // The search ends at the first peer that accepts; promoting this one too would leave two
        // primaries.
        EXPECT_FALSE(third.primary);
    }
    {
        // A peer that does not answer is skipped after the time-out.
        TFakePeers peers;
        // The silent peer comes first, so the sender cannot reach the primary without waiting for
        // it.
        peers.AddSilent("TSenderSilent", 900021);
        auto &primary = peers.Add("TSenderSilent", 900022, true);
        TMultiInstanceHandler handler(QStringLiteral("TSenderSilent"));
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(handler.SendArgsToPrimaryInstance(args));
        // The lower bound proves that the sender really waited; the upper one leaves room for
        // three such waits at most (3 x 1900 = 5700 ms).
        EXPECT_GE(timer.elapsed(), 1900);
        EXPECT_LT(timer.elapsed(), 6000);
        EXPECT_EQ(primary.received, args);
    }
}

TEST(MultiInstance, PrimaryAnswersBeforeItsMainWindowAndKeepsTheArguments)
{
    struct TRestore {
        ~TRestore() { module_commandlineargs::OnProcessArgs = nullptr; }
    } restore;
    QList<QStringList> calls;
    module_commandlineargs::OnProcessArgs = [&](TCommandLineArgsSource, const QStringList &a) { calls.append(a); };

    TMultiInstanceHandler primary(QStringLiteral("TEarlyReceiver"));
    ASSERT_TRUE(primary.PrimaryInstance());
    // Reachable from the moment it holds the lock, before it serves anything.
    const QString endpoint = InstanceEndpointName(QStringLiteral("TEarlyReceiver"), QCoreApplication::applicationPid());
    EXPECT_TRUE(QFileInfo::exists(endpoint));
    primary.StartListening();
    ASSERT_TRUE(primary.Listening());

    // This (main) thread waits for the answers without running its event
    // loop, as a main thread busy loading data would: they still come.
    EXPECT_EQ(SendInstanceRequest(endpoint, irIsPrimary, {}, 2000), 2);
    // Answer 1 means accepted, although no main window exists yet: the handler keeps the arguments
    // until SetMainWindow.
    EXPECT_EQ(SendInstanceRequest(endpoint, irOpenArguments, {"a.ttf"}, 2000), 1);
    EXPECT_EQ(SendInstanceRequest(endpoint, irOpenArguments, {"b b.otf", "c.otf"}, 2000), 1);
    // Gives a hand-over that comes too early the chance to show itself.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty()) << "passed on before the main window existed";

    int raised = 0;
    primary.OnRaiseWindow = [&] { ++raised; };
    QObject window;
    primary.SetMainWindow(&window);
    QCoreApplication::processEvents();
    // The two kept requests come out in the order of arrival and are not merged, and each one
    // raises the window, hence 2.
    EXPECT_EQ(calls, (QList<QStringList>{{"a.ttf"}, {"b b.otf", "c.otf"}}));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(SendInstanceRequest(endpoint, irOpenArguments, {"d.ttf"}, 2000), 1);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // With the window set, a new request is no longer held back: 2 kept ones plus this one make 3.
    EXPECT_EQ(calls.size(), 3);
}

TEST(MultiInstance, WithoutAnyLockTheProcessRunsOnItsOwnAndSaysWhy)
{
    // No runtime folder, and a "temporary folder" that is a file.
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // Nothing can be created below a path that is a regular file, whatever rights the user has, so
    // taking the lock must fail.
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    // Static because the message handler must be a plain function pointer and its lambda can
    // capture nothing. It outlives the test, so it is cleared for a repeated run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &aText) { warnings << aText; });
    // Copied out of the block so that the handler is gone, and its warnings are collected, before
    // the message handler and the environment are put back.
    bool primary = false;
    {
        TMultiInstanceHandler handler(QStringLiteral("TNoLock"));
        primary = handler.PrimaryInstance();
        EXPECT_FALSE(handler.SendArgsToPrimaryInstance({"a.ttf"}));
    }
    qInstallMessageHandler(previous);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    // Without a lock the process counts as primary and sends its arguments nowhere, so it opens
    // them itself.
    EXPECT_TRUE(primary);
    EXPECT_TRUE(warnings.join('\n').contains("no instance lock")) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains("starting as an instance of its own"));
}
