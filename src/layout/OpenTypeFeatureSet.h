// TOpenTypeFeatureSet: the OpenType layout model of one font (scripts,
// languages, features, lookups, glyph classes), owned by the font container.
#pragma once

namespace vt {

class TOpenTypeFeatureSet {
public:
    TOpenTypeFeatureSet();
    ~TOpenTypeFeatureSet();
    TOpenTypeFeatureSet(const TOpenTypeFeatureSet &) = delete;
    TOpenTypeFeatureSet &operator=(const TOpenTypeFeatureSet &) = delete;
};

} // namespace vt
