/*
 * Reads and writes the table-level frame of a CFF table and leaves the font itself to its entry.
 * Loading walks the header, names, Top DICTs, strings and global subroutines in order, each INDEX
 * leaving the reader at the next, then loads one entry from the first Top DICT. Saving renders the
 * entry's blocks and the shared INDEXes into memory first, because the Top DICT in front of them
 * holds offsets that depend on their sizes.
 */
#include "sfnt/cff/CFFFont.h"

#include "sfnt/CFFDataTypes.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <functional>

namespace vt {

namespace {

constexpr int kStandardStrings = CFFStandardStrings::StandardStringCount;

// Frees the save streams however the save ends.
struct TSaveStreamsGuard {
    std::function<void()> release;
    ~TSaveStreamsGuard() { release(); }
};

} // namespace

TCFFFont::TCFFFont() : fNonStdStrings(this), fSubrsGlobal(this, nullptr)
{
}

TCFFFont::~TCFFFont() = default;

TCFFFontEntry *TCFFFont::AddEntry()
{
    fFonts.push_back(std::make_unique<TCFFFontEntry>(this));
    return fFonts.back().get();
}

TCFFFontEntry *TCFFFont::GetItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fFonts[std::size_t(aIndex)].get();
}

QString TCFFFont::GetStringBySID(int aSID) const
{
    if (aSID < 0)
        return QString();
    // SIDs share one number range: with 391 standard strings, SID 390 is the last standard one and
    // SID 393 reads item 2 of the String INDEX.
    if (aSID < kStandardStrings)
        return CFFStandardStringList()[aSID];
    return fNonStdStrings.GetString(aSID - kStandardStrings);
}

int TCFFFont::SetStringBySID(const QString &aText)
{
    const int standard = CFFStandardStringList().IndexOf(aText);
    if (standard >= 0 && standard < kStandardStrings)
        return standard;
    return kStandardStrings + fNonStdStrings.AddUnique(aText);
}

void TCFFFont::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    const int major = aReader.ReadUInt8();
    aReader.ReadUInt8();
    const int headerSize = aReader.ReadUInt8();
    const int offSize = aReader.ReadUInt8();
    if (aReader.Overrun() || major > 1 || headerSize < 4 || offSize > 4)
        throw Exception(QStringLiteral("Invalid CFF header"));
    // Seeking to the stated size, not to byte 4, skips extra bytes that a longer header may carry.
    aReader.Seek(headerSize);
    TCFFStringIndex names(this);
    names.InitForLoading();
    names.LoadFromStream(aReader);
    TCFFTopDictIndex topDicts;
    topDicts.LoadFromStream(aReader);
    fNonStdStrings.InitForLoading();
    fNonStdStrings.LoadFromStream(aReader);
    fSubrsGlobal.LoadFromStream(aReader);
    if (names.GetCount() != topDicts.GetCount())
        throw Exception(QStringLiteral("Invalid CFF data, name index count does not match top dictionary count"));
    if (names.GetCount() == 0)
        return;
    // Only the first font of a table is used.
    TCFFFontEntry *entry = AddEntry();
    entry->fFontName = names.GetString(0);
    const QByteArrayView topDict = topDicts.GetItem(0);
    TByteReader dict(topDict.data(), topDict.size());
    entry->LoadFromStream(aReader, dict);
    // The bias depends on the entry's charstring type, so it waits until the entry is loaded;
    // reading the INDEX has reset it to 0.
    fSubrsGlobal.CalculateBias(entry->fCharStringType);
}

TCFFFont::TSaveSizes TCFFFont::SaveSizes() const
{
    if (!fSaveStreams)
        return {};
    return {fSaveStreams->fNonStdStringStream.size(), fSaveStreams->fSubrsGlobalStream.size()};
}

void TCFFFont::PrepareForSave()
{
    fSaveStreams = std::make_unique<TCFFFontSaveStreams>();
    TByteWriter strings, globalSubrs;
    fNonStdStrings.SaveToStream(strings);
    fSubrsGlobal.SaveToStream(globalSubrs);
    fSaveStreams->fNonStdStringStream = strings.TakeData();
    fSaveStreams->fSubrsGlobalStream = globalSubrs.TakeData();
}

void TCFFFont::SaveToStream(TByteWriter &aWriter)
{
    if (Count() != 1)
        throw Exception(QStringLiteral("OpenType fonts with CFF based outlines require exactly one font!"));
    TSaveStreamsGuard guard{[this] { fSaveStreams.reset(); }};
    TCFFFontEntry &entry = *fFonts.front();
    aWriter.WriteUInt8(1);
    aWriter.WriteUInt8(0);
    aWriter.WriteUInt8(4);
    aWriter.WriteUInt8(4);
    TCFFStringIndex names(this);
    names.AddUnique(ToValidPostScriptName(entry.fFontName));
    names.SaveToStream(aWriter);
    // The entry goes first: its preparation still adds strings to fNonStdStrings, which the font's
    // own PrepareForSave then freezes into bytes. The other way round, those strings would be
    // missing from the written INDEX.
    entry.PrepareForSave();
    PrepareForSave();
    TCFFTopDictIndex topDicts;
    TByteWriter dict;
    // Both preparations must be done by now, since the offsets take in the sizes from SaveSizes,
    // which are 0 while fSaveStreams is empty.
    entry.SaveDictToStream(dict, aWriter.Position());
    topDicts.AddItem(dict.Data());
    topDicts.SaveToStream(aWriter);
    aWriter.WriteBytes(fSaveStreams->fNonStdStringStream);
    aWriter.WriteBytes(fSaveStreams->fSubrsGlobalStream);
    entry.SaveToStream(aWriter);
}

} // namespace vt
