// The LookupList of a GSUB or GPOS table as the benchmarks
// need it: per lookup its type, flag and the absolute positions of its
// subtables, extension subtables unwrapped to the subtables they wrap.
#pragma once

#include <QByteArray>
#include <QList>

namespace vt::tool {

struct TLookupRecord {
    int type = 0; // of an extension lookup: the type its first subtable names
    quint16 flag = 0;
    QList<qint64> subtables; // absolute positions in the table, extensions unwrapped
    bool extension = false;
    QList<qint64> extensionSubtables; // of an extension lookup: its own subtables
};

QList<TLookupRecord> ReadLookupList(const QByteArray &aTable, bool aGPOS);

} // namespace vt::tool
