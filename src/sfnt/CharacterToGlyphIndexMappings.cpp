#include "sfnt/CharacterToGlyphIndexMappings.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

void TCharacterToGlyphIndexMappings::Delete(int aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    CharacterToGlyphIndexMappingsList.erase(CharacterToGlyphIndexMappingsList.begin() + aIndex);
}

void TCharacterToGlyphIndexMappings::SortTheMappings()
{
    // Mappings read back from a table, or sorted before, are in strictly
    // ascending order already: sorting them again would change nothing.
    auto &list = CharacterToGlyphIndexMappingsList;
    if (std::adjacent_find(list.begin(), list.end(),
                           [](const TCharacterToGlyphIndexMapping &a, const TCharacterToGlyphIndexMapping &b) {
                               return !(a.Character < b.Character);
                           }) == list.end())
        return;
    std::sort(CharacterToGlyphIndexMappingsList.begin(), CharacterToGlyphIndexMappingsList.end(),
              [](const TCharacterToGlyphIndexMapping &a, const TCharacterToGlyphIndexMapping &b) {
                  return a.Character < b.Character;
              });
}

} // namespace vt
