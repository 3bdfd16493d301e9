// TMasterLayerList: the per-master layers of a varying layout value (a
// positioning value, an anchor set), one primary layer per font master, with
// the look-ups and master passes both kinds share. The font's masters and
// axes are reached through the feature set the layers belong to.
#pragma once

#include "layout/LayoutEdits.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/FontMasters.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.enums.h"

namespace vt {

class TOpenTypeFeatureSet;
class TVariationAxes;

class TFeatureSetMasters {
public:
    explicit TFeatureSetMasters(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    // Nil when the set has no font or the font no masters.
    TFontMasters *FontMasters() const;
    const TVariationAxes *VariationAxes() const;

protected:
    TOpenTypeFeatureSet *fFeatureSet;
};

template <class TPrimary>
class TMasterLayerList : public TOwningList<TPrimary, TInlineOwningStorage<TPrimary>>, public TFeatureSetMasters {
    using TBase = TOwningList<TPrimary, TInlineOwningStorage<TPrimary>>;

public:
    using TFeatureSetMasters::TFeatureSetMasters;

    // The list's changes, each counted as a layout edit (LayoutEdits.h): a
    // positioning with no layers is one shaping passes by.
    TPrimary *Add(std::unique_ptr<TPrimary> aItem)
    {
        TLayoutEdits::Note();
        return TBase::Add(std::move(aItem));
    }
    TPrimary *Insert(int aIndex, std::unique_ptr<TPrimary> aItem)
    {
        TLayoutEdits::Note();
        return TBase::Insert(aIndex, std::move(aItem));
    }
    void Delete(int aIndex)
    {
        TLayoutEdits::Note();
        TBase::Delete(aIndex);
    }
    void Move(int aFrom, int aTo)
    {
        TLayoutEdits::Note();
        TBase::Move(aFrom, aTo);
    }
    std::unique_ptr<TPrimary> Extract(int aIndex)
    {
        TLayoutEdits::Note();
        return TBase::Extract(aIndex);
    }
    void Clear()
    {
        TLayoutEdits::Note();
        TBase::Clear();
    }
    template <class Less>
    void Sort(Less aLess)
    {
        TLayoutEdits::Note();
        TBase::Sort(aLess);
    }

    TPrimary *FindByLayer(const TBaseLayer *aLayer) const
    {
        for (const auto &layer : *this)
            if (layer->Master() == aLayer)
                return layer.get();
        return nullptr;
    }

    // The default master's layer, else the first; nil when empty.
    TPrimary *DefaultMaster() const
    {
        for (const auto &layer : *this)
            if (layer->Master()->IsDefault())
                return layer.get();
        return this->IsEmpty() ? nullptr : this->First();
    }

    void DeleteMaster(const TFontMaster *aFontMaster)
    {
        for (int i = this->Count() - 1; i >= 0; --i)
            if (this->Items(i)->Master() == aFontMaster)
                this->Delete(i);
    }

    // Keeps the default master's layer only.
    void DeleteVarLayers()
    {
        for (int i = this->Count() - 1; i >= 0; --i)
            if (!this->Items(i)->Master()->IsDefault())
                this->Delete(i);
    }

    TDeleteRange ContainsMasterMarkedForDeletion() const
    {
        int marked = 0;
        for (const auto &layer : *this)
            marked += layer->Master()->MarkedForDeletion() ? 1 : 0;
        if (marked == this->Count())
            return drAll;
        return marked == 0 ? drNone : drSome;
    }
};

} // namespace vt
