// The record of a tag that its owner makes on first use: an owner without
// one still writes the record of no tag, and reading the record of no tag
// leaves the tag unmade, so a glyph or layer that never had a tag keeps none.
#pragma once

#include "model/vocabulary/TagSettings.h"

class QIODevice;

namespace vt {

void SaveTagOrNone(const TTagObject *aTag, QIODevice &aStream);

// Reads the record into aTag when it is made; otherwise into the tag aMake
// makes (returning it), and only when the record holds a tag.
template <class TMake>
void LoadTagMadeOnUse(TTagObject *aTag, QIODevice &aStream, TMake aMake)
{
    if (aTag) {
        aTag->LoadFromStream(aStream);
        return;
    }
    TTagObject read(nullptr);
    read.LoadFromStream(aStream);
    if (read.TagType() != ttNone || read.TagData() != 0)
        aMake().Assign(read);
}

} // namespace vt
