/*
 * Gives the program its view of the system: its own identity and version, the folders it reads and
 * writes, and helpers for launching, file handling and date conversion. Data files are searched in
 * the user's settings folder first, then beside the executable, then in the installed share
 * folder, with all three roots built by the same path helpers. Failures surface in different ways:
 * lookups and Try methods return false, the replacing and deleting methods raise exceptions, and
 * LaunchExternal shows a message. Paths are expected to use "/" as separator.
 */
#include "framework/System.h"

#include "BuildInfo.h"
#include "framework/Format.h"
#include "framework/utils.exceptionhandler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

// The build date of the program ("yyyy-mm-ddThh:nn:ss", UTC), from a source
// the build writes whenever it links the program (vt_add_link_timestamp);
// other executables have none.
extern "C" const char *vt_link_timestamp() __attribute__((weak));

namespace vt {

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a day count

// An empty folder stays empty; adding the slash would turn "no folder" into the root "/".
QString withDelimiter(const QString &aFolder)
{
    if (aFolder.isEmpty() || aFolder.endsWith(QLatin1Char('/')))
        return aFolder;
    return aFolder + QLatin1Char('/');
}

// Joins without doubling the slash: "/a" and "/a/" with "b" both give "/a/b". An empty part is
// skipped, so callers can pass an empty subfolder or file name.
QString joinPath(const QString &aFolder, const QString &aName)
{
    if (aFolder.isEmpty())
        return aName;
    if (aName.isEmpty())
        return aFolder;
    return withDelimiter(aFolder) + aName;
}

QString executablePath()
{
    // Qt knows the file path only once an application object exists; before that the link kept by
    // the Linux kernel is read instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

void showLaunchError(const QString &aMessage)
{
    TExceptionHandler::ShowError(aMessage, QThread::currentThreadId());
}

} // namespace

// --- program information --------------------------------------------------

QString TSystemUtils::AppName()
{
    return QStringLiteral("Veltrane");
}

QString TSystemUtils::AppFileName()
{
    return executablePath();
}

QString TSystemUtils::AppPath()
{
    return withDelimiter(QFileInfo(AppFileName()).absolutePath());
}

QString TSystemUtils::AppVersion()
{
    // The executable's version is the build's: major.minor.release, build 0.
    return Format(QStringLiteral("%d.%d.%d.%d"), {VT_VERSION_MAJOR, VT_VERSION_MINOR, VT_VERSION_PATCH, 0});
}

void TSystemUtils::AppVersion(int &aMajor, int &aMinor, int &aBuild)
{
    aMajor = VT_VERSION_MAJOR;
    aMinor = VT_VERSION_MINOR;
    aBuild = 0;
}

// Leaves out a zero minor number: 15 and 0 give "Name 15", 15 and 2 give "Name 15.2".
QString TSystemUtils::NameVersion(const QString &aName, int aMajor, int aMinor)
{
    if (aMinor == 0)
        return Format(QStringLiteral("%s %d"), {aName, aMajor});
    return Format(QStringLiteral("%s %d.%d"), {aName, aMajor, aMinor});
}

QString TSystemUtils::AppNameVersion()
{
    int major = 0, minor = 0, build = 0;
    AppVersion(major, minor, build);
    return NameVersion(AppName(), major, minor);
}

// Reports no version for any file: the outputs are set to zero, so callers must go by the false
// result.
bool TSystemUtils::GetFileVersionEx(const QString &, uint16_t &aMajor, uint16_t &aMinor, uint16_t &aRelease,
                                    uint16_t &aBuild)
{
    aMajor = aMinor = aRelease = aBuild = 0;
    return false;
}

QString TSystemUtils::ModuleFileName()
{
    // The module that holds this code; the framework links statically, so this
    // is normally the executable itself.
    Dl_info info {};
    // dladdr returns nonzero on success. For the main executable the name can be the one it was
    // started with, possibly relative, so only an absolute path is accepted.
    if (dladdr(reinterpret_cast<void *>(&TSystemUtils::ModuleFileName), &info) != 0 && info.dli_fname
        && info.dli_fname[0] == '/')
        return QString::fromLocal8Bit(info.dli_fname);
    return executablePath();
}

// MD5 of the module's file as 32 lower-case hexadecimal digits, or an empty string when the file
// cannot be opened or read. The file is read again on each call.
QString TSystemUtils::ModuleHash()
{
    QFile file(ModuleFileName());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QDateTime TSystemUtils::LinkerTimestamp()
{
    // A weak function that no object file defines has a null address, so this test has to come
    // before the call.
    if (vt_link_timestamp) {
        QDateTime stamp = QDateTime::fromString(QString::fromLatin1(vt_link_timestamp()), Qt::ISODate);
        // The text carries no zone and is parsed as local time; setting the zone keeps date and
        // clock time and only declares them to be UTC. Converting with toUTC() here would shift
        // the stamp by the local offset.
        stamp.setTimeZone(QTimeZone::utc());
        if (stamp.isValid())
            return stamp;
    }
    // Without a stamp of its own (test programs, tools) the executable's
    // file time is when it was linked.
    return QFileInfo(executablePath()).lastModified().toUTC();
}

bool TSystemUtils::IncludesCtrlCommand(Qt::KeyboardModifiers aShift)
{
    return aShift.testFlag(Qt::ControlModifier);
}

// --- folders ---------------------------------------------------------------

QString TSystemUtils::GetUserAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString TSystemUtils::GetSettingsFolder()
{
    return joinPath(GetUserAppDataFolder(), QStringLiteral("Karvello/Veltrane/15.0"));
}

QString TSystemUtils::GetProductDataFolder()
{
    return GetSettingsFolder();
}

QString TSystemUtils::GetPublicPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString TSystemUtils::GetWindowsDirectory()
{
    return QString();
}

QString TSystemUtils::GetSystemDirectory()
{
    return QString();
}

QString TSystemUtils::FontsFolderEx()
{
    return QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
}

QString TSystemUtils::FontsFolderPath(const QString &aFileName)
{
    return joinPath(FontsFolderEx(), aFileName);
}

QString TSystemUtils::PersonalFontsFolder()
{
    return joinPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QStringLiteral("Fonts"));
}

bool TSystemUtils::IsFontsFolder(const QString &aFolder)
{
    const QString fonts = FontsFolderEx();
    // Without the check for an empty fonts folder, an empty aFolder would count as a match. Both
    // sides get a trailing slash, so "/f" and "/f/" compare equal.
    return !fonts.isEmpty() && withDelimiter(aFolder).compare(withDelimiter(fonts), Qt::CaseInsensitive) == 0;
}

// Turns a stored font name into a full path: with the fonts folder "/f", "a.ttf " becomes
// "/f/a.ttf". Absolute paths keep their folder and lose only trailing white space.
QString TSystemUtils::IncludeFontsFolder(const QString &aValue)
{
    QString result = aValue;
    const QString trimmed = aValue.trimmed();
    // A value without a folder of its own ("no drive") lives in the fonts folder.
    if (!trimmed.isEmpty() && QDir::isRelativePath(trimmed))
        result = withDelimiter(FontsFolderEx()) + aValue;
    while (!result.isEmpty() && result.back().isSpace())
        result.chop(1);
    return result;
}

// Strips the folder only from files directly in the fonts folder, whatever the case of the
// folder's letters: with "/f" as that folder, "/f/a.ttf" becomes "a.ttf", while "/f/sub/a.ttf"
// stays whole because its folder part is "/f/sub/".
QString TSystemUtils::ExcludeFontsFolder(const QString &aValue)
{
    const QFileInfo info(aValue);
    const int slash = aValue.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return aValue;
    const QString folder = aValue.left(slash + 1);
    if (folder.compare(withDelimiter(FontsFolderEx()), Qt::CaseInsensitive) == 0)
        return aValue.mid(slash + 1);
    return aValue;
}

// aPath is filled in even when the result is false.
bool TSystemUtils::GetAppResourceFolder(const QString &aFolder, QString &aPath)
{
    aPath = joinPath(AppPath(), aFolder);
    return QFileInfo(aPath).isDir();
}

// Creates the settings subfolder when needed, so that the caller can write there. With aCheck
// false, true means only that the folder is ready; with aCheck true, the file must exist as well.
// If the folder cannot be made, aPath is left unchanged.
bool TSystemUtils::GetDataPath(const QString &aFolder, const QString &aFileName, QString &aPath, bool aCheck)
{
    const QString folder = joinPath(GetSettingsFolder(), aFolder);
    if (!QDir().mkpath(folder))
        return false;
    aPath = joinPath(folder, aFileName);
    return aCheck ? QFileInfo::exists(aPath) : true;
}

// A file in the user's settings folder hides one of the same name shipped with the program.
bool TSystemUtils::GetBestDataPath(const QString &aFolder, const QString &aFileName, QString &aPath)
{
    aPath = joinPath(joinPath(GetSettingsFolder(), aFolder), aFileName);
    if (QFileInfo(aPath).isFile())
        return true;
    return GetBestSourceDataPath(aFolder, aFileName, aPath);
}

// Skips the settings folder, so a user's own copy is not considered. When nothing is found, aPath
// still holds the last place tried, in the installed folder.
bool TSystemUtils::GetBestSourceDataPath(const QString &aFolder, const QString &aFileName, QString &aPath)
{
    aPath = joinPath(joinPath(AppPath(), aFolder), aFileName);
    if (QFileInfo(aPath).isFile())
        return true;
    aPath = joinPath(joinPath(InstalledDataFolder(), aFolder), aFileName);
    return QFileInfo(aPath).isFile();
}

// Collects every copy instead of stopping at the first, in the same order of preference as
// GetBestDataPath. Identical paths are listed once.
QStringList TSystemUtils::GetDataPaths(const QString &aFolder, const QString &aFileName)
{
    QStringList result;
    for (const QString &root : {GetSettingsFolder(), AppPath(), InstalledDataFolder()}) {
        const QString path = joinPath(joinPath(root, aFolder), aFileName);
        if (QFileInfo(path).isFile() && !result.contains(path))
            result.append(path);
    }
    return result;
}

QString TSystemUtils::InstalledDataFolder()
{
    // For an executable in "/usr/bin/" the step up leads to a folder under "/usr/share/".
    // cleanPath resolves the ".." and drops a trailing slash, so the slash is added afterwards.
    return QDir::cleanPath(AppPath() + QStringLiteral("../share/veltrane")) + QLatin1Char('/');
}

QString TSystemUtils::GetVeltraneExeFileName()
{
    return QString();
}

QString TSystemUtils::GetPellorinExeFileName()
{
    return QString();
}

// --- launching -------------------------------------------------------------

bool TSystemUtils::LaunchFile(const QString &aFilePath)
{
    if (aFilePath.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(aFilePath));
}

bool TSystemUtils::LaunchUrl(const QString &aUrl)
{
    const QUrl url(aUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

// Without parameters the file is handed to the desktop, which picks the handler. With them it is
// started as a detached process, and splitCommand respects double quotes: -a "b c" yields two
// arguments. The result tells whether the start succeeded, not how the program ended.
bool TSystemUtils::ExecuteApplication(const QString &aFilePath, const QString &aParams)
{
    if (aParams.isEmpty())
        return LaunchFile(aFilePath);
    return QProcess::startDetached(aFilePath, QProcess::splitCommand(aParams));
}

void TSystemUtils::LaunchExternal(const QString &aFileName, const QString &aTitle)
{
    const QString title = aTitle.isEmpty() ? QStringLiteral("external application") : aTitle;
    if (aFileName.isEmpty() || !QFileInfo::exists(aFileName)) {
        showLaunchError(Format(QStringLiteral("Can not open %s. File not found. %s"), {title, aFileName}));
        return;
    }
    if (!LaunchFile(aFileName))
        showLaunchError(Format(QStringLiteral("Can not open %s."), {title}));
}

void TSystemUtils::LaunchCharMap()
{
    // The desktop's character map, when one is installed.
    QString program = QStandardPaths::findExecutable(QStringLiteral("gucharmap"));
    // Tried only when the first program is missing, so gucharmap wins when both are installed.
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("kcharselect"));
    if (program.isEmpty()) {
        LaunchExternal(QStringLiteral("charmap"), QStringLiteral("charmap"));
        return;
    }
    if (!QProcess::startDetached(program, {}))
        showLaunchError(Format(QStringLiteral("Can not open %s."), {QStringLiteral("charmap")}));
}

void TSystemUtils::LaunchWindowsFontsFolder()
{
    LaunchFile(FontsFolderEx());
}

void TSystemUtils::LaunchPellorin()
{
    LaunchExternal(GetPellorinExeFileName());
}

// The manual ships as HTML pages (the folder "Help"), no printed edition:
// its index is the manual to open.
void TSystemUtils::OpenUserManualPDF()
{
    QString index;
    // The result can be ignored: when the page is missing, index holds the last path tried, and
    // LaunchExternal names it in its "File not found" message.
    GetBestSourceDataPath(QStringLiteral("Help"), QStringLiteral("index.html"), index);
    LaunchExternal(index, QStringLiteral("user manual"));
}

// --- file operations -------------------------------------------------------

void TSystemUtils::ReplaceFile(const QString &aFrom, const QString &aTo)
{
    // QFile::rename refuses to overwrite an existing file, so the target has to be removed first.
    if (QFileInfo::exists(aTo))
        DeleteFile(aTo);
    if (!QFile::rename(aFrom, aTo))
        throw Exception(Format(QStringLiteral("Cannot move [%s] to [%s]"), {aFrom, aTo}));
}

void TSystemUtils::ReplaceFileEx(const QString &aFrom, const QString &aTo)
{
    if (!QFileInfo::exists(aFrom))
        throw EFileNotFoundError(QStringLiteral("The specified file was not found") + QStringLiteral(" [")
                                 + aFrom + QLatin1Char(']'));
    const QByteArray from = QFile::encodeName(aFrom);
    const QByteArray to = QFile::encodeName(aTo);
    // rename() puts the new file in place in one step: readers see either the
    // old target or the complete new one, never a half-written file.
    if (::rename(from.constData(), to.constData()) == 0)
        return;
    // Saved at once, since later system calls may overwrite errno. If the copy below fails, the
    // message still reports this first error.
    int error = errno;
    if (error == EXDEV) {
        // Another file system: copy beside the target first, then rename over it.
        const QString beside = QFileInfo(aTo).absolutePath() + QLatin1Char('/')
                               + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
        // The copy lies in the target's own folder and so normally on its file system, where
        // rename works again. The random name keeps it from meeting an existing file.
        if (QFile::copy(aFrom, beside)) {
            if (::rename(QFile::encodeName(beside).constData(), to.constData()) == 0) {
                // The new file is already in place, so a source that cannot be removed does not
                // count as a failure.
                TryDeleteFile(aFrom);
                return;
            }
            // Taken before TryDeleteFile, whose unlink could replace the value.
            error = errno;
            TryDeleteFile(beside);
        }
    }
    throw Exception(QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('\n') + QStringLiteral("Move source: [")
                    + aFrom + QStringLiteral("]\nMove destination: [") + aTo + QLatin1Char(']'));
}

void TSystemUtils::DeleteFile(const QString &aPath)
{
    if (::unlink(QFile::encodeName(aPath).constData()) != 0)
        throw Exception(Format(QStringLiteral("Cannot delete file [%s]: %s"),
                               {aPath, QString::fromLocal8Bit(std::strerror(errno))}));
}

bool TSystemUtils::TryDeleteFile(const QString &aPath)
{
    return ::unlink(QFile::encodeName(aPath).constData()) == 0;
}

// Retries for files that are briefly not removable. The waits of 100, 200, 300, 400 and 500 ms
// block the calling thread for up to 1.5 seconds; the last attempt then goes through DeleteFile,
// which raises the error. A missing file takes this whole path too, because unlink fails for it
// each time.
void TSystemUtils::DeleteFileEx(const QString &aPath)
{
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (TryDeleteFile(aPath))
            return;
        QThread::msleep(100 * attempt);
    }
    DeleteFile(aPath);
}

// Finds a free name by numbering before the last dot: "/a/b.txt" becomes "/a/b(1).txt", then
// "/a/b(2).txt", and "x.tar.gz" becomes "x.tar(1).gz". The dot is sought only in the name, so dots
// in folder names do no harm. No file is created.
QString TSystemUtils::ForceUniqueFileName(const QString &aFileName)
{
    if (!QFileInfo::exists(aFileName))
        return aFileName;
    const int slash = aFileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = aFileName.left(slash + 1);
    const QString name = aFileName.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Makes a single file name from free text. Separators are dropped too, so "a/b" becomes "ab" and a
// full path must not be passed in.
QString TSystemUtils::GetValidFileName(const QString &aFileName)
{
    static const QString kForbidden = QStringLiteral("\"*/:<>?\\|~");
    QString result;
    const QString trimmed = aFileName.trimmed();
    result.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c.unicode() < 0x20 || kForbidden.contains(c))
            continue;
        result.append(c);
    }
    result = result.trimmed();
    return result.isEmpty() ? QStringLiteral("file") : result;
}

