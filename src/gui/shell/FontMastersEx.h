// The rows of the masters panel: a master of the active document with the
// selected glyph's outline layer for it (nil when the glyph has none there),
// kept in the order they were first asked for.
#pragma once

#include <memory>
#include <vector>

namespace vt {
class TBaseLayer;
class TFontMaster;
class TGlyphLayerMaster;
class TVarTuple;
}

namespace vt::shell {

struct TFontMasterEx {
    TFontMaster *FontMaster = nullptr;
    TGlyphLayerMaster *OutlineLayer = nullptr;
};

class TFontMastersEx {
public:
    int Count() const { return int(fItems.size()); }
    TFontMasterEx *Items(int aIndex) const { return fItems[size_t(aIndex)].get(); }
    int IndexOf(const TFontMasterEx *aItem) const;
    void Clear() { fItems.clear(); }

    bool FindByMaster(const TBaseLayer *aLayer, TFontMasterEx *&aFontMasterEx) const;
    bool FindByTuple(const TVarTuple &aTuple, TFontMasterEx *&aFontMasterEx) const;
    // The row of that master, appended when there is none yet.
    TFontMasterEx *ForceByMaster(TFontMaster *aMaster);
    void AddOutline(TGlyphLayerMaster *aOutlineLayer);
    // A master with anchors of the glyph gets a row even without an outline.
    void AddAnchor(TFontMaster *aMaster) { ForceByMaster(aMaster); }

private:
    std::vector<std::unique_ptr<TFontMasterEx>> fItems;
};

} // namespace vt::shell
