// The built program, offscreen, where its folder for locks and sockets cannot
// be used: a read-only runtime folder, or a "<temp>/veltrane-<uid>" that
// another user made first. Nobody else may keep the program from starting: it
// shows its main window and says on its error output why it did not use the
// folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Makes a folder unwritable even for the super-user (the immutable flag),
// and undoes it when the test ends so the folder can be removed.
class TImmutableFolder {
public:
    explicit TImmutableFolder(const QString &aPath) : fPath(aPath)
    {
        fSet = ::geteuid() == 0 && QProcess::execute("chattr", {"+i", fPath}) == 0;
    }
    ~TImmutableFolder()
    {
        if (fSet)
            QProcess::execute("chattr", {"-i", fPath});
    }
    // Whether writing into it fails for this process.
    bool ReadOnly() const { return ::access(QFile::encodeName(fPath).constData(), W_OK) != 0 || fSet; }

private:
    QString fPath;
    bool fSet = false;
};

struct TFolderRun {
    int exitCode = -1;
    QString errors;
};

TFolderRun RunProgram(const QProcessEnvironment &aEnv)
{
    QProcess process;
    QProcessEnvironment env = aEnv;
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_CLOSE_MAIN_WINDOW", "1");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANE_EXECUTABLE), {});
    TFolderRun run;
    if (!process.waitForFinished(180000)) { // a sanitizer build on a loaded machine starts slowly
        process.kill();
        process.waitForFinished(10000);
        run.errors = "the program did not end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString OwnTempFolderName()
{
    return QStringLiteral("veltrane-") + QString::number(::geteuid());
}

} // namespace

TEST(RuntimeFolderEndToEnd, ReadOnlyRuntimeFolder)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QTemporaryDir temp; // where the program looks next
    const TImmutableFolder readOnly(runtime.path());
    ASSERT_TRUE(readOnly.ReadOnly());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("TMPDIR", temp.path());
    const TFolderRun run = RunProgram(env);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("message loop: ended")) << "no main window:\n" << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("Veltrane: not using " + runtime.path())) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(temp.filePath(OwnTempFolderName())).isDir());
}

TEST(RuntimeFolderEndToEnd, TempFolderOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs the super-user";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString foreign = temp.filePath(OwnTempFolderName());
    ASSERT_TRUE(QDir().mkdir(foreign));
    // As another local user would leave it: theirs, open to read, closed to us.
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::setPermissions(foreign, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const TImmutableFolder readOnly(foreign);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", temp.path());
    const TFolderRun run = RunProgram(env);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("message loop: ended")) << "no main window:\n" << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("Veltrane: not using " + foreign + " (belongs to user 65534)"))
        << run.errors.toStdString();
    // Nothing of ours went into the other user's folder.
    EXPECT_TRUE(QDir(foreign).isEmpty());
    EXPECT_TRUE(QFileInfo(foreign + ".1").isDir());
}
