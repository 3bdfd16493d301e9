/*
 * Recognises single sfnt fonts and collections, and reads each face's names, style facts and kind
 * straight from a mapped file. The two Is functions look only at headers and table records and
 * answer with false, while the Read functions load the name and OS/2 tables through
 * readFaceTables, which raises when a record does not fit the file. A collection is the same work
 * repeated: its header gives one offset per face, and each offset leads to a table directory of
 * its own. Integers that come from the file are widened to 64 bits before they are added or
 * multiplied for a range check.
 */
#include "sfnt/fonts/FontFileFaces.h"

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/TableName.h"
#include "sfnt/TableOS_2.h"

#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

constexpr qint64 kMinimumFontFileSize = 200;
constexpr quint32 kTrueTypeVersion = 0x00010000;
constexpr quint32 kOTTO = 0x4F54544F;
constexpr quint32 kTrue = 0x74727565;
constexpr quint32 kTOOT = 0x544F4F54;
constexpr quint32 kTtcf = 0x74746366;

// Packs four characters with the first in the highest byte, the way tags are read from the file:
// "cmap" becomes 0x636D6170. The cast to quint8 keeps a negative char from spreading its sign into
// the higher bytes.
quint32 tagOf(const char *aText)
{
    return (quint32(quint8(aText[0])) << 24) | (quint32(quint8(aText[1])) << 16) | (quint32(quint8(aText[2])) << 8) |
           quint32(quint8(aText[3]));
}

// A font file mapped into memory for as long as it lives.
class TMappedFile {
public:
    // Does not raise: a file that cannot be opened, is empty or cannot be mapped leaves the reader
    // without data, which IsOpen reports.
    explicit TMappedFile(const QString &aFileName) : fFile(aFileName)
    {
        if (!fFile.open(QIODevice::ReadOnly))
            return;
        if (fFile.size() == 0)
            return;
        const uchar *data = fFile.map(0, fFile.size());
        if (data)
            fReader = TByteReader(reinterpret_cast<const char *>(data), fFile.size());
    }
    bool IsOpen() const { return fReader.Data() != nullptr; }
    TByteReader &Reader() { return fReader; }

private:
    // Destroying the QFile ends the mapping, so nothing may use the mapped bytes after this object
    // is gone.
    QFile fFile;
    TByteReader fReader;
};

[[noreturn]] void notAFontFile()
{
    RaiseFontException(QStringLiteral("This is not a valid font file."));
}

// What one pass over a table directory found. A null name or os2 means the face has no such table,
// and -1 means no Windows cmap record was seen.
struct TFaceTables {
    bool trueTypeOutlines = false;
    bool variable = false;
    bool layoutOrSignature = false;
    int preferredPlatform = -1;
    int preferredEncoding = -1;
    std::unique_ptr<TTableName> name;
    std::unique_ptr<TTableOS_2> os2;
    int count = 0;
};

// The Windows cmap encoding a name lookup prefers: Unicode BMP (1) when
// present, else the first Windows one.
void scanCmap(TByteReader aCmap, TFaceTables &aFace)
{
    if (!aCmap.CanRead(4))
        return;
    aCmap.ReadUInt16();
    const int records = aCmap.ReadUInt16();
    for (int i = 0; i < records && aCmap.CanRead(8); ++i) {
        const int platform = aCmap.ReadUInt16();
        const int encoding = aCmap.ReadUInt16();
        aCmap.ReadUInt32();
        if (platform != 3)
            continue;
        aFace.preferredPlatform = 3;
        // With Windows encodings 0, 1 and 10 in that order, 0 is taken first, 1 replaces it and 10
        // changes nothing.
        if (aFace.preferredEncoding == -1 || encoding == 1)
            aFace.preferredEncoding = encoding;
    }
}

