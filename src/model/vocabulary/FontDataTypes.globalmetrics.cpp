/*
 * Copies, compares, saves and loads the font-wide values and name lists as one block. SaveToStream
 * writes the newest layout, version number first; LoadFromStream reads that layout and older ones,
 * using the version to decide which fields to read, skip or fill in. The stream carries no field
 * names, so both methods must keep the same field order. Equals compares what SaveToStream writes,
 * and NameLists gives copying, saving and loading one shared order of lists.
 */
#include "model/vocabulary/FontDataTypes.globalmetrics.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QIODevice>

namespace vt {

using namespace fdt;

namespace {

void Skip(QIODevice &aStream, qint64 aCount)
{
    // aCount must not exceed 32, the size of the buffer. The largest gap skipped in LoadFromStream
    // is 18 bytes.
    char buffer[32];
    ReadBytesZeroFilled(aStream, buffer, aCount);
}

} // namespace

// All the lists are created here and never replaced, so the accessors and NameLists need no null
// check.
TGlobalMetrics::TGlobalMetrics()
    : fFontName(std::make_unique<TSingleNameList>()), fNameCopyright(std::make_unique<TSingleNameList>()),
      fNameTrademark(std::make_unique<TSingleNameList>()), fNameDescription(std::make_unique<TSingleNameList>()),
      fNameLicense(std::make_unique<TSingleNameList>()), fNameLicenseURL(std::make_unique<TSingleNameList>()),
      fNameVendor(std::make_unique<TSingleNameList>()), fNameVendorURL(std::make_unique<TSingleNameList>()),
      fNameDesigner(std::make_unique<TSingleNameList>()), fNameDesignerURL(std::make_unique<TSingleNameList>()),
      fNameSample(std::make_unique<TSingleNameList>()),
      fNamePaletteBackgroundLight(std::make_unique<TSingleNameList>()),
      fNamePaletteBackgroundDark(std::make_unique<TSingleNameList>()),
      fNameVarPostScriptPrefix(std::make_unique<TSingleNameList>())
{
}

TGlobalMetrics::~TGlobalMetrics() = default;

std::array<TSingleNameList *, 14> TGlobalMetrics::NameLists() const
{
    // The position in this array is the position in the stream, so moving an entry would load the
    // names of existing files into the wrong lists. The pointers are borrowed; the object keeps
    // ownership.
    return {fFontName.get(),         fNameCopyright.get(),    fNameTrademark.get(),
            fNameDescription.get(),  fNameLicense.get(),      fNameLicenseURL.get(),
            fNameVendor.get(),       fNameVendorURL.get(),    fNameDesigner.get(),
            fNameDesignerURL.get(),  fNameSample.get(),       fNamePaletteBackgroundLight.get(),
            fNamePaletteBackgroundDark.get(), fNameVarPostScriptPrefix.get()};
}

void TGlobalMetrics::SetLastResort(bool aValue)
{
    // Touches bit 14 alone: clearing it turns 0x400B into 0x000B.
    fFlags = aValue ? (fFlags | 0x4000) : (fFlags & ~0x4000);
}

void TGlobalMetrics::Assign(const TGlobalMetrics &aSource)
{
    if (&aSource == this)
        return;
    fFontRevision = aSource.fFontRevision;
    fUnitsPerEm = aSource.fUnitsPerEm;
    fCreated = aSource.fCreated;
    fModified = aSource.fModified;
    fLowestRecPPEM = aSource.fLowestRecPPEM;
    fFlags = aSource.fFlags;
    fDataDlng = aSource.fDataDlng;
    fDataSlng = aSource.fDataSlng;
    fMaxZones = aSource.fMaxZones;
    fMaxTwilightPoints = aSource.fMaxTwilightPoints;
    fMaxStorage = aSource.fMaxStorage;
    fMaxFunctionDefs = aSource.fMaxFunctionDefs;
    fMaxInstructionDefs = aSource.fMaxInstructionDefs;
    fMaxStackElements = aSource.fMaxStackElements;
    fMaxSizeOfInstructions = aSource.fMaxSizeOfInstructions;
    fFontEmbedding = aSource.fFontEmbedding;
    fCodePageRange1 = aSource.fCodePageRange1;
    fCodePageRange2 = aSource.fCodePageRange2;
    fUnicodeRange1 = aSource.fUnicodeRange1;
    fUnicodeRange2 = aSource.fUnicodeRange2;
    fUnicodeRange3 = aSource.fUnicodeRange3;
    fUnicodeRange4 = aSource.fUnicodeRange4;
    fVendID = aSource.fVendID;
    fUseTypoMetrics = aSource.fUseTypoMetrics;
    fLowerOpticalPointSize = aSource.fLowerOpticalPointSize;
    fUpperOpticalPointSize = aSource.fUpperOpticalPointSize;
    // The lists are copied by content, pair by pair, so each object keeps its own. A new scalar
    // field needs its own line above, a new list an entry in NameLists.
    const auto mine = NameLists();
    const auto theirs = aSource.NameLists();
    for (size_t i = 0; i < mine.size(); ++i)
        mine[i]->Assign(*theirs[i]);
}

bool TGlobalMetrics::Equals(const TGlobalMetrics &aOther) const
{
    // A field takes part in the comparison as soon as SaveToStream writes it, and only then.
    QBuffer a, b;
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    SaveToStream(a);
    aOther.SaveToStream(b);
    return a.data() == b.data();
}

void TGlobalMetrics::SaveToStream(QIODevice &aStream) const
{
    // A change to the layout below needs a higher cStreamVersion and a matching branch in
    // LoadFromStream.
    WriteInteger(aStream, cStreamVersion);
    WriteFixed(aStream, fFontRevision.Raw());
    WriteInteger(aStream, fUnitsPerEm);
    WriteLongDateTime(aStream, fCreated);
    WriteLongDateTime(aStream, fModified);
    WriteInteger(aStream, fLowestRecPPEM);
    WriteInteger(aStream, fFlags);
    WriteUTF16BEWithLength(aStream, fDataDlng);
    WriteUTF16BEWithLength(aStream, fDataSlng);
    for (qint32 v : {fMaxZones, fMaxTwilightPoints, fMaxStorage, fMaxFunctionDefs, fMaxInstructionDefs,
                     fMaxStackElements, fMaxSizeOfInstructions})
        WriteInteger(aStream, v);
    WriteInteger(aStream, fFontEmbedding);
    for (quint32 v : {fCodePageRange1, fCodePageRange2, fUnicodeRange1, fUnicodeRange2, fUnicodeRange3,
                      fUnicodeRange4})
        WriteCardinal(aStream, v);
    // The field is exactly four bytes wide, as LoadFromStream reads it: longer tags are cut and
    // shorter ones padded, so AB is written as AB and two blanks.
    QByteArray vendor = fVendID.Bytes().left(4);
    vendor.append(QByteArray(4 - vendor.size(), ' '));
    aStream.write(vendor);
    WriteBoolean(aStream, fUseTypoMetrics);
    WriteInteger(aStream, fLowerOpticalPointSize);
    WriteInteger(aStream, fUpperOpticalPointSize);
    for (const TSingleNameList *names : NameLists())
        names->SaveToStream(aStream);
}

void TGlobalMetrics::LoadFromStream(QIODevice &aStream, qint32 aVersion)
{
    const bool olderProject = aVersion >= 1 && aVersion <= 14;
    // Stays 0 for an older project, so each version test below takes its oldest branch. With
    // aVersion 10 the revision is read as a double, gaps of 12, 4, 18 and 4 bytes are skipped, and
    // no name lists are read.
    qint32 version = 0;
    if (olderProject) {
        fFontRevision = DoubleToFixedRec(ReadDouble(aStream));
    } else {
        version = ReadInteger(aStream);
        fFontRevision = TFixedRec::FromRaw(ReadFixed(aStream));
    }
    fUnitsPerEm = ReadInteger(aStream);
    fCreated = ReadLongDateTime(aStream);
    fModified = ReadLongDateTime(aStream);
    fLowestRecPPEM = ReadInteger(aStream);
    fFlags = ReadInteger(aStream);
    if (version < 3)
        Skip(aStream, 12);
    fDataDlng = ReadUTF16BEWithLength(aStream);
    fDataSlng = ReadUTF16BEWithLength(aStream);
    if (version >= 5) {
        fMaxZones = ReadInteger(aStream);
        fMaxTwilightPoints = ReadInteger(aStream);
        fMaxStorage = ReadInteger(aStream);
        fMaxFunctionDefs = ReadInteger(aStream);
        fMaxInstructionDefs = ReadInteger(aStream);
        fMaxStackElements = ReadInteger(aStream);
        fMaxSizeOfInstructions = ReadInteger(aStream);
    } else {
        // Older blocks did not store the maxp values; these are the values
        // the program used for every font then.
        fMaxZones = 2;
        fMaxTwilightPoints = 500;
        fMaxStorage = 1000;
        fMaxFunctionDefs = 300;
        fMaxInstructionDefs = 0;
        fMaxStackElements = 10000;
        fMaxSizeOfInstructions = 30000;
    }
    if (version < 3)
        Skip(aStream, 4);
    // Together with the gap before it, a version 0 or 1 block skips 22 bytes here and a version 2
    // block 4.
    if (version < 2)
        Skip(aStream, 18);
    fFontEmbedding = ReadInteger(aStream);
    if (version < 3)
        Skip(aStream, 4);
    fCodePageRange1 = ReadCardinal(aStream);
    fCodePageRange2 = ReadCardinal(aStream);
    fUnicodeRange1 = ReadCardinal(aStream);
    fUnicodeRange2 = ReadCardinal(aStream);
    fUnicodeRange3 = ReadCardinal(aStream);
    fUnicodeRange4 = ReadCardinal(aStream);
    char vendor[4];
    ReadBytesZeroFilled(aStream, vendor, 4);
    fVendID = TTag::FromBytes(vendor, 4);
    // Earlier blocks have no such field, so the member keeps its value, which is true in a new
    // object.
    if (version >= 4)
        fUseTypoMetrics = ReadBoolean(aStream);
    fLowerOpticalPointSize = ReadInteger(aStream);
    fUpperOpticalPointSize = ReadInteger(aStream);
    // For blocks before version 2 nothing more is read, and the lists keep what they held.
    if (version >= 2)
        for (TSingleNameList *names : NameLists())
            names->LoadFromStream(aStream, false);
}

} // namespace vt
