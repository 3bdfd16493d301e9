/*
 * Turns raw code addresses into readable lines. A memory map is parsed into mappings, each address
 * is matched to the mapping that holds it and changed to the offset addr2line expects, and the
 * tool then supplies function and source line. The live path unwinds the current thread and reads
 * the process's own map; the report path takes both from saved text. Both meet in DescribeFrames,
 * which gives exactly one line per address in the same order, and the report path relies on that
 * to replace lines in place.
 */
#include "framework/CallStackSymbols.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <execinfo.h>

namespace vt {

namespace {

// A module that addr2line does not answer for within this time keeps its
// bare offsets.
constexpr int kAddr2LineTimeoutMs = 10000;
constexpr int kMaxFrames = 64;

// An executable linked at a fixed address (ELF type EXEC) is looked up by
// the address itself; a position-independent one or a library by its
// distance from where it was loaded.
bool IsFixedAddressModule(const QString &aPath)
{
    // Reads the 16 identification bytes and the two-byte type behind them. The type is tested as
    // little-endian: 2 then 0 means EXEC, while a library or position-independent program has 3
    // there. A file that cannot be opened or is too short counts as not fixed.
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(18);
    return header.size() == 18 && header.startsWith("\x7f" "ELF") && quint8(header[16]) == 2 && header[17] == 0;
}

// One address on its way through DescribeFrames. Module points into the caller's list, which must
// outlive the frame; Function and Location stay empty unless NameFrames finds them.
struct TFrame {
    quint64 Address = 0;
    const TMappedModule *Module = nullptr;
    quint64 Offset = 0;
    QString Function;
    QString Location;
};

// The lowest mapping of each module: where it was loaded.
QHash<QString, quint64> LoadBases(const QList<TMappedModule> &aModules)
{
    QHash<QString, quint64> bases;
    // Start minus file offset is where the beginning of the file would lie: a mapping at
    // 0x7f0000021000 with offset 0x21000 gives 0x7f0000000000. ParseMemoryMap drops entries whose
    // offset exceeds their start, so for its lists the subtraction cannot wrap.
    for (const TMappedModule &m : aModules) {
        auto it = bases.find(m.Path);
        if (it == bases.end())
            bases.insert(m.Path, m.Start - m.FileOffset);
        else if (m.Start - m.FileOffset < *it)
            *it = m.Start - m.FileOffset;
    }
    return bases;
}

// Fills the function and location of the frames of one module.
void NameFrames(const QString &aPath, QList<TFrame *> &aFrames)
{
    // A file deleted since it was loaded carries a "(deleted)" suffix in the map, so it fails this
    // test and its frames keep their offsets.
    if (!QFileInfo(aPath).isFile())
        return;
    QStringList arguments{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), aPath};
    for (const TFrame *frame : aFrames)
        // A return address points behind the call; the call's own line is
        // the one before it.
        arguments << QStringLiteral("0x") + QString::number(frame->Offset > 0 ? frame->Offset - 1 : 0, 16);
    QProcess addr2line;
    addr2line.start(QStringLiteral("addr2line"), arguments);
    // A tool that could not be started ends up here too, because waitForFinished then returns
    // false. After a timeout the process is killed and given a second to end.
    if (!addr2line.waitForFinished(kAddr2LineTimeoutMs) || addr2line.exitCode() != 0) {
        addr2line.kill();
        addr2line.waitForFinished(1000);
        return;
    }
    const QStringList lines = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(u'\n');
    // With -f the tool prints two lines per address, function then location, in the order of the
    // arguments, so the answer for frame i sits at 2i and 2i + 1. The second bound stops at output
    // that ends early.
    for (qsizetype i = 0; i < aFrames.size() && 2 * i + 1 < lines.size(); ++i) {
        const QString function = lines[2 * i].trimmed();
        const QString location = lines[2 * i + 1].trimmed();
        if (function != QLatin1String("??"))
            aFrames[i]->Function = function;
        if (!location.startsWith(QLatin1String("??")) && !location.endsWith(QLatin1String(":0"))
            && !location.endsWith(QLatin1String(":?")))
            aFrames[i]->Location = location;
    }
}

QString Hex(quint64 aValue, int aWidth)
{
    return QString::number(aValue, 16).toUpper().rightJustified(aWidth, u'0');
}

} // namespace

// The path must begin with a slash, which drops anonymous memory and entries such as [stack].
// Permissions are matched but not tested, so mappings that are not executable are kept too;
// LoadBases needs them, since a module's lowest mapping is often one of those.
QList<TMappedModule> ParseMemoryMap(const QString &aMapText)
{
    // "start-end perms offset device inode path"
    static const QRegularExpression kLine(
        QStringLiteral("^([0-9a-fA-F]+)-([0-9a-fA-F]+)\\s+\\S+\\s+([0-9a-fA-F]+)\\s+\\S+\\s+\\d+\\s+(/.*)$"));
    QList<TMappedModule> modules;
    for (const QString &line : aMapText.split(u'\n')) {
        const QRegularExpressionMatch match = kLine.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        TMappedModule module;
        bool ok = true;
        module.Start = match.captured(1).toULongLong(&ok, 16);
        if (ok)
            module.End = match.captured(2).toULongLong(&ok, 16);
        if (ok)
            module.FileOffset = match.captured(3).toULongLong(&ok, 16);
        module.Path = match.captured(4).trimmed();
        if (ok && module.Start < module.End && module.FileOffset <= module.Start)
            modules.append(module);
    }
    return modules;
}

