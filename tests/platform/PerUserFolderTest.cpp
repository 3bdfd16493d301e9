// Which folders may hold the program's locks and sockets, and which folder is
// chosen when the usual ones may not.
#include "platform/PerUserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vt;

namespace {

// Prepares folders with chosen permissions and checks which of them UsablePrivateFolder accepts
// and which one PerUserRuntimeFolder picks. The first test walks a table of paths and compares the
// reason given for each refusal. The second redirects the environment through TScopedVariable and
// depends on the order of its blocks: the fallback folder made in one block is opened to others in
// the next. The constant is mode 0700, the only mode the tests expect to be accepted.
constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Sets an environment variable for one scope.
class TScopedVariable {
public:
    // The old state is saved in the initializers, before the body changes the variable. A null
    // value removes the variable, while an empty value that is not null sets it to an empty
    // string.
    TScopedVariable(const char *aName, const QByteArray &aValue) : fName(aName), fOld(qgetenv(aName)), fHad(qEnvironmentVariableIsSet(aName))
    {
        if (aValue.isNull())
            qunsetenv(aName);
        else
            qputenv(aName, aValue);
    }
    ~TScopedVariable()
    {
        // A variable that did not exist before is removed again, not left behind as an empty one.
        if (fHad)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *fName;
    QByteArray fOld;
    bool fHad;
};

} // namespace

TEST(PerUserFolder, OnlyOwnPrivateFoldersAreUsable)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString own = base.filePath("own");
    const QString open = base.filePath("open");
    const QString file = base.filePath("file");
    const QString link = base.filePath("link");
    // Permissions are set explicitly because the mode given by mkdir depends on the process's
    // umask.
    ASSERT_TRUE(QDir().mkdir(own) && QFile::setPermissions(own, kPrivate));
    ASSERT_TRUE(QDir().mkdir(open) && QFile::setPermissions(open, kPrivate | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(own, link));

    // An empty reason goes with a usable folder. Mode 705 is 700 plus read (4) and execute (1) for
    // others. The last row shows that creation makes one level only: with its parent missing, the
    // folder is refused although create is true.
    const struct {
        QString path;
        bool create;
        bool usable;
        const char *why;
    } cases[] = {
        {own, false, true, ""},
        {open, false, false, "mode 705 instead of 700"},
        {file, true, false, "not a folder"},
        {link, false, false, "not a folder"}, // a link is never followed
        {base.filePath("missing"), false, false, "No such file or directory"},
        {base.filePath("made"), true, true, ""},
        {base.filePath("missing/deeper"), true, false, "No such file or directory"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_EQ(UsablePrivateFolder(c.path, c.create, &why), c.usable) << c.path.toStdString();
        EXPECT_EQ(why.toStdString(), c.why) << c.path.toStdString();
    }
    struct stat made {};
    ASSERT_EQ(::lstat(QFile::encodeName(base.filePath("made")).constData(), &made), 0);
    // The mask drops the file type bits, leaving the permissions of the folder that the table's
    // "made" row created.
    EXPECT_EQ(made.st_mode & 0777, 0700u);

    // Changing the owner needs root, so other users skip this part. It comes last because it makes
    // the "own" folder unusable for the cases above.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        QString why;
        EXPECT_FALSE(UsablePrivateFolder(own, false, &why));
        EXPECT_EQ(why, "belongs to user 65534");
    }
}

TEST(PerUserFolder, ChoosesTheRuntimeFolderElseAPrivateTempFolder)
{
    QTemporaryDir temp;
    QTemporaryDir runtime;
    ASSERT_TRUE(temp.isValid() && runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), kPrivate));
    const TScopedVariable tmpdir("TMPDIR", QFile::encodeName(temp.path()));
    // The name ends in the effective user id, for example "veltrane-1000" for user 1000.
    const QString plain = temp.filePath("veltrane-" + QString::number(::geteuid()));
    {
        const TScopedVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        EXPECT_EQ(PerUserRuntimeFolder(), runtime.path());
    }
    {
        // An open runtime folder is passed over for the temporary one.
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), kPrivate | QFileDevice::WriteOther));
        const TScopedVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        EXPECT_EQ(PerUserRuntimeFolder(), plain);
        // Creation is off here, so this passes only if the call before it has already made the
        // folder.
        EXPECT_TRUE(UsablePrivateFolder(plain, false));
    }
    {
        // Somebody else's folder under the plain name: the next numbered one,
        // the same for every instance of this user.
        const TScopedVariable xdg("XDG_RUNTIME_DIR", QByteArray());
        // This relies on the previous block having created the folder. Mode 707 makes it
        // unacceptable, which stands in for a folder of another user.
        ASSERT_TRUE(QFile::setPermissions(plain, kPrivate | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                     | QFileDevice::ExeOther));
        EXPECT_EQ(PerUserRuntimeFolder(), plain + ".1");
    }
}
