/*
 * Only requires the tag; loading and saving come from TStreamTable.
 */
#include "sfnt/TableGlyf.h"

namespace vt {

TTableGlyf::TTableGlyf(const TTag &aTag) : TStreamTable(aTag)
{
    RequireTag("TTableGlyf", "glyf");
}

} // namespace vt
