// The built program with a private home: the settings it reads at start, the
// look they ask for, the reset offered when Ctrl is held, and the file it
// writes when its main window is closed.
#include "PrivateHome.h"
#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

using namespace vt;

namespace {

// Runs the built program as a child process and judges it from outside, by its exit code, its
// trace and the files it leaves in the private home. A test first writes the settings file or the
// window position it needs, then calls Run, which returns once the process has ended, and only
// then reads the files back. That order matters because the program writes the same files as it
// closes. Expected recent lists and default settings come from a TAppSettings object made in the
// test itself. A run's result starts out as a crash with exit code -1, so one that timed out
// cannot pass for a normal end.
struct TSettingsRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString trace;
};

// GoogleTest makes a new fixture for each test, so no test sees another's files. Several runs
// within one test do share the home, and the later ones find what the earlier ones wrote.
class SettingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fHome.isValid()); }

    // The "config" part has to match the XDG_CONFIG_HOME that privateHomeEnvironment sets, or the
    // test and the program would look at different files.
    QString SettingsPath() const { return fHome.filePath("config/Karvello/Veltrane/15.0/settings.json"); }

    // Writes the bytes exactly as given, so the caller decides whether the file starts with a
    // byte-order mark. An older file is replaced, and the new one is closed on return, before a
    // run can read it.
    void WriteSettings(const QByteArray &aBytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }

    // A file that is missing or cannot be opened gives an empty array, so callers check the
    // content before relying on it.
    QByteArray ReadSettings() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The program closes its main window as the window manager would.
    TSettingsRun Run(const QStringList &aVariables = {})
    {
        QProcess process;
        QProcessEnvironment env = test::privateHomeEnvironment(fHome.path());
        env.insert("VELTRANE_TEST_TRACE", "1");
        env.insert("VELTRANE_TEST_CLOSE_MAIN_WINDOW", "1");
        // Each entry has the form NAME=value and is split at the first equals sign only: "A=b=c"
        // sets A to "b=c". These go in last and so override the variables set above.
        for (const QString &variable : aVariables)
            env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELTRANE_EXECUTABLE), {});
        TSettingsRun run;
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished(10000);
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and the run goes back with its failing defaults.
            ADD_FAILURE() << "the program did not end";
            return run;
        }
        run.exitCode = process.exitCode();
        run.status = process.exitStatus();
        run.trace = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // An INI value with bare commas is read back as a list and a quoted one as a single string.
    // Joining the list with commas gives the same text for both, and a missing key gives an empty
    // string.
    QString RegistryPosition() const
    {
        QSettings registry(fHome.filePath("config/Karvello/Veltrane/15.0/registry.ini"), QSettings::IniFormat);
        return registry.value(QStringLiteral("Software/Karvello/Veltrane/15.0/Position/Main Window/Position"))
            .toStringList()
            .join(QLatin1Char(','));
    }

    // The last four numbers are left, top, width and height. The QSettings object writes the file
    // when it is destroyed, so the position is on disk when this returns.
    void WriteRegistryPosition(const QString &aPosition)
    {
        ASSERT_TRUE(QDir().mkpath(fHome.filePath("config/Karvello/Veltrane/15.0")));
        QSettings registry(fHome.filePath("config/Karvello/Veltrane/15.0/registry.ini"), QSettings::IniFormat);
        registry.setValue(QStringLiteral("Software/Karvello/Veltrane/15.0/Position/Main Window/Position"), aPosition);
    }

    QTemporaryDir fHome;
};

// Text that is not a valid JSON object gives an empty object, in which every lookup comes back
// undefined.
QJsonObject Members(QByteArray aJson)
{
    if (aJson.startsWith("\xEF\xBB\xBF"))
        aJson.remove(0, 3);
    return QJsonDocument::fromJson(aJson).object();
}

// The main window's window and text colours, as the trace names them.
bool MainWindowColours(const QString &aTrace, QColor &aWindow, QColor &aText)
{
    // Returns false and leaves both colours as they were when the trace has no such line.
    static const QRegularExpression line(QStringLiteral("main window: window (#\\w+) text (#\\w+)"));
    const auto match = line.match(aTrace);
    if (!match.hasMatch())
        return false;
    aWindow = QColor(match.captured(1));
    aText = QColor(match.captured(2));
    return true;
}

// Entries go in from the highest number down to 1, so number 1 is added last.
QString RecentsOf(int aProjects, int aFonts)
{
    shell::TAppSettings settings;
    settings.Recents().Projects().SetMax(0);
    settings.Recents().Fonts().SetMax(0);
    for (int i = aProjects; i >= 1; --i)
        settings.Recents().Projects().Force(QString("/projects/%1.vtp").arg(i), -1);
    for (int i = aFonts; i >= 1; --i)
        settings.Recents().Fonts().Force(QString("/fonts/%1.otf").arg(i), 0);
    // The entries were added to the lists, so this step has to come before Recents64B is read.
    settings.BeforeSave();
    return settings.Recents64B;
}

} // namespace

