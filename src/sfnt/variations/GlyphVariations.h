// Every glyph's outline variations as read from a gvar table: per glyph, the
// shape of its default outline that the deltas address, and its tuple
// variation headers, in glyph order.
#pragma once

#include "model/variations/TupleVariations.h"

#include <memory>
#include <vector>

namespace vt {

class TGlyphVariations {
public:
    int Count() const { return int(fHeaders.size()); }
    TTupleVariationHeaders &operator[](int aIndex) const { return *fHeaders[std::size_t(aIndex)]; }
    // Headers for the next glyph, addressing aShape (kept with them).
    TTupleVariationHeaders &Add(const TGlyphVariationShape &aShape);
    void Clear();

private:
    std::vector<std::unique_ptr<TGlyphVariationShape>> fShapes;
    std::vector<std::unique_ptr<TTupleVariationHeaders>> fHeaders;
};

} // namespace vt
