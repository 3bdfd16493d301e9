/*
 * Reads just enough of a single font file to describe it in a list. ExtractFontInfoFromStream
 * walks the table directory once, loads the name and OS/2 tables, notes which other tables are
 * present and lets scanCmap pick the preferred encoding. Only after the walk does it settle the
 * font kind and fill the info item, because these draw on several tables. Each extraction starts
 * from a clean state, so one object can read several fonts in turn. IsValidOpenTypeFont is
 * independent of this and keeps no state.
 */
#include "sfnt/fonts/OpenTypeLight.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/TableName.h"
#include "sfnt/TableOS_2.h"

#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

constexpr quint32 kVersionTrueType = 0x00010000;
constexpr quint32 kVersionOTTO = 0x4F54544F;
constexpr quint32 kVersionTOOT = 0x544F4F54;
constexpr qint64 kMinimumFontSize = 200;

} // namespace

TOpenTypeLight::TOpenTypeLight() : fGeneralFontInfoItem(std::make_unique<TGeneralFontInfoItem>()) {}

TOpenTypeLight::~TOpenTypeLight() = default;

bool TOpenTypeLight::IsValidOpenTypeFont(const QString &aFilename)
{
    try {
        QFile file(aFilename);
        if (!file.open(QIODevice::ReadOnly) || file.size() < kMinimumFontSize)
            return false;
        const QByteArray bytes = file.readAll();
        TByteReader reader(bytes);
        const quint32 version = reader.ReadUInt32();
        const int numTables = reader.ReadUInt16();
        const QString suffix = QFileInfo(aFilename).suffix().toLower();
        // Other names must look like a font before the directory is trusted.
        if (suffix != QLatin1String("ttf") && suffix != QLatin1String("otf")
            && (numTables < 6 || numTables > 40
                || (version != kVersionTrueType && version != kVersionOTTO && version != kVersionTOOT)))
            return false;
        // The directory starts at byte 12, after the version (4), the table count (2) and three
        // search fields (6). Each record takes 16 bytes: tag, checksum, offset and length.
        reader.Seek(12);
        for (int k = 0; k < numTables && reader.CanRead(16); ++k) {
            const TTag tag = ReadTag(reader);
            reader.Skip(4);
            const qint64 offset = reader.ReadUInt32();
            const qint64 length = reader.ReadUInt32();
            // The first head record decides the result; a directory without one falls through to
            // false.
            if (SameTag(tag, TTag("head")))
                return offset + length <= bytes.size();
        }
        return false;
    } catch (...) {
        return false;
    }
}

void TOpenTypeLight::ExtractFontInfoFromFile(const QString &aFilename)
{
    QFile file(aFilename);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFontException(QStringLiteral("This is not a valid font file."));
    ExtractFontInfoFromStream(file.readAll());
}

void TOpenTypeLight::scanCmap(TByteReader aCmap)
{
    // Skips the cmap version; the count and the 8-byte encoding records follow. A count larger
    // than the data ends the loop at the last full record.
    aCmap.Skip(2);
    const int count = aCmap.ReadUInt16();
    for (int i = 0; i < count && aCmap.CanRead(8); ++i) {
        const int platform = aCmap.ReadUInt16();
        const int encoding = aCmap.ReadUInt16();
        aCmap.Skip(4);
        if (platform != 3)
            continue;
        fPrefPlatformID = 3;
        // The first platform 3 encoding is kept until encoding 1 turns up, which then stays:
        // encodings 0, 1, 10 give 0, then 1, then still 1. Without a platform 3 record both
        // preferences remain -1.
        if (fPrefPlatformSpecificEncodingID < 0 || encoding == 1)
            fPrefPlatformSpecificEncodingID = encoding;
    }
}

