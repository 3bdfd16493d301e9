// TTrueTypeCollectionFont: one font of a TrueType/OpenType collection, read
// from its offset table (head and name typed, every other table as raw
// bytes) and written back as a standalone font with its own offsets and
// checksums.
#pragma once

#include "sfnt/FontTables.h"

#include <QByteArray>
#include <QString>

namespace vt {

class TGeneralFontInfoList;
class TTableHead;
class TTableName;
class TTableOS_2;

class TTrueTypeCollectionFont {
public:
    // The font whose offset table starts at aOffset; table offsets count from
    // the start of aCollection. Raise FontException "This is not a valid font
    // file." for a record reaching past the end.
    void LoadFromStream(const QByteArray &aCollection, qint64 aOffset);
    // Only what a listing needs: whether glyf is there, the name and OS/2
    // tables; appends one item to aList.
    void ExtractFontNameFromStream(const QByteArray &aCollection, qint64 aOffset, TGeneralFontInfoList &aList);
    // The standalone font: tables in the fixed TrueType order, every offset
    // rewritten, head's checkSumAdjustment set for the new file.
    void SaveToStream(TByteWriter &aWriter);
    // Creates (or replaces) the file; raises FontException when it cannot.
    void SaveToFile(const QString &aFilename);

    int TableCount() const { return FontTables.Count(); }
    TTableHead *Head() const;
    TTableName *Name() const;
    TTableOS_2 *OS2() const;

    quint32 FVersion = 0;
    TFontTables FontTables;
    bool fTrueTypeBasedOutlines = false;
    // Read by ExtractFontNameFromStream: a "CFF " or "CFF2" table is there.
    bool fCFFBasedOutlines = false;
};

} // namespace vt