// Reads the offset table at aOffset and the tables a face needs.
TFaceTables readFaceTables(TByteReader &aFile, qint64 aOffset, bool aWithCmap)
{
    TFaceTables face;
    aFile.Seek(aOffset);
    if (!aFile.CanRead(12))
        notAFontFile();
    aFile.ReadUInt32();
    const int count = aFile.ReadUInt16();
    // Passes over the three search fields that end the 12-byte header, so that the check below
    // measures from the first record.
    aFile.Skip(6);
    if (!aFile.CanRead(qint64(count) * 16))
        notAFontFile();
    for (int i = 0; i < count; ++i) {
        // Each record is sought by its absolute place: for a face at offset 100, record 2 starts
        // at 100 + 12 + 32 = 144.
        aFile.Seek(aOffset + 12 + 16 * qint64(i));
        const quint32 tag = aFile.ReadUInt32();
        aFile.ReadUInt32();
        const quint32 offset = aFile.ReadUInt32();
        const quint32 length = aFile.ReadUInt32();
        // Table offsets count from the start of the file, also inside a collection, so aOffset is
        // not added. In 32 bits, offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 and pass.
        if (qint64(offset) + length > aFile.Size())
            notAFontFile();
        const TByteReader table = aFile.Slice(offset, length);
        ++face.count;
        if (tag == tagOf("cmap") && aWithCmap) {
            scanCmap(table, face);
        } else if (tag == tagOf("glyf")) {
            face.trueTypeOutlines = true;
        } else if (tag == tagOf("name")) {
            face.name = std::make_unique<TTableName>();
            // Loading needs a reader it can advance, and table is const, hence the copy.
            TByteReader reader = table;
            face.name->LoadFromStreamLight(reader);
        } else if (tag == tagOf("OS/2")) {
            face.os2 = std::make_unique<TTableOS_2>();
            TByteReader reader = table;
            face.os2->LoadFromStream(reader);
        } else if (tag == tagOf("fvar")) {
            face.variable = true;
        } else if (tag == tagOf("GPOS") || tag == tagOf("GSUB") || tag == tagOf("DSIG")) {
            face.layoutOrSignature = true;
        }
    }
    return face;
}

// Decides by outlines first, then by fvar, and only then by layout tables: glyf with GSUB gives
// OpenType TT, glyf alone gives TrueType, and glyf with fvar gives the variable kind whatever else
// is there. A face without glyf counts as CFF.
TFontDataType singleFontKind(const TFaceTables &aFace)
{
    if (!aFace.trueTypeOutlines)
        return aFace.variable ? fdtOpenTypeCFFVar : fdtOpenTypeCFF;
    if (aFace.variable)
        return fdtOpenTypeTTVar;
    return aFace.layoutOrSignature ? fdtOpenTypeTT : fdtTrueType;
}

// The collection header: font count and offsets, or nothing.
bool readCollectionHeader(TByteReader &aFile, std::vector<quint32> &aOffsets)
{
    aOffsets.clear();
    if (!aFile.CanRead(12))
        return false;
    aFile.Seek(0);
    const quint32 tag = aFile.ReadUInt32();
    const quint32 version = aFile.ReadUInt32();
    if (tag != kTtcf || (version != 0x00010000 && version != 0x00020000))
        return false;
    const quint32 count = aFile.ReadUInt32();
    // Checked before the list grows, so a huge count costs no memory. The product is taken in 64
    // bits because a count of 0x40000000 times 4 would be 0 in 32.
    if (!aFile.CanRead(qint64(count) * 4))
        return false;
    for (quint32 i = 0; i < count; ++i)
        aOffsets.push_back(aFile.ReadUInt32());
    return true;
}

} // namespace

