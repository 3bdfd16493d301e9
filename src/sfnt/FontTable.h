// TFontTable: the base of every sfnt table class. A table knows its tag, reads
// itself from a reader that holds exactly its own bytes (a field beyond the
// table's end reads as 0) and appends its bytes to a writer.
//
// How a table reads untrusted bytes (every table class follows this):
// - the reader is a window on the table alone; offsets inside the table are
//   followed through TByteReader::Slice or SubReader, never by seeking a shared
//   stream, so no read leaves the table;
// - every count read from the table is passed through ClampCount before any loop
//   or allocation, so a count the bytes cannot hold costs no work;
// - a repair is never silent: ReportRepair sends "[fixed] <tag> <field>: ..." to
//   the warning collector, naming the table and the field.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QByteArray>
#include <QString>

namespace vt {

class TFontTable {
public:
    explicit TFontTable(const TTag &aTableTag);
    virtual ~TFontTable();
    TFontTable(const TFontTable &) = delete;
    TFontTable &operator=(const TFontTable &) = delete;

    const TTag &TableTag() const { return fTableTag; }
    // The tag as four characters, padded with blanks.
    QString TagText() const { return TagToString(fTableTag); }

    // aReader holds exactly the table: position 0 is its first byte.
    virtual void LoadFromStream(TByteReader &aReader) = 0;
    // Appends the table's bytes. Writing may first set the values a table
    // always writes (a version, a count), so it is not const.
    virtual void SaveToStream(TByteWriter &aWriter) = 0;
    virtual bool IsEmpty() const { return false; }

    // Both tables write the same bytes.
    bool Equals(TFontTable &aOther);
    // Copies a table of the same kind by writing it and reading the bytes back.
    void Assign(TFontTable &aSource);

    QByteArray SaveToBytes();
    void LoadFromBytes(const QByteArray &aBytes);

protected:
    // For the classes of one fixed tag: raises FontException "Creating
    // Fonttable %s with tag %s" when the constructor got another tag.
    void RequireTag(const char *aClassName, const char *aOwnTag) const;
    // "[fixed] <tag> <field>: <text>" to the warning collector.
    void ReportRepair(const char *aField, const QString &aText) const;
    // aCount elements of aElementSize bytes, cut to what remains in aReader;
    // a cut is reported as a repair of aField.
    qint64 ClampCount(const TByteReader &aReader, qint64 aCount, qint64 aElementSize, const char *aField) const;

private:
    TTag fTableTag;
};

} // namespace vt
