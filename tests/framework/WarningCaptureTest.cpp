/*
 * Checks where a warning ends up. Without a capture on the adding thread it goes to the listener;
 * otherwise the innermost capture of that thread keeps it until Take() hands the list over and
 * empties it. The second test adds warnings on two threads to show that captures do not affect
 * each other.
 */
#include "framework/UnitWarningCollector.capture.h"
#include "framework/UnitWarningCollector.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vt;

namespace {

// Installs a listener for the test's life and keeps what reaches it.
class TListened {
public:
    TListened() { TWarningCollector::SetListener([this](const QString &aText) { fTexts << aText; }); }
    // The listener holds this, so it must be replaced before fTexts is destroyed.
    ~TListened() { TWarningCollector::SetListener({}); }
    QStringList fTexts;
};

} // namespace

TEST(WarningCapture, KeepsItsThreadsWarningsInOrderAndNestedCapturesTakeTheirOwn)
{
    TListened listened;
    TWarningCollector::Add("before");
    {
        TWarningCapture outer;
        TWarningCollector::Add("one");
        {
            TWarningCapture inner;
            TWarningCollector::AddFmt("two %d", {2});
            EXPECT_EQ(inner.Take(), QStringList({"two 2"}));
            EXPECT_TRUE(inner.Take().isEmpty());
            TWarningCollector::Add("three");
            EXPECT_EQ(inner.Take(), QStringList({"three"}));
        }
        // With inner gone, outer collects again; "two 2" and "three" never reach it.
        TWarningCollector::Add("four");
        EXPECT_EQ(outer.Take(), QStringList({"one", "four"}));
    }
    TWarningCollector::Add("after");
    EXPECT_EQ(listened.fTexts, QStringList({"before", "after"}));
}

TEST(WarningCapture, WarningsOfOtherThreadsStillReachTheListener)
{
    TListened listened;
    TWarningCapture capture;
    std::thread other([] {
        TWarningCollector::Add("other thread");
        TWarningCapture own;
        TWarningCollector::Add("kept by the other thread");
        EXPECT_EQ(own.Take(), QStringList({"kept by the other thread"}));
    });
    // Joining first means fTexts is read only after the other thread has finished writing to it.
    other.join();
    TWarningCollector::Add("this thread");
    EXPECT_EQ(listened.fTexts, QStringList({"other thread"}));
    EXPECT_EQ(capture.Take(), QStringList({"this thread"}));
}
