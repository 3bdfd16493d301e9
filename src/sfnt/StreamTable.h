// TStreamTable: a table held as its raw bytes. The variation tables and glyf
// derive from it; their readers and writers work on the bytes directly.
#pragma once

#include "sfnt/FontTable.h"

namespace vt {

class TStreamTable : public TFontTable {
public:
    using TFontTable::TFontTable;

    // Takes the whole table, from its first byte to its end.
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    QByteArray &Stream() { return fStream; }
    const QByteArray &Stream() const { return fStream; }
    void Clear() { fStream.clear(); }

protected:
    QByteArray fStream;
};

} // namespace vt
