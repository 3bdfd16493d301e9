// The one place that knows which class holds a table of a given tag: the
// typed table classes, TTableHinting for cvt, fpgm and prep, and
// TTableUnknown for everything else.
#pragma once

#include "model/vocabulary/FontDataTypes.tags.h"

#include <memory>

namespace vt {

class TFontTable;

// A typed table for a tag this subsystem interprets, else none.
std::unique_ptr<TFontTable> CreateTypedFontTable(const TTag &aTag);

// The class of a table that a library above this one holds (the CFF table,
// which builds glyph layers): that library enters it with an object of this
// type at its static initialisation, before any font is read, and the
// registry creates it from then on like its own classes. A program without
// that library reads the table as unknown.
class TRegisteredTableClass {
public:
    using TCreate = std::unique_ptr<TFontTable> (*)(const TTag &);
    TRegisteredTableClass(const char *aTag, TCreate aCreate);
};
// Typed, hinting or unknown: never none.
std::unique_ptr<TFontTable> CreateFontTable(const TTag &aTag);
bool IsHintingTableTag(const TTag &aTag);
// The order tables are read in: head, maxp, hhea and vhea before all others,
// because hmtx and vmtx need numGlyphs and their metric counts and loca
// needs head's format. Lower ranks are read first; all others share the
// highest rank.
int TableReadRank(const TTag &aTag);

} // namespace vt
