// The variation tables avar, fvar, gvar, HVAR, MVAR, STAT and VVAR, held as
// raw bytes; the variation importer and exporter parse and build them. They
// add nothing to TStreamTable but their tag check, so they share one file.
#pragma once

#include "sfnt/StreamTable.h"

namespace vt {

#define VT_DECLARE_VARIATION_TABLE(Name, Tag)                  \
    class Name : public TStreamTable {                         \
    public:                                                    \
        explicit Name(const TTag &aTag = Tag);                 \
    }

VT_DECLARE_VARIATION_TABLE(TTableAvar, "avar");
VT_DECLARE_VARIATION_TABLE(TTableFvar, "fvar");
VT_DECLARE_VARIATION_TABLE(TTableGvar, "gvar");
VT_DECLARE_VARIATION_TABLE(TTableHVAR, "HVAR");
VT_DECLARE_VARIATION_TABLE(TTableMVAR, "MVAR");
VT_DECLARE_VARIATION_TABLE(TTableSTAT, "STAT");
VT_DECLARE_VARIATION_TABLE(TTableVVAR, "VVAR");

#undef VT_DECLARE_VARIATION_TABLE

} // namespace vt
