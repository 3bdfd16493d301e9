/*
 * Reads and writes the PostScript table and translates between glyph names and their numbers.
 * Loading takes the 32-byte header and then lets the version decide how PostScriptNameEntries is
 * filled; saving picks the version from the entry count, not from what was loaded. Both directions
 * share one numbering: numbers below kMacintoshGlyphCount select a standard name, and higher ones
 * count on into the strings stored in the table itself. The import and export methods carry angle,
 * underline and pitch between the header fields and the metrics models.
 */
#include "sfnt/TablePost.h"

#include "framework/UnitWarningCollector.h"
#include "framework/utils.hashkeys.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QHash>

namespace vt {

namespace {

// Versions are 16.16 fixed-point numbers: the upper half is the major part and the lower half the
// minor part, so 0x00020000 is 2.0.
const TFixedRec kVersion2 = TFixedRec::FromRaw(0x00020000);
const TFixedRec kVersion3 = TFixedRec::FromRaw(0x00030000);
constexpr qint64 kHeaderSize = 32;

// The standard names as shared byte arrays, so entries copy without allocating.
const std::vector<QByteArray> &StandardNames()
{
    // Built on the first call; C++ guarantees that a local static is initialised once even when
    // threads race, and later calls only return the reference.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> n;
        for (int i = 0; i < kMacintoshGlyphCount; ++i)
            n.emplace_back(MacintoshCharacterSets[i].PostScriptName);
        return n;
    }();
    return names;
}

// Standard name -> its number; names are unique in the standard set.
const QHash<TBytesKey, int> &StandardNameIndex()
{
    static const QHash<TBytesKey, int> index = [] {
        QHash<TBytesKey, int> h;
        for (int i = 0; i < kMacintoshGlyphCount; ++i)
            h.insert(StandardNames()[size_t(i)], i);
        return h;
    }();
    return index;
}

} // namespace

TTablePost::TTablePost(const TTag &aTag) : TFontTable(aTag), fFormatType(kVersion3)
{
    RequireTag("TTablePost", "post");
}

// Header values read before the call stay in place, since only the version and the names are
// reset. Saving such a table without adding names writes 3.0.
void TTablePost::Unsupported(const char *aFormat, int aMajor, int aMinor)
{
    TWarningCollector::AddFmt(QString::fromLatin1(aFormat), {aMajor, aMinor});
    fFormatType = kVersion2;
    PostScriptNameEntries.clear();
}

void TTablePost::LoadFromStream(TByteReader &aReader)
{
    PostScriptNameEntries.clear();
    aReader.Seek(0);
    fFormatType = TFixedRec::FromRaw(aReader.ReadFixed());
    fItalicAngle = TFixedRec::FromRaw(aReader.ReadFixed());
    fUnderlinePosition = aReader.ReadInt16();
    fUnderlineThickness = aReader.ReadInt16();
    fIsFixedPitch = aReader.ReadUInt32();
    // Passes over the four 32-bit memory fields. The fields before them take 4 + 4 + 2 + 2 + 4 =
    // 16 bytes, so the reader now stands at 32, the end of the header.
    aReader.Skip(16);
    fMinMemType42 = fMaxMemType42 = fMinMemType1 = fMaxMemType1 = 0;

    const int major = fFormatType.Major;
    const int minor = fFormatType.Minor;
    // Version 2.5 is stored as 0x00025000, so its minor half is 0x5000. It must be tested before
    // the general minor check, which would otherwise report it as unknown.
    if (major == 2 && minor == 0x5000)
        return Unsupported("Unsupported Post Space Saving Table FormatType %d.%d", major, minor);
    if (minor != 0)
        return Unsupported("Unknown Post FormatType %d.%d", major, minor);
    switch (major) {
    case 1:
        // Version 1.0 stores no names because it implies the standard set in its standard order,
        // so the list is filled without reading further.
        PostScriptNameEntries = StandardNames();
        fFormatType = kVersion2;
        return;
    case 2:
        return ReadNames(aReader);
    case 3:
        return;
    case 4:
        return Unsupported("[Apple for use with QuickDraw GX] Unsupported Post FormatType %d.%d", major, minor);
    default:
        return Unsupported("Unknown Post FormatType %d.%d", major, minor);
    }
}

// Strings are read lazily in order: strings after the highest one referenced
// are never read, and a string area that ends early gives empty names.
void TTablePost::ReadNames(TByteReader &aReader)
{
    // The minimum keeps the seek from passing the end of a table shorter than its header.
    aReader.Seek(qMin(kHeaderSize, aReader.Size()));
    const qint64 numGlyphs = ClampCount(aReader, aReader.ReadUInt16(), 2, "numGlyphs");
    // Separate readers for the indices and the strings let the loop advance each at its own pace
    // without seeking back and forth.
    TByteReader indices = aReader.SubReader(2 * numGlyphs);
    TByteReader strings = aReader.SubReader(aReader.Remaining());
    std::vector<QByteArray> read;
    PostScriptNameEntries.reserve(size_t(numGlyphs));
    for (qint64 i = 0; i < numGlyphs; ++i) {
        const int index = indices.ReadUInt16();
        if (index < kMacintoshGlyphCount) {
            PostScriptNameEntries.push_back(StandardNames()[size_t(index)]);
            continue;
        }
        // With 258 standard names, index 260 gives k = 2: strings 0 to 2 are read unless an
        // earlier glyph already caused that, and string 2 becomes the name. Strings passed on the
        // way are kept, as later glyphs may refer to them in any order. The AtEnd test stops a
        // high index from reading on past a short string area.
        const size_t k = size_t(index - kMacintoshGlyphCount);
        while (read.size() <= k && !strings.AtEnd())
            read.push_back(strings.ReadBytes(strings.ReadUInt8()));
        PostScriptNameEntries.push_back(k < read.size() ? read[k] : QByteArray());
    }
}

