// TBaseLayer: a place of the design space the program keeps data for, the
// common base through which glyph layers, anchors, GPOS values and font-wide
// metrics refer to a master or to an interpolated location.
// TLayerInterpolated: a location that is not a master.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "framework/utils.exceptions.h"

#include <QString>

namespace vt {

class TFontMaster;

class TBaseLayer : public TObjectEx {
public:
    // The normalized location.
    virtual const TVarTuple &Tuple() const = 0;
    virtual TLayerType LayerType() const = 0;
    virtual QString Name() const { return {}; }

    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int aIndex) { fItemIndex = aIndex; }
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool aEnabled);
    bool Locked() const { return fLocked; }
    void SetLocked(bool aLocked) { fLocked = aLocked; }

    bool IsMaster() const { return LayerType() == ltPrimaryMaster || LayerType() == ltIntermediateMaster; }
    // The font master this layer is, or nil (metrics owned by a master report
    // its layer type but are no master). Answered without a type probe, as
    // the default-master look-ups ask it for every glyph.
    virtual const TFontMaster *FontMasterOf() const { return nullptr; }
    // Raises "Error TBaseLayer.GetAsMaster but no master!" for any other object.
    TFontMaster *AsMaster();
    const TFontMaster *AsMaster() const;
    // A master that is its list's default master.
    bool IsDefault() const;
    // A master's Visible; false for any other layer.
    bool IsVisible() const;

    // Tuples at 1e-5 precision, ties by name (ordinal).
    int Compare(const TBaseLayer &aBaseLayer) const;

    // For a layer that is not a master: 0.0 appended (aIndex < 0) or inserted,
    // the entry deleted or moved. Masters are changed by their list.
    void AddVariationAxis(int aIndex);
    void DeleteVariationAxis(int aIndex);
    void MoveVariationAxis(int aIndexFrom, int aIndexTo);

protected:
    // Called after Enabled was set.
    virtual void EnabledChanged() {}
    // The tuple a layer owns; nullptr when its tuple belongs to a master.
    virtual TVarTuple *OwnTuple() { return nullptr; }

private:
    bool fEnabled = true;
    bool fLocked = false;
    int fItemIndex = 0;
};

class TLayerInterpolated : public TBaseLayer {
public:
    explicit TLayerInterpolated(const TVarTuple &aTuple) : fTuple(aTuple) {}

    const TVarTuple &Tuple() const override { return fTuple; }
    TLayerType LayerType() const override { return ltInterpolated; }

protected:
    TVarTuple *OwnTuple() override { return &fTuple; }

private:
    TVarTuple fTuple;
};

// Checked access to one entry of a tuple or coordinate list: a list shorter
// than the used axes raises the list index error.
template <class List>
auto LocationEntry(const List &aList, int aIndex)
{
    if (aIndex < 0 || aIndex >= aList.size())
        RaiseArgumentOutOfRange();
    return aList.at(aIndex);
}

// The entry operations of the axis edits on one location list.
template <class List, class Value>
void InsertAxisEntry(List &aList, int aIndex, Value aValue)
{
    if (aIndex < 0)
        aList.append(aValue);
    else if (aIndex <= aList.size())
        aList.insert(aIndex, aValue);
    else
        RaiseArgumentOutOfRange();
}

template <class List>
void DeleteAxisEntry(List &aList, int aIndex)
{
    if (aIndex < 0 || aIndex >= aList.size())
        RaiseArgumentOutOfRange();
    aList.removeAt(aIndex);
}

template <class List>
void MoveAxisEntry(List &aList, int aIndexFrom, int aIndexTo)
{
    if (aIndexFrom < 0 || aIndexFrom >= aList.size() || aIndexTo < 0 || aIndexTo >= aList.size())
        RaiseArgumentOutOfRange();
    const auto value = aList.at(aIndexFrom);
    aList.removeAt(aIndexFrom);
    aList.insert(aIndexTo, value);
}

} // namespace vt
