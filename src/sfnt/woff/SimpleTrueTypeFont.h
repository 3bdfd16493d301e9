// TSimpleTrueTypeFont: an sfnt font held as raw tagged tables, nothing parsed.
// The WOFF writers and readers work on it: they take tables out of a desktop
// font as bytes, and put rebuilt tables back into an sfnt file.
//
// Each TTrueTypeTableInfo keeps the number it got when it joined its list, so
// a list sorted by tag or by offset can still find its slot in the source
// directory.
#pragma once

#include "framework/utils.exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace vt {

VT_DECLARE_EXCEPTION(ESimpleTrueTypeFontException, Exception);

// A table record of the sfnt directory in host form. Tag holds the four tag
// bytes as a big-endian number, so comparing tags as numbers compares them
// byte by byte.
struct TTrueTypeTableEntry {
    quint32 Tag = 0;
    quint32 CheckSum = 0;
    quint32 Offset = 0;
    quint32 Length = 0;
};

struct TTrueTypeFontHeader {
    quint32 SFNTVersion = 0; // the four version bytes read as one big-endian number
    quint16 numTables = 0;
    quint16 searchRange = 0;
    quint16 entrySelector = 0;
    quint16 rangeShift = 0;
};

// The four characters of a tag number, first character from the high byte.
QString TagText(quint32 aTag);
// The tag number of four characters (shorter texts are padded with spaces).
quint32 TagFromText(const char *aText);

class TTrueTypeTableInfoList;
class TStreamGuard;

// aCount bytes from the guarded stream. The guard is asked before the buffer
// is made, so a length read from a file cannot allocate more than the stream
// holds; raises EStreamGuardException "Stream index out of bounds".
QByteArray ReadGuardedBytes(TStreamGuard &aGuard, qint64 aCount);

class TTrueTypeTableInfo : public TObjectEx {
public:
    int Id() const { return fId; }
    QByteArray &Stream() { return fStream; }
    const QByteArray &Stream() const { return fStream; }
    QString TagText() const { return vt::TagText(Entry.Tag); }

    // The WOFF 2.0 transformed length; -1 while the table is not transformed.
    qint32 TransformLength = -1;
    TTrueTypeTableEntry Entry;

private:
    friend class TTrueTypeTableInfoList;
class TStreamGuard;

// aCount bytes from the guarded stream. The guard is asked before the buffer
// is made, so a length read from a file cannot allocate more than the stream
// holds; raises EStreamGuardException "Stream index out of bounds".
QByteArray ReadGuardedBytes(TStreamGuard &aGuard, qint64 aCount);
    explicit TTrueTypeTableInfo(int aId) : fId(aId) {}

    int fId;
    QByteArray fStream;
};

// The tables of one font; owns them. New tables are numbered 1, 2, ... in the
// order they are added.
class TTrueTypeTableInfoList {
public:
    TTrueTypeTableInfo *Add();
    int Count() const { return int(fItems.size()); }
    TTrueTypeTableInfo *Items(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    // Empties the list; numbering starts again at 1.
    void Clear()
    {
        fItems.clear();
        fLastId = 0;
    }
    // The first table in list order whose tag text is aTag, letter case
    // counting ("CFF " is not "cff "); none when there is no such table.
    TTrueTypeTableInfo *GetTableByTag(const QString &aTag) const;

    void SortByIndex();
    void SortByOffset();
    // By tag number, the byte order of the tag texts (capitals first).
    void SortByWOFF2Order();

    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

private:
    std::vector<std::unique_ptr<TTrueTypeTableInfo>> fItems;
    int fLastId = 0;
};

class TSimpleTrueTypeFont : public TObjectEx {
public:
    VT_LOG_TAG("SimpleTrueTypeFont")
    TExceptionClass ExceptionClass() const override { return &ThrowAs<ESimpleTrueTypeFontException>; }

    TTrueTypeTableInfoList &Tables() { return fTables; }
    const TTrueTypeTableInfoList &Tables() const { return fTables; }
    qint64 Size() const { return fSize; }
    const TTrueTypeFontHeader &Header() const { return fHeader; }

    // Reads the whole file into memory first.
    void LoadFromFile(const QString &aFileName);
    // Reads from the stream's current position. Raises
    // ESimpleTrueTypeFontException "Not a valid TrueTypeFont" for fewer than 12
    // bytes and EStreamGuardException "Stream index out of bounds" for a
    // directory or table past the end. Neither checksums, nor table order,
    // nor overlaps, nor the version are checked.
    void LoadFromStream(QIODevice &aStream);
    // Writes from position 0: header, directory and the tables in list order,
    // each padded to four bytes. Checksums are written as held.
    void SaveToStream(QIODevice &aStream);
    void SaveToFile(const QString &aFileName);
    // The same bytes SaveToStream writes.
    QByteArray SaveToBytes();

    void SetHeaderFields(quint32 aSFNTVersion, quint16 aNumTables);

private:
    TTrueTypeTableInfoList fTables;
    qint64 fSize = 0;
    TTrueTypeFontHeader fHeader;
};

} // namespace vt
