// Reading an sfnt font: the offset table and table records at a start
// position, and the tables of the records into a container through the table
// registry. Offsets count from the start of the data (a collection's fonts
// share it); no checksum is verified, not even head's checkSumAdjustment.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TFontTable;
class TFontTables;

struct TSfntTableRecord {
    TTag Tag;
    quint32 Offset = 0;
    quint32 Length = 0;
};

struct TSfntDirectory {
    quint32 SfntVersion = 0;
    std::vector<TSfntTableRecord> Records;
};

// The records of the font at aStart. A record whose offset is below 96 or
// beyond the end of the data is skipped with the warning "Invalid table
// offset: %d"; a length reaching beyond the end is cut to the end. A
// numTables the data cannot hold is cut and reported.
TSfntDirectory ReadSfntDirectory(const QByteArray &aData, qint64 aStart = 0);

// A read-only window on exactly the record's bytes. aData must outlive it.
TByteReader TableWindow(const QByteArray &aData, const TSfntTableRecord &aRecord);

// Hands a table what it cannot learn from its own bytes: hmtx and vmtx their
// glyph and metric counts from maxp, hhea and vhea, loca head's format and a
// glyph count from its own length. The tables it asks must be read already.
void PrepareSfntTable(TFontTable &aTable, const TFontTables &aTables, const TSfntTableRecord &aRecord);

// Chooses the class of a table by its tag; the default is CreateFontTable.
using TFontTableFactory = std::function<std::unique_ptr<TFontTable>(const TTag &)>;

// Reads every table of aDirectory into aTables (which must be empty of those
// tags). head, maxp, hhea and vhea are read first, because hmtx and vmtx need
// numGlyphs and their metric counts, and loca needs head's format; loca's
// glyph count comes from its own length. A second record of a tag already
// read is skipped with a warning.
void ReadSfntTables(const QByteArray &aData, const TSfntDirectory &aDirectory, TFontTables &aTables,
                    const TFontTableFactory &aFactory = {});

} // namespace vt
