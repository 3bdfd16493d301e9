#include "platform/PerUserFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {

namespace {

// Tried after "<temp>/veltrane-<uid>" before a random name: they keep the
// user's instances meeting one another when another user has taken the plain
// name.
constexpr int kNumberedCandidates = 8;

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::mutex gChoiceLock;
QString gChoiceKey;
QString gChoice;
bool gChosen = false;

QString TempFolderCandidate(int aNumber)
{
    const QString base = SystemTempFolder() + QStringLiteral("/veltrane-") + QString::number(::geteuid());
    return aNumber == 0 ? base : base + QLatin1Char('.') + QString::number(aNumber);
}

// A new folder with a random name, private from its creation.
QString FreshPrivateFolder(QString *aWhy)
{
    QByteArray pattern = QFile::encodeName(TempFolderCandidate(0) + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *aWhy = SystemError();
        return QString();
    }
    return QFile::decodeName(pattern);
}

QString ChooseFolder()
{
    QStringList refused;
    QString why;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        if (UsablePrivateFolder(runtime, false, &why))
            return runtime;
        refused << runtime + QStringLiteral(" (") + why + QLatin1Char(')');
    }
    QString folder;
    for (int i = 0; i <= kNumberedCandidates && folder.isEmpty(); ++i) {
        const QString candidate = TempFolderCandidate(i);
        if (UsablePrivateFolder(candidate, true, &why))
            folder = candidate;
        else
            refused << candidate + QStringLiteral(" (") + why + QLatin1Char(')');
    }
    if (folder.isEmpty()) {
        folder = FreshPrivateFolder(&why);
        if (folder.isEmpty())
            refused << QStringLiteral("a new folder in ") + SystemTempFolder() + QStringLiteral(" (") + why
                           + QLatin1Char(')');
    }
    if (!refused.isEmpty())
        qWarning().noquote() << QStringLiteral("Veltrane: not using %1 for its locks and sockets; %2")
                                    .arg(refused.join(QStringLiteral(", ")),
                                         folder.isEmpty() ? QStringLiteral("no private folder could be made")
                                                          : QStringLiteral("using ") + folder);
    return folder;
}

} // namespace

QString SystemTempFolder()
{
    // One named by $TMPDIR that does not exist comes back empty, and never
    // should a name below the root folder be taken for it.
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QStringLiteral("/tmp") : temp;
}

bool UsablePrivateFolder(const QString &aPath, bool aCreate, QString *aWhy)
{
    QString ignored;
    QString &why = aWhy ? *aWhy : ignored;
    const QByteArray path = QFile::encodeName(aPath);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT || !aCreate) {
            why = SystemError();
            return false;
        }
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            why = SystemError();
            return false;
        }
        // Whatever is there now is checked like a folder found in place.
        if (::lstat(path.constData(), &info) != 0) {
            why = SystemError();
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        why = QStringLiteral("not a folder");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        why = QStringLiteral("belongs to user %1").arg(info.st_uid);
        return false;
    }
    if ((info.st_mode & 0777) != 0700) {
        why = QStringLiteral("mode %1 instead of 700").arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return false;
    }
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        why = SystemError();
        return false;
    }
    return true;
}

QString PerUserRuntimeFolder()
{
    // Kept while the setting stays and the folder stays private: a fresh
    // folder must stay the same folder for the lock and the socket of this
    // process.
    const QString key = qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('\n') + SystemTempFolder();
    std::lock_guard<std::mutex> guard(gChoiceLock);
    if (!gChosen || gChoiceKey != key || gChoice.isEmpty() || !UsablePrivateFolder(gChoice, false)) {
        gChoice = ChooseFolder();
        gChoiceKey = key;
        gChosen = true;
    }
    return gChoice;
}

} // namespace vt
