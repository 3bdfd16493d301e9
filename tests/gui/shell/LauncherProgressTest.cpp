// The taskbar progress on the desktop's launcher entry: each change sends the
// "Update" signal that docks read, with the program's desktop entry and the
// bar's value, visibility and urgency; without a session bus nothing is sent
// and nothing waits. Each case runs again in a child process with a bus of
// its own (dbus-run-session) or with none, so neither the developer's session
// bus nor this process's first look for a bus decides the outcome.
#include "gui/shell/win7.taskbarprogress.h"
#include "platform/LauncherEntry.h"
#include "support/ChildTestRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTest>
#include <QVariantMap>

#include <functional>

using namespace vt;
using namespace vt::shell;

namespace {

const char kChildMode[] = "VT_LAUNCHER_TEST_MODE";

class TUpdateLog : public QObject {
    Q_OBJECT
public:
    QStringList Applications;
    QList<QVariantMap> Properties;

public slots:
    void Update(const QString &aApplication, const QVariantMap &aProperties)
    {
        Applications.append(aApplication);
        Properties.append(aProperties);
    }
};

} // namespace

TEST(LauncherProgress, DocksHearProgressErrorAndEndOnTheSessionBus)
{
    if (!test::InChild(kChildMode, "bus")) {
        const std::optional<QString> failure = test::RunInChildOnPrivateBus(kChildMode, "bus");
        if (!failure)
            GTEST_SKIP() << "dbus-run-session is missing (Debian package dbus-daemon)";
        EXPECT_EQ(*failure, QString());
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    TUpdateLog log;
    ASSERT_TRUE(bus.connect(QString(), TLauncherEntry::ObjectPath, TLauncherEntry::Interface,
                            QStringLiteral("Update"), &log, SLOT(Update(QString, QVariantMap))));

    TTaskbarProgress taskbar;
    const struct {
        const char *Name;
        std::function<void()> Change;
        double Progress;
        bool Visible;
        bool Urgent;
    } steps[] = {
        {"Progress(30, 60)", [&] { taskbar.Progress(30, 60); }, 0.5, true, false},
        {"paused", [&] { taskbar.SetState(TProgressState::pbsPaused); }, 0.5, true, false},
        {"error", [&] { taskbar.SetError(); }, 1.0, true, true},
        {"finished", [&] { taskbar.SetState(TProgressState::pbsNoProgress); }, 1.0, false, false},
        {"maximum 0", [&] { taskbar.Progress(7, 0); }, 0.0, true, false},
        {"beyond the maximum", [&] { taskbar.Progress(150, 100); }, 1.0, true, false},
    };
    for (const auto &step : steps) {
        log.Applications.clear();
        log.Properties.clear();
        step.Change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Properties.isEmpty(); }, 10000)) << step.Name;
        EXPECT_EQ(log.Applications.size(), 1) << step.Name;
        EXPECT_EQ(log.Applications.value(0), QStringLiteral("application://veltrane.desktop")) << step.Name;
        const QVariantMap shown = log.Properties.value(0);
        EXPECT_EQ(shown.value("progress").typeId(), QMetaType::Double) << step.Name;
        EXPECT_DOUBLE_EQ(shown.value("progress").toDouble(), step.Progress) << step.Name;
        EXPECT_EQ(shown.value("progress-visible"), QVariant(step.Visible)) << step.Name;
        EXPECT_EQ(shown.value("urgent"), QVariant(step.Urgent)) << step.Name;
    }
}

TEST(LauncherProgress, WithoutASessionBusNothingIsSentAndNothingWaits)
{
    if (!test::InChild(kChildMode, "none")) {
        EXPECT_EQ(test::RunInChildWithoutBus(kChildMode, "none"), QString());
        return;
    }
    QElapsedTimer clock;
    clock.start();
    TTaskbarProgress taskbar;
    taskbar.Progress(30, 60);
    taskbar.SetError();
    taskbar.SetState(TProgressState::pbsNoProgress);
    EXPECT_FALSE(TLauncherEntry::Update({}));
    EXPECT_EQ(taskbar.Position(), 100);
    EXPECT_LT(clock.elapsed(), 5000);
}

#include "LauncherProgressTest.moc"
