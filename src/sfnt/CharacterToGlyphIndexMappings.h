// TCharacterToGlyphIndexMappings: the code point to glyph index pairs that one
// cmap subtable holds.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <vector>

namespace vt {

class TCharacterToGlyphIndexMappings {
public:
    void Add(const TCharacterToGlyphIndexMapping &aMapping) { CharacterToGlyphIndexMappingsList.push_back(aMapping); }
    const TCharacterToGlyphIndexMapping &Get(int aIndex) const
    {
        return CharacterToGlyphIndexMappingsList.at(size_t(aIndex));
    }
    int Count() const { return int(CharacterToGlyphIndexMappingsList.size()); }
    void Delete(int aIndex);
    void Clear() { CharacterToGlyphIndexMappingsList.clear(); }
    // By Character ascending; equal code points keep no particular order.
    void SortTheMappings();

    std::vector<TCharacterToGlyphIndexMapping> CharacterToGlyphIndexMappingsList;
};

} // namespace vt
