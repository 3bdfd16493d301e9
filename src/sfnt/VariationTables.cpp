/*
 * Defines the constructors of the variation tables, each of which passes its tag to the base class
 * and then checks it against the tag of its class.
 */
#include "sfnt/VariationTables.h"

namespace vt {

// #Name passes the class name to the check as text.
#define VT_DEFINE_VARIATION_TABLE(Name, Tag)                   \
    Name::Name(const TTag &aTag) : TStreamTable(aTag)          \
    {                                                          \
        RequireTag(#Name, Tag);                                \
    }

VT_DEFINE_VARIATION_TABLE(TTableAvar, "avar")
VT_DEFINE_VARIATION_TABLE(TTableFvar, "fvar")
VT_DEFINE_VARIATION_TABLE(TTableGvar, "gvar")
VT_DEFINE_VARIATION_TABLE(TTableHVAR, "HVAR")
VT_DEFINE_VARIATION_TABLE(TTableMVAR, "MVAR")
VT_DEFINE_VARIATION_TABLE(TTableSTAT, "STAT")
VT_DEFINE_VARIATION_TABLE(TTableVVAR, "VVAR")

#undef VT_DEFINE_VARIATION_TABLE

} // namespace vt
