#include "formats/ufo/StagedFolder.h"

#include "formats/ufo/UFOXml.h"
#include "sfnt/io/UnnamedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {

namespace {

QByteArray encoded(const QString &aPath) { return QFile::encodeName(aPath); }

} // namespace

// A path ending in "/" names the folder itself, not a place inside it.
TStagedFolder::TStagedFolder(const QString &aTarget) : fTarget(FollowSymbolicLinks(QDir::cleanPath(aTarget)))
{
    const QString parent = QFileInfo(fTarget).absolutePath();
    if (!QDir().mkpath(parent))
        raise("create", parent, errno);
    for (;;) {
        fPath = RandomHiddenPathBeside(fTarget);
        if (::mkdir(encoded(fPath).constData(), 0777) == 0)
            return;
        if (errno != EEXIST)
            raise("create", fTarget, errno);
    }
}

TStagedFolder::~TStagedFolder()
{
    if (!fPublished)
        QDir(fPath).removeRecursively();
}

void TStagedFolder::raise(const char *aWhat, const QString &aFolder, int aError) const
{
    throw EUFOException(
        QStringLiteral("Cannot %1 folder \"%2\". %3").arg(QLatin1String(aWhat), aFolder, qt_error_string(aError)));
}

void TStagedFolder::Publish()
{
    // The files reach the disk before the folder takes the name: a crash
    // right after must not leave empty files where the former ones were.
    // A file system that writes lazily also says only now that it is full.
    const int folder = ::open(encoded(fPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        raise("write", fTarget, errno);
    const int synced = ::syncfs(folder);
    const int syncError = errno;
    ::close(folder);
    if (synced != 0)
        raise("write", fTarget, syncError);

    const QByteArray target = encoded(fTarget);
    struct stat former {};
    if (::lstat(target.constData(), &former) != 0) {
        if (errno != ENOENT)
            raise("replace", fTarget, errno);
        if (::rename(encoded(fPath).constData(), target.constData()) != 0)
            raise("write", fTarget, errno);
        fPublished = true;
        return;
    }
    if (!S_ISDIR(former.st_mode))
        raise("replace", fTarget, ENOTDIR);
    if (::chmod(encoded(fPath).constData(), former.st_mode & 07777) != 0)
        raise("write", fTarget, errno);
    QByteArray aside;
    for (;;) {
        aside = encoded(RandomHiddenPathBeside(fTarget));
        if (::rename(target.constData(), aside.constData()) == 0)
            break;
        if (errno != EEXIST && errno != ENOTEMPTY)
            raise("replace", fTarget, errno);
    }
    if (::rename(encoded(fPath).constData(), target.constData()) != 0) {
        const int error = errno;
        ::rename(aside.constData(), target.constData());
        raise("replace", fTarget, error);
    }
    fPublished = true;
    // What cannot be deleted stays hidden beside the new folder; the export
    // itself is complete.
    QDir(QFile::decodeName(aside)).removeRecursively();
}

void SaveLinesUTF8(const QStringList &aLines, const QString &aPath, const QString &aShown)
{
    // Unbuffered, so that a write the disk refuses fails here with the
    // system's cause rather than unseen when the file closes. A disk that
    // fills up takes part of a write; only the next one says why.
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EUFOException(QStringLiteral("Cannot create file \"%1\". %2").arg(aShown, file.errorString()));
    const QByteArray bytes = aLines.join(QStringLiteral("\r\n")).toUtf8();
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            throw EUFOException(QStringLiteral("Cannot write file \"%1\". %2").arg(aShown, file.errorString()));
        done += written;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw EUFOException(QStringLiteral("Cannot write file \"%1\". %2").arg(aShown, file.errorString()));
}

} // namespace vt