TEST_F(SettingsEndToEnd, ClosingTheMainWindowWritesTheSettingsFile)
{
    const TSettingsRun run = Run();
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.trace.toStdString();
    const QByteArray bytes = ReadSettings();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF{")) << run.trace.toStdString();
    const QJsonObject members = Members(bytes);
    EXPECT_EQ(members.value("Recents64B").toString(), "AAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ(members.value("OpenDialogInitialDir").toString(), fHome.filePath("Documents/Fonts"));
    // A missing member would be undefined, which is not equal to false, so this also checks that
    // the key was written.
    EXPECT_EQ(members.value("FactoryDefaults"), QJsonValue(false));
}

TEST_F(SettingsEndToEnd, ChangedValuesStayUnknownKeysGoAndRecentListsAreTrimmed)
{
    QJsonObject file;
    file.insert("PreviewSampleText", "Sphinx of black quartz");
    file.insert("CodePointNotation", 2);
    file.insert("KerningColorBackground", -16777216);
    file.insert("ThemeMode", 2);
    file.insert("SomeRemovedSetting", true);
    file.insert("Recents64B", RecentsOf(12, 30));
    WriteSettings("\xEF\xBB\xBF" + QJsonDocument(file).toJson());
    const TSettingsRun run = Run();
    EXPECT_EQ(run.exitCode, 0) << run.trace.toStdString();
    const QJsonObject members = Members(ReadSettings());
    EXPECT_EQ(members.value("PreviewSampleText").toString(), "Sphinx of black quartz");
    EXPECT_EQ(members.value("CodePointNotation"), QJsonValue(2));
    EXPECT_EQ(members.value("KerningColorBackground"), QJsonValue(-16777216));
    EXPECT_FALSE(members.contains("SomeRemovedSetting"));
    // Of 12 projects and 30 fonts, numbers 1 to 10 and 1 to 26 stay. Projects 11 and 12 and fonts
    // 27 to 30, the first ones added, are dropped.
    EXPECT_EQ(members.value("Recents64B").toString(), RecentsOf(10, 26));
}

TEST_F(SettingsEndToEnd, ThemeModeTwoIsDarkAndOneIsLight)
{
    for (int mode : {2, 1}) {
        WriteSettings(QByteArray("{\"ThemeMode\": ") + QByteArray::number(mode) + "}");
        const TSettingsRun run = Run();
        EXPECT_EQ(run.exitCode, 0) << run.trace.toStdString();
        QColor window, text;
        ASSERT_TRUE(MainWindowColours(run.trace, window, text)) << run.trace.toStdString();
        // The light limits mirror the dark ones: 0.25 becomes 0.75 for the window, and 0.85
        // becomes 0.15 for the text.
        if (mode == 2) {
            EXPECT_LE(window.lightnessF(), 0.25) << window.name().toStdString();
            EXPECT_GE(text.lightnessF(), 0.85) << text.name().toStdString();
        } else {
            EXPECT_GE(window.lightnessF(), 0.75) << window.name().toStdString();
            EXPECT_LE(text.lightnessF(), 0.15) << text.name().toStdString();
        }
    }
}

TEST_F(SettingsEndToEnd, CtrlAtStartAsksAndReturnResetsEverySetting)
{
    WriteSettings("{\"PreviewFontSize\": 72, \"ThemeMode\": 2, \"Recents64B\": \"" + RecentsOf(2, 2).toLatin1() +
                  "\"}");
    const TSettingsRun run = Run({"VELTRANE_TEST_CTRL_AT_START=1"});
    EXPECT_EQ(run.exitCode, 0) << run.trace.toStdString();
    EXPECT_TRUE(run.trace.contains("message box: Warning\n")) << run.trace.toStdString();
    shell::TAppSettings defaults;
    defaults.BeforeSave();
    // Compares the whole file byte for byte, so a single value left from the old file, such as the
    // font size 72, fails the test.
    EXPECT_EQ(ReadSettings(), defaults.ToJson());
}

// The window comes up titled with the caption alone, is put where it was and
// stores that place again, with its dock layout and the settings, when the
// window manager closes it; the status texts it showed last are those of no
// document.
TEST_F(SettingsEndToEnd, MainWindowComesBackWhereItWas)
{
    WriteSettings("{\"OnStartupShowWelcome\": false}");
    // Wide enough for the toolbars side by side.
    WriteRegistryPosition(QStringLiteral("1,0,40,50,900,600"));
    const QString statusLog = fHome.filePath("status.log");
    const TSettingsRun run = Run({QStringLiteral("VELTRANE_TEST_STATUS_LOG=") + statusLog});
    ASSERT_EQ(run.exitCode, 0) << run.trace.toStdString();
    EXPECT_TRUE(run.trace.contains(QStringLiteral("main window title: \"Karvello Veltrane\"\n"))) << run.trace.toStdString();
    EXPECT_FALSE(ReadSettings().isEmpty());
    EXPECT_EQ(RegistryPosition(), QStringLiteral("1,0,40,50,900,600"));
    QFile layout(fHome.filePath("config/Karvello/Veltrane/15.0/layout.xml"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    EXPECT_TRUE(layout.readAll().contains("<VeltraneLayout>"));
    QFile log(statusLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("\t\t \n"));
}

TEST_F(SettingsEndToEnd, MainWindowOffEveryScreenGetsTheDefaultPlace)
{
    WriteSettings("{\"OnStartupShowWelcome\": false}");
    WriteRegistryPosition(QStringLiteral("1,0,-20000,-20000,640,480"));
    const TSettingsRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.trace.toStdString();
    // The program sees the same offscreen screen as this test.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The default place is inset by 5 percent of the available area and takes 90 percent of its
    // size; the stored 640 by 480 is not kept. An 800 by 800 area at 0,0 would give
    // "1,0,40,40,720,720".
    EXPECT_EQ(RegistryPosition(), QStringLiteral("1,0,%1,%2,%3,%4")
                                      .arg(area.left() + qRound(0.05 * area.width()))
                                      .arg(area.top() + qRound(0.05 * area.height()))
                                      .arg(qRound(0.9 * area.width()))
                                      .arg(qRound(0.9 * area.height())));
}

