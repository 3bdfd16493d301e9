/*
 * Reads, builds, queries, renumbers and writes the character maps of a font. Each platform and
 * encoding pair has an entry that owns one subtable; the methods here pick entries and leave the
 * mappings themselves to the subtables. Windows code-page subtables hold Unicode in memory:
 * LoadFromStream converts them after reading, and SaveToStream converts a copy back. An exporter
 * must add its records before its characters, because AddCharacterEx reaches only entries that
 * exist.
 */
#include "sfnt/TableCmap.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

#include <QIODevice>

#include <algorithm>
#include <set>

namespace vt {

namespace {

constexpr qint64 kHeaderSize = 4;
constexpr qint64 kRecordSize = 8;
constexpr int kMacRomanCodeAlwaysNotdef = 240; // the Apple logo
// Two subtables covering every code point: records pointing at crafted
// subtables over and over stop costing work there.
constexpr qint64 kMaxMappingsPerTable = 2 * 0x110000;

// 936, 950 or 949 for Windows PRC, Big5 and Wansung; else 0.
int WindowsCodePage(int aPlatformID, int aEncodingID)
{
    if (aPlatformID != 3)
        return 0;
    return aEncodingID == 3 ? 936 : aEncodingID == 4 ? 950 : aEncodingID == 5 ? 949 : 0;
}

// Converts every character with aConvert; characters without a result go.
template <class F> void ConvertCharacters(TCmapEncodingSubTable &aSubTable, F aConvert)
{
    auto &list = aSubTable.CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    for (TCharacterToGlyphIndexMapping &m : list)
        m.Character = int(aConvert(m.Character));
    // aConvert reports a character without a counterpart by a negative result, which is stored
    // first and sifted out here in one pass.
    std::erase_if(list, [](const TCharacterToGlyphIndexMapping &m) { return m.Character < 0; });
}

// Format 4 holds 16-bit codes only, so the pairs for the full Unicode range get format 12; format
// 14 holds variation sequences. Format 0 is a plain table of 256 single-byte codes, which suits
// Macintosh Roman.
quint16 DefaultFormat(int aPlatformID, int aEncodingID)
{
    if (aPlatformID == 0)
        return aEncodingID == 4 ? 12 : aEncodingID == 5 ? 14 : 4;
    if (aPlatformID == 3)
        return aEncodingID == 10 ? 12 : 4;
    return 0;
}

// The Macintosh code of a code point; -1 when none.
int MacintoshCode(int aCodepoint, bool aIsUnicodeFont)
{
    // A symbol font keeps its characters at 0xF000 to 0xF0FF, and the low byte is the Macintosh
    // code: 0xF041 gives 0x41, while 0x41 itself gives -1.
    if (!aIsUnicodeFont)
        return aCodepoint >= 0xF000 && aCodepoint <= 0xF0FF ? aCodepoint - 0xF000 : -1;
    switch (aCodepoint) {
    // These control codes stand for themselves and are answered without asking the Mac Roman
    // table.
    case 0: case 8: case 9: case 13: case 29:
        return aCodepoint;
    default:
        return UnicodeToMacRoman(aCodepoint);
    }
}

} // namespace

// --- TCmapMappingTable ---

TCmapEncodingTableEntry *TCmapMappingTable::Exists(int aPlatformID, int aEncodingID) const
{
    // The search runs backwards because a Macintosh pair may occur more than once: Add puts a
    // repeated pair behind its equals, so the latest one added is found.
    for (auto it = EncodingTableEntries.rbegin(); it != EncodingTableEntries.rend(); ++it)
        if ((*it)->PlatFormID == aPlatformID && (*it)->PlatformSpecificEncodingID == aEncodingID)
            return it->get();
    return nullptr;
}

TCmapEncodingSubTable *TCmapMappingTable::Add(quint16 aPlatformID, quint16 aEncodingID)
{
    // Only platform 1 may repeat a pair. For the others the first subtable stays and the caller
    // gets null, which it has to check.
    if (aPlatformID != 1 && Exists(aPlatformID, aEncodingID)) {
        TWarningCollector::Add(QStringLiteral("CmapEncodingSubTable with PlatFormID %1 and PlatformSpecificEncodingID %2 "
                                              "already exists").arg(aPlatformID).arg(aEncodingID));
        return nullptr;
    }
    // Finds the first entry that sorts after the new pair, which keeps the list ordered by
    // platform and then encoding, as the file format demands. Adding (3, 1) to (0, 3), (3, 0), (3,
    // 10) places it before (3, 10).
    const auto at = std::find_if(EncodingTableEntries.begin(), EncodingTableEntries.end(), [&](const auto &e) {
        return e->PlatFormID > aPlatformID || (e->PlatFormID == aPlatformID && e->PlatformSpecificEncodingID > aEncodingID);
    });
    // The entry lives on the heap behind a unique_ptr, so the returned pointer stays valid when
    // later insertions move the vector's elements. It ends when the entry is removed.
    return &(*EncodingTableEntries.insert(at, std::make_unique<TCmapEncodingTableEntry>(aPlatformID, aEncodingID)))
                ->CmapEncodingSubTable;
}

void TCmapMappingTable::AddMapping(quint16 aPlatformID, quint16 aEncodingID, int aCharacter, int aGlyphIndex)
{
    TCmapEncodingTableEntry *entry = Exists(aPlatformID, aEncodingID);
    if (!entry) {
        EncodingTableEntries.push_back(std::make_unique<TCmapEncodingTableEntry>(aPlatformID, aEncodingID));
        entry = EncodingTableEntries.back().get();
        entry->CmapEncodingSubTable.SetSubTableFormat(4);
    }
    // The subtable takes the glyph first and the character second, the reverse of this method's
    // own parameters.
    entry->CmapEncodingSubTable.AddCharacterToGlyphIndexMappings(aGlyphIndex, aCharacter);
}

void TCmapMappingTable::Remove(TCmapEncodingTableEntry *aEntry)
{
    // Compares addresses, so of several entries with the same pair just this one goes. The entry
    // is destroyed, and pointers to its subtable end with it.
    std::erase_if(EncodingTableEntries, [aEntry](const auto &e) { return e.get() == aEntry; });
}

void TCmapMappingTable::RemoveEmptyEncodingTables()
{
    std::erase_if(EncodingTableEntries, [](const auto &e) { return e->CmapEncodingSubTable.IsEmpty(); });
}

// --- TTableCmap: file form ---

TTableCmap::TTableCmap(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableCmap", "cmap");
}

void TTableCmap::LoadFromStream(TByteReader &aReader)
{
    Clear();
    aReader.Seek(0);
    FTableVersionNumber = aReader.ReadUInt16();
    const qint64 count = ClampCount(aReader, aReader.ReadUInt16(), kRecordSize, "numTables");
    qint64 mappings = 0;
    for (qint64 j = 0; j < count; ++j) {
        // The limit is tested before a record, not within one, so the subtable that crosses
        // 2,228,224 mappings is still kept whole and the records after it are dropped.
        if (mappings > kMaxMappingsPerTable) {
            ReportRepair("encodingRecords", QStringLiteral("more than %1 mappings; the %2 records from record %3 on "
                                                           "are skipped").arg(kMaxMappingsPerTable).arg(count - j).arg(j));
            break;
        }
        // Every record is reached from the table start, so skipped records need no bookkeeping:
        // record 2 lies at 4 + 8 * 2 = 20.
        aReader.Seek(kHeaderSize + kRecordSize * j);
        const quint16 platformID = aReader.ReadUInt16();
        const quint16 encodingID = aReader.ReadUInt16();
        const qint64 offset = aReader.ReadUInt32();
        // The subtable must have at least the two bytes of its format number inside the table.
        if (offset + 2 > aReader.Size()) {
            ReportRepair("encodingRecords", QStringLiteral("the subtable of (%1, %2) lies outside the table; skipped")
                                                .arg(platformID).arg(encodingID));
            continue;
        }
        TCmapEncodingSubTable *subTable = CmapMappingTable.Add(platformID, encodingID);
        // Add has already warned about the repeated pair; the subtable read first stays in force.
        if (!subTable)
            continue;
        // The subtable's length is not known yet, so its window reaches to the end of the table.
        // Records sharing one offset are each read into a subtable of their own.
        TByteReader subReader = aReader.Slice(offset, aReader.Size() - offset);
        subTable->LoadFromStream(subReader, FInitialNumGlyphs);
        // Counted before the conversion below, which may drop characters: the limit is on the work
        // done, not on what remains.
        mappings += subTable->Count() + subTable->UnicodeVariationSequences().Count();
        if (const int codePage = WindowsCodePage(platformID, encodingID))
            ConvertCharacters(*subTable, [codePage](int c) { return CodePageCharToUnicode(c, codePage); });
        // A language value is kept only for Macintosh encodings other than Roman; everywhere else
        // it is reported and set to 0.
        if (subTable->SubTableLanguage() == 0 || (platformID == 1 && encodingID != 0))
            continue;
        TWarningCollector::Add(QString::fromLatin1(platformID == 1
                                                  ? "cmap. The Macintosh Roman subtable has a non-zero language value. PID %1 PSEID %2 LV %3"
                                                  : "cmap. A non-mac subtable has a non-zero language value. PID %1 PSEID %2 LV %3")
                                   .arg(platformID).arg(encodingID).arg(subTable->SubTableLanguage()));
        subTable->SetSubTableLanguage(0);
    }
    // The glyph count serves a single load; a later one must be given its own.
    FInitialNumGlyphs = 0;
}

void TTableCmap::KeepOverflowInFormat12()
{
    // The entries are collected first because AddNewPlatform below inserts into the list being
    // walked, which would invalidate the loop's iterators. The collected pointers stay valid,
    // since the entries themselves do not move.
    std::vector<TCmapEncodingTableEntry *> overflowing;
    for (const auto &entry : CmapMappingTable.EncodingTableEntries) {
        // Only subtables keyed by Unicode can be moved to the Unicode pairs below; a symbol
        // subtable (3, 0), for example, is passed over.
        const bool unicode = entry->PlatFormID == 0 || (entry->PlatFormID == 3 && entry->PlatformSpecificEncodingID == 1);
        if (unicode && entry->CmapEncodingSubTable.SubTableFormat() == 4 && !entry->CmapEncodingSubTable.FitsFormat4())
            overflowing.push_back(entry.get());
    }
    for (const TCmapEncodingTableEntry *entry : overflowing) {
        const std::vector<TCharacterToGlyphIndexMapping> mappings =
            entry->CmapEncodingSubTable.CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
        TWarningCollector::Add(QStringLiteral("[fixed] cmap format 4: the %1 mappings of (%2, %3) do not fit in 64 KB; "
                                              "all are kept in format 12 subtables (3, 10) and (0, 4)")
                                   .arg(mappings.size()).arg(entry->PlatFormID).arg(entry->PlatformSpecificEncodingID));
        for (const auto &[platformID, encodingID] : {std::pair{3, 10}, std::pair{0, 4}}) {
            TCmapEncodingSubTable *target = GetCmapEncodingSubTable(platformID, encodingID);
            if (!target)
                target = AddNewPlatform(quint16(platformID), quint16(encodingID));
            // What the target maps already has precedence: if it maps 0x41 to glyph 5 and the
            // overflowing subtable maps it to 7, glyph 5 stays. The set also lets a character
            // repeated in the source through once only.
            std::set<int> mapped;
            for (const TCharacterToGlyphIndexMapping &m : target->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
                mapped.insert(m.Character);
            for (const TCharacterToGlyphIndexMapping &m : mappings)
                if (mapped.insert(m.Character).second)
                    target->AddCharacterToGlyphIndexMappings(m.GlyphIndex, m.Character);
        }
    }
}

void TTableCmap::SaveToStream(TByteWriter &aWriter)
{
    // This must run before the count is taken, because it may add entries, and the count fixes the
    // size of the header and so every offset.
    KeepOverflowInFormat12();
    const int count = CmapMappingTable.Count();
    std::vector<QByteArray> written;
    std::vector<qint64> offsets;
    // The first subtable follows the header and all records: with 3 entries it starts at 4 + 8 * 3
    // = 28.
    qint64 running = kHeaderSize + kRecordSize * count;
    for (int i = 0; i < count; ++i) {
        const TCmapEncodingTableEntry &entry = *CmapMappingTable.Get(i);
        TCmapEncodingSubTable copy;
        // The conversion and its losses touch a copy only, so the table in memory keeps its
        // Unicode characters and can be edited or saved again.
        copy.Assign(entry.CmapEncodingSubTable);
        if (const int codePage = WindowsCodePage(entry.PlatFormID, entry.PlatformSpecificEncodingID))
            ConvertCharacters(copy, [codePage](int c) { return UnicodeToCodePageChar(c, codePage); });
        TByteWriter subWriter;
        copy.SaveToStream(subWriter);
        QByteArray bytes = subWriter.TakeData();
        // Subtables with identical bytes are stored once and shared by offset. If the first takes
        // 100 bytes, the second 60 and the third equals the first, the offsets are 28, 128 and 28.
        // The empty array pushed for a shared one keeps the indexes of both lists in step with the
        // entries and adds nothing to the output.
        const auto same = std::find(written.begin(), written.end(), bytes);
        if (same != written.end()) {
            offsets.push_back(offsets[size_t(same - written.begin())]);
            written.emplace_back(); // stored once, at the first copy
            continue;
        }
        offsets.push_back(running);
        running += bytes.size();
        written.push_back(std::move(bytes));
    }
    aWriter.WriteUInt16(FTableVersionNumber);
    aWriter.WriteUInt16(quint16(count));
    for (int i = 0; i < count; ++i) {
        aWriter.WriteUInt16(CmapMappingTable.Get(i)->PlatFormID);
        aWriter.WriteUInt16(CmapMappingTable.Get(i)->PlatformSpecificEncodingID);
        aWriter.WriteUInt32(quint32(offsets[size_t(i)]));
    }
    for (const QByteArray &bytes : written)
        aWriter.WriteBytes(bytes);
}

bool TTableCmap::IsEmpty() const
{
    // Asking changes the table although the method is const: entries with an empty subtable are
    // destroyed, and pointers to them end. Asked between adding the exporter's records and adding
    // the characters, it would remove the records that are still empty.
    CmapMappingTable.RemoveEmptyEncodingTables();
    return CmapMappingTable.Count() == 0;
}

// --- building ---

TCmapEncodingSubTable *TTableCmap::AddNewPlatform(quint16 aPlatformID, quint16 aEncodingID)
{
    TCmapEncodingSubTable *subTable = CmapMappingTable.Add(aPlatformID, aEncodingID);
    // For a pair that is already present this returns null, and the existing subtable keeps its
    // format.
    if (subTable)
        subTable->SetSubTableFormat(DefaultFormat(aPlatformID, aEncodingID));
    return subTable;
}

TCmapEncodingSubTable *TTableCmap::AddForLastResort()
{
    TCmapEncodingSubTable *subTable = CmapMappingTable.Add(3, 10);
    if (subTable)
        subTable->SetSubTableFormat(13);
    return subTable;
}

void TTableCmap::AddExporterEncodingRecords(const TCmapRecordSet &aSet)
{
    // A negative value means that there are no characters; then no record is added at all, not
    // even the one for variation sequences.
    if (aSet.HighestCodepoint < 0)
        return;
    if (aSet.LastResort) {
        AddForLastResort();
    } else {
        if (aSet.Legacy)
            AddNewPlatform(1, 0);
        if (aSet.Symbol) {
            AddNewPlatform(3, 0);
        } else {
            AddNewPlatform(3, 1);
            AddNewPlatform(0, 3);
            // The 16-bit pairs stay beside the full ones. A highest code point of 0x1F600 without
            // Legacy and Symbol gives (0, 3), (0, 4), (3, 1) and (3, 10).
            if (aSet.HighestCodepoint > 0xFFFF) {
                AddNewPlatform(3, 10);
                AddNewPlatform(0, 4);
            }
        }
    }
    // Independent of the choice above, so it can accompany a symbol or last-resort set as well.
    if (aSet.VariationSequences)
        AddNewPlatform(0, 5);
}

void TTableCmap::AddCharacterEx(int aGlyphIndex, int aCodepoint, bool aIsUnicodeFont)
{
    const int macCode = MacintoshCode(aCodepoint, aIsUnicodeFont);
    for (const auto &entry : CmapMappingTable.EncodingTableEntries) {
        TCmapEncodingSubTable &subTable = entry->CmapEncodingSubTable;
        if (entry->PlatFormID != 1) {
            // A code point above 0xFFFF goes only to the subtables that can hold it; the rest are
            // left without it rather than given a truncated code.
            if (aCodepoint <= 0xFFFF || subTable.SupportsSupplementaryPlanes())
                subTable.AddCharacterToGlyphIndexMappings(aGlyphIndex, aCodepoint);
        } else if (macCode >= 0) {
            // Code 240 is tied to glyph 0 whatever glyph was passed. A code point without a
            // Macintosh code never gets here.
            subTable.AddCharacterToGlyphIndexMappings(macCode == kMacRomanCodeAlwaysNotdef ? 0 : aGlyphIndex, macCode);
        }
    }
}

void TTableCmap::DeletePlatform(int aPlatformID, int aEncodingID)
{
    // Takes out every entry of the pair, including repeated Macintosh ones, whereas Remove takes
    // out a single entry.
    std::erase_if(CmapMappingTable.EncodingTableEntries, [&](const auto &e) {
        return e->PlatFormID == aPlatformID && e->PlatformSpecificEncodingID == aEncodingID;
    });
}

quint32 TTableCmap::GetEncodingEntry(int aIndex) const
{
    const TCmapEncodingTableEntry &entry = *CmapMappingTable.Get(aIndex);
    // The platform fills the low 16 bits and the encoding the high ones: (3, 10) gives 0x000A0003.
    return quint32(entry.PlatFormID) | (quint32(entry.PlatformSpecificEncodingID) << 16);
}

TCmapEncodingSubTable *TTableCmap::GetCmapEncodingSubTable(int aPlatformID, int aEncodingID) const
{
    TCmapEncodingTableEntry *entry = CmapMappingTable.Exists(aPlatformID, aEncodingID);
    return entry ? &entry->CmapEncodingSubTable : nullptr;
}

// --- look-ups ---

int TTableCmap::GetGlyphIndexFromUnicodeCharMapping(int aUnicodeValue) const
{
    // The value alone chooses the subtable, and the other is not tried: a character up to 0xFFFF
    // that only (3, 10) maps is not found here.
    const TCmapEncodingSubTable *subTable = GetCmapEncodingSubTable(3, aUnicodeValue > 0xFFFF ? 10 : 1);
    return subTable ? subTable->GetGlyphIndex(aUnicodeValue) : -1;
}

int TTableCmap::GetGlyphIndexFromMacCharMapping(int aCode) const
{
    const TCmapEncodingSubTable *subTable = GetCmapEncodingSubTable(1, 0);
    return subTable ? subTable->GetGlyphIndex(aCode) : -1;
}

int TTableCmap::GetGlyphIndexFromSymbolCharMapping(int aCode) const
{
    const TCmapEncodingSubTable *subTable = GetCmapEncodingSubTable(3, 0);
    // Takes the code without the symbol offset: 0x41 is looked up as 0xF041.
    return subTable ? subTable->GetGlyphIndex(aCode + 0xF000) : -1;
}

int TTableCmap::GetFirstUnicodeCharMappingFromGlyphIndex(int aGlyphIndex) const
{
    const TCmapEncodingSubTable *subTable = GetCmapEncodingSubTable(3, 1);
    return subTable ? subTable->GlyphsFirstMapping(aGlyphIndex) : -1;
}

int TTableCmap::GetFirstSymbolCharMappingFromGlyphIndex(int aGlyphIndex) const
{
    const TCmapEncodingSubTable *subTable = GetCmapEncodingSubTable(3, 0);
    if (!subTable)
        return -1;
    const int character = subTable->GlyphsFirstMapping(aGlyphIndex);
    // Undoes the symbol offset, 0xF041 becoming 0x41. Lower values, among them a negative result
    // for no mapping, pass through unchanged.
    return character >= 0xF000 ? character - 0xF000 : character;
}

bool TTableCmap::GetGlyphIndexFromCharMapping(int aPlatformID, int aEncodingID, int &aGlyphIndex, int aCharValue) const
{
    const TCmapEncodingSubTable *subTable = GetCmapEncodingSubTable(aPlatformID, aEncodingID);
    const int glyph = subTable ? subTable->GetGlyphIndex(aCharValue) : -1;
    // aGlyphIndex is also a lower bound on entry. Called with 10, a found glyph 7 returns false
    // and leaves the 10, while a found 12 returns true and replaces it.
    if (glyph < 0 || glyph < aGlyphIndex)
        return false;
    aGlyphIndex = glyph;
    return true;
}

int TTableCmap::GetGlyphIndexFromAdobeStandardEncodingVector(int aCode) const
{
    const int unicode = AdobeStandardEncodingToUnicode(aCode);
    if (unicode < 0)
        return -1;
    const int glyph = GetGlyphIndexFromUnicodeCharMapping(unicode);
    if (glyph >= 0)
        return glyph;
    // The second attempt serves fonts without a Windows Unicode subtable, or with one that lacks
    // the character.
    const int macCode = UnicodeToMacRoman(unicode);
    return macCode >= 0 ? GetGlyphIndexFromMacCharMapping(macCode) : -1;
}

void TTableCmap::GetMinMaxIndexValues(int &aFirstIndex, int &aLastIndex, int &aLastCharIndexIndex,
                                      int &aFirstCharIndexIndex) const
{
    aFirstIndex = 0;
    aLastIndex = 0;
    aLastCharIndexIndex = -1;
    aFirstCharIndexIndex = -1;
    // The symbol subtable wins over (3, 1) when both exist. The two calls below share the same
    // four variables, so the second starts from the first one's results; with no subtable the
    // starting values are returned.
    const TCmapEncodingSubTable *base = GetCmapEncodingSubTable(3, 0);
    if (!base)
        base = GetCmapEncodingSubTable(3, 1);
    const TCmapEncodingSubTable *supplementary = GetCmapEncodingSubTable(3, 10);
    for (const TCmapEncodingSubTable *subTable : {base, supplementary})
        if (subTable)
            subTable->GetMinMaxIndexValues(aFirstIndex, aLastIndex, aLastCharIndexIndex, aFirstCharIndexIndex);
}

// --- platform conversions ---

void TTableCmap::ChangePlatform(quint16 aPlatformID, quint16 aSourceEncodingID, quint16 aDestEncodingID)
{
    const TCmapEncodingSubTable *mac = GetCmapEncodingSubTable(1, 0);
    // The source is removed before the destination is added, so that both may be the same pair,
    // which Add would otherwise refuse. The Macintosh subtable is spared, as the mappings are
    // copied from it below.
    if (TCmapEncodingTableEntry *source = CmapMappingTable.Exists(aPlatformID, aSourceEncodingID);
        source && &source->CmapEncodingSubTable != mac)
        CmapMappingTable.Remove(source);
    TCmapEncodingSubTable *dest = CmapMappingTable.Add(aPlatformID, aDestEncodingID);
    // Without a Macintosh subtable the new destination stays, but empty. If the destination pair
    // already existed, nothing is copied, though the source is gone by now.
    if (!dest || !mac)
        return;
    dest->SetSubTableFormat(4);
    const bool symbol = aPlatformID == 3 && aDestEncodingID == 0;
    const bool unicode = aPlatformID == 3 && aDestEncodingID == 1;
    for (int i = mac->Count() - 1; i >= 0; --i) {
        const TCharacterToGlyphIndexMapping &m = mac->Get(i);
        const int unicodeValue = MacRomanToUnicode(m.Character);
        // Mappings to glyph 0 and codes without a Unicode counterpart are left behind. Of the
        // rest, Mac code 0x80 becomes 0xF080 in a symbol subtable and U+00C4 in (3, 1); any other
        // destination receives no mappings.
        if (m.GlyphIndex == 0 || unicodeValue < 0)
            continue;
        if (symbol)
            dest->AddCharacterToGlyphIndexMappings(m.GlyphIndex, m.Character + 0xF000);
        else if (unicode)
            dest->AddCharacterToGlyphIndexMappings(m.GlyphIndex, unicodeValue);
    }
}

void TTableCmap::CopyFromMacintoshRomanToSymbol()
{
    TCmapEncodingSubTable *symbol = GetCmapEncodingSubTable(3, 0);
    // The symbol subtable must exist already; unlike ChangePlatform, this method does not create
    // it.
    if (!symbol)
        RaiseFontException(QStringLiteral("The cmap table holds no Windows symbol subtable"));
    // The old symbol mappings go before the Macintosh subtable is looked for, so without one the
    // symbol subtable ends up empty.
    symbol->Clear();
    symbol->SetSubTableFormat(4);
    const TCmapEncodingSubTable *mac = GetCmapEncodingSubTable(1, 0);
    if (!mac)
        return;
    for (int i = 0; i < mac->Count(); ++i) {
        const TCharacterToGlyphIndexMapping &m = mac->Get(i);
        if (m.GlyphIndex != 0 && MacRomanToUnicode(m.Character) >= 0)
            symbol->AddCharacterToGlyphIndexMappings(m.GlyphIndex, m.Character + 0xF000);
    }
}

// --- renumbering ---

void TTableCmap::DeleteGlyphMappings(int aGlyphIndex)
{
    // The subtables all refer to one glyph numbering, so a change to it has to reach each of them,
    // repeated pairs included.
    for (const auto &entry : CmapMappingTable.EncodingTableEntries)
        entry->CmapEncodingSubTable.DeleteGlyphMappings(aGlyphIndex);
}

void TTableCmap::InsertGlyphMappings(int aGlyphIndex)
{
    for (const auto &entry : CmapMappingTable.EncodingTableEntries)
        entry->CmapEncodingSubTable.InsertGlyphMappings(aGlyphIndex);
}

void TTableCmap::Swap(int aIndex1, int aIndex2)
{
    for (const auto &entry : CmapMappingTable.EncodingTableEntries)
        entry->CmapEncodingSubTable.Swap(aIndex1, aIndex2);
}

bool TTableCmap::RemoveInvalidMappings(int aNumberOfGlyphs)
{
    bool changed = false;
    // The call stands left of the || on purpose: on the right it would be skipped once a change
    // was found, and the remaining subtables would keep their invalid mappings.
    for (const auto &entry : CmapMappingTable.EncodingTableEntries)
        changed = entry->CmapEncodingSubTable.RemoveInvalidMappings(aNumberOfGlyphs) || changed;
    return changed;
}

// --- per-glyph streams ---

void TTableCmap::SaveGlyphMappingsToStream(QIODevice &aStream, int aGlyphIndex) const
{
    const auto &entries = CmapMappingTable.EncodingTableEntries;
    // Writes for each entry, last to first, a 16-bit count and that many 32-bit characters. An
    // entry without the glyph still writes its 0. No pair is stored, so the reader needs the same
    // entries in the same order.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        QList<int> characters;
        const TCmapEncodingSubTable &subTable = (*entry)->CmapEncodingSubTable;
        for (int i = 0; i < subTable.Count(); ++i)
            if (subTable.Get(i).GlyphIndex == aGlyphIndex)
                characters << subTable.Get(i).Character;
        fdt::WriteUInt16(aStream, quint16(characters.size()));
        for (int character : characters)
            fdt::WriteInt32(aStream, character);
    }
}

void TTableCmap::LoadGlyphMappingsFromStream(QIODevice &aStream, int aGlyphIndex)
{
    const int count = CmapMappingTable.Count();
    // Runs last to first like the writer. A stream that ends early stops the loading without an
    // error, and the entries not reached keep what they have.
    for (int e = count - 1; e >= 0 && !aStream.atEnd(); --e) {
        const TCmapEncodingTableEntry *entry = CmapMappingTable.Get(e);
        const quint16 platformID = entry->PlatFormID;
        const quint16 encodingID = entry->PlatformSpecificEncodingID;
        const int characters = fdt::ReadUInt16(aStream);
        // The pair comes from an existing entry, so AddMapping finds one and the entry count taken
        // above stays correct.
        for (int i = 0; i < characters && !aStream.atEnd(); ++i)
            CmapMappingTable.AddMapping(platformID, encodingID, fdt::ReadInt32(aStream), aGlyphIndex);
    }
}

void TTableCmap::LoadNewAndSaveOldGlyphMappingsFromStreamToStream(QIODevice &aSource, int aGlyphIndex)
{
    const auto &entries = CmapMappingTable.EncodingTableEntries;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        TCmapEncodingSubTable &subTable = (*entry)->CmapEncodingSubTable;
        // Runs before the characters are read, so that mappings it removes do not count as taken
        // in the test below.
        subTable.DeleteGlyphMappings(aGlyphIndex);
        const int characters = fdt::ReadUInt16(aSource);
        for (int i = 0; i < characters && !aSource.atEnd(); ++i) {
            const int character = fdt::ReadInt32(aSource);
            // A character that the subtable maps to another glyph stays there: if 0x41 belongs to
            // glyph 5, reading it for glyph 9 changes nothing.
            if (subTable.GetGlyphIndex(character) < 0)
                subTable.AddCharacterToGlyphIndexMappings(aGlyphIndex, character);
        }
    }
}

