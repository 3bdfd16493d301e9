// TCFFFont: the content of a CFF table: its font entries, the String INDEX
// that non-standard SIDs point into and the global subroutines. A read table
// may hold several fonts (only the first is loaded); a written one holds one.
#pragma once

#include "sfnt/cff/CFFFontEntry.h"
#include "sfnt/cff/CFFStringIndex.h"

#include "model/variations/BaseLayerInstance.h"

#include <memory>
#include <vector>

namespace vt {

class TCFFFont {
public:
    TCFFFont();
    ~TCFFFont();
    TCFFFont(const TCFFFont &) = delete;
    TCFFFont &operator=(const TCFFFont &) = delete;

    int fUnitsPerEm = 1000;

    // aReader holds the table; position 0 is its first byte.
    void LoadFromStream(TByteReader &aReader);
    // aWriter must be empty: offsets inside the table are its positions.
    void SaveToStream(TByteWriter &aWriter);

    TCFFFontEntry *AddEntry();
    int Count() const { return int(fFonts.size()); }
    TCFFFontEntry *GetItem(int aIndex) const;
    void Clear() { fFonts.clear(); }

    TCFFStringIndex &NonStdStrings() { return fNonStdStrings; }
    TCFFSubroutines &SubrsGlobal() { return fSubrsGlobal; }
    // The master or instance whose glyph layers a written font's
    // charstrings are drawn from.
    TBaseLayerInstance &LayerInstance() { return fLayerInstance; }

    // Negative SIDs and SIDs past the String INDEX give the empty string.
    QString GetStringBySID(int aSID) const;
    // The standard string's SID, else 391 + its String INDEX number.
    int SetStringBySID(const QString &aText);

    // The sizes of the String INDEX and global subroutine INDEX as written;
    // 0 outside a save.
    struct TSaveSizes {
        qint64 fStringIndex = 0, fGlobalSubrs = 0;
    };
    TSaveSizes SaveSizes() const;

private:
    // The font's blocks written before the Top DICT that points past them.
    struct TCFFFontSaveStreams {
        QByteArray fNonStdStringStream, fSubrsGlobalStream;
    };
    void PrepareForSave();

    std::unique_ptr<TCFFFontSaveStreams> fSaveStreams;

    std::vector<std::unique_ptr<TCFFFontEntry>> fFonts;
    TCFFStringIndex fNonStdStrings;
    TCFFSubroutines fSubrsGlobal;
    TBaseLayerInstance fLayerInstance;
};

} // namespace vt
