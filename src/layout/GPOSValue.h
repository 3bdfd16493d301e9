// The value of a positioning item: an adjustment of a glyph's placement and
// advance, one layer per master (TGPOSValueLayers). Values elsewhere in the
// design space are interpolated from the master layers; TGPOSLayerInstance
// hands a caller either a master's own layer or such an interpolated one.
//
// In the binary GPOS table a value is a ValueRecord; its variation travels
// in VariationIndex tables that point into the font's item variation store.
// Device tables (pixel hints) carry nothing this model keeps.
#pragma once

#include "framework/utils.slotpool.h"
#include "layout/LayoutEdits.h"
#include "layout/MasterLayerList.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/FontMasters.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QIODevice>
#include <memory>
#include <utility>
#include <vector>

namespace vt {

class TByteReader;
class TItemVariationStore;
class TOpenTypeFeatureSet;
class TVariationAxes;

// Every change of a value counts as a layout edit (LayoutEdits.h), an
// assignment included.
class TOTGPOSValue : public TObjectEx {
public:
    TOTGPOSValue() = default;
    TOTGPOSValue(const TOTGPOSValue &) = default;
    TOTGPOSValue &operator=(const TOTGPOSValue &aValue)
    {
        Assign(aValue);
        return *this;
    }

    qint16 XPlacement() const { return fXPlacement; }
    qint16 YPlacement() const { return fYPlacement; }
    qint16 XAdvance() const { return fXAdvance; }
    qint16 YAdvance() const { return fYAdvance; }
    void SetXPlacement(int aValue)
    {
        fXPlacement = qint16(aValue);
        TLayoutEdits::Note();
    }
    void SetYPlacement(int aValue)
    {
        fYPlacement = qint16(aValue);
        TLayoutEdits::Note();
    }
    void SetXAdvance(int aValue)
    {
        fXAdvance = qint16(aValue);
        TLayoutEdits::Note();
    }
    void SetYAdvance(int aValue)
    {
        fYAdvance = qint16(aValue);
        TLayoutEdits::Note();
    }

    void Assign(const TOTGPOSValue &aValue);
    void Clear();
    // Inline: shaping asks it of every pair's values on every run.
    bool Empty() const { return fXPlacement == 0 && fYPlacement == 0 && fXAdvance == 0 && fYAdvance == 0; }
    bool Matches(const TOTGPOSValue *aValue) const;
    bool HasEqualValues(const TOTGPOSValue &aValue, int aMaxDiff) const;
    // The placement and advance entries whose field is not 0.
    quint16 ValueFormats() const;
    // Entries 0 to 3; every other entry reads 0 and writes nothing.
    int ValueByFormat(int aValueFormat) const;
    void SetValueByFormat(int aValueFormat, int aValue);
    QString ToInfoString() const;

    // Four raw little-endian 16-bit values.
    void LoadFromStreamVX14(QIODevice &aStream);
    void SaveToStreamVX14(QIODevice &aStream) const;

private:
    qint16 fXPlacement = 0;
    qint16 fYPlacement = 0;
    qint16 fXAdvance = 0;
    qint16 fYAdvance = 0;
};

class TGPOSValueLayerMaster : public TObjectEx {
public:
    // The location the layer stands for.
    virtual const TBaseLayer &BaseLayer() const = 0;
    TOTGPOSValue &Value() { return fValue; }
    const TOTGPOSValue &Value() const { return fValue; }
    void Clear() { fValue.Clear(); }

private:
    TOTGPOSValue fValue;
};

class TGPOSValueLayerMasterPrimary : public TGPOSValueLayerMaster {
public:
    explicit TGPOSValueLayerMasterPrimary(TFontMaster *aMaster) : fMaster(aMaster) {}
    const TBaseLayer &BaseLayer() const override { return *fMaster; }
    TFontMaster *Master() const { return fMaster; }
    // Left out of the interpolation sources while it is recomputed itself.
    bool Ignore() const { return fIgnore; }
    void SetIgnore(bool aValue) { fIgnore = aValue; }
    void Assign(const TGPOSValueLayerMasterPrimary &aSource);