void TTableCmap::SaveToOtherFontGlyphMappingsToStream(QIODevice &aStream, int aGlyphIndex) const
{
    const qint64 countAt = aStream.pos();
    // The total is known only after the walk, so a 0 holds its place and is overwritten at the
    // end; the stream must therefore allow seeking.
    fdt::WriteUInt16(aStream, 0);
    quint16 written = 0;
    const auto &entries = CmapMappingTable.EncodingTableEntries;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const TCmapEncodingSubTable &subTable = (*entry)->CmapEncodingSubTable;
        for (int i = 0; i < subTable.Count(); ++i) {
            if (subTable.Get(i).GlyphIndex != aGlyphIndex)
                continue;
            // Each mapping carries its own pair, so the receiving font need not have the same
            // entries. Two mappings make 2 + 2 * 8 = 18 bytes.
            fdt::WriteUInt16(aStream, (*entry)->PlatFormID);
            fdt::WriteUInt16(aStream, (*entry)->PlatformSpecificEncodingID);
            fdt::WriteInt32(aStream, subTable.Get(i).Character);
            ++written;
        }
    }
    const qint64 end = aStream.pos();
    aStream.seek(countAt);
    fdt::WriteUInt16(aStream, written);
    // Returns behind the last mapping, so that whatever is written next does not overwrite the
    // mappings.
    aStream.seek(end);
}

} // namespace vt
