/*
 * Reads, edits and writes the character to glyph mappings of one cmap subtable. LoadFromStream
 * picks a reader by the format number; the readers of formats 0, 6, 12 and 13 pass their pairs
 * through AddRead, which limits their number and drops invalid glyphs. The editing methods scan
 * the mapping list in whatever order it has, and SaveToStream sorts it before a format writer
 * runs. Format 14 fills a separate list of variation sequences instead. Damaged input is reported
 * to TWarningCollector, and loading goes on with what is usable.
 */
#include "sfnt/CmapEncodingSubTable.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <algorithm>

namespace vt {

namespace {

// Every code point the format can address once: more mappings than that come
// only from overlapping ranges, which a crafted subtable can repeat to cost
// unbounded work.
qint64 MaxMappingsRead(int aFormat)
{
    switch (aFormat) {
    case 0:
        return 0x100;
    case 2:
    case 4:
    case 6:
        return 0x10000;
    default:
        return 0x110000;
    }
}

using TMappingList = std::vector<TCharacterToGlyphIndexMapping>;

template <class Pred> void RemoveMappingsIf(TMappingList &aList, Pred aPred)
{
    std::erase_if(aList, aPred);
}

} // namespace

void ReportCmapRepair(const char *aField, const QString &aText)
{
    TWarningCollector::Add(QStringLiteral("[fixed] cmap %1: %2").arg(QLatin1String(aField), aText));
}

// Limits a count read from the file to what the bytes left can hold, so that a reader's loop stays
// within the data. With 50 bytes left, 100 entries of 2 bytes become 25 and a repair is reported;
// a negative count becomes 0. aReader must already stand at the first entry, and aElementSize must
// not be 0.
qint64 ClampCmapCount(const TByteReader &aReader, qint64 aCount, qint64 aElementSize, const char *aField)
{
    const qint64 fits = aReader.Remaining() / aElementSize;
    if (aCount <= fits)
        return qMax<qint64>(aCount, 0);
    ReportCmapRepair(aField, QStringLiteral("%1 entries of %2 bytes do not fit in the %3 bytes left; %4 read")
                                 .arg(aCount).arg(aElementSize).arg(aReader.Remaining()).arg(fits));
    return fits;
}

void TUnicodeVariationSequences::SortForExport()
{
    // GroupBySelector needs equal selectors side by side, and WriteDefaultTable needs ascending
    // bases to find ranges. The stable sort leaves repeated pairs in the order they were added.
    std::stable_sort(Items.begin(), Items.end(), [](const TVariationSequence &a, const TVariationSequence &b) {
        return std::tie(a.Selector, a.Base) < std::tie(b.Selector, b.Base);
    });
}

// --- reading and writing ---

void TCmapEncodingSubTable::LoadFromStream(TByteReader &aReader, int aInitialNumGlyphs)
{
    Clear();
    fUnicodeVariationSequences.Clear();
    fInitialNumGlyphs = aInitialNumGlyphs;
    // The counter starts again with each load, so every load has its full budget.
    fMappingsRead = 0;
    aReader.Seek(0);
    FSubTableFormat = aReader.ReadUInt16();
    switch (FSubTableFormat) {
    case 0:
        return ReadFormat0(aReader);
    case 2:
        return ReadFormat2(aReader);
    case 4:
        return ReadFormat4(aReader);
    case 6:
        return ReadFormat6(aReader);
    case 12:
    case 13:
        return ReadFormat12Or13(aReader);
    case 14:
        return ReadFormat14(aReader);
    default:
        TWarningCollector::Add(QStringLiteral("Unsupported cmap encoding format: Format %1").arg(FSubTableFormat));
        // An unknown format takes no mappings from the stream and becomes format 4, so that a
        // later SaveToStream has a format it can write.
        FSubTableFormat = 4;
    }
}

// Spends one unit of the load's budget and returns false once it is used up; the caller then has
// to stop. In format 12 the 1114112th mapping is still accepted and the next one refused. The
// repair is reported on that first refusal only, so a long overrun gives one message.
bool TCmapEncodingSubTable::CountRead()
{
    const qint64 budget = MaxMappingsRead(FSubTableFormat);
    if (++fMappingsRead <= budget)
        return true;
    if (fMappingsRead == budget + 1)
        ReportCmapRepair("mappings", QStringLiteral("format %1 maps more characters than there are code points; "
                                                    "the rest is skipped").arg(FSubTableFormat));
    return false;
}

// Adds one pair read from the file. False means that the budget is spent and reading must end. A
// pair with an invalid glyph is dropped with a warning but returns true, and it has used up budget
// as well, so a run of bad pairs is limited too. With fInitialNumGlyphs at 100, glyph 99 is kept
// and glyph 100 dropped; at 0 only the 16-bit limit applies.
bool TCmapEncodingSubTable::AddRead(qint64 aCharacter, qint64 aGlyphIndex)
{
    if (!CountRead())
        return false;
    if ((fInitialNumGlyphs != 0 && aGlyphIndex >= fInitialNumGlyphs) || aGlyphIndex > 0xFFFF) {
        TWarningCollector::Add(QStringLiteral("[cmap encoding format %1] A character maps to an invalid glyphindex %2.")
                                   .arg(FSubTableFormat).arg(aGlyphIndex));
        return true;
    }
    // Glyph first, character second: the reverse of this method's own parameters.
    AddCharacterToGlyphIndexMappings(int(aGlyphIndex), int(aCharacter));
    return true;
}

void TCmapEncodingSubTable::SaveToStream(TByteWriter &aWriter)
{
    // The writer of formats 12 and 13 builds groups from neighbouring entries, so the list must
    // ascend by character. The sort is done in place and outlasts the saving.
    CharacterToGlyphIndexMappings.SortTheMappings();
    switch (FSubTableFormat) {
    case 0:
        return WriteFormat0(aWriter);
    case 2:
        return WriteFormat2(aWriter);
    case 4:
        return WriteFormat4(aWriter);
    case 6:
        return WriteFormat6(aWriter);
    case 12:
    case 13:
        return WriteFormat12Or13(aWriter);
    case 14:
        return WriteFormat14(aWriter);
    default:
        RaiseFontExceptionFmt(QStringLiteral("Unsupported cmap encoding format: Format %d Version %d"),
                              {int(FSubTableFormat), qint64(FSubTableLanguage)});
    }
}

// Copies by saving and loading again, so the result holds only what the format can store. In
// format 0, for example, a mapping of character 300 is lost, and characters without a glyph come
// back mapped to glyph 0. The saving is done on a copy because SaveToStream sorts the list and
// aSource is const.
void TCmapEncodingSubTable::Assign(const TCmapEncodingSubTable &aSource)
{
    if (&aSource == this)
        return;
    TCmapEncodingSubTable copy;
    copy.CharacterToGlyphIndexMappings = aSource.CharacterToGlyphIndexMappings;
    copy.fUnicodeVariationSequences = aSource.fUnicodeVariationSequences;
    copy.FSubTableLanguage = aSource.FSubTableLanguage;
    copy.FSubTableFormat = aSource.FSubTableFormat;
    TByteWriter writer;
    copy.SaveToStream(writer);
    const QByteArray bytes = writer.TakeData();
    TByteReader reader(bytes);
    LoadFromStream(reader, 0);
    // Format 14 does not store a language.
    FSubTableLanguage = aSource.FSubTableLanguage;
}

// Format 0: one glyph byte for each of the characters 0 to 255.
void TCmapEncodingSubTable::ReadFormat0(TByteReader &aReader)
{
    const int length = aReader.ReadUInt16();
    FSubTableLanguage = aReader.ReadUInt16();
    if (length <= 6) {
        TWarningCollector::Add(QStringLiteral("Cmap Format 0 seems to be empty as the length value is %1 bytes").arg(length));
        return;
    }
    // The length includes the 6 bytes of format, length and language. A full table thus has 6 +
    // 256 = 262 bytes, and 263 is the first length with too many entries.
    int entries = length - 6;
    if (length >= 263) {
        TWarningCollector::Add(QStringLiteral("Length Cmap Format 0 is limited to 256 glyphs, while this table has a "
                                              "length value of %1 bytes").arg(length));
        entries = 256;
    }
    entries = int(ClampCmapCount(aReader, entries, 1, "glyphIdArray"));
    for (int c = 0; c < entries; ++c)
        AddRead(c, aReader.ReadUInt8());
}

void TCmapEncodingSubTable::WriteFormat0(TByteWriter &aWriter) const
{
    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(quint16(FSubTableLanguage));
    QByteArray glyphs(256, '\0');
    // Characters without a mapping stay at glyph 0. A pair is left out when its character is above
    // 255 or its glyph does not fit in one byte.
    for (const TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
        if (m.Character >= 0 && m.Character <= 255 && m.GlyphIndex <= 255)
            glyphs[m.Character] = char(m.GlyphIndex);
    aWriter.WriteBytes(glyphs);
    // The length is known only now. It is measured from start because the writer may already hold
    // other data.
    aWriter.PatchUInt16(start + 2, quint16(aWriter.Position() - start));
}

// Format 6: a dense run of glyphs from firstCode.
void TCmapEncodingSubTable::ReadFormat6(TByteReader &aReader)
{
    const int length = aReader.ReadUInt16();
    FSubTableLanguage = aReader.ReadUInt16();
    if (length == 0)
        return;
    const int firstCode = aReader.ReadUInt16();
    // entryCount decides how much is read; the length is only tested for 0.
    const qint64 count = ClampCmapCount(aReader, aReader.ReadUInt16(), 2, "entryCount");
    for (qint64 k = 0; k < count; ++k)
        AddRead(firstCode + k, aReader.ReadUInt16());
}

// Writes the characters 0 to 255 only, as one run from the lowest to the highest mapped one.
// Characters 65 and 70 give firstCode 65 and entryCount 6, with glyph 0 for 66 to 69.
void TCmapEncodingSubTable::WriteFormat6(TByteWriter &aWriter) const
{
    QList<int> glyphs(256, 0);
    int first = -1;
    int last = -1;
    for (const TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
        if (m.Character < 0 || m.Character > 255)
            continue;
        glyphs[m.Character] = m.GlyphIndex;
        first = first < 0 ? m.Character : qMin(first, m.Character);
        last = qMax(last, m.Character);
    }
    if (first < 0) { // nothing to map: one entry, character 0 to glyph 0
        first = 0;
        last = 0;
    }
    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(6);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(quint16(FSubTableLanguage));
    aWriter.WriteUInt16(quint16(first));
    aWriter.WriteUInt16(quint16(last - first + 1));
    for (int c = first; c <= last; ++c)
        aWriter.WriteUInt16(quint16(glyphs[c]));
    aWriter.PatchUInt16(start + 2, quint16(aWriter.Position() - start));
}

// Formats 12 and 13: groups of consecutive characters; in 12 the glyphs count
// up with the characters, in 13 the group shares one glyph.
void TCmapEncodingSubTable::ReadFormat12Or13(TByteReader &aReader)
{
    const bool sameGlyph = FSubTableFormat == 13;
    aReader.Skip(2); // reserved
    aReader.Skip(4); // length
    FSubTableLanguage = aReader.ReadUInt32();
    const qint64 groups = ClampCmapCount(aReader, aReader.ReadUInt32(), 12, "numGroups");
    for (qint64 g = 0; g < groups; ++g) {
        const qint64 startCode = aReader.ReadUInt32();
        const qint64 endCode = aReader.ReadUInt32();
        const qint64 glyph = aReader.ReadUInt32();
        if (startCode > 0x10FFFF || endCode > 0x10FFFF || endCode < startCode) {
            TWarningCollector::Add(QStringLiteral("[cmap encoding format %1] invalid character range %2-%3.")
                                       .arg(FSubTableFormat).arg(startCode).arg(endCode));
            continue;
        }
        qint64 lastCode = endCode;
        // Glyph indexes have 16 bits, so a group that counts past 65535 is cut. Characters 100 to
        // 120 from glyph 65530 end at 100 + 5 = 105. A first glyph already above 65535 gives
        // startCode - 1, and the loop below does not run. Format 13 needs no cut because its glyph
        // does not count up.
        if (!sameGlyph && glyph + (endCode - startCode) > 0xFFFF) {
            lastCode = startCode + qMax<qint64>(0xFFFF - glyph, -1);
            ReportCmapRepair("groups", QStringLiteral("the glyphs of group %1-%2 pass 65535; cut after character %3")
                                           .arg(startCode).arg(endCode).arg(lastCode));
        }
        // Once the budget is spent, the remaining groups are given up too, since each could cover
        // the whole code range again.
        for (qint64 c = startCode; c <= lastCode; ++c)
            if (!AddRead(c, sameGlyph ? glyph : glyph + (c - startCode)))
                return;
    }
}

// Joins neighbouring entries into the longest possible groups, which relies on the sort in
// SaveToStream. In format 12 the pairs 65-10, 66-11 and 67-13 give two groups: 65 to 66 from glyph
// 10, and 67 alone with glyph 13. An empty list writes a header with 0 groups.
void TCmapEncodingSubTable::WriteFormat12Or13(TByteWriter &aWriter) const
{
    const bool sameGlyph = FSubTableFormat == 13;
    const TMappingList &list = CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(FSubTableFormat);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt32(0); // length
    aWriter.WriteUInt32(FSubTableLanguage);
    aWriter.WriteUInt32(0); // numGroups
    quint32 groups = 0;
    for (size_t i = 0; i < list.size();) {
        size_t j = i;
        while (j + 1 < list.size() && list[j + 1].Character == list[j].Character + 1 &&
               list[j + 1].GlyphIndex == (sameGlyph ? list[j].GlyphIndex : list[j].GlyphIndex + 1))
            ++j;
        aWriter.WriteUInt32(quint32(list[i].Character));
        aWriter.WriteUInt32(quint32(list[j].Character));
        aWriter.WriteUInt32(list[i].GlyphIndex);
        ++groups;
        i = j + 1;
    }
    // The length follows format and reserved at 2 + 2 = 4; numGroups follows length and language
    // at 4 + 4 + 4 = 12.
    aWriter.PatchUInt32(start + 4, quint32(aWriter.Position() - start));
    aWriter.PatchUInt32(start + 12, groups);
}

// --- mappings ---

void TCmapEncodingSubTable::AddCharacterToGlyphIndexMappings(int aGlyphIndex, int aCharacter)
{
    CharacterToGlyphIndexMappings.Add({aCharacter, quint16(aGlyphIndex)});
}

// Returns the first match in list order, or -1 when the character has no mapping; a character
// mapped to glyph 0 returns 0.
int TCmapEncodingSubTable::GetGlyphIndex(int aCharacter) const
{
    for (const TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
        if (m.Character == aCharacter)
            return m.GlyphIndex;
    return -1;
}

bool TCmapEncodingSubTable::GlyphHasMappings(int aGlyphIndex) const
{
    return GlyphsFirstMapping(aGlyphIndex) != -1;
}

// The first mapping in list order, which is the lowest character only while the list is sorted; -1
// when there is none.
int TCmapEncodingSubTable::GlyphsFirstMapping(int aGlyphIndex) const
{
    for (const TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
        if (m.GlyphIndex == aGlyphIndex)
            return m.Character;
    return -1;
}

// The parameters are read as well as written: a bound of 0 or less counts as not yet set, and any
// other is only widened, so results can be carried from one subtable to the next. The first two
// receive characters, the last two the glyphs of those characters. Mappings to glyph 0 are passed
// over.
void TCmapEncodingSubTable::GetMinMaxIndexValues(int &aFirstIndex, int &aLastIndex, int &aLastCharIndexIndex,
                                                 int &aFirstCharIndexIndex) const
{
    for (const TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
        if (m.GlyphIndex == 0)
            continue;
        if (aFirstIndex <= 0 || m.Character < aFirstIndex) {
            aFirstIndex = m.Character;
            aFirstCharIndexIndex = m.GlyphIndex;
        }
        if (aLastIndex <= 0 || m.Character > aLastIndex) {
            aLastIndex = m.Character;
            aLastCharIndexIndex = m.GlyphIndex;
        }
    }
}

bool TCmapEncodingSubTable::HasCharacterInUnicodeRange(int aRangeStart, int aRangeEnd) const
{
    const TMappingList &list = CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    // Both ends belong to the range, and a mapping to glyph 0 does not count as having the
    // character.
    return std::any_of(list.begin(), list.end(), [&](const TCharacterToGlyphIndexMapping &m) {
        return m.GlyphIndex != 0 && m.Character >= aRangeStart && m.Character <= aRangeEnd;
    });
}

void TCmapEncodingSubTable::DeleteGlyphMappings(int aGlyphIndex)
{
    // The glyph's own mappings must go before the others move down. When glyph 5 is deleted, those
    // of glyph 6 become 5 and would be removed too if the order were reversed.
    ClearGlyphMappings(aGlyphIndex);
    for (TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
        if (m.GlyphIndex > aGlyphIndex)
            --m.GlyphIndex;
}

void TCmapEncodingSubTable::ClearGlyphMappings(int aGlyphIndex)
{
    RemoveMappingsIf(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList,
                     [aGlyphIndex](const TCharacterToGlyphIndexMapping &m) { return m.GlyphIndex == aGlyphIndex; });
}

// Makes room for a new glyph at aGlyphIndex: inserting at 5 turns 5 into 6 and 6 into 7, and
// leaves glyph 5 without mappings.
void TCmapEncodingSubTable::InsertGlyphMappings(int aGlyphIndex)
{
    for (TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
        if (m.GlyphIndex >= aGlyphIndex)
            ++m.GlyphIndex;
}

void TCmapEncodingSubTable::Swap(int aIndex1, int aIndex2)
{
    for (TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
        // Each mapping is changed once at most; two separate passes would turn the first group
        // back again.
        if (m.GlyphIndex == aIndex1)
            m.GlyphIndex = quint16(aIndex2);
        else if (m.GlyphIndex == aIndex2)
            m.GlyphIndex = quint16(aIndex1);
    }
}

void TCmapEncodingSubTable::DeleteCharacterValue(int aGlyphIndex, int aCharacter)
{
    RemoveMappingsIf(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList,
                     [&](const TCharacterToGlyphIndexMapping &m) {
                         // Both must match, so the glyph keeps its other characters and the
                         // character its mappings to other glyphs.
                         return m.GlyphIndex == aGlyphIndex && m.Character == aCharacter;
                     });
}

bool TCmapEncodingSubTable::RemoveInvalidMappings(int aNumberOfGlyphs)
{
    TMappingList &list = CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    bool removed = false;
    // Runs backwards because erasing moves only the later entries, which have been checked
    // already.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        if (list[size_t(i)].GlyphIndex < aNumberOfGlyphs)
            continue;
        TWarningCollector::Add(QStringLiteral("[fixed] TCmapEncodingSubTable with FSubTableFormat %1 has illegal mapping "
                                              "from glyph index %2 to character %3.")
                                   .arg(FSubTableFormat).arg(list[size_t(i)].GlyphIndex).arg(list[size_t(i)].Character));
        list.erase(list.begin() + i);
        removed = true;
    }
    return removed;
}

void TCmapEncodingSubTable::RemoveAbove64K()
{
    RemoveMappingsIf(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList,
                     [](const TCharacterToGlyphIndexMapping &m) { return m.Character > 0xFFFF; });
}

void TCmapEncodingSubTable::ConvertFromMacToMicrosoftUnicodeBMPOnly()
{
    TMappingList &list = CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    // -1 marks an entry for removal below, so mappings to glyph 0 go together with characters that
    // convert to a negative value. Mac Roman codes above 127 do not ascend in Unicode, so the list
    // may be out of order until it is sorted.
    for (TCharacterToGlyphIndexMapping &m : list)
        m.Character = m.GlyphIndex == 0 ? -1 : MacRomanToUnicode(m.Character);
    RemoveMappingsIf(list, [](const TCharacterToGlyphIndexMapping &m) { return m.Character < 0; });
}

} // namespace vt
