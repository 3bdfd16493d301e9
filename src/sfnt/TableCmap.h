// TTableCmap: the cmap table, an ordered list of encoding records (platform,
// encoding, subtable). Records stay sorted by platform, then encoding, as the
// file requires; one record per pair except on the Macintosh platform, and
// look-ups take the last match. Windows PRC, Big5 and Wansung subtables are
// held in Unicode and converted to their code pages (936, 950, 949) at load
// and save. Identical subtables are written once.
#pragma once

#include "sfnt/CmapEncodingSubTable.h"
#include "sfnt/FontTable.h"

#include <memory>
#include <vector>

class QIODevice;

namespace vt {

class TCmapEncodingTableEntry {
public:
    TCmapEncodingTableEntry(quint16 aPlatformID, quint16 aEncodingID) : PlatFormID(aPlatformID), PlatformSpecificEncodingID(aEncodingID) {}
    quint16 PlatFormID = 0;
    quint16 PlatformSpecificEncodingID = 0;
    TCmapEncodingSubTable CmapEncodingSubTable;
};

class TCmapMappingTable {
public:
    TCmapEncodingTableEntry *Get(int aIndex) const { return EncodingTableEntries.at(size_t(aIndex)).get(); }
    int Count() const { return int(EncodingTableEntries.size()); }
    void Clear() { EncodingTableEntries.clear(); }
    // The last entry of the pair, else none.
    TCmapEncodingTableEntry *Exists(int aPlatformID, int aEncodingID) const;
    // Inserts in platform, encoding order and returns the new subtable; a
    // pair that exists already is refused with a warning (none returned),
    // except on the Macintosh platform.
    TCmapEncodingSubTable *Add(quint16 aPlatformID, quint16 aEncodingID);
    // Adds to the entry of the pair, or to a new format 4 entry at the end.
    void AddMapping(quint16 aPlatformID, quint16 aEncodingID, int aCharacter, int aGlyphIndex);
    void Remove(TCmapEncodingTableEntry *aEntry);
    void RemoveEmptyEncodingTables();

    std::vector<std::unique_ptr<TCmapEncodingTableEntry>> EncodingTableEntries;
};

// What decides the encoding records the exporter builds.
struct TCmapRecordSet {
    bool Symbol = false;
    bool LastResort = false;
    bool Legacy = true; // the Macintosh Roman record
    int HighestCodepoint = -1; // -1: the font maps no code point
    bool VariationSequences = false;
};

class TTableCmap : public TFontTable {
public:
    explicit TTableCmap(const TTag &aTag = "cmap");

    void LoadFromStream(TByteReader &aReader) override;
    // A format 4 Unicode subtable whose mappings pass its 64 KB limit also
    // gets them into format 12 subtables (3, 10) and (0, 4), with a warning.
    void SaveToStream(TByteWriter &aWriter) override;
    // Drops entries with empty subtables; true when none is left.
    bool IsEmpty() const override;

    void Clear() { CmapMappingTable.Clear(); }
    void InitializeNumGlyphs(int aValue) { FInitialNumGlyphs = aValue; }
    // An empty subtable of the platform's default format: 12 for (0, 4) and
    // (3, 10), 14 for (0, 5), 4 for other Unicode and Windows pairs, 0 else.
    TCmapEncodingSubTable *AddNewPlatform(quint16 aPlatformID, quint16 aEncodingID);
    TCmapEncodingSubTable *AddForLastResort();
    // The exporter's records: none without code points; a last-resort font
    // only (3, 10) format 13; a symbol font (1, 0) format 0 and (3, 0)
    // format 4; any other font (1, 0) format 0, (3, 1) and (0, 3) format 4,
    // and (3, 10) and (0, 4) format 12 for code points above the BMP. (1, 0)
    // only with Legacy; (0, 5) format 14 for variation sequences.
    void AddExporterEncodingRecords(const TCmapRecordSet &aSet);
    // Maps a code point in every entry: Macintosh entries take its Mac OS
    // Roman code (code 240 always to glyph 0), format 4 and the like only
    // BMP code points.
    void AddCharacterEx(int aGlyphIndex, int aCodepoint, bool aIsUnicodeFont);
    void Add(quint16 aPlatformID, quint16 aEncodingID, quint16 aCharacter, int aGlyphIndex)
    {
        CmapMappingTable.AddMapping(aPlatformID, aEncodingID, aCharacter, aGlyphIndex);
    }
    void DeletePlatform(int aPlatformID, int aEncodingID);