QStringList DescribeFrames(const QList<quint64> &aAddresses, const QList<TMappedModule> &aModules)
{
    const QHash<QString, quint64> bases = LoadBases(aModules);
    // Sized once and never resized afterwards: byModule holds pointers into this list, and growth
    // would leave them dangling.
    QList<TFrame> frames(aAddresses.size());
    QHash<QString, QList<TFrame *>> byModule;
    QHash<QString, bool> fixed;
    for (qsizetype i = 0; i < aAddresses.size(); ++i) {
        TFrame &frame = frames[i];
        frame.Address = aAddresses[i];
        for (const TMappedModule &m : aModules)
            if (frame.Address >= m.Start && frame.Address < m.End) {
                frame.Module = &m;
                break;
            }
        if (!frame.Module)
            continue;
        const QString &path = frame.Module->Path;
        // Remembers the answer, so a module's file is opened for this test once per call however
        // many frames lie in it.
        if (!fixed.contains(path))
            fixed.insert(path, IsFixedAddressModule(path));
        // For a library loaded at 0x7f0000000000, address 0x7f0000001234 becomes 0x1234. A
        // fixed-address program keeps the whole address, because its symbols are recorded under
        // it.
        frame.Offset = fixed.value(path) ? frame.Address : frame.Address - bases.value(path);
        byModule[path].append(&frame);
    }
    for (auto it = byModule.begin(); it != byModule.end(); ++it)
        NameFrames(it.key(), it.value());

    QStringList lines;
    for (const TFrame &frame : frames) {
        QString line = Hex(frame.Address, 16);
        if (frame.Module)
            line += QLatin1Char(' ') + QFileInfo(frame.Module->Path).fileName() + QStringLiteral("+0x") +
                    QString::number(frame.Offset, 16).toUpper();
        if (!frame.Function.isEmpty())
            line += QLatin1Char(' ') + frame.Function;
        if (!frame.Location.isEmpty())
            line += QLatin1Char(' ') + frame.Location;
        lines << line;
    }
    return lines;
}

QStringList CurrentCallStack(int aSkip)
{
    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    // The caller's frame is the one this routine returns into; frames before
    // it are this routine's own and, in instrumented builds, the unwinder's.
    int first = 1;
    // If no entry matches, first stays 1, which leaves out just the first entry.
    for (int i = 0; i < count; ++i)
        if (frames[i] == __builtin_return_address(0)) {
            first = i;
            break;
        }
    QList<quint64> addresses;
    // A negative aSkip counts as 0, and one that reaches past the last frame gives an empty list.
    for (int i = first + qMax(aSkip, 0); i < count; ++i)
        addresses << quint64(reinterpret_cast<quintptr>(frames[i]));
    QFile map(QStringLiteral("/proc/self/maps"));
    // Without a readable map the text is empty, and each line then consists of the 16-digit
    // address alone.
    const QString mapText = map.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(map.readAll()) : QString();
    return DescribeFrames(addresses, ParseMemoryMap(mapText));
}

QString SymbolizeReport(const QString &aReportText)
{
    // Splitting and joining with the same line ending returns the lines outside the stack
    // unchanged.
    const QString lineEnd = aReportText.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = aReportText.split(lineEnd);
    const qsizetype stack = lines.indexOf(QStringLiteral("GetCallStack:"));
    const qsizetype map = lines.indexOf(QString::fromLatin1(MemoryMapHeading));
    if (stack < 0 || map < 0)
        return aReportText;
    static const QRegularExpression kBareAddress(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    QList<quint64> addresses;
    qsizetype end = stack + 1;
    // Takes the unbroken run of bare addresses directly below the heading. A line that already
    // carries a module name does not match and ends the run.
    for (; end < lines.size() && kBareAddress.match(lines[end]).hasMatch(); ++end)
        addresses << lines[end].toULongLong(nullptr, 16);
    if (addresses.isEmpty())
        return aReportText;
    QString mapText;
    // The map reaches to the first empty line or the end of the report.
    for (qsizetype i = map + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        mapText += lines[i] + QLatin1Char('\n');
    const QStringList described = DescribeFrames(addresses, ParseMemoryMap(mapText));
    for (qsizetype i = 0; i < described.size(); ++i)
        lines[stack + 1 + i] = described[i];
    return lines.join(lineEnd);
}

} // namespace vt
