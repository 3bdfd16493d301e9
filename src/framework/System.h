// TSystemUtils: who the program is and where things live. Program name and
// version (from the build), the executable and its module, the per-user settings
// folder and the folders in which data files are looked up, the fonts folders,
// the shared file operations of the savers (safe replace, delete with retries,
// unique and valid file names) and launching files and web pages.
//
// Folders on this platform: the settings folder is
// <XDG config>/Karvello/Veltrane/15.0; the public data folder (problem reports
// live below it) is the per-user XDG data folder.
#pragma once

#include "framework/Exception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>

namespace vt {

VT_DECLARE_EXCEPTION(EFileNotFoundError, Exception);

class TSystemUtils {
public:
    TSystemUtils() = delete;

    // --- program information ----------------------------------------------
    static QString AppName();
    static QString AppFileName();
    static QString AppPath(); // with a trailing delimiter
    static QString AppVersion(); // "15.0.0.0"
    static void AppVersion(int &aMajor, int &aMinor, int &aBuild);
    static QString AppNameVersion(); // "Veltrane 15", "Veltrane 15.1"
    // Formats a name with a version as AppNameVersion does.
    static QString NameVersion(const QString &aName, int aMajor, int aMinor);
    // Files carry no version resources on this platform: false, zeros.
    static bool GetFileVersionEx(const QString &aFileName, uint16_t &aMajor, uint16_t &aMinor,
                                 uint16_t &aRelease, uint16_t &aBuild);
    static QString ModuleFileName();
    static QString ModuleHash(); // MD5, 32 lower-case hex digits; empty when missing
    // The build time (UTC) of the program: when it was last linked.
    static QDateTime LinkerTimestamp();
    static bool IncludesCtrlCommand(Qt::KeyboardModifiers aShift);

    // --- folders and data paths -------------------------------------------
    static QString GetUserAppDataFolder();
    static QString GetSettingsFolder();
    static QString GetProductDataFolder();
    static QString GetPublicPath();
    static QString GetWindowsDirectory(); // none here: empty
    static QString GetSystemDirectory(); // none here: empty
    static QString FontsFolderEx();
    static QString FontsFolderPath(const QString &aFileName);
    static QString PersonalFontsFolder();
    static bool IsFontsFolder(const QString &aFolder);
    static QString IncludeFontsFolder(const QString &aValue);
    static QString ExcludeFontsFolder(const QString &aValue);
    static bool GetAppResourceFolder(const QString &aFolder, QString &aPath);
    static bool GetDataPath(const QString &aFolder, const QString &aFileName, QString &aPath, bool aCheck);
    static bool GetBestDataPath(const QString &aFolder, const QString &aFileName, QString &aPath);
    static bool GetBestSourceDataPath(const QString &aFolder, const QString &aFileName, QString &aPath);
    // Every copy of the file that the data-path search would consider, in its
    // order (settings folder, program folder, installed program), for a reader
    // that passes over a copy it cannot use.
    static QStringList GetDataPaths(const QString &aFolder, const QString &aFileName);
    // The data folder of the installed program (<prefix>/share/veltrane beside
    // the executable's bin folder).
    static QString InstalledDataFolder();
    // No registry of installed programs here: both report "not installed".
    static QString GetVeltraneExeFileName();
    static QString GetPellorinExeFileName();

    // --- launching --------------------------------------------------------
    static bool LaunchFile(const QString &aFilePath);
    static bool LaunchUrl(const QString &aUrl);
    static bool ExecuteApplication(const QString &aFilePath, const QString &aParams);
    static void LaunchExternal(const QString &aFileName, const QString &aTitle = QStringLiteral("external application"));
    static void LaunchCharMap();
    static void LaunchWindowsFontsFolder();
    static void LaunchPellorin();
    static void OpenUserManualPDF();

    // --- file operations --------------------------------------------------
    static void ReplaceFile(const QString &aFrom, const QString &aTo);
    static void ReplaceFileEx(const QString &aFrom, const QString &aTo);
    static void DeleteFile(const QString &aPath);
    static bool TryDeleteFile(const QString &aPath);
    static void DeleteFileEx(const QString &aPath);
    static QString ForceUniqueFileName(const QString &aFileName);
    static QString GetValidFileName(const QString &aFileName);
    static bool TryGetTempFileName(QString &aFileName);
    static int64_t GetFileSize(const QString &aFileName);
    static QString ExtractFileNameFromURL(const QString &aURL);

    // --- date conversions (day counts since 1899-12-30) -------------------
    static int64_t DateTimeToUnix(double aDateTime);
    static double UnixToDateTime(int64_t aSeconds); // UTC day count
    static QDateTime UnixToLocalDateTime(int64_t aSeconds);
    static double ToDayCount(const QDateTime &aDateTime); // local wall time
};

} // namespace vt
