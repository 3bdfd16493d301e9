// TActiveGPOSSingleData: the editing state of the single adjustment page. It
// holds the current entry of the bound subtable, the glyph of the entry's
// class that is shown, the glyph's layer and the entry's value layer at the
// designer's location, and a copy of the value for Reset.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"
#include "layout/GPOSValue.h"

#include <memory>

namespace vt {

class TFontContainer;
class TGPOSSingle;
class TGPOSSingleLookupSub;
class TGlyphContainer;
class TGlyphLayerNew;
class TLayerInstance;

namespace otdesigner {

class TActiveGPOSSingleData : public TActiveDataOf<TGPOSSingleLookupSub> {
public:
    TActiveGPOSSingleData(TBaseLayer *aLayer, TFontContainer &aFontContainer);
    ~TActiveGPOSSingleData() override;

    void Init() override;
    void UpdateTuple(TBaseLayer *aLayer) override;
    void AddLayer(TFontMaster *aMaster) override;
    void DeleteLayer(TFontMaster *aMaster) override;
    void SetFlags(quint16 aFlags) override;
    QString SelectionToPreviewText() const override;
    void SelectionDelete() override;

    bool RightToLeft() const { return Flags() & 0x0001; }
    TGPOSSingle *Single() const { return fSingle; }
    void SetSingle(TGPOSSingle *aSingle);
    TGlyphClass *GlyphClass() const;
    TGlyphContainer *Glyph() const { return fGlyph; }
    void SetGlyph(TGlyphContainer *aGlyph);
    // The glyph's layer and the entry's value at the designer's location;
    // nil without them.
    TGlyphLayerNew *Layer() const;
    TOTGPOSValue *Value() const;
    // The value belongs to a master's layer (false without one).
    bool IsMaster() const;

    // Takes the entry into the subtable and makes it current.
    void AddSingle(std::unique_ptr<TGPOSSingle> aSingle);
    void DeleteSingle();
    // The four fields, each held within 16 bits.
    void SetValueCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
    void ClearValues() { SetValueCoord(0, 0, 0, 0); }
    void ResetValues();
    void ForceHideSettingsFlag() { AddAdditionalChanges(sdcHideSettings); }

private:
    void RebuildInstances();
    void TakeResetCopy();

    TFontContainer &fFontContainer;
    TGPOSSingle *fSingle = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TOTGPOSValue fReset;
    std::unique_ptr<TLayerInstance> fLayerInstance;
    std::unique_ptr<TGPOSLayerInstance> fGPOSLayerInstance;
};

} // namespace otdesigner
} // namespace vt
