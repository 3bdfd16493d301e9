// The install rule: `cmake --install` of this build into a fresh prefix puts
// the program in bin, its data in share/veltrane and the desktop's entry,
// icon and project type where the desktop looks; the installed program,
// offscreen in a home of its own, starts, finds every reference file in
// share/veltrane (a missing one is reported on its error output) and ends
// normally.
#include "PrivateHome.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSvgRenderer>
#include <QTemporaryDir>

TEST(InstallEndToEnd, TheInstalledProgramFindsItsData)
{
    QTemporaryDir prefix;
    QTemporaryDir home;
    ASSERT_TRUE(prefix.isValid() && home.isValid());
    const vt::test::ProgramRun install = vt::test::runProgram(
        QStringLiteral(VT_CMAKE_COMMAND), {QStringLiteral("--install"), vt::test::binaryPath(), QStringLiteral("--prefix"),
                                           prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.standardOutput.constData() << install.standardError.constData();

    for (const char *file :
         {"bin/veltrane", "share/veltrane/Composites/CompositeData.xml", "share/veltrane/Unicode/UnicodeData.txt",
          "share/veltrane/Unicode/Blocks.txt", "share/veltrane/glyphlist.dat", "share/veltrane/vendor.dat",
          "share/veltrane/Lang/lang.en", "share/veltrane/Help/index.html", "share/veltrane/WOFFTest/wofftest.html",
          "share/applications/veltrane.desktop", "share/icons/hicolor/scalable/apps/veltrane.svg",
          "share/mime/packages/veltrane.xml"})
        EXPECT_TRUE(QFileInfo(prefix.filePath(file)).isFile()) << file;
    EXPECT_TRUE(QSvgRenderer(prefix.filePath("share/icons/hicolor/scalable/apps/veltrane.svg")).isValid());
    EXPECT_FALSE(QFileInfo::exists(prefix.filePath("bin/Unicode"))) << "the data belongs in share/veltrane";

    QProcessEnvironment env = test::privateHomeEnvironment(home.path());
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_CLOSE_MAIN_WINDOW", "1");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(prefix.filePath("bin/veltrane"), {});
    if (!program.waitForFinished(180000)) { // a sanitizer build on a loaded machine starts slowly
        program.kill();
        program.waitForFinished();
        FAIL() << "the installed program did not end";
    }
    const QString trace = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << trace.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << trace.toStdString();
    EXPECT_TRUE(trace.contains(QLatin1String("splash: OK"))) << trace.toStdString();
    EXPECT_FALSE(trace.contains(QLatin1String("reference data not loaded"))) << trace.toStdString();
}
