// Host look-ups before a request: what is looked up, and that a look-up the
// name server never answers holds up neither its owner nor the exit.
#include "framework/utils.hostlookup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkProxy>

#include <atomic>
#include <mutex>
#include <thread>

namespace vt {
namespace {

// A name server that answers only when the test lets it.
struct TStandInResolver {
    // Atomic because look-up threads use these while the test thread sets or polls them; Asked is
    // a QByteArray and is guarded by Lock instead.
    static inline std::atomic<bool> Release{false};
    static inline std::atomic<bool> Answer{true};
    static inline std::atomic<int> Running{0};
    static inline std::mutex Lock;
    static inline QByteArray Asked;

    static bool Resolve(const QByteArray &aHost, QString &aError)
    {
        // Counted up before the wait and down just before the return, so Running tells how many
        // calls are still inside.
        ++Running;
        {
            // The lock ends with this block, before the wait, so a test can read Asked while the
            // resolver is still held up.
            std::lock_guard<std::mutex> guard(Lock);
            Asked = aHost;
        }
        while (!Release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Filled in even when the answer is true; the look-up must ignore it then.
        aError = QStringLiteral("no such host");
        --Running;
        return Answer.load();
    }
};

class HostLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With Release false a resolver call blocks until the test or TearDown lets it go.
        TStandInResolver::Release = false;
        TStandInResolver::Answer = true;
        THostLookup::SetResolver(&TStandInResolver::Resolve);
    }
    void TearDown() override
    {
        // The look-up threads end before the next test (and the sanitizers'
        // leak check) looks.
        TStandInResolver::Release = true;
        // Release has to be set first, or a call still in its loop would keep Running above zero
        // and this wait would not end.
        while (TStandInResolver::Running.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        THostLookup::SetResolver(nullptr);
        // The proxy applies to the whole application and would otherwise carry over into later
        // tests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy());
    }
};

TEST_F(HostLookupTest, AddressesAndUrlsWithoutAHostNeedNoLookup)
{
    for (const char *url : {"http://127.0.0.1:8080/check", "https://[::1]/error.php", "file:///tmp/update.deb"}) {
        SCOPED_TRACE(url);
        const THostLookup lookup{QUrl(QString::fromLatin1(url))};
        EXPECT_TRUE(lookup.Done());
        EXPECT_TRUE(lookup.Found());
        EXPECT_EQ(lookup.Error(), QString());
    }
    // Release is false here, so a resolver call that had begun would still be counted.
    EXPECT_EQ(TStandInResolver::Running.load(), 0);
}

TEST_F(HostLookupTest, ANameServerThatDoesNotAnswerHoldsUpNobody)
{
    QElapsedTimer clock;
    clock.start();
    {
        // The inner block destroys the look-up while its resolver call is blocked, and the clock
        // then shows whether the destructor waited.
        THostLookup lookup{QUrl(QStringLiteral("https://update.example.com/process.php?app=vx"))};
        EXPECT_EQ(lookup.Host(), QStringLiteral("update.example.com"));
        EXPECT_FALSE(lookup.Wait(100));
        EXPECT_FALSE(lookup.Done());
        EXPECT_FALSE(lookup.Found());
    }
    // Gone while its thread still waits for the name server.
    EXPECT_LT(clock.elapsed(), 2000);
    // The call is still inside the resolver, which proves that the owner went first; TearDown lets
    // it end.
    EXPECT_EQ(TStandInResolver::Running.load(), 1);
}

TEST_F(HostLookupTest, TheAnswerNamesTheHostAndTheReason)
{
    struct TCase {
        bool Answer;
        bool Found;
        QString Error;
    };
    // The resolver supplies the same reason in both rows. A found host must report an empty error,
    // while a failure wraps the reason together with the host name.
    const TCase cases[] = {
        {true, true, QString()},
        {false, false, QStringLiteral("Host update.example.com not found (no such host)")},
    };
    for (const TCase &c : cases) {
        TStandInResolver::Answer = c.Answer;
        TStandInResolver::Release = true;
        THostLookup lookup{QUrl(QStringLiteral("http://update.example.com/check"))};
        ASSERT_TRUE(lookup.Wait(10000));
        EXPECT_EQ(lookup.Found(), c.Found);
        EXPECT_EQ(lookup.Error(), c.Error);
    }
}

TEST_F(HostLookupTest, ThroughAProxyTheProxyIsLookedUp)
{
    // Set before the look-up is built, since Host names the proxy right after construction. The
    // target's own name is then left to the proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example.net"), 3128));
    TStandInResolver::Release = true;
    THostLookup lookup{QUrl(QStringLiteral("https://update.example.com/check"))};
    EXPECT_EQ(lookup.Host(), QStringLiteral("proxy.example.net"));
    ASSERT_TRUE(lookup.Wait(10000));
    std::lock_guard<std::mutex> guard(TStandInResolver::Lock);
    EXPECT_EQ(TStandInResolver::Asked, QByteArray("proxy.example.net"));
}

} // namespace
} // namespace vt
