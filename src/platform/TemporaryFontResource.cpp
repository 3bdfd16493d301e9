#include "platform/TemporaryFontResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMap>
#include <QProcess>

#include <memory>

namespace vt {

QString PerUserFontsFolder()
{
    // Worked out as fontconfig's "xdg" prefix does, not through the standard
    // paths, which move under their test mode while fontconfig does not.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data) + QStringLiteral("/fonts");
}

QString FontTestFolder()
{
    return PerUserFontsFolder() + QStringLiteral("/veltrane-fonttest");
}

bool RefreshFontCache(const QString &aFolder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("fc-cache"), {QStringLiteral("-f"), aFolder});
    // A stuck cache run must not hang the program's window.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TTemporaryFontResource::~TTemporaryFontResource()
{
    Remove();
}

bool TTemporaryFontResource::Add(const QString &aFileName)
{
    Remove();
    fRefusal = TFontResourceRefusal::frMissing;
    const QFileInfo source(aFileName);
    if (!source.isFile())
        return false;
    const QString folder = FontTestFolder();
    const QString copy = folder + u'/' + source.fileName();
    // A copy a crashed run left behind is replaced.
    QFile::remove(copy);
    fRefusal = TFontResourceRefusal::frCopy;
    if (!QDir().mkpath(folder) || !QFile::copy(aFileName, copy))
        return false;
    fId = QFontDatabase::addApplicationFont(aFileName);
    if (fId < 0) {
        QFile::remove(copy);
        fRefusal = TFontResourceRefusal::frFontDatabase;
        return false;
    }
    fRefusal = TFontResourceRefusal::frNone;
    fCopy = copy;
    // Without the cache other programs do not see the font; this one does.
    RefreshFontCache(folder);
    return true;
}

void TTemporaryFontResource::Remove()
{
    if (fId < 0)
        return;
    QFontDatabase::removeApplicationFont(fId);
    fId = -1;
    QFile::remove(fCopy);
    RefreshFontCache(QFileInfo(fCopy).absolutePath());
    fCopy.clear();
}

QStringList TTemporaryFontResource::Families() const
{
    return fId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(fId);
}

namespace {

// The files added through LoadFontResource, by their absolute path; used on
// the main thread only, like the font database. The map is never destroyed:
// at the end of the process the font database may be gone already, so a file
// still added stays until its caller withdraws it.
QMap<QString, std::shared_ptr<TTemporaryFontResource>> &loadedResources()
{
    static auto *resources = new QMap<QString, std::shared_ptr<TTemporaryFontResource>>;
    return *resources;
}

} // namespace

bool LoadFontResource(const QString &aFileName, bool aAdd)
{
    const QString key = QFileInfo(aFileName).absoluteFilePath();
    auto &resources = loadedResources();
    // Added again, the file replaces its own earlier copy.
    const bool removed = resources.remove(key) > 0;
    if (!aAdd)
        return removed;
    auto resource = std::make_shared<TTemporaryFontResource>();
    if (!resource->Add(aFileName))
        return false;
    resources.insert(key, resource);
    return true;
}

} // namespace vt
