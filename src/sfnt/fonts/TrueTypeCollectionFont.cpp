/*
 * Reads one font out of a collection and writes it as a standalone font. WalkRecords goes through
 * the font's table directory, checks each record and passes the table to a visitor; the two
 * loaders differ only in what their visitor keeps. ExtractFontNameFromStream keeps the name and
 * OS/2 tables for a list entry, while LoadFromStream keeps every table so that SaveToStream can
 * write them back. Saving therefore has to follow LoadFromStream on the same object.
 */
#include "sfnt/fonts/TrueTypeCollectionFont.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/GeneralFontInfo.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableName.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TableStream.h"

#include <QFile>
#include <QSet>

namespace vt {

namespace {

// The order a standalone font's tables are written in; tables not listed
// (CFF, GSUB, GPOS and the rest) follow in tag order. Fixed: a collection's
// fonts are split, not exported, so the exporter's order files do not apply.
const QStringList &StandaloneTableOrder()
{
    // Tags are four characters long, so the trailing space in "cvt " belongs to the tag.
    static const QStringList order{"head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX",
                                   "hdmx", "cmap", "fpgm", "prep", "cvt ", "loca", "glyf",
                                   "kern", "name", "post", "gasp", "PCLT", "DSIG"};
    return order;
}

struct TRecordWalk {
    TTag Tag;
    TByteReader Table;
};

// Calls aVisit for each record of the offset table at aOffset. A tag listed
// twice is refused: which of the two records is the table cannot be told,
// and keeping either would give a standalone font whose table (its "cmap",
// say) holds another table's bytes.
template <class Visit> quint32 WalkRecords(const QByteArray &aCollection, qint64 aOffset, Visit aVisit)
{
    TByteReader reader(aCollection);
    // Only the directory lies at aOffset. The offsets in its records count from the start of the
    // collection, which is why tables are sliced from the whole data and fonts can share them.
    reader.Seek(aOffset);
    const quint32 version = reader.ReadUInt32();
    const int numTables = reader.ReadUInt16();
    reader.Skip(6);
    QSet<quint32> seen;
    for (int k = 0; k < numTables; ++k) {
        const TTag tag = ReadTag(reader);
        reader.Skip(4);
        const qint64 offset = reader.ReadUInt32();
        const qint64 length = reader.ReadUInt32();
        // Runs before the visitor sees the record, but the records before it have already been
        // visited; after an exception FontTables may hold part of the font. The 64-bit sum cannot
        // wrap, and a table ending exactly at the end of the data is accepted.
        if (reader.Overrun() || offset + length > aCollection.size())
            RaiseFontException(QStringLiteral("This is not a valid font file."));
        if (seen.contains(TagToUInt32(tag)))
            RaiseFontException(
                QStringLiteral("This is not a valid font file: the table \"%1\" is listed twice.").arg(TagToString(tag)));
        seen.insert(TagToUInt32(tag));
        aVisit(tag, TByteReader(aCollection).Slice(offset, length));
    }
    return version;
}

} // namespace

TTableHead *TTrueTypeCollectionFont::Head() const { return FontTables.Typed<TTableHead>("head"); }
TTableName *TTrueTypeCollectionFont::Name() const { return FontTables.Typed<TTableName>("name"); }
TTableOS_2 *TTrueTypeCollectionFont::OS2() const { return FontTables.Typed<TTableOS_2>("OS/2"); }

// Replaces the tables held so far with all tables of the font at aOffset. Only head and name get a
// type of their own, head because SaveToStream changes it; the others, OS/2 included, are carried
// as TTableUnknown under their tag.
void TTrueTypeCollectionFont::LoadFromStream(const QByteArray &aCollection, qint64 aOffset)
{
    FontTables.Clear();
    fTrueTypeBasedOutlines = false;
    FVersion = WalkRecords(aCollection, aOffset, [this](const TTag &aTag, TByteReader aTable) {
        std::unique_ptr<TFontTable> table;
        if (SameTag(aTag, TTag("head")))
            table = std::make_unique<TTableHead>();
        else if (SameTag(aTag, TTag("name")))
            table = std::make_unique<TTableName>();
        else
            table = std::make_unique<TTableUnknown>(aTag);
        fTrueTypeBasedOutlines = fTrueTypeBasedOutlines || SameTag(aTag, TTag("glyf"));
        table->LoadFromStream(aTable);
        FontTables.Add(std::move(table));
    });
}

void TTrueTypeCollectionFont::ExtractFontNameFromStream(const QByteArray &aCollection, qint64 aOffset,
                                                        TGeneralFontInfoList &aList)
{
    FontTables.Clear();
    fTrueTypeBasedOutlines = false;
    fCFFBasedOutlines = false;
    FVersion = WalkRecords(aCollection, aOffset, [this](const TTag &aTag, TByteReader aTable) {
        if (SameTag(aTag, TTag("glyf")))
            fTrueTypeBasedOutlines = true;
        // Becomes the file extension later: TTrueTypeCollection copies this flag into FCFFFonts
        // after each font.
        if (SameTag(aTag, TTag("CFF ")) || SameTag(aTag, TTag("CFF2")))
            fCFFBasedOutlines = true;
        if (SameTag(aTag, TTag("name"))) {
            auto name = std::make_unique<TTableName>();
            name->LoadFromStream(aTable);
            FontTables.Add(std::move(name));
        } else if (SameTag(aTag, TTag("OS/2"))) {
            auto os2 = std::make_unique<TTableOS_2>();
            os2->LoadFromStream(aTable);
            FontTables.Add(std::move(os2));
        }
    });
    auto item = std::make_unique<TGeneralFontInfoItem>();
    // The kind rests on glyf alone, so a font with neither glyf nor CFF data is listed as
    // fdtTrueTypeCollectionCFF while fCFFBasedOutlines stays false.
    item->FVFontType = fTrueTypeBasedOutlines ? fdtTrueTypeCollectionTT : fdtTrueTypeCollectionCFF;
    // The cmap is not read here, so -1 is passed for both platform and encoding, the values
    // TOpenTypeLight uses while it has no preference.
    if (const TTableName *name = Name())
        name->AddFontNameInfo(*item, -1, -1);
    if (const TTableOS_2 *os2 = OS2())
        os2->AddGeneralFontInfo(*item);
    // Added last, so a font that raises while being read leaves no item behind in the list.
    aList.Add(std::move(item));
}

void TTrueTypeCollectionFont::SaveToStream(TByteWriter &aWriter)
{
    // The stored adjustment was made for other file contents, and the OpenType format defines the
    // font checksum with this field at zero. A font without a head table is written as it is.
    if (TTableHead *head = Head())
        head->SetCheckSumAdjustment(0);
    WriteSfnt(aWriter, FontTables, FVersion, StandaloneTableOrder());
}

void TTrueTypeCollectionFont::SaveToFile(const QString &aFilename)
{
    // The font is built in memory before the file is opened, so an error while building it does
    // not truncate an existing file.
    TByteWriter writer;
    SaveToStream(writer);
    QFile file(aFilename);
    // A short write counts as a failure just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(writer.Data()) != writer.Data().size())
        RaiseFontExceptionFmt(QStringLiteral("Cannot write %s"), {aFilename});
}

} // namespace vt
