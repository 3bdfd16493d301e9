/*
 * Collects facts about the operating system once, in the constructor, and keeps them in public
 * fields that ToIni writes out. The constructor sets the defaults first, then lets ApplyOsRelease
 * and ApplyKernelRelease overwrite what their texts provide. Both work on plain text, so they can
 * be called again with other input. The install date is held as a day count and becomes text in
 * ToIni.
 */
#include "framework/sysinfo.os.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

namespace vt {

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 in days since 1899-12-30

// Removes one pair of matching quotes, then turns each \" into a plain quote. The length test
// keeps a lone quote from being taken as both ends of a pair.
QString Unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

// Returns 0 for an invalid time, which the constructor reads as unknown. Noon UTC on 1970-01-02 is
// 129600 seconds, so the result is 25569 + 1.5 = 25570.5.
double DaysOfTime(const QDateTime &time)
{
    if (!time.isValid())
        return 0;
    return kUnixEpochDays + double(time.toSecsSinceEpoch()) / 86400.0;
}

// Reverses DaysOfTime, in UTC so that the local time zone cannot shift the day: 25570.5 gives
// 02-01-70.
QString InstallDateText(double days)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(qint64((days - kUnixEpochDays) * 86400.0), Qt::UTC);
    return time.toString(QStringLiteral("dd-MM-yy"));
}

} // namespace

TSysInfoOS::TSysInfoOS() : fMajorName(QStringLiteral("Unknown")), fManufacturer(QStringLiteral("Unknown"))
{
    fBuildInfo = QStringLiteral("N/A");
    QFile release(QStringLiteral("/etc/os-release"));
    if (!release.open(QIODevice::ReadOnly)) {
        release.setFileName(QStringLiteral("/usr/lib/os-release"));
        release.open(QIODevice::ReadOnly);
    }
    // The second open may fail as well; the names then keep the defaults set above.
    if (release.isOpen())
        ApplyOsRelease(QString::fromUtf8(release.readAll()));
    ApplyKernelRelease(QSysInfo::kernelVersion());
    const QString cpu = QSysInfo::currentCpuArchitecture();
    // Names such as x86_64 and arm64 carry their width, but s390x is 64-bit without saying so and
    // is tested by name.
    fArchitecture = (cpu.contains(QLatin1String("64")) || cpu == QLatin1String("s390x")) ? 64 : 32;
    fServicePack = QStringLiteral("(default)");
    // The first path that exists and yields a non-zero date wins, so the order is one of
    // preference, with the root folder as the last resort.
    for (const char *path : {"/var/log/installer", "/lost+found", "/"}) {
        const QFileInfo info(QString::fromLatin1(path));
        if (!info.exists())
            continue;
        // Not every file system records a birth time; the last change stands in for it.
        QDateTime time = info.birthTime();
        if (!time.isValid())
            time = info.lastModified();
        fInstallDate = DaysOfTime(time);
        if (fInstallDate != 0)
            break;
    }
}

void TSysInfoOS::ApplyOsRelease(const QString &aText)
{
    QString name, versionId, codename;
    for (const QString &line : aText.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || line.startsWith(u'#'))
            continue;
        const QString key = line.left(eq).trimmed();
        // Cut at the first equals sign, so a value may contain more of them.
        const QString value = Unquote(line.mid(eq + 1));
        if (key == QLatin1String("NAME"))
            name = value;
        else if (key == QLatin1String("VERSION_ID"))
            versionId = value;
        else if (key == QLatin1String("VERSION_CODENAME"))
            codename = value;
    }
    if (!name.isEmpty())
        fManufacturer = name;
    if (!versionId.isEmpty())
        fMajorName = versionId;
    // Unlike the two names above, this is cleared when the text has no codename, so one from an
    // earlier call does not linger.
    fMinorName = codename.isEmpty() ? QString() : u'(' + codename + u')';
}

void TSysInfoOS::ApplyKernelRelease(const QString &aRelease)
{
    if (aRelease.isEmpty())
        return;
    fBuildInfo = aRelease;
    // The kernel's own version code: major << 16 | minor << 8 | patch.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(aRelease);
    // Minor and patch are capped at 255 to stay within their 8 bits; a patch of 300 would
    // otherwise spill into the minor number. 6.1.0-13-amd64 gives 393216 + 256 + 0 = 393472. A
    // missing patch counts as 0.
    if (m.hasMatch())
        fBuildNumber = (m.captured(1).toUInt() << 16) | (std::min(m.captured(2).toUInt(), 255u) << 8) |
                       std::min(m.captured(3).toUInt(), 255u);
}

void TSysInfoOS::ToIni(TCustomIniFile &aIniFile) const
{
    const QString s = QStringLiteral("os");
    aIniFile.WriteString(s, QStringLiteral("class"), QStringLiteral("linux"));
    aIniFile.WriteString(s, QStringLiteral("manufacturer"), fManufacturer);
    aIniFile.WriteString(s, QStringLiteral("majorname"), fMajorName);
    aIniFile.WriteString(s, QStringLiteral("minorname"), fMinorName);
    aIniFile.WriteString(s, QStringLiteral("servicepack"), fServicePack);
    aIniFile.WriteInteger(s, QStringLiteral("build"), qint32(fBuildNumber));
    aIniFile.WriteString(s, QStringLiteral("buildinfo"), fBuildInfo);
    aIniFile.WriteString(s, QStringLiteral("fullname"), fManufacturer + u' ' + fMajorName + u' ' + fMinorName);
    // The label tells the width alone, so a 64-bit ARM system is also written as x64.
    aIniFile.WriteString(s, QStringLiteral("architecture"),
                         fArchitecture == 32   ? QStringLiteral("x86")
                         : fArchitecture == 64 ? QStringLiteral("x64")
                                               : QStringLiteral("N/A"));
    aIniFile.WriteString(s, QStringLiteral("installdate"), InstallDateText(fInstallDate));
}

void RegisterSysInfoOS()
{
    // The class info is a static record, so the pointer handed over stays valid while the program
    // runs.
    TSystemInfoFactory::RegisterClass(QStringLiteral("os"), SystemInfoModuleClass<TSysInfoOS>());
}

void UnregisterSysInfoOS()
{
    if (TSystemInfoFactory::Registered(QStringLiteral("os")))
        TSystemInfoFactory::UnRegisterClass(QStringLiteral("os"));
}

} // namespace vt
