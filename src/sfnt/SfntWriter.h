// Lays the tables of a container out as one sfnt font: the offset table, one
// 16-byte record per table in tag order, then the table data in the preferred
// order, each padded with zeros to a multiple of 4. A record's checksum covers
// the padded table; its length excludes the padding. Last, head's
// checkSumAdjustment makes the words of the whole font sum to 0xB1B0AFBA.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QStringList>

#include <functional>

namespace vt {

class TFontTables;

inline constexpr quint32 kSfntVersionTrueType = 0x00010000;
inline constexpr quint32 kSfntVersionCFF = 0x4F54544F; // "OTTO"
inline constexpr quint32 kCheckSumAdjustmentMagic = 0xB1B0AFBA;

// Called before each table of the preferred order is written (aWritten
// false: an exporter checks for abort there) and after it (aWritten true: it
// reports progress); aIndex counts from 0.
using TSfntTableHook = std::function<void(int aIndex, int aCount, bool aWritten)>;

// Appends the font at aWriter's end (its start P may lie inside a collection;
// record offsets count from P). Rebuilds aTables' preferred order from
// aOrderList. A head table, typed or raw, gets its checkSumAdjustment; a typed
// one keeps the value.
void WriteSfnt(TByteWriter &aWriter, TFontTables &aTables, quint32 aSfntVersion, const QStringList &aOrderList,
               const TSfntTableHook &aOnTable = {});
QByteArray WriteSfnt(TFontTables &aTables, quint32 aSfntVersion, const QStringList &aOrderList);

} // namespace vt