bool IsSingleFontFile(const QString &aFileName)
{
    TMappedFile file(aFileName);
    if (!file.IsOpen() || file.Reader().Size() < kMinimumFontFileSize)
        return false;
    TByteReader &in = file.Reader();
    const quint32 version = in.ReadUInt32();
    const int count = in.ReadUInt16();
    const QString suffix = QFileInfo(aFileName).suffix().toLower();
    if (suffix != QLatin1String("ttf") && suffix != QLatin1String("otf")) {
        if (count < 6 || count > 40)
            return false;
        if (version != kTrueTypeVersion && version != kOTTO && version != kTOOT)
            return false;
    }
    // Stops at the last record that lies wholly in the file, so a table count that is too large
    // causes no read past the end. The first head record settles the answer.
    for (int i = 0; i < count && 12 + 16 * qint64(i + 1) <= in.Size(); ++i) {
        in.Seek(12 + 16 * qint64(i));
        const quint32 tag = in.ReadUInt32();
        in.ReadUInt32();
        const quint32 offset = in.ReadUInt32();
        const quint32 length = in.ReadUInt32();
        if (tag == tagOf("head"))
            return qint64(offset) + length <= in.Size();
    }
    return false;
}

bool IsFontCollectionFile(const QString &aFileName, int &aNumFonts)
{
    aNumFonts = 0;
    TMappedFile file(aFileName);
    if (!file.IsOpen() || file.Reader().Size() < kMinimumFontFileSize)
        return false;
    std::vector<quint32> offsets;
    if (!readCollectionHeader(file.Reader(), offsets))
        return false;
    // Set before the offsets are checked, so a collection with an offset past the end returns
    // false but still reports its count.
    aNumFonts = int(offsets.size());
    for (quint32 offset : offsets)
        if (offset >= file.Reader().Size())
            return false;
    return true;
}

std::unique_ptr<TGeneralFontInfoItem> ReadSingleFontFace(const QString &aFileName)
{
    TMappedFile file(aFileName);
    if (!file.IsOpen())
        notAFontFile();
    const TFaceTables face = readFaceTables(file.Reader(), 0, true);
    auto item = std::make_unique<TGeneralFontInfoItem>();
    // A directory without tables leaves the item's kind as it was constructed.
    if (face.count > 0)
        item->FVFontType = singleFontKind(face);
    if (face.name) {
        face.name->AddFontNameInfo(*item, face.preferredPlatform, face.preferredEncoding);
        // The registry suffix follows the kind, so FVFontType must be set by now.
        const bool cff = item->FVFontType == fdtOpenTypeCFF || item->FVFontType == fdtOpenTypeCFFVar;
        item->SetFontNameForRegistry(item->FullFontName() + (cff ? " (OpenType)" : " (TrueType)"));
    }
    if (face.os2)
        face.os2->AddGeneralFontInfo(*item);
    return item;
}

void ReadCollectionFaces(const QString &aFileName, std::vector<std::unique_ptr<TGeneralFontInfoItem>> &aFaces)
{
    TMappedFile file(aFileName);
    std::vector<quint32> offsets;
    // Unlike ReadSingleFontFace, an unreadable file or a header that does not match is no error
    // here: aFaces simply stays as it was.
    if (!file.IsOpen() || !readCollectionHeader(file.Reader(), offsets))
        return;
    QStringList fullNames;
    for (quint32 offset : offsets) {
        const TFaceTables face = readFaceTables(file.Reader(), offset, false);
        auto item = std::make_unique<TGeneralFontInfoItem>();
        item->FVFontType = face.trueTypeOutlines ? fdtTrueTypeCollectionTT : fdtTrueTypeCollectionCFF;
        // The cmap was not scanned for collections, so no platform or encoding is preferred.
        if (face.name)
            face.name->AddFontNameInfo(*item, -1, -1);
        if (face.os2)
            face.os2->AddGeneralFontInfo(*item);
        fullNames << item->FullFontName();
        aFaces.push_back(std::move(item));
    }
    // Needs all names, so it waits until the last face is read: faces A and B both get "A & B
    // (TrueType)", with the same suffix for CFF outlines.
    const QString registryName = fullNames.join(QStringLiteral(" & ")) + QStringLiteral(" (TrueType)");
    for (auto &face : aFaces)
        face->SetFontNameForRegistry(registryName);
}

} // namespace vt