    int NumberOfEncodingTables() const { return CmapMappingTable.Count(); }
    TCmapEncodingTableEntry *GetCmapEncodingTableEntry(int aIndex) const { return CmapMappingTable.Get(aIndex); }
    // Platform ID in the low 16 bits, encoding ID in the high 16 bits.
    quint32 GetEncodingEntry(int aIndex) const;
    TCmapEncodingSubTable *GetCmapEncodingSubTable(int aPlatformID, int aEncodingID) const;
    TCmapEncodingTableEntry *GetCmapEncodingTableEntryFromPP(int aPlatformID, int aEncodingID) const
    {
        return CmapMappingTable.Exists(aPlatformID, aEncodingID);
    }

    // Look-ups; -1 when missing.
    int GetGlyphIndexFromUnicodeCharMapping(int aUnicodeValue) const;
    int GetGlyphIndexFromMacCharMapping(int aCode) const;
    int GetGlyphIndexFromSymbolCharMapping(int aCode) const;
    int GetFirstUnicodeCharMappingFromGlyphIndex(int aGlyphIndex) const;
    int GetFirstSymbolCharMappingFromGlyphIndex(int aGlyphIndex) const;
    // True, storing the glyph, when the character is mapped in that entry to a
    // glyph not below the value passed in aGlyphIndex.
    bool GetGlyphIndexFromCharMapping(int aPlatformID, int aEncodingID, int &aGlyphIndex, int aCharValue) const;
    int GetGlyphIndexFromAdobeStandardEncodingVector(int aCode) const;
    void GetMinMaxIndexValues(int &aFirstIndex, int &aLastIndex, int &aLastCharIndexIndex,
                              int &aFirstCharIndexIndex) const;

    // Replaces (aPlatformID, aSourceEncodingID) by a format 4 subtable of
    // aDestEncodingID filled from the Macintosh Roman subtable: symbol codes
    // (Mac code + 0xF000) for (3, 0), Unicode values for (3, 1).
    void ChangePlatform(quint16 aPlatformID, quint16 aSourceEncodingID, quint16 aDestEncodingID);
    // Refills the (3, 0) subtable, which must exist, from the Macintosh Roman one.
    void CopyFromMacintoshRomanToSymbol();

    void DeleteGlyphMappings(int aGlyphIndex);
    void InsertGlyphMappings(int aGlyphIndex);
    void Swap(int aIndex1, int aIndex2);
    bool RemoveInvalidMappings(int aNumberOfGlyphs);

    // Per-glyph records for undo and copying glyphs, big-endian, entries
    // from the last to the first, characters 32-bit both ways.
    void SaveGlyphMappingsToStream(QIODevice &aStream, int aGlyphIndex) const;
    void LoadGlyphMappingsFromStream(QIODevice &aStream, int aGlyphIndex);
    void LoadNewAndSaveOldGlyphMappingsFromStreamToStream(QIODevice &aSource, int aGlyphIndex);
    void SaveToOtherFontGlyphMappingsToStream(QIODevice &aStream, int aGlyphIndex) const;

    // Mutable: IsEmpty drops the entries whose subtables are empty.
    mutable TCmapMappingTable CmapMappingTable;
    quint16 FTableVersionNumber = 0;

private:
    void KeepOverflowInFormat12();

    int FInitialNumGlyphs = 0;
};

} // namespace vt
