// Names for the frames of a problem report's call stack. A fatal signal's
// handler can only write bare addresses, and a copy of the process's memory
// map beside them; whoever reads the report later (the same build, on the
// same machine) turns each address into its module, the offset in it, the
// function and, where the module has line tables, the file and line.
//
// The names come from binutils' addr2line, run once per module; without it,
// or for a module that is gone, a frame keeps its module and offset.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vt {

// One executable mapping of a module, as /proc/<pid>/maps lists it.
struct TMappedModule {
    quint64 Start = 0;
    quint64 End = 0;
    quint64 FileOffset = 0;
    QString Path;
};

// The file-backed mappings of a memory map's text; other lines are skipped.
QList<TMappedModule> ParseMemoryMap(const QString &aMapText);

// One line per address: "ADDRESS MODULE+0xOFFSET FUNCTION FILE:LINE", the
// parts that cannot be found left out.
QStringList DescribeFrames(const QList<quint64> &aAddresses, const QList<TMappedModule> &aModules);

// The call stack of the calling thread, described, from its caller on;
// aSkip further frames of the caller's own are left out.
QStringList CurrentCallStack(int aSkip = 0);

// The report's text with the bare addresses of its call stack described
// through the memory map the report carries; unchanged without one.
QString SymbolizeReport(const QString &aReportText);

// The heading of the memory map in a report.
inline constexpr const char *MemoryMapHeading = "Memory map:";

} // namespace vt
