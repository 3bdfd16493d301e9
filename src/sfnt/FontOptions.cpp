/*
 * Tests whether a glyph's export set reaches the desktop and maps TExportVar to and from its
 * stored number; an unknown number such as 7 reads as evVariable and is written back as 0.
 */
#include "sfnt/FontOptions.h"

namespace vt::FontOptions {

bool ExportsToDesktop(TGlyphExportOptions aOptions)
{
    return aOptions.Contains(eoAll) || aOptions.Contains(eoDesktop);
}

TExportVar IntToExportVar(int aValue)
{
    switch (aValue) {
    case 1: return evAllMasters;
    case 2: return evAllInstances;
    case 3: return evSingleInstance;
    case 4: return evFromAxisValues;
    default: return evVariable;
    }
}

int ExportVarToInt(TExportVar aValue)
{
    switch (aValue) {
    case evAllMasters: return 1;
    case evAllInstances: return 2;
    case evSingleInstance: return 3;
    case evFromAxisValues: return 4;
    case evVariable: break;
    }
    return 0;
}

} // namespace vt::FontOptions
