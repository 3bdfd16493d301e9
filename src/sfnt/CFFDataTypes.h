// The standard strings of the Compact Font Format: string ids 0 to 390 name
// these strings without storing them in the font's own string index.
#pragma once

#include "framework/utils.stringlist.h"

namespace vt {

class CFFStandardStrings {
public:
    CFFStandardStrings() = delete;

    static constexpr int StandardStringCount = 391;

    // Appends the 391 standard strings in their standard order (".notdef"
    // first) to the list.
    static void AddStandardStrings(TStringList &aList);
};

// The process-wide case-sensitive list of the standard strings, filled by the
// unit's initialization; empty before it and after the finalization.
const TStringList &CFFStandardStringList();

void InitializeCFFDataTypesUnit();
void FinalizeCFFDataTypesUnit();

} // namespace vt
