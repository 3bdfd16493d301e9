// TColorGlyphs: the colour layers of one glyph, each another glyph of the same
// font painted with one palette entry (0xFFFF: the foreground colour), in
// painting order. A layer holds its glyph by object, so renumbering the font
// does not disturb it; deleted glyphs are taken out by the owning glyph.
//
// The editor's selection of layers (by layer index) is the glyph's colour
// layer selection; the list listens to it and reports its changes through
// OnSelectionChange after entering lsSelectionChanged. Every change of the
// list itself is reported once through OnChange.
#pragma once

#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <QImage>
#include <QList>

#include <functional>

namespace vt {

class TBaseLayer;
class TGlyphContainer;
struct TFontPalette;

struct TColorGlyph {
    TGlyphContainer *fGlyph = nullptr;
    qint32 fPaletteEntryIndex = 0;
};

class TColorGlyphs {
public:
    // Connects to the selection, which must outlive the list.
    explicit TColorGlyphs(TElementSelection &aSelection);
    ~TColorGlyphs();
    TColorGlyphs(const TColorGlyphs &) = delete;
    TColorGlyphs &operator=(const TColorGlyphs &) = delete;

    int Count() const { return int(fColorGlyphs.size()); }
    bool IsEmpty() const { return fColorGlyphs.isEmpty(); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    // Raises EArgumentOutOfRangeException outside the list.
    const TColorGlyph &Items(int aIndex) const;
    QList<TColorGlyph>::const_iterator begin() const { return fColorGlyphs.cbegin(); }
    QList<TColorGlyph>::const_iterator end() const { return fColorGlyphs.cend(); }

    // Changes; each reports once through OnChange. Indexes outside the list
    // (0 to Count() for Insert) raise EArgumentOutOfRangeException.
    void Add(TGlyphContainer *aGlyph, qint32 aPaletteEntryIndex);
    void Insert(int aIndex, TGlyphContainer *aGlyph, qint32 aPaletteEntryIndex);
    void Delete(int aIndex);
    // An empty list stays unreported.
    void Clear();
    // A list move: the layers between shift by one.
    void ChangeGlyphOrder(int aFrom, int aTo);
    void SetPaletteEntryIndex(int aIndex, qint32 aPaletteEntryIndex);
    // The source's glyph objects and entries, in order.
    void Assign(const TColorGlyphs &aSource);

    bool Contains(const TGlyphContainer *aGlyph) const;
    bool UsesEntry(qint32 aPaletteEntryIndex) const;
    // Some layer's glyph has gsOutlineChanged.
    bool HasMemberChanges() const;

    const TElementSelection &ColorGlyphSelection() const { return fSelection; }
    TElementSelection &ColorGlyphSelection() { return fSelection; }
    TLayerStates States() const { return fStates; }
    void ResetStates() { fStates = {}; }

    // The union of the layer glyphs' ink boxes at a master or instance
    // location (nil: the default master); all sides 0 without layers.
    TDoubleRect GetBoundingBox(const TBaseLayer *aLayer) const;
    // Each layer's outline at the transform's location, filled (when the
    // options fill) with its palette colour; the background and metrics come
    // with the first layer only. Without layers only the background.
    void DrawOnBitmap(QImage &aCanvas, TOutlineDrawOptions aOptions, const TFontPalette &aPalette,
                      TOutlinePositionScaleTransformData aTransform) const;

    void SetOnChange(std::function<void()> aHandler) { fOnChange = std::move(aHandler); }
    void SetOnSelectionChange(std::function<void()> aHandler) { fOnSelectionChange = std::move(aHandler); }

private:
    void changed();
    void checkIndex(int aIndex) const;

    QList<TColorGlyph> fColorGlyphs;
    TElementSelection &fSelection;
    TLayerStates fStates;
    std::function<void()> fOnChange;
    std::function<void()> fOnSelectionChange;
};

} // namespace vt
