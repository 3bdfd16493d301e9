// The OS/2 code-page range words computed from the characters a font maps: a
// code page counts as served when enough of the characters of its table have a
// glyph (82 percent, 14 percent for the East Asian tables of 1000 characters
// or more). The tables are text files ("Index;Unicode", hexadecimal) in the
// code-page resource group of the reference-data module.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>
#include <QString>

class QIODevice;

namespace vt {

class TFontContainerLookups;
class TkvcResourceGroupInline;

class TCodePageList {
public:
    // Clears the list and reads the stream from its start; a read error
    // leaves the list empty.
    void LoadFromStream(QIODevice &Stream);
    // An absent file gives an empty list.
    void LoadFromFile(const QString &TheFilename);
    void LoadFromBytes(const QByteArray &aData);

    int Count() const { return int(fItems.size()); }
    quint32 GetUnicodeValue(int Index) const { return fItems.at(Index); }
    bool HasUnicodeValue(quint32 TheUnicodeValue) const { return fItems.contains(TheUnicodeValue); }
    // While set, the characters of the Windows Latin 1 repertoire are left out.
    bool IgnoreLatin1() const { return FIgnoreLatin1; }
    void SetIgnoreLatin1(bool aValue) { FIgnoreLatin1 = aValue; }

private:
    QList<quint32> fItems;
    bool FIgnoreLatin1 = true;
};

// Whether the code point belongs to the Windows Latin 1 repertoire.
bool IsWindowsLatin1Character(quint32 aCodePoint);

class TCodePages {
public:
    // aCurrenTCodePageRange is the font's present first word; it decides the
    // East Asian bits.
    quint32 CalculatedCodePageRange1(const TFontContainerLookups &aFontContainerList, quint32 aCurrenTCodePageRange) const;
    quint32 CalculatedCodePageRange2(const TFontContainerLookups &aFontContainerList) const;
    // Both words, with the font's present fCodePageRange1.
    TCodePageRanges CalculatedCodePageRanges(const TFontContainerLookups &aFontContainerList) const;
    // Whether the font covers the table of the given name ("MSWC1250"). A table
    // that cannot be had (no resource group, no such table, an unreadable
    // table) is not covered.
    bool CodePageCovered(const TFontContainerLookups &aFontContainerList, const QString &aName) const;
};

// The process-wide instance, made by the unit's start-up row.
extern TCodePages *GlobalCodePages;
// The code-page tables; the reference-data module sets it and owns the group.
extern TkvcResourceGroupInline *GlobalCodePagesResource;

void InitializeCodePagesUnit();
void FinalizeCodePagesUnit();

} // namespace vt
