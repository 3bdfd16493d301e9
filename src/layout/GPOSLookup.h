// The bases of the positioning lookup kinds and their subtables. A
// positioning subtable writes its values as OpenType ValueRecords: the
// default master's fields, then for every device slot of the format the
// offset of a VariationIndex table that carries the value's variation
// through the font's item variation store (NULL where nothing varies).
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/FeatureSetStream.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QList>

#include <algorithm>

namespace vt {

class TGPOSValueLayers;
class TPreparedValueVariation;
class TOTGPOSValue;

class TAbstractGPOSLookupSub : public TAbstractFeatureSetLookupSub {
public:
    using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

    // aFormat is the whole subtable's format, so an item may write fields
    // and device slots that are zero for it.
    void WriteValueRecord(TByteWriter &aStream, quint16 aFormat, TTableOptimizer &aOptimizer,
                          const TGPOSValueLayers &aLayers) const;
    static void WriteValueFields(TByteWriter &aStream, quint16 aFormat, const TOTGPOSValue &aValue);
    // All values 0 and all device offsets NULL.
    static void WriteEmptyValueRecord(TByteWriter &aStream, quint16 aFormat);
    // The word for device slot aEntry (4 to 7): 0 when the field does not
    // vary, else the offset the optimizer answers for the VariationIndex.
    quint16 WriteVariationIndex(TByteWriter &aStream, int aEntry, TTableOptimizer &aOptimizer,
                                TPreparedValueVariation &aPrepared) const;

    // The per-master operations act on every value layers of every item;
    // a kind without values has none, and they do nothing for it.
    void ForceDefault(TFontMaster *aMaster) override;
    void ForceIntersections() override;
    void DeleteVarLayers() override;
    // An item that loses all the layers of one of its values goes.
    void DeleteMaster(TFontMaster *aMaster) override;
    void Reinterpolate(TFontMaster *aMaster) override;
    void ClearValues() override;

protected:
    // Another subtable under a lookup of the same kind, the only one whose
    // items Matches may compare.
    bool IsOtherOfSameKind(const TAbstractFeatureSetLookupSub *aSub) const
    {
        return aSub != this && aSub && Parent() && aSub->Parent()
            && Parent()->LookupKind() == aSub->Parent()->LookupKind();
    }
    // The masters' undo record: each item with a layer of a master marked
    // for deletion, whole when every layer goes (it is inserted again), else
    // only its layers. aRangeOf answers an item's TDeleteRange.
    template <class TItemList, class TRangeOf>
    static void SaveMarkedMasterItems(QIODevice &aStream, const TItemList &aItems, TRangeOf aRangeOf)
    {
        const qint64 countPosition = aStream.pos();
        fdt::WriteInteger(aStream, 0);
        qint32 count = 0;
        for (int i = 0; i < aItems.Count(); ++i) {
            const TDeleteRange range = aRangeOf(*aItems.Items(i));
            if (range == drNone)
                continue;
            fdt::WriteBoolean(aStream, range == drAll);
            fdt::WriteInteger(aStream, i);
            aItems.Items(i)->SaveToProjectStreamVX14(aStream);
            ++count;
        }
        fss::WriteI32At(aStream, countPosition, count);
    }
    // Reads that record back; aNewItem makes an empty item for a whole one.
    // aKind names the items in the error of an index outside the list.
    template <class TItemList, class TNewItem>
    void LoadMarkedMasterItems(QIODevice &aStream, TItemList &aItems, TNewItem aNewItem, const QString &aKind) const
    {
        const qint32 count = fss::ReadCount(aStream, 5);
        for (qint32 n = 0; n < count; ++n) {
            const bool whole = fdt::ReadBoolean(aStream);
            const qint32 index = fdt::ReadInteger(aStream);
            // A whole item may be inserted behind the last one; a partial one must exist.
            if (index < 0 || index > aItems.Count() - (whole ? 0 : 1))
                RaiseError(QStringLiteral("Undo/Redo stream error: %s index out of bounds (%d)"), {aKind, index});
            auto *item = whole ? aItems.Insert(index, aNewItem()) : aItems.Items(index);
            item->LoadFromProjectStreamVX13(aStream, 12);
        }
    }
    // Every item's value layers, in item order.
    virtual QList<TGPOSValueLayers *> ValueLayers() { return {}; }
    virtual void RemoveItemsWithEmptyLayers() {}

    // For the kinds whose items answer their value layers as AllLayers().
    template <class TItemList>
    static QList<TGPOSValueLayers *> ValueLayersOf(TItemList &aItems)
    {
        QList<TGPOSValueLayers *> result;
        for (const auto &item : aItems)
            for (TGPOSValueLayers *layers : item->AllLayers())
                result << layers;
        return result;
    }
    template <class TItemList>
    static void DeleteItemsWithEmptyLayers(TItemList &aItems)
    {
        for (int i = aItems.Count() - 1; i >= 0; --i) {
            const auto all = aItems.Items(i)->AllLayers();
            if (std::any_of(all.begin(), all.end(), [](const auto *aLayers) { return aLayers->IsEmpty(); }))
                aItems.Delete(i);
        }
    }
};

class TAbstractGPOSLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
};

} // namespace vt
