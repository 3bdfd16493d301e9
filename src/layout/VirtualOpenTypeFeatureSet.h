// TVirtualOpenTypeFeatureSet: the GSUB or the GPOS part of a feature set,
// made for writing one binary table. Its scripts, languages, features and
// variations are its own objects; its lookups and glyph classes are the
// whole set's, shared (Lookups().AddShared, GlyphClasses().AssignReferenced),
// so freeing the part never frees them.
#pragma once

#include "layout/OpenTypeFeatureSet.h"

namespace vt {

class TVirtualOpenTypeFeatureSet : public TOpenTypeFeatureSet {
public:
    explicit TVirtualOpenTypeFeatureSet(TLayoutFont *aFont) : TOpenTypeFeatureSet(aFont) {}

    // A part is filled by the split, never copied: reports the misuse and
    // copies nothing.
    void AssignVX14(TOpenTypeFeatureSet &aSource) override;
};

} // namespace vt