void TTablePost::SaveToStream(TByteWriter &aWriter)
{
    // Saving changes the object as well as the output: the version and the memory fields take the
    // values that are written.
    fFormatType = NumberOfEntries() != 0 ? kVersion2 : kVersion3;
    fMinMemType42 = fMaxMemType42 = fMinMemType1 = fMaxMemType1 = 0;
    aWriter.WriteFixed(fFormatType.Raw());
    aWriter.WriteFixed(fItalicAngle.Raw());
    aWriter.WriteInt16(fUnderlinePosition);
    aWriter.WriteInt16(fUnderlineThickness);
    aWriter.WriteUInt32(fIsFixedPitch);
    aWriter.WriteUInt32(fMinMemType42);
    aWriter.WriteUInt32(fMaxMemType42);
    aWriter.WriteUInt32(fMinMemType1);
    aWriter.WriteUInt32(fMaxMemType1);
    if (fFormatType.Equals(kVersion2))
        WriteNames(aWriter);
}

// Equal non-standard names of different glyphs are written as separate
// strings.
void TTablePost::WriteNames(TByteWriter &aWriter) const
{
    const int count = NumberOfEntries();
    aWriter.WriteUInt16(quint16(count));
    // Zeros reserve the index array so that strings can be appended behind it in the same pass.
    // The index of glyph i is then patched in at indexStart + 2 * i.
    const qsizetype indexStart = aWriter.Position();
    aWriter.WriteBytes(QByteArray(2 * count, '\0'));
    const QHash<TBytesKey, int> &standard = StandardNameIndex();
    int strings = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray &name = PostScriptNameEntries[size_t(i)];
        // An empty name skips the lookup and is written as a string of length zero, so it stays
        // empty on reloading instead of turning into a standard name.
        int index = name.isEmpty() ? -1 : standard.value(name, -1);
        if (index < 0) {
            index = 0;
            // String number 65277 is the last one allowed and gets index 258 + 65277 = 65535, the
            // highest a 16-bit index can hold. Once the strings are used up, a further
            // non-standard name falls back to index 0, the first standard name.
            if (strings + 1 <= cMaxStrings) {
                aWriter.WriteUInt8(quint8(name.size()));
                aWriter.WriteBytes(name);
                index = kMacintoshGlyphCount + strings++;
            }
        }
        aWriter.PatchUInt16(indexStart + 2 * i, quint16(index));
    }
}

void TTablePost::GlobalMetricsImport(TMetricsExtended &aMetricsExtended) const
{
    aMetricsExtended.SetItalicAngle(FixedToDouble(fItalicAngle.Raw()));
}

void TTablePost::VariationMetricsImport(TVariationMetrics &aMetrics) const
{
    aMetrics.SetUnderlineThickness(fUnderlineThickness);
    aMetrics.SetUnderlinePosition(fUnderlinePosition);
}

void TTablePost::ExportData(const TVariationMetrics &aVariationMetrics, const TMetricsExtended &aMetricsExtended,
                            const TVarInstance &aVarInstance)
{
    fItalicAngle = TFixedRec::FromRaw(DoubleToFixed(aMetricsExtended.ItalicAngle()));
    const TPanose &panose = aVarInstance.Panose();
    // Both digits are tested because the family decides what the other PANOSE digits mean; a
    // proportion of 9 stands for monospaced only within family 2.
    fIsFixedPitch = panose.FamilyType == 2 && panose.Proportion == 9 ? 1 : 0;
    fUnderlineThickness = qint16(aVariationMetrics.UnderlineThickness());
    fUnderlinePosition = qint16(aVariationMetrics.UnderlinePosition());
}

QByteArray TTablePost::GetPostScriptName(int aIndex) const
{
    if (aIndex < 0 || aIndex >= int(PostScriptNameEntries.size()))
        return {};
    return PostScriptNameEntries[size_t(aIndex)];
}

void TTablePost::SetPostScriptName(int aIndex, const QByteArray &aName)
{
    if (aIndex < 0 || aIndex >= int(PostScriptNameEntries.size()))
        RaiseFontExceptionFmt(QStringLiteral("SetPostScriptName Index %d, Value %s, while count is %d"),
                              {aIndex, QString::fromLatin1(aName), int(PostScriptNameEntries.size())});
    PostScriptNameEntries[size_t(aIndex)] = aName.left(cMaxNameLength);
}

void TTablePost::AddPostScriptName(const QByteArray &aName)
{
    PostScriptNameEntries.push_back(aName.left(cMaxNameLength));
}

} // namespace vt
