// Two and more copies of the built program, offscreen: a second process with
// arguments hands them to the first and ends; one without arguments runs on
// its own; one whose first instance does not answer starts normally.
#include "platform/InstanceChannel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <functional>
#include <memory>

namespace {

// The instances of one test meet in a runtime folder of their own, so the
// program runs of other tests never take part.
class TInstances {
public:
    TInstances()
    {
        QFile::setPermissions(fRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~TInstances()
    {
        for (auto &process : fProcesses) {
            process->kill();
            process->waitForFinished(10000);
        }
    }

    QProcess &Start(const QString &name, const QStringList &arguments, const QStringList &variables = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", fRuntime.path());
        env.insert("VELTRANE_TEST_ARGS_LOG", LogFile(name));
        env.remove("VELTRANE_TEST_TRACE");
        for (const QString &variable : variables)
            env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(VELTRANE_EXECUTABLE), arguments);
        fProcesses.push_back(std::move(process));
        return *fProcesses.back();
    }

    // The socket the instance with this process id listens on.
    QString EndpointOf(qint64 pid) const
    {
        const QStringList sockets = QDir(fRuntime.path()).entryList({"*." + QString::number(pid)}, QDir::System);
        return sockets.isEmpty() ? QString() : fRuntime.filePath(sockets.first());
    }

    QString LogFile(const QString &name) const { return fLogs.filePath(name + ".log"); }

    // The lines the instance recorded: "ready" once it answers other
    // processes, then "<source>\t<arguments joined by TAB>" per hand-over.
    QStringList Log(const QString &name) const
    {
        QFile file(LogFile(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    bool WaitForLine(const QString &name, const QString &line, int timeoutMs) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (Log(name).contains(line))
                return true;
            QThread::msleep(20);
        }
        return Log(name).contains(line);
    }

    // Waits until a file of that name is in the instances' runtime folder.
    bool WaitForRuntimeFile(const QString &name, int timeoutMs) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(fRuntime.filePath(name))) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QThread::msleep(5);
        }
        return true;
    }

private:
    QTemporaryDir fRuntime{QDir::tempPath() + "/vt-e2e-XXXXXX"};
    QTemporaryDir fLogs;
    std::vector<std::unique_ptr<QProcess>> fProcesses;
};

constexpr int kStartTimeout = 180000; // a sanitizer build on a loaded machine starts slowly

// A local socket that queues connections and never serves them: an
// instance that has stopped answering.
class TSilentListener {
public:
    explicit TSilentListener(const QString &path)
    {
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        if (size_t(name.size()) >= sizeof address.sun_path)
            return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
        fSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fSocket >= 0 && (::bind(fSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
                             || ::listen(fSocket, 8) != 0)) {
            ::close(fSocket);
            fSocket = -1;
        }
    }
    ~TSilentListener()
    {
        if (fSocket >= 0)
            ::close(fSocket);
    }
    TSilentListener(const TSilentListener &) = delete;
    TSilentListener &operator=(const TSilentListener &) = delete;

    bool IsListening() const { return fSocket >= 0; }

    // Whether a process connected and sent the first byte of a request of
    // this kind; the connection is taken off the queue and closed unanswered.
    bool WasAsked(quint8 requestKind) const
    {
        const int connection = ::accept4(fSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            return false;
        char kind = 0;
        const bool asked = ::recv(connection, &kind, 1, 0) == 1 && quint8(kind) == requestKind;
        ::close(connection);
        return asked;
    }

private:
    int fSocket = -1;
};

} // namespace

TEST(MultiInstanceEndToEnd, HandOverOwnRunAndSilentFirstInstance)
{
    TInstances instances;
    QProcess &first = instances.Start("first", {});
    ASSERT_TRUE(instances.WaitForLine("first", "ready", kStartTimeout));

    // A second process with two paths, one with a blank: handed over intact.
    QProcess &second = instances.Start("second", {"a b.ttf", "c.otf"});
    ASSERT_TRUE(second.waitForFinished(kStartTimeout));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(instances.Log("second").contains("ready")); // no window of its own
    ASSERT_TRUE(instances.WaitForLine("first", "2\ta b.ttf\tc.otf", kStartTimeout)) << instances.Log("first").join('|').toStdString();
    EXPECT_EQ(instances.Log("first"), QStringList({"ready", "2\ta b.ttf\tc.otf"}));

    // A process without arguments runs as a program of its own.
    QProcess &third = instances.Start("third", {});
    ASSERT_TRUE(instances.WaitForLine("third", "ready", kStartTimeout));
    EXPECT_FALSE(third.waitForFinished(500)); // still running
    third.kill();
    third.waitForFinished(10000);

    // The first instance stops answering: a process with arguments waits out
    // the time-out and then starts normally. The first instance keeps running
    // and keeps its lock, but a socket that takes connections and never reads
    // them now stands at its name; stopping the process by signal is not
    // reliable in every sandbox.
    const QString endpoint = instances.EndpointOf(first.processId());
    ASSERT_FALSE(endpoint.isEmpty());
    const TSilentListener silent(endpoint);
    ASSERT_TRUE(silent.IsListening());
    QProcess &fourth = instances.Start("fourth", {"x.ttf"});
    EXPECT_TRUE(instances.WaitForLine("fourth", "ready", kStartTimeout));
    EXPECT_FALSE(fourth.waitForFinished(500));
    EXPECT_TRUE(silent.WasAsked(vt::irIsPrimary)) << "the fourth process never asked the silent instance";
    EXPECT_EQ(instances.Log("first"), QStringList({"ready", "2\ta b.ttf\tc.otf"}));
}

TEST(MultiInstanceEndToEnd, SecondInstanceDuringTheSplashHandsItsArgumentsOver)
{
    TInstances instances;
    // A long splash: the second process surely starts and ends while it shows.
    QProcess &first = instances.Start("first", {}, {"VELTRANE_TEST_SPLASH_MS=8000"});
    ASSERT_TRUE(instances.WaitForRuntimeFile("Global_TMainFormVeltrane.lock", kStartTimeout));

    QProcess &second = instances.Start("second", {"a.ttf", "b b.otf"});
    ASSERT_TRUE(second.waitForFinished(kStartTimeout));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(instances.Log("second").isEmpty()) << "the second process opened a window of its own";
    EXPECT_FALSE(instances.Log("first").contains("ready")) << "the first instance's splash had already ended";

    // The main window, once it exists, opens what arrived meanwhile.
    ASSERT_TRUE(instances.WaitForLine("first", "2\ta.ttf\tb b.otf", kStartTimeout)) << instances.Log("first").join('|').toStdString();
    EXPECT_EQ(instances.Log("first"), QStringList({"ready", "2\ta.ttf\tb b.otf"}));
    EXPECT_FALSE(first.waitForFinished(200)); // still running
}
