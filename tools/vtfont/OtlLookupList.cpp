/*
 * Walks a GSUB or GPOS table's LookupList in two passes: lookup positions first, then each
 * lookup's header and subtable positions, since seeking to a lookup moves the one reader off the
 * offset array.
 */
#include "OtlLookupList.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt::tool {

QList<TLookupRecord> ReadLookupList(const QByteArray &aTable, bool aGPOS)
{
    const int extensionType = aGPOS ? 9 : 7;
    TByteReader r(aTable);
    // The header's fifth 16-bit field, after two version words and the script and feature list
    // offsets.
    r.Seek(8);
    const qint64 lookupList = r.ReadUInt16();
    r.Seek(lookupList);
    const int count = r.ReadUInt16();
    r.Require(qint64(count) * 2, 1, "LookupList");
    QList<qint64> lookups;
    for (int i = 0; i < count; ++i)
        lookups << lookupList + r.ReadUInt16();
    QList<TLookupRecord> result;
    for (const qint64 position : lookups) {
        TLookupRecord record;
        r.Seek(position);
        record.type = r.ReadUInt16();
        record.flag = r.ReadUInt16();
        const int subCount = r.ReadUInt16();
        r.Require(qint64(subCount) * 2, 1, "Lookup");
        for (int k = 0; k < subCount; ++k)
            record.subtables << position + r.ReadUInt16();
        // An extension lookup without subtables names no wrapped type, so it keeps type 7 or 9 and
        // extension stays false.
        if (record.type == extensionType && !record.subtables.isEmpty()) {
            record.extension = true;
            record.extensionSubtables = record.subtables;
            for (int k = 0; k < record.subtables.count(); ++k) {
                TByteReader e(aTable);
                e.Seek(record.subtables[k]);
                e.ReadUInt16(); // format 1
                const int type = e.ReadUInt16();
                if (k == 0)
                    record.type = type;
                // The 32-bit offset counts from the extension subtable itself: a subtable at 120
                // holding 512 becomes 632.
                record.subtables[k] += e.ReadUInt32();
            }
        }
        result << record;
    }
    return result;
}

} // namespace vt::tool
