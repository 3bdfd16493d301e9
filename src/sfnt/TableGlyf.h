// TTableGlyf: the TrueType glyph data, kept as raw bytes. The importer decodes
// each glyph between its two loca offsets; the exporter writes the bytes it
// assembled.
#pragma once

#include "sfnt/StreamTable.h"

namespace vt {

class TTableGlyf : public TStreamTable {
public:
    explicit TTableGlyf(const TTag &aTag = "glyf");
};

} // namespace vt
