// The order in which a written font lays out its table data. The order file
// "TableOffsetOrder.txt" (TrueType outlines) or "TableOffsetOrderCFF.txt" (CFF
// outlines), found on the data-file search path, overrides the built-in order:
// one tag per line, lines starting with ";" are comments. A file that exists but
// cannot be read, or names nothing, lays the tables out in tag order.
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

QString TableOffsetOrderFileName(bool aCFF);
QStringList BuiltInTableOffsetOrder(bool aCFF);
// The order list of a file: comment lines dropped, every other line extended
// by four blanks and cut to four characters; an unreadable file gives an
// empty list (not reported).
QStringList LoadTableOffsetOrderFile(const QString &aPath);
// From the order file when it is on the search path, else the built-in order.
QStringList TableOffsetOrderList(bool aCFF);

} // namespace vt
