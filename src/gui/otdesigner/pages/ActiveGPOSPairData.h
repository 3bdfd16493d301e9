// TActiveGPOSPairData: the editing state of the pair adjustment page. It
// holds the current pair of the bound subtable, the glyph shown for each of
// its classes, the glyph layers and value layers of both sides at the
// designer's location, and copies of both values for Reset.
//
// Sides: "left" and "right" are the glyphs as they stand on screen. Left to
// right, left is the pair's first side; in a right-to-left lookup left is
// the second side and right the first.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"
#include "layout/GPOSValue.h"

#include <memory>

namespace vt {

class TFontContainer;
class TGPOSPair;
class TGPOSPairLookupSub;
class TGlyphContainer;
class TLayerInstance;
class TGlyphLayerNew;

namespace otdesigner {

class TActiveGPOSPairData : public TActiveDataOf<TGPOSPairLookupSub> {
public:
    TActiveGPOSPairData(TBaseLayer *aLayer, TFontContainer &aFontContainer);
    ~TActiveGPOSPairData() override;

    void Init() override;
    void UpdateTuple(TBaseLayer *aLayer) override;
    void AddLayer(TFontMaster *aMaster) override;
    void DeleteLayer(TFontMaster *aMaster) override;
    void SetFlags(quint16 aFlags) override;
    QString SelectionToPreviewText() const override;
    bool HasValueLayer(const TFontMaster &aMaster, bool aFirstColumn) const override;
    void SelectionDelete() override;

    bool RightToLeft() const { return Flags() & 0x0001; }
    TGPOSPair *Pair() const { return fPair; }
    void SetPair(TGPOSPair *aPair);
    void SetGlyphs(TGlyphContainer *aFirst, TGlyphContainer *aSecond);
    TGlyphContainer *GlyphFirst() const { return fGlyphFirst; }
    TGlyphContainer *GlyphSecond() const { return fGlyphSecond; }
    TGlyphClass *GroupLeft() const;
    TGlyphClass *GroupRight() const;
    TGlyphContainer *GlyphLeft() const { return RightToLeft() ? fGlyphSecond : fGlyphFirst; }
    TGlyphContainer *GlyphRight() const { return RightToLeft() ? fGlyphFirst : fGlyphSecond; }
    void SetGlyphLeft(TGlyphContainer *aGlyph);
    void SetGlyphRight(TGlyphContainer *aGlyph);
    TGlyphLayerNew *LayerLeft() const;
    TGlyphLayerNew *LayerRight() const;
    // The values at the designer's location; nil without a pair.
    TOTGPOSValue *ValueLeft() const;
    TOTGPOSValue *ValueRight() const;
    // Every pair of the subtable is plain kerning (true when it has none).
    bool IsBasic();
    bool IsMasterLeft() const { return AtMaster(); }
    bool IsMasterRight() const { return AtMaster(); }

    void ForceMasterLeft();
    void ForceMasterRight();
    // The four fields of a side, each held within 16 bits.
    void SetValueLeftCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
    void SetValueRightCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
    void ClearValues();
    void ResetValues();
    // Takes the pair into the subtable and makes it current.
    void AddPair(std::unique_ptr<TGPOSPair> aPair);
    void DeletePair();
    void ForceHideSettingsFlag() { AddAdditionalChanges(pdcHideSettings); }
    void ForceRebuildPairListBox() { AddAdditionalChanges(pdcRebuildPairListBox); }

private:
    enum TSide { sFirst, sSecond };
    bool AtMaster() const { return !BaseLayerInstance().OwnsLayer() && BaseLayerInstance().Layer(); }
    TFontMaster *CurrentMaster() const;
    // The pair's side shown at the left.
    TSide LeftSide() const { return RightToLeft() ? sSecond : sFirst; }
    TSide RightSide() const { return RightToLeft() ? sFirst : sSecond; }
    TGPOSValueLayers &LayersOf(TSide aSide) const;
    TOTGPOSValue *ValueOf(TSide aSide) const;
    void RebuildSide(TSide aSide);
    void RebuildSides();
    void TakeResetCopies();
    void ForceMaster(TSide aSide);
    void SetValueCoord(TSide aSide, int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement, quint32 aChange);
    void UpdateBasicCache();
    void SetGlyphOfSide(TSide aSide, TGlyphContainer *aGlyph, quint32 aChange);

    TFontContainer &fFontContainer;
    TGPOSPair *fPair = nullptr;
    TGlyphContainer *fGlyphFirst = nullptr;
    TGlyphContainer *fGlyphSecond = nullptr;
    TOTGPOSValue fResetFirst;
    TOTGPOSValue fResetSecond;
    bool fIsBasic = true;
    bool fRecalcIsBasic = true;
    std::unique_ptr<TLayerInstance> fLayerInstanceFirst;
    std::unique_ptr<TLayerInstance> fLayerInstanceSecond;
    std::unique_ptr<TGPOSLayerInstance> fGPOSLayerInstanceFirst;
    std::unique_ptr<TGPOSLayerInstance> fGPOSLayerInstanceSecond;
};

} // namespace otdesigner
} // namespace vt
