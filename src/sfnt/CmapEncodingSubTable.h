// TCmapEncodingSubTable: one character-to-glyph subtable of the cmap table, a
// flat list of (character, glyph) mappings plus, for format 14, the Unicode
// variation sequences. The format only decides the file layout, so a subtable
// is re-saved in another format by changing SubTableFormat. Formats 0, 2, 4,
// 6, 12, 13 and 14 are read and written; every writer sorts the mappings first.
// The per-format readers and writers live in CmapEncodingSubTable.format*.cpp.
#pragma once

#include "sfnt/CharacterToGlyphIndexMappings.h"

#include <QString>

#include <vector>

namespace vt {

class TByteReader;
class TByteWriter;

// A negative GlyphIndex marks a default sequence: the base character's own
// glyph is meant (the reader stores minus the base there).
struct TVariationSequence {
    int Base = 0;
    int Selector = 0;
    qint32 GlyphIndex = 0;
    bool IsDefault() const { return GlyphIndex < 0; }
};

class TUnicodeVariationSequences {
public:
    void AddSequence(int aBase, int aSelector, qint32 aGlyphIndex) { Items.push_back({aBase, aSelector, aGlyphIndex}); }
    const TVariationSequence &Get(int aIndex) const { return Items.at(size_t(aIndex)); }
    int Count() const { return int(Items.size()); }
    void Clear() { Items.clear(); }
    // By selector, then base.
    void SortForExport();

    std::vector<TVariationSequence> Items;
};

class TCmapEncodingSubTable {
public:
    // aReader's position 0 is the subtable's format field; it may run on to
    // the end of the cmap table. A glyph index at or above aInitialNumGlyphs
    // (when that is not 0) is reported and its mapping skipped.
    void LoadFromStream(TByteReader &aReader, int aInitialNumGlyphs);
    // Sorts the mappings and appends the format and the body. Raises
    // FontException "Unsupported cmap encoding format: Format %d Version %d"
    // for a format it cannot write.
    void SaveToStream(TByteWriter &aWriter);
    // Copies what the file form of the source's format can carry.
    void Assign(const TCmapEncodingSubTable &aSource);

    void Clear() { CharacterToGlyphIndexMappings.Clear(); }
    const TCharacterToGlyphIndexMapping &Get(int aIndex) const { return CharacterToGlyphIndexMappings.Get(aIndex); }
    int Count() const { return CharacterToGlyphIndexMappings.Count(); }
    void AddCharacterToGlyphIndexMappings(int aGlyphIndex, int aCharacter);

    quint16 SubTableFormat() const { return FSubTableFormat; }
    void SetSubTableFormat(quint16 aFormat) { FSubTableFormat = aFormat; }
    quint32 SubTableLanguage() const { return FSubTableLanguage; }
    void SetSubTableLanguage(quint32 aLanguage) { FSubTableLanguage = aLanguage; }
    bool SupportsSupplementaryPlanes() const { return FSubTableFormat == 12 || FSubTableFormat == 13; }
    TUnicodeVariationSequences &UnicodeVariationSequences() { return fUnicodeVariationSequences; }
    const TUnicodeVariationSequences &UnicodeVariationSequences() const { return fUnicodeVariationSequences; }

    // Look-ups in list order; -1 when none.
    int GetGlyphIndex(int aCharacter) const;
    bool GlyphHasMappings(int aGlyphIndex) const;
    int GlyphsFirstMapping(int aGlyphIndex) const;
    // Over mappings to glyphs other than 0; a bound of 0 or below is unset.
    void GetMinMaxIndexValues(int &aFirstIndex, int &aLastIndex, int &aLastCharIndexIndex,
                              int &aFirstCharIndexIndex) const;
    bool HasCharacterInUnicodeRange(int aRangeStart, int aRangeEnd) const;

    // Glyph renumbering.
    void DeleteGlyphMappings(int aGlyphIndex);
    void ClearGlyphMappings(int aGlyphIndex);
    void InsertGlyphMappings(int aGlyphIndex);
    void Swap(int aIndex1, int aIndex2);
    void DeleteCharacterValue(int aGlyphIndex, int aCharacter);
    // Removes, with a warning each, mappings to glyphs that do not exist
    // (index aNumberOfGlyphs and above); true when any went.
    bool RemoveInvalidMappings(int aNumberOfGlyphs);
    void RemoveAbove64K();
    // Mac OS Roman codes become their Unicode values; codes without one, and
    // mappings to glyph 0, are removed.
    void ConvertFromMacToMicrosoftUnicodeBMPOnly();
    bool IsEmpty() const { return Count() == 0 && fUnicodeVariationSequences.Count() == 0; }
    bool CorrectSubTableFormat0() const { return true; }
    bool CorrectSubTableFormat6() const { return true; }

    // Whether the mappings fit one format 4 subtable (its lengths are 16-bit).
    bool FitsFormat4();

    TCharacterToGlyphIndexMappings CharacterToGlyphIndexMappings;

private:
    // Adds a mapping read from the file unless its glyph is out of range.
    // False once the subtable has read as many mappings as there are code
    // points: crafted overlapping ranges stop there.
    bool AddRead(qint64 aCharacter, qint64 aGlyphIndex);
    // Counts one mapping or sequence read; false (reported once) beyond one
    // per code point the format can address.
    bool CountRead();

    void ReadFormat0(TByteReader &aReader);
    void ReadFormat2(TByteReader &aReader);
    void ReadFormat4(TByteReader &aReader);
    void ReadFormat6(TByteReader &aReader);
    void ReadFormat12Or13(TByteReader &aReader);
    void ReadFormat14(TByteReader &aReader);
    void WriteFormat0(TByteWriter &aWriter) const;
    void WriteFormat2(TByteWriter &aWriter) const;
    void WriteFormat4(TByteWriter &aWriter) const;
    void WriteFormat6(TByteWriter &aWriter) const;
    void WriteFormat12Or13(TByteWriter &aWriter) const;
    void WriteFormat14(TByteWriter &aWriter);

    TUnicodeVariationSequences fUnicodeVariationSequences;
    quint32 FSubTableLanguage = 0;
    quint16 FSubTableFormat = 4;
    int fInitialNumGlyphs = 0;
    qint64 fMappingsRead = 0;
};

// "[fixed] cmap <field>: <text>" to the warning collector.
void ReportCmapRepair(const char *aField, const QString &aText);
// aCount elements of aElementSize bytes cut to what remains in aReader, a cut
// reported as a repair of aField.
qint64 ClampCmapCount(const TByteReader &aReader, qint64 aCount, qint64 aElementSize, const char *aField);

} // namespace vt
