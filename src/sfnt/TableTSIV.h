// TTableTSIV: the VOLT project source a font may carry, read as text lines so
// that the importer can compile it; never written. A byte-order mark selects
// the encoding; without one the bytes are UTF-8 when they are valid UTF-8,
// else Windows-1252.
#pragma once

#include "sfnt/FontTable.h"

#include <QStringList>

namespace vt {

class TTableTSIV : public TFontTable {
public:
    // No tag check: the table is known under its tag only by convention.
    explicit TTableTSIV(const TTag &aTag = "TSIV") : TFontTable(aTag) {}

    void LoadFromStream(TByteReader &aReader) override;
    // Writes nothing.
    void SaveToStream(TByteWriter &) override {}

    const QStringList &Data() const { return fData; }

private:
    QStringList fData;
};

} // namespace vt