    // Every side of every kerning pair holds one per master: they come from
    // a pool of fixed-size slots (utils.slotpool.h).
    VT_SLOT_POOLED(TGPOSValueLayerMasterPrimary)

private:
    TFontMaster *fMaster;
    bool fIgnore = false;
};

class TGPOSValueLayerIntermediate : public TGPOSValueLayerMaster {
public:
    explicit TGPOSValueLayerIntermediate(const TVarTuple &aTuple) : fLayer(aTuple) {}
    const TBaseLayer &BaseLayer() const override { return fLayer; }

private:
    TLayerInterpolated fLayer;
};

class TGPOSValueLayerInterpolated : public TGPOSValueLayerIntermediate {
public:
    using TGPOSValueLayerIntermediate::TGPOSValueLayerIntermediate;
};

class TGPOSValueLayers;

// What a caller gets for a location: free it right after use.
class TGPOSLayerInstance : public TObjectEx {
public:
    TGPOSLayerInstance(const TGPOSValueLayers &aLayers, const TBaseLayer &aLayer);
    TGPOSValueLayerMaster *Layer() const { return fLayer; }
    bool OwnsLayer() const { return fOwned != nullptr; }

private:
    std::unique_ptr<TGPOSValueLayerMaster> fOwned;
    TGPOSValueLayerMaster *fLayer = nullptr;
};

// The masters of a copy's font that the masters of a source's layers map
// to (TFontMasters::FindByNameAt), each found once while the many values of
// a list are copied; a memo for one copy, dropped after it.
class TMasterMatches {
public:
    TFontMaster *Find(const TFontMasters &aMasters, const TBaseLayer &aSource);

private:
    const TFontMasters *fMasters = nullptr;
    std::vector<std::pair<const TBaseLayer *, TFontMaster *>> fFound;
};

class TGPOSValueLayers : public TMasterLayerList<TGPOSValueLayerMasterPrimary> {
public:
    using TMasterLayerList::TMasterLayerList;

    TItemVariationStore *ItemVariationStore() const;
    bool IsVariable() const;

    TGPOSValueLayerMasterPrimary *AddMaster(TFontMaster *aMaster);
    TGPOSValueLayerMasterPrimary *ForceMaster(TFontMaster *aMaster, bool aInterpolate);
    std::unique_ptr<TGPOSLayerInstance> InstanceNeededEx(const TBaseLayer &aLayer) const;
    void ForceDefault(TFontMaster *aMaster);
    // Every master of the font without a layer gets an interpolated one.
    void ForceIntersections();
    // The master's layer recomputed from the other layers only (or added).
    TGPOSValueLayerMasterPrimary *Reinterpolate(TFontMaster *aFontMaster);
    // One zero layer for the font's default master.
    void SetEmpty();
    void ClearValues();
    void LayersToDefault();
    bool AllEmpty() const
    {
        for (const auto &layer : *this)
            if (!layer->Value().Empty())
                return false;
        return true;
    }
    bool Matches(const TGPOSValueLayers &aOther) const;
    // The default value's entries, plus a device entry for every field in
    // which some layer differs from the default layer.
    quint16 GetValueFormats() const;
    void Assign(const TGPOSValueLayers &aSource);
    // The same, with the masters of the source's layers looked up in aMatches.
    void Assign(const TGPOSValueLayers &aSource, TMasterMatches &aMatches);

    // One binary ValueRecord; device offsets count from aParentTableStartPos.
    // The reader is left right after the record.
    void ReadValueRecord(TByteReader &aStream, qint64 aParentTableStartPos, quint16 aFields);

    void LoadFromStreamVX13(QIODevice &aStream);
    void LoadFromStreamVX14(QIODevice &aStream);
    void SaveToStreamVX14(QIODevice &aStream) const;

private:
    void InterpolateInto(TGPOSValueLayerMaster &aLayer) const;
    TFontMaster *DefaultFontMaster() const;
};

} // namespace vt
