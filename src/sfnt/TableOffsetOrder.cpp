/*
 * Supplies the table order as a list of four-character tags. A file found on the search path
 * replaces the built-in list as a whole, with no merging, and an empty result from it does not
 * bring the built-in list back.
 */
#include "sfnt/TableOffsetOrder.h"

#include "framework/System.h"

#include <QFile>

namespace vt {

QString TableOffsetOrderFileName(bool aCFF)
{
    return aCFF ? QStringLiteral("TableOffsetOrderCFF.txt") : QStringLiteral("TableOffsetOrder.txt");
}

QStringList BuiltInTableOffsetOrder(bool aCFF)
{
    if (aCFF)
        return {"head", "hhea", "maxp", "OS/2", "name", "cmap", "post", "CFF ",
                "hmtx", "LTSH", "VDMX", "hdmx", "kern", "gasp", "PCLT", "DSIG"};
    return {"head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX", "hdmx", "cmap", "fpgm",
            "prep", "cvt ", "loca", "glyf", "kern", "name", "post", "gasp", "PCLT", "DSIG"};
}

QStringList LoadTableOffsetOrderFile(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList order;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A line ends before its CR; leading blanks count ("  glyf" names nothing).
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char(';')))
            continue;
        // Padding first gives short tags their full length: "cvt" becomes "cvt ", while "glyf"
        // gains four blanks that left(4) cuts off again. An empty line, such as the one after a
        // final newline, becomes an entry of four blanks.
        order << (line + QStringLiteral("    ")).left(4);
    }
    return order;
}

QStringList TableOffsetOrderList(bool aCFF)
{
    QString path;
    if (TSystemUtils::GetBestDataPath(QString(), TableOffsetOrderFileName(aCFF), path))
        return LoadTableOffsetOrderFile(path);
    return BuiltInTableOffsetOrder(aCFF);
}

} // namespace vt
