// The per-glyph tables of a CFF font entry: the charset (glyph names), the
// encoding (kept only as the standard one) and, for CID-keyed fonts, the
// FDSelect that names each glyph's Font DICT.
#pragma once

#include "sfnt/cff/CFFObject.h"

#include <QStringList>

#include <vector>

namespace vt {

class TCFFCharset : public TCFFObject {
public:
    using TCFFObject::TCFFObject;

    int Count() const { return int(fGlyphNames.size()); }
    // Empty outside the charset.
    QString GetGlyphName(int aGlyph) const;
    void SetGlyphName(int aGlyph, const QString &aName);
    void Add(const QString &aName) { fGlyphNames.append(aName); }
    void Clear() override { fGlyphNames.clear(); }

    // Formats 0, 1 and 2; the glyph count is that of the entry's CharStrings.
    void LoadFromStream(TByteReader &aReader) override;
    // Always format 0. Names become valid PostScript names before their SIDs
    // are taken, so names that differ only in dropped characters share one.
    void SaveToStream(TByteWriter &aWriter) override;

private:
    QStringList fGlyphNames;
};

// Written fonts use the standard encoding, so nothing of a font's own
// encoding is kept.
class TCFFEncoding : public TCFFObject {
public:
    using TCFFObject::TCFFObject;
    void LoadFromStream(TByteReader &aReader) override { aReader.ReadUInt8(); }
    void SaveToStream(TByteWriter &aWriter) override { aWriter.WriteUInt16(0); }
};

class TCFFFDSelect : public TCFFObject {
public:
    using TCFFObject::TCFFObject;

    int Count() const { return int(fEntries.size()); }
    // The Font DICT of aGlyph; -1 outside the table.
    int GetItem(int aGlyph) const;
    void Clear() override { fEntries.clear(); }
    // Formats 0 and 3; "Unsupported FDSelect format!" otherwise.
    void LoadFromStream(TByteReader &aReader) override;
    // CID-keyed fonts are not written.
    void SaveToStream(TByteWriter &aWriter) override;

private:
    std::vector<int> fEntries;
};

} // namespace vt
