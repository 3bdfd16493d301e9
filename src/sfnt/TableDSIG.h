// TTableDSIG: the digital signature table, of which only the 8-byte header is
// kept; the program writes an empty signature table.
#pragma once

#include "sfnt/FontTable.h"

namespace vt {

class TTableDSIG : public TFontTable {
public:
    explicit TTableDSIG(const TTag &aTag = "DSIG");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    quint32 TableVersionNumber() const { return FTableVersionNumber; }
    quint16 NumSigs() const { return FNumSigs; }
    quint16 Flag() const { return FFlag; }

private:
    quint32 FTableVersionNumber = 1;
    quint16 FNumSigs = 0;
    quint16 FFlag = 0;
};

} // namespace vt
