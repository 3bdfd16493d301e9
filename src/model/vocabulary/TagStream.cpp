/*
 * Writes a tag's record, or a blank tag's record for null.
 */
#include "model/vocabulary/TagStream.h"

namespace vt {

void SaveTagOrNone(const TTagObject *aTag, QIODevice &aStream)
{
    if (aTag)
        aTag->SaveToStream(aStream);
    else
        TTagObject(nullptr).SaveToStream(aStream);
}

} // namespace vt
