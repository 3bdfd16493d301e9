/*
 * Fills version records from build constants, splits version text into display parts, reads the
 * system locale and assembles the address of a web request. Both readers first check that the file
 * asked about resolves to the running module or executable, and leave the caller's record
 * untouched when it does not. The two cached accessors run those readers once and hand out the
 * same record from then on. The request builder joins the locale, the architecture name and values
 * from the system helpers, and sends nothing itself.
 */
#include "framework/AppUtils.h"

#include "BuildInfo.h"
#include "framework/Format.h"
#include "framework/System.h"

#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace vt {

namespace {

const char *const kRequestPage = "https://www.karvello.com/process.php";

TVersionRec buildVersion()
{
    TVersionRec version;
    version.Major = VT_VERSION_MAJOR;
    version.Minor = VT_VERSION_MINOR;
    version.Release = VT_VERSION_PATCH;
    version.Build = 0;
    return version;
}

// Compares canonical paths, so a symbolic link or a relative path to the same file still matches.
// canonicalFilePath is empty for a file that does not exist; without the emptiness test a missing
// file would equal a module whose own path cannot be resolved.
bool isOwnModule(const QString &aFileName)
{
    const QString canonical = QFileInfo(aFileName).canonicalFilePath();
    return !canonical.isEmpty()
           && (canonical == QFileInfo(TSystemUtils::ModuleFileName()).canonicalFilePath()
               || canonical == QFileInfo(TSystemUtils::AppFileName()).canonicalFilePath());
}

QString architecture()
{
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (cpu == QLatin1String("x86_64"))
        return QStringLiteral("x64");
    if (cpu == QLatin1String("arm64"))
        return QStringLiteral("arm64");
    // Must follow the exact arm64 test, since that name begins with "arm" as well. A processor
    // that matches none of the tests is reported as x86.
    if (cpu.startsWith(QLatin1String("arm")))
        return QStringLiteral("arm32");
    return QStringLiteral("x86");
}

} // namespace

QString TVersionRec::ToString() const
{
    return Format(QStringLiteral("%u.%u.%u.%u"), {unsigned(Major), unsigned(Minor), unsigned(Release), unsigned(Build)});
}

bool ReadVersionInfo(const QString &aFileName, TVersionInfo &aInfo)
{
    if (!isOwnModule(aFileName))
        return false;
    // Starts from a blank record, so nothing from an earlier use of the caller's object survives
    // in fields not set below, such as Comments.
    aInfo = TVersionInfo();
    aInfo.FileVersionEx = buildVersion();
    aInfo.ProductVersionEx = aInfo.FileVersionEx;
    aInfo.FileVersion = aInfo.FileVersionEx.ToString();
    aInfo.ProductVersion = aInfo.FileVersion;
    aInfo.CompanyName = QStringLiteral(VT_COMPANY_NAME);
    aInfo.ProductName = QStringLiteral(VT_PRODUCT_NAME);
    aInfo.FileDescription = QStringLiteral(VT_PRODUCT_NAME);
    aInfo.InternalName = QStringLiteral(VT_PRODUCT_NAME);
    aInfo.LegalCopyright = QStringLiteral(VT_COPYRIGHT);
    aInfo.OriginalFilename = QFileInfo(aFileName).fileName();
    return true;
}

void CompleteFileVersionInfo(TFileVersionInfo &aInfo)
{
    aInfo.FullProductName = aInfo.ProductName + QLatin1Char(' ') + aInfo.Version;
    aInfo.FileVersionWithoutBuild.clear();
    aInfo.FileBuildVersion.clear();
    if (aInfo.FileVersion.isEmpty())
        return;
    // Up to four parts; text after a fourth dot is ignored.
    const QStringList parts = aInfo.FileVersion.split(QLatin1Char('.'));
    aInfo.FileVersionWithoutBuild = parts.value(0) + QLatin1Char('.') + parts.value(1);
    if (parts.value(2) != QLatin1String("0"))
        aInfo.FileVersionWithoutBuild += QLatin1Char('.') + parts.value(2);
    aInfo.FileBuildVersion = parts.value(3);
}

bool ReadFileVersionInfo(const QString &aFileName, TFileVersionInfo &aInfo)
{
    if (!isOwnModule(aFileName))
        return false;
    aInfo = TFileVersionInfo();
    aInfo.CompanyName = QStringLiteral(VT_COMPANY_NAME);
    aInfo.ProductName = QStringLiteral(VT_PRODUCT_NAME);
    aInfo.FileVersion = buildVersion().ToString();
    aInfo.Version = TSystemUtils::NameVersion(QString(), VT_VERSION_MAJOR, VT_VERSION_MINOR).trimmed();
    aInfo.Copyright = QStringLiteral(VT_COPYRIGHT);
    // Has to come last: it derives its fields from the ProductName, Version and FileVersion set
    // above.
    CompleteFileVersionInfo(aInfo);
    return true;
}

const TVersionInfo &ModuleVersionInfo()
{
    // A local static is initialised once even when several threads arrive together. If the reader
    // refuses the path, the record with its default fields is what stays cached.
    static const TVersionInfo info = [] {
        TVersionInfo result;
        ReadVersionInfo(TSystemUtils::ModuleFileName(), result);
        return result;
    }();
    return info;
}

const TFileVersionInfo &ApplicationVersionInfo()
{
    static const TFileVersionInfo info = [] {
        TFileVersionInfo result;
        ReadFileVersionInfo(TSystemUtils::AppFileName(), result);
        return result;
    }();
    return info;
}

TLocaleInfo GetUserLocaleInfo()
{
    const QLocale locale = QLocale::system();
    TLocaleInfo info;
    const QString name = locale.name(); // "de_DE"
    info.LanguageCode = name.left(2).toLower();
    // The C locale's name is one letter long and would give no usable code. Only the language code
    // falls back; the other fields stay as the locale gives them.
    if (info.LanguageCode.size() != 2 || locale.language() == QLocale::C)
        info.LanguageCode = QStringLiteral("en");
    info.LanguageDisplayName = locale.nativeLanguageName();
    // Takes the part behind the first underscore: "de_DE" gives "DE", and a name without an
    // underscore gives an empty code.
    info.CountryCode = name.section(QLatin1Char('_'), 1, 1);
    info.CountryDisplayName = locale.nativeTerritoryName();
    return info;
}

// Two languages travel in the query: pltlng is the system's, lng the one the caller passes. tar
// and arc carry the same architecture name.
QString BuildRequestUrl(int aMode, const QString &aLanguage, const QString &aAppCode)
{
    // This platform is neither of the two the page distinguishes: "other",
    // without an operating-system version.
    const QString query = QStringLiteral("plt=other&pltver=&pltverbld=0&pltversp=0.0&pltlng=")
                          + GetUserLocaleInfo().LanguageCode + QStringLiteral("&app=") + aAppCode
                          + QStringLiteral("&ver=") + TSystemUtils::AppVersion() + QStringLiteral("&tar=")
                          + architecture() + QStringLiteral("&arc=") + architecture() + QStringLiteral("&lng=")
                          + aLanguage + QStringLiteral("&mod=") + QString::number(aMode) + QStringLiteral("&hash=")
                          + TSystemUtils::ModuleHash();
    return QString::fromLatin1(kRequestPage) + QLatin1Char('?') + query;
}

} // namespace vt