void TOpenTypeLight::ExtractFontInfoFromStream(const QByteArray &aFont)
{
    fPrefPlatformID = -1;
    fPrefPlatformSpecificEncodingID = -1;
    fFontTables.Clear();
    // Replaces the item, so a reference obtained earlier from GeneralFontInfoItem no longer holds.
    fGeneralFontInfoItem = std::make_unique<TGeneralFontInfoItem>();
    TGeneralFontInfoItem &item = *fGeneralFontInfoItem;
    fFontDataSize = aFont.size();
    TByteReader reader(aFont);
    fVersion = reader.ReadUInt32();
    // This kind lasts only if the directory lists no tables; otherwise the tables found decide
    // after the loop.
    if (fVersion == kVersionOTTO || fVersion == kVersionTOOT)
        item.FVFontType = fdtOpenTypeCFF;
    const int numTables = reader.ReadUInt16();
    reader.Skip(6);
    bool glyf = false, variable = false, layoutOrSignature = false;
    for (int k = 0; k < numTables; ++k) {
        const TTag tag = ReadTag(reader);
        reader.Skip(4);
        // Held in 64 bits so that the sum below cannot wrap: 0xFFFFFFF0 + 0x20 gives 0x100000010
        // and is refused, where 32 bits would give 0x10 and pass.
        const qint64 offset = reader.ReadUInt32();
        const qint64 length = reader.ReadUInt32();
        if (reader.Overrun() || offset + length > fFontDataSize)
            RaiseFontException(QStringLiteral("This is not a valid font file."));
        // Slices from a fresh reader, which leaves the position of the directory reader at the
        // next record.
        TByteReader table = TByteReader(aFont).Slice(offset, length);
        if (SameTag(tag, TTag("cmap"))) {
            scanCmap(table);
        } else if (SameTag(tag, TTag("glyf"))) {
            // Presence is enough: the outlines themselves are not read.
            glyf = true;
        } else if (SameTag(tag, TTag("name")) && !fFontTables.TableByName(tag)) {
            // The first name table wins, as does the first OS/2 table; later records with the same
            // tag are passed over.
            auto name = std::make_unique<TTableName>();
            name->LoadFromStreamLight(table);
            fFontTables.Add(std::move(name));
        } else if (SameTag(tag, TTag("OS/2")) && !fFontTables.TableByName(tag)) {
            auto os2 = std::make_unique<TTableOS_2>();
            os2->LoadFromStream(table);
            fFontTables.Add(std::move(os2));
        } else if (SameTag(tag, TTag("fvar"))) {
            variable = true;
        } else if (SameTag(tag, TTag("GPOS")) || SameTag(tag, TTag("GSUB")) || SameTag(tag, TTag("DSIG"))) {
            layoutOrSignature = true;
        }
    }
    // No glyf means a CFF kind, even if no CFF table was seen. With glyf, fvar makes it
    // fdtOpenTypeTTVar; failing that, any of GPOS, GSUB or DSIG makes it fdtOpenTypeTT, and a font
    // with none of them is fdtTrueType.
    if (numTables > 0) {
        if (!glyf)
            item.FVFontType = variable ? fdtOpenTypeCFFVar : fdtOpenTypeCFF;
        else if (variable)
            item.FVFontType = fdtOpenTypeTTVar;
        else
            item.FVFontType = layoutOrSignature ? fdtOpenTypeTT : fdtTrueType;
    }
    if (const auto *name = fFontTables.Typed<TTableName>("name")) {
        // Needs the cmap preference, which is known only after the whole directory has been
        // walked.
        name->AddFontNameInfo(item, fPrefPlatformID, fPrefPlatformSpecificEncodingID);
        const bool cff = item.FVFontType == fdtOpenTypeCFF || item.FVFontType == fdtOpenTypeCFFVar;
        // Built on the full name that the name table has just supplied: "Foo Bold" with glyf
        // outlines becomes "Foo Bold (TrueType)".
        item.SetFontNameForRegistry(item.FullFontName()
                                    + (cff ? QStringLiteral(" (OpenType)") : QStringLiteral(" (TrueType)")));
    }
    if (const auto *os2 = fFontTables.Typed<TTableOS_2>("OS/2"))
        os2->AddGeneralFontInfo(item);
}

} // namespace vt
