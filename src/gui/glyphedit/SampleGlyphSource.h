// ISampleGlyphSource: a view that glyphs of another font are dragged from
// onto a glyph window, which adds the contours of the first selected one.
#pragma once

namespace vt {

class TGlyphContainer;

class ISampleGlyphSource {
public:
    // None when nothing is selected.
    virtual TGlyphContainer *FirstSelectedSampleGlyph() const = 0;

protected:
    ~ISampleGlyphSource() = default;
};

} // namespace vt
