// The per-user named lock: first holder, second comer, release.
#include "platform/PlatformNamedLock.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vt;

// Checks that two lock objects of the same name exclude each other even within one process, and
// that the refused one can acquire the lock after the first releases it.
TEST(PlatformNamedLock, FirstHoldsUntilRelease)
{
    TPlatformNamedLock first(QStringLiteral("Global\\TestLock"));
    // The backslash cannot stay in the file name as it is expected here: "Global\TestLock" becomes
    // "Global_TestLock.lock".
    EXPECT_TRUE(QFileInfo(first.FileName()).fileName() == "Global_TestLock.lock");
    EXPECT_TRUE(first.FileName().startsWith(PerUserRuntimeFolder()));
    EXPECT_EQ(first.TryAcquire(), TPlatformNamedLock::TResult::Acquired);

    TPlatformNamedLock second(QStringLiteral("Global\\TestLock"));
    EXPECT_EQ(second.TryAcquire(), TPlatformNamedLock::TResult::HeldElsewhere);
    EXPECT_FALSE(second.Held());

    first.Release();
    EXPECT_EQ(second.TryAcquire(), TPlatformNamedLock::TResult::Acquired);
}

TEST(PlatformNamedLock, PerUserFolderIsPrivate)
{
    const QFileInfo folder(PerUserRuntimeFolder());
    EXPECT_TRUE(folder.isDir());
    // Either test home will do; a path outside both means that the test is using the real user's
    // folder.
    EXPECT_TRUE(folder.absoluteFilePath().contains("test-home") || folder.absoluteFilePath().contains("veltrane-test-home"))
        << folder.absoluteFilePath().toStdString();
}
