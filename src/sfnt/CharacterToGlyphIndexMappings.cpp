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
    std::sort(CharacterToGlyphIndexMappingsList.begin(), CharacterToGlyphIndexMappingsList.end(),
              [](const TCharacterToGlyphIndexMapping &a, const TCharacterToGlyphIndexMapping &b) {
                  return a.Character < b.Character;
              });
}

} // namespace vt
