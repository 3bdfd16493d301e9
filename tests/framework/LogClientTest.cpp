/*
 * Checks how log tag names become numbers: in a TLogClient of the test's own, from several threads
 * at once, and through TLogCollector, which uses the client held by TSingleton. A client numbers
 * new names upwards from 1000 and returns the same number for a known name. It also owns a thread,
 * which runs from construction until the client is destroyed.
 */
#include "framework/debug.logging.client.h"
#include "framework/debug.logging.h"

#include <QThread>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace vt;

TEST(LogClient, TagNumbersStartAt1000AndIgnoreCase)
{
    TLogClient client;
    EXPECT_EQ(client.LogRegTag("Alpha"), 1000);
    EXPECT_EQ(client.LogRegTag("Beta"), 1001);
    EXPECT_EQ(client.LogRegTag("ALPHA"), 1000);
    EXPECT_EQ(client.LogRegTag("beta"), 1001);
    EXPECT_EQ(client.PipeClient().PipeName(), "\\\\.\\pipe\\KV_LogServer_1");
    EXPECT_TRUE(client.Active());
    EXPECT_EQ(client.Frequency(), 1000000000);
    EXPECT_EQ(client.QueueLength(), 0);
    client.SetActive(false);
    EXPECT_FALSE(client.Active());
}

// Threads registering the same names at once, each in its own letter case:
// every name gets one number, and the numbers run from 1000 without gaps.
TEST(LogClient, ConcurrentRegistrationNumbersEachNameOnce)
{
    TLogClient client;
    constexpr int kThreads = 4, kNames = 60;
    // Sized before the threads start; a thread writes just its own row, so no lock is needed.
    std::vector<std::vector<int>> tags(kThreads, std::vector<int>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&client, &tags, t] {
            for (int i = 0; i < kNames; ++i) {
                // 7 and 60 share no factor, so i * 7 reaches each of the 60 indexes once. The
                // shift by t * 13 starts thread 1 at 13, so the threads meet new names in
                // different orders.
                const QString name = QStringLiteral("Unit%1.Tag").arg((i * 7 + t * 13) % kNames);
                tags[t][(i * 7 + t * 13) % kNames] = client.LogRegTag(t % 2 ? name.toUpper() : name);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    std::set<int> numbers;
    for (int i = 0; i < kNames; ++i) {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(tags[t][i], tags[0][i]) << "name " << i << " thread " << t;
        numbers.insert(tags[0][i]);
    }
    ASSERT_EQ(int(numbers.size()), kNames);
    EXPECT_EQ(*numbers.begin(), 1000);
    // Sixty distinct numbers from 1000 to 1059 leave no room for a gap.
    EXPECT_EQ(*numbers.rbegin(), 1000 + kNames - 1);
}

TEST(LogClient, ThreadRunsUntilTheClientGoes)
{
    auto client = std::make_unique<TLogClient>();
    EXPECT_TRUE(client->ThreadRunning());
    client.reset(); // returns once the thread has ended
}

TEST(LogClient, FacadeNumbersThroughTheProcessWideClient)
{
    // Other code may have registered tags in the shared client before, so the first number is just
    // a base.
    const int first = TLogCollector::RegLogTag("LogClientTest.First");
    EXPECT_GE(first, 1000);
    EXPECT_EQ(TLogCollector::RegLogTag("LOGCLIENTTEST.FIRST"), first);
    EXPECT_EQ(TLogCollector::RegLogTag("LogClientTest.Second"), first + 1);
    EXPECT_EQ(TSingleton<TLogClient>::Instance()->LogRegTag("logclienttest.second"), first + 1);
}