bool TSystemUtils::TryGetTempFileName(QString &aFileName)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    // The file stays on disk, empty, after the object is gone; this reserves the name, and the
    // caller has to delete the file.
    file.setAutoRemove(false);
    if (!file.open()) {
        aFileName.clear();
        return false;
    }
    aFileName = file.fileName();
    return true;
}

// Gives 0 for a missing file as well as for an empty one.
int64_t TSystemUtils::GetFileSize(const QString &aFileName)
{
    return QFileInfo(aFileName).size();
}

// Takes what follows the last slash, including a query: "h/b.zip?x=1" gives "b.zip?x=1". A URL
// ending in a slash gives an empty string.
QString TSystemUtils::ExtractFileNameFromURL(const QString &aURL)
{
    const int slash = aURL.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? aURL : aURL.mid(slash + 1);
}

// --- dates -----------------------------------------------------------------

int64_t TSystemUtils::DateTimeToUnix(double aDateTime)
{
    // Rounded, not cut, because most seconds are not exact fractions of a day and could land just
    // below the whole number. Example: 25569.5 gives 43200.
    return static_cast<int64_t>(std::llround((aDateTime - kUnixEpochDays) * 86400.0));
}

// The inverse of DateTimeToUnix, without any zone shift: 43200 gives 25569.5, and negative seconds
// give days before 1970.
double TSystemUtils::UnixToDateTime(int64_t aSeconds)
{
    return static_cast<double>(aSeconds) / 86400.0 + kUnixEpochDays;
}

QDateTime TSystemUtils::UnixToLocalDateTime(int64_t aSeconds)
{
    return QDateTime::fromSecsSinceEpoch(aSeconds).toLocalTime();
}

double TSystemUtils::ToDayCount(const QDateTime &aDateTime)
{
    // The wall time as if it were UTC, so the day count shows local time.
    const QDateTime local = aDateTime.toLocalTime();
    // Noon local time on 1970-01-02 gives 25570.5 in any zone. DateTimeToUnix applies no zone, so
    // passing it this count gives seconds shifted by the local offset, 7200 too many at UTC+2.
    QDateTime wall(local.date(), local.time(), QTimeZone::utc());
    return static_cast<double>(wall.toMSecsSinceEpoch()) / 86400000.0 + kUnixEpochDays;
}

} // namespace vt
