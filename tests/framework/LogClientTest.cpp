#include "framework/debug.logging.client.h"
#include "framework/debug.logging.h"

#include <QThread>
#include <gtest/gtest.h>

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

TEST(LogClient, ThreadRunsUntilTheClientGoes)
{
    auto client = std::make_unique<TLogClient>();
    EXPECT_TRUE(client->ThreadRunning());
    client.reset(); // returns once the thread has ended
}

TEST(LogClient, FacadeNumbersThroughTheProcessWideClient)
{
    const int first = TLogCollector::RegLogTag("LogClientTest.First");
    EXPECT_GE(first, 1000);
    EXPECT_EQ(TLogCollector::RegLogTag("LOGCLIENTTEST.FIRST"), first);
    EXPECT_EQ(TLogCollector::RegLogTag("LogClientTest.Second"), first + 1);
    EXPECT_EQ(TSingleton<TLogClient>::Instance()->LogRegTag("logclienttest.second"), first + 1);
}
