// Raised by the GSUB, GPOS and GDEF readers for data they refuse. The lookup
// reader catches it, drops the one lookup and reports a warning, so a damaged
// subtable never ends the reading of the whole table.
#pragma once

#include "framework/Exception.h"

namespace vt {

VT_DECLARE_EXCEPTION(EOTLFTableReaderException, Exception);

} // namespace vt
