// The option enumerations of the font export settings and of each glyph's
// export choice. Their ordinals are stored in projects: never reorder them.
#pragma once

#include "model/vocabulary/GlyphExportOptions.h"

#include <QtGlobal>

namespace vt {

// How open contours are exported.
enum TOpenContours : quint8 { ocClose, ocExclude, ocSingleStroke, ocDoubleStroke };
// Which colour tables are written: none, COLR/CPAL and SVG, COLR/CPAL, SVG
// with CPAL, SVG.
enum TColorFormat : quint8 { cfNone, cfBoth, cfCOLR, cfSVGCPAL, cfSVG };
// Recalculations made before an export.
enum TExportAutoCalc : quint8 { eacModified, eacCharRanges, eacFamilyNames, eacExtendedNames, eacMetrics };
enum TFontDestination : quint8 { fdDesktop, fdWeb };
// What a variable font is exported as.
enum TExportVar : quint8 { evVariable, evAllMasters, evAllInstances, evFromAxisValues, evSingleInstance };
// What happens to an existing target file.
enum TExistingFileAction : quint8 { efaRenameExisting, efaOverwrite, efaSkip, efaForceUnique };
// Whether overlaps are removed on export.
enum TContourAction : quint8 { conNoChange, conRemoveOverlap };

namespace FontOptions {

// True for a set holding eoAll or eoDesktop.
bool ExportsToDesktop(TGlyphExportOptions aOptions);
// The stored number of the "instances" setting: 1 all masters, 2 all
// instances, 3 a single instance, 4 from axis values, anything else variable.
// 3 and 4 are the ordinals of evFromAxisValues and evSingleInstance swapped.
TExportVar IntToExportVar(int aValue);
int ExportVarToInt(TExportVar aValue);

} // namespace FontOptions

} // namespace vt
