#include "gui/dialogs/UserDataFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace vt::dialogs {

namespace {

// Folder (empty: the data folder itself) and file name, in the order copied.
const std::pair<const char *, const char *> DataFiles[] = {
    {"", "vendor.dat"},           {"", "tags.txt"},           {"", "preview.txt"},
    {"", "glyphlist.dat"},        {"", "glyphnamesnew.dat"},  {"Unicode", "UnicodeData.txt"},
    {"Unicode", "Blocks.txt"},    {"Unicode", "Scripts.txt"}, {"Unicode", "ArabicShaping.txt"},
    {"Composites", "CompositeData.xml"},
};

// Folders whose whole trees are the user's to change.
const char *const DataTrees[] = {"Transform", "WOFFTest"};

void CopyIfMissing(const QString &aSource, const QString &aTarget)
{
    if (QFileInfo::exists(aTarget) || !QFileInfo(aSource).isFile())
        return;
    QDir().mkpath(QFileInfo(aTarget).absolutePath());
    QFile::copy(aSource, aTarget);
}

} // namespace

void CopyDataFilesToUserDataFolder(const QString &aTargetRoot, const QStringList &aSourceRoots)
{
    const QDir target(aTargetRoot);
    for (const auto &[folder, name] : DataFiles) {
        const QString relative = QDir(QString::fromLatin1(folder)).filePath(QString::fromLatin1(name));
        for (const QString &root : aSourceRoots) {
            const QString source = QDir(root).filePath(relative);
            if (QFileInfo(source).isFile()) {
                CopyIfMissing(source, target.filePath(relative));
                break;
            }
        }
    }
    // A tree is copied file by file, so that a second press only brings the
    // files the user does not have and changes none of theirs.
    for (const char *tree : DataTrees) {
        const QString name = QString::fromLatin1(tree);
        target.mkpath(name);
        for (const QString &root : aSourceRoots) {
            const QDir source(QDir(root).filePath(name));
            if (!source.exists())
                continue;
            QDirIterator files(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString file = files.next();
                CopyIfMissing(file, target.filePath(QDir(name).filePath(source.relativeFilePath(file))));
            }
            break;
        }
    }
}

} // namespace vt::dialogs
