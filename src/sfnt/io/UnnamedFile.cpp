/*
 * Writes a file's bytes beside its target and puts them under the target's name only at the end.
 * The constructor follows the target's links and opens the handle that Write, ReadAll and Publish
 * share; fNamedPath is set only where an unnamed file was refused, and it decides how AccessPath,
 * Publish and the destructor behave. Publish syncs, sets the permissions, renames the file over
 * the target and closes the handle, so it comes last. Without it, closing the handle or unlinking
 * the hidden file discards the bytes.
 */
#include "sfnt/io/UnnamedFile.h"

#include "framework/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {

namespace {

// QSaveFile's bound on a chain of links.
constexpr int kMostLinks = 128;

// An ordinary new file's permissions: rw-r--r--.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

// Carries over the nine read, write and execute bits; other mode bits have no row here. Qt's owner
// and user flags both set the owner's bit. Owner read and write with group read give S_IRUSR |
// S_IWUSR | S_IRGRP, which is 0640.
mode_t ToMode(QFileDevice::Permissions aPermissions)
{
    const struct {
        QFileDevice::Permissions permissions;
        mode_t mode;
    } bits[] = {
        {QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR},
        {QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR},
        {QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto &bit : bits)
        if (aPermissions & bit.permissions)
            mode |= bit.mode;
    return mode;
}

} // namespace

QString HiddenPathBeside(const QString &aTarget, const QString &aUnique)
{
    const QFileInfo target(aTarget);
    // For /a/Font.ttf and "1f" this is /a/.Font.ttf.1f.tmp. Staying in the target's folder keeps
    // both names on one file system, which rename and linkat need.
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.' + aUnique + QStringLiteral(".tmp");
}

QString RandomHiddenPathBeside(const QString &aTarget)
{
    return HiddenPathBeside(aTarget, QString::number(QRandomGenerator::global()->generate(), 16));
}

QString FollowSymbolicLinks(const QString &aPath)
{
    QFileInfo info(aPath);
    for (int depth = 0; depth < kMostLinks && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // A loop of links is left to the writing, which reports it.
    return info.isSymLink() ? aPath : info.absoluteFilePath();
}

TUnnamedFile::TUnnamedFile(const QString &aTarget) : fTarget(FollowSymbolicLinks(aTarget))
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fTarget).absolutePath());
    // Without O_EXCL, so that Publish may link the file in; with O_RDWR, so that ReadAll can read
    // it back. Mode 0600 holds until Publish sets the final one.
    fHandle = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fHandle >= 0)
        return;
    // Kernels and file systems without unnamed files answer with one of these.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        raise("create", errno);
    QByteArray path = QFile::encodeName(HiddenPathBeside(fTarget, QStringLiteral("XXXXXX")));
    // The 4 is the length of ".tmp": mkostemps replaces the six X before that suffix in place, so
    // path then holds the real name.
    fHandle = ::mkostemps(path.data(), 4, O_CLOEXEC);
    if (fHandle < 0)
        raise("create", errno);
    fNamedPath = QFile::decodeName(path);
}

TUnnamedFile::~TUnnamedFile()
{
    if (fHandle >= 0)
        ::close(fHandle);
    if (!fNamedPath.isEmpty())
        ::unlink(QFile::encodeName(fNamedPath).constData());
}

void TUnnamedFile::raise(const char *aWhat, int aError) const
{
    throw Exception(QStringLiteral("Cannot %1 file \"%2\". %3")
                        .arg(QLatin1String(aWhat), fTarget, qt_error_string(aError)));
}

QString TUnnamedFile::AccessPath() const
{
    if (!fNamedPath.isEmpty())
        return fNamedPath;
    // Names this process by number: under /proc/self another program would find its own handles.
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fHandle);
}

void TUnnamedFile::Write(const QByteArray &aBytes)
{
    // Earlier writes and reads move the handle's offset, and truncating does not move it back.
    if (::ftruncate(fHandle, 0) != 0 || ::lseek(fHandle, 0, SEEK_SET) != 0)
        raise("write", errno);
    for (qint64 done = 0; done < aBytes.size();) {
        const ssize_t written = ::write(fHandle, aBytes.constData() + done, size_t(aBytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would loop for ever, so it is reported as a full disk.
        if (written <= 0)
            raise("write", written < 0 ? errno : ENOSPC);
        done += written;
    }
}

QByteArray TUnnamedFile::ReadAll() const
{
    struct stat status {};
    if (::fstat(fHandle, &status) != 0 || ::lseek(fHandle, 0, SEEK_SET) != 0)
        raise("read", errno);
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t got = ::read(fHandle, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            raise("read", errno);
        // The file got shorter since fstat; what was read is returned.
        if (got == 0)
            return bytes.left(done);
        done += got;
    }
    return bytes;
}

void TUnnamedFile::Publish()
{
    const QFileInfo existing(fTarget);
    const mode_t mode = existing.exists() ? ToMode(existing.permissions()) : kNewFileMode;
    // The bytes reach the disk before the name does: a crash right after the
    // rename must not leave an empty file under the old name.
    if (::fsync(fHandle) != 0 || ::fchmod(fHandle, mode) != 0)
        raise("write", errno);
    const QByteArray target = QFile::encodeName(fTarget);
    if (!fNamedPath.isEmpty()) {
        // If this fails, fNamedPath stays set and the destructor removes the hidden file.
        if (::rename(QFile::encodeName(fNamedPath).constData(), target.constData()) != 0)
            raise("write", errno);
        fNamedPath.clear();
    } else {
        const QByteArray self = QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(fHandle));
        QByteArray hidden;
        for (;;) {
            hidden = QFile::encodeName(RandomHiddenPathBeside(fTarget));
            // linkat does not replace an existing file, hence a hidden name first and the rename
            // after. AT_SYMLINK_FOLLOW makes it link the open file instead of the /proc entry. A
            // name already taken leads to another draw.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, hidden.constData(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST)
                raise("write", errno);
        }
        if (::rename(hidden.constData(), target.constData()) != 0) {
            // Saved first, since unlink may change errno.
            const int error = errno;
            ::unlink(hidden.constData());
            raise("write", error);
        }
    }
    ::close(fHandle);
    // Keeps the destructor from closing the number again, which by then may belong to another
    // file.
    fHandle = -1;
}

} // namespace vt
