/*
 * Works out three sets of memory figures and writes each as an INI section. Update passes the text
 * of /proc/meminfo to UpdateFrom and turns to the sysinfo call when that text gives no total; both
 * paths build their results with MakeInfo. The constructor runs Update, so a finished object has
 * figures, and ToIni writes the stored ones without refreshing them. The module can be created by
 * name once RegisterSysInfoMemory has run.
 */
#include "framework/sysinfo.memory.h"

#include "framework/helpers.inifiles.h"
#include "framework/utils.bytesize.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <sys/sysinfo.h>

namespace vt {

namespace {

// The user address space of a 64-bit process (47 bits) or of a 32-bit one.
constexpr quint64 kAddressSpace = sizeof(void *) == 8 ? 0x00007FFFFFFFF000ull : 0xC0000000ull;

// Free is capped at total, as the unsigned subtraction would otherwise wrap to a huge used figure.
// A total of 8 with 2 free gives 6 used and 75 percent; a total of 0 gives 0 percent instead of a
// division by zero.
TMemoryInfo MakeInfo(quint64 total, quint64 free)
{
    TMemoryInfo info;
    info.Total = total;
    info.Free = std::min(free, total);
    info.Used = info.Total - info.Free;
    info.Percent = total == 0 ? 0.0f : float(double(info.Used) / double(info.Total) * 100.0);
    return info;
}

QString ReadProcFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()); // procfs reports a size of 0: read to the end
}

// VmSize stands in the middle of the status text, so the pattern needs multiline mode for ^ to
// match there. Without a match the result is 0, and the whole address space then counts as free.
quint64 MappedBytesOfProcess()
{
    static const QRegularExpression vmSize(QStringLiteral("^VmSize:\\s*(\\d+)\\s*kB"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = vmSize.match(ReadProcFile("/proc/self/status"));
    return m.hasMatch() ? m.captured(1).toULongLong() * 1024 : 0;
}

void WriteSection(TCustomIniFile &ini, const QString &section, const TMemoryInfo &info)
{
    const auto sized = [](quint64 count) {
        return FormatPrefixedSize(TSizePrefixKind::spkBinary, 2, count) + QLatin1Char('B');
    };
    TCustomIniFileHelper::WriteInt64(ini, section, QStringLiteral("total"), qint64(info.Total));
    ini.WriteString(section, QStringLiteral("totalstr"), sized(info.Total));
    TCustomIniFileHelper::WriteInt64(ini, section, QStringLiteral("free"), qint64(info.Free));
    ini.WriteString(section, QStringLiteral("freestr"), sized(info.Free));
    TCustomIniFileHelper::WriteInt64(ini, section, QStringLiteral("used"), qint64(info.Used));
    ini.WriteString(section, QStringLiteral("usedstr"), sized(info.Used));
    // The default locale picks the decimal separator, so the same value may be written as 75.00 or
    // 75,00.
    ini.WriteString(section, QStringLiteral("percent"), QLocale().toString(double(info.Percent), 'f', 2));
}

} // namespace

TSysInfoMemory::TSysInfoMemory()
{
    Update();
}

// Members are assigned after MemTotal has been found, so a false return leaves the earlier figures
// as they were. The line "MemTotal: 16384 kB" is stored as 16384 and becomes 16777216 bytes.
bool TSysInfoMemory::UpdateFrom(const QString &aMemInfo, quint64 aAddressSpace, quint64 aMappedBytes)
{
    QHash<QString, quint64> kb;
    for (const QStringView line : QStringView(aMemInfo).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QList<QStringView> parts = line.mid(colon + 1).trimmed().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const quint64 value = parts.isEmpty() ? 0 : parts.first().toULongLong(&ok);
        // A line whose first word is no number is left out, so lookups treat it as absent; a
        // repeated key keeps its last value.
        if (ok)
            kb.insert(line.left(colon).toString(), value);
    }
    if (!kb.contains(QStringLiteral("MemTotal")))
        return false;
    const quint64 total = kb.value(QStringLiteral("MemTotal")) * 1024;
    // MemAvailable is what can be had without swapping; kernels before 3.14
    // report only MemFree.
    const quint64 available =
        kb.value(QStringLiteral("MemAvailable"), kb.value(QStringLiteral("MemFree"))) * 1024;
    const quint64 swapTotal = kb.value(QStringLiteral("SwapTotal")) * 1024;
    const quint64 swapFree = kb.value(QStringLiteral("SwapFree")) * 1024;
    fPhysical = MakeInfo(total, available);
    // Absent swap entries read as 0, which makes the paged figures equal to the physical ones.
    fPaged = MakeInfo(total + swapTotal, available + swapFree);
    fVirtual = MakeInfo(aAddressSpace, aAddressSpace - std::min(aMappedBytes, aAddressSpace));
    return true;
}

void TSysInfoMemory::Update()
{
    if (UpdateFrom(ReadProcFile("/proc/meminfo"), kAddressSpace, MappedBytesOfProcess()))
        return;
    struct sysinfo status {};
    if (sysinfo(&status) != 0)
        RaiseError(QStringLiteral("Update: Failed to retrieve memory info"));
    // The sysinfo fields count in blocks of mem_unit bytes: 4194304 blocks of 4096 are 16 GiB. Its
    // freeram leaves out reclaimable cache, so free can come out lower here than from
    // MemAvailable.
    const quint64 unit = status.mem_unit == 0 ? 1 : status.mem_unit;
    fPhysical = MakeInfo(quint64(status.totalram) * unit, quint64(status.freeram) * unit);
    fPaged = MakeInfo(quint64(status.totalram + status.totalswap) * unit,
                      quint64(status.freeram + status.freeswap) * unit);
    fVirtual = MakeInfo(kAddressSpace, kAddressSpace - std::min(MappedBytesOfProcess(), kAddressSpace));
}

void TSysInfoMemory::ToIni(TCustomIniFile &aIniFile) const
{
    WriteSection(aIniFile, QStringLiteral("memory.paged"), fPaged);
    WriteSection(aIniFile, QStringLiteral("memory.physical"), fPhysical);
    WriteSection(aIniFile, QStringLiteral("memory.virtual"), fVirtual);
}

void RegisterSysInfoMemory()
{
    TSystemInfoFactory::RegisterClass(QStringLiteral("memory"), SystemInfoModuleClass<TSysInfoMemory>());
}

void UnregisterSysInfoMemory()
{
    if (TSystemInfoFactory::Registered(QStringLiteral("memory")))
        TSystemInfoFactory::UnRegisterClass(QStringLiteral("memory"));
}

} // namespace vt
