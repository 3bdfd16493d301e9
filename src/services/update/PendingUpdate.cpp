/*
 * Compares a file's MD5 digest with an expected one, and uses that as the last test of whether a
 * recorded installer is still usable.
 */
#include "services/update/PendingUpdate.h"

#include "services/update/UpdateRegistry.h"
#include "services/update/utils.downloader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace vt {

bool VerifyInstaller(const QString &aFileName, const QString &aExpected, QString &aMessage)
{
    aMessage = QStringLiteral("Okay!");
    if (!QFileInfo::exists(aFileName)) {
        aMessage = QStringLiteral("File not found: ") + aFileName;
        return false;
    }
    QFile file(aFileName);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        aMessage = QStringLiteral("Error: ") + file.errorString();
        return false;
    }
    const QString computed = QString::fromLatin1(hash.result().toHex());
    // toHex gives lower case, so only the expected digest needs converting.
    if (computed == aExpected.toLower())
        return true;
    aMessage = QStringLiteral("Expected ") + aExpected + QStringLiteral(" but has ") + computed;
    return false;
}

bool FindPendingUpdate(TUpdateRegistry &aRegistry, const QString &aRunningVersion, TPendingUpdate &aUpdate)
{
    QString message;
    // The order matters: the first call fills the fields the others test, and the file is hashed
    // only when the cheaper tests pass.
    const bool usable =
        aRegistry.GetUpdateInformation(aUpdate.Signature, aUpdate.Version, aUpdate.Path, aUpdate.Edition) &&
        CompareVersions(aUpdate.Version, aRunningVersion) > 0 && IsMatchingArchitecture(aUpdate.Edition) &&
        VerifyInstaller(aUpdate.Path, aUpdate.Signature, message);
    // aUpdate keeps whatever was read, so its fields count only when the result is true.
    if (!usable)
        aRegistry.Reset();
    return usable;
}

} // namespace vt
