/*
 * Three parallel switches on FontProperty save, load and set one property of a STAT axis value.
 * What SaveValue writes for a property, LoadValue must read with the same type, even when the
 * value has no axis item, or the following values would be read from the wrong place. The axis and
 * the default number live in the first axis item and not in the value itself, so both need a rule
 * for an empty item list; setAxis holds the one for the axis.
 */
#include "document/ActionFontAxisValuesPropertyChange.h"

#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TActionFontAxisValuesPropertyChange::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->StyleAttributes().StatAxisValues.SyncSelection(aSelection, aToList);
}

TStatAxisValue &TActionFontAxisValuesPropertyChange::value(int aItem) const
{
    return *fFontContainer->StyleAttributes().StatAxisValues.Items(aItem);
}

void TActionFontAxisValuesPropertyChange::setAxis(TStatAxisValue &aValue, int aAxis)
{
    TAxisCombinations &items = aValue.axisCombinations;
    if (aAxis < 0) {
        // Just the first item goes; if there are more, the next one takes its place as first.
        if (!items.IsEmpty())
            items.Delete(0);
        return;
    }
    TVariationAxis *axis = fFontContainer->VariationAxes().Items(aAxis);
    // An item that is already there keeps its number and merely changes its axis.
    if (items.IsEmpty())
        aValue.AddAxisValue(axis, 0);
    else
        items.First()->axis = axis;
}

void TActionFontAxisValuesPropertyChange::SaveValue(int aItem, QIODevice &aStream)
{
    const TStatAxisValue &v = value(aItem);
    const TAxisItem *first = v.axisCombinations.IsEmpty() ? nullptr : v.axisCombinations.First();
    switch (fChangedFontData.FontProperty) {
    case ufpAxisValueFormat: fdt::WriteInteger(aStream, v.format); break;
    case ufpAxisValueName: fdt::WriteString(aStream, v.ValueNames.DefaultName()); break;
    // When a value without items is saved as -1 and then given an axis, loading the -1 makes
    // setAxis delete that new item.
    case ufpAxisValueAxis: fdt::WriteInteger(aStream, first && first->axis ? first->axis->ItemIndex() : -1); break;
    case ufpAxisValueMin: WriteFixedRecord(aStream, v.rangeMinValue); break;
    case ufpAxisValueMax: WriteFixedRecord(aStream, v.rangeMaxValue); break;
    // Writes 0 when there is no item, which keeps one double per value in the stream.
    case ufpAxisValueDefault: fdt::WriteDouble(aStream, first ? first->value : 0); break;
    case ufpAxisValueLinked: fdt::WriteDouble(aStream, v.linkedValue); break;
    case ufpAxisValueElidable: fdt::WriteBoolean(aStream, v.Elidable()); break;
    case ufpAxisValueOlderSiblingFont: fdt::WriteBoolean(aStream, v.OlderSiblingFont()); break;
    default: break;
    }
}

void TActionFontAxisValuesPropertyChange::LoadValue(int aItem, QIODevice &aStream)
{
    TStatAxisValue &v = value(aItem);
    switch (fChangedFontData.FontProperty) {
    case ufpAxisValueFormat: v.format = quint16(fdt::ReadInteger(aStream)); break;
    case ufpAxisValueName: v.ValueNames.SetDefaultName(fdt::ReadString(aStream)); break;
    case ufpAxisValueAxis: setAxis(v, fdt::ReadInteger(aStream)); break;
    case ufpAxisValueMin: v.rangeMinValue = ReadFixedRecord(aStream); break;
    case ufpAxisValueMax: v.rangeMaxValue = ReadFixedRecord(aStream); break;
    case ufpAxisValueDefault:
        // The double is read before the test, so the stream moves on even if no item is there to
        // take the number.
        if (const double stored = fdt::ReadDouble(aStream); !v.axisCombinations.IsEmpty())
            v.axisCombinations.First()->value = stored;
        break;
    case ufpAxisValueLinked: v.linkedValue = fdt::ReadDouble(aStream); break;
    case ufpAxisValueElidable: v.SetElidable(fdt::ReadBoolean(aStream)); break;
    case ufpAxisValueOlderSiblingFont: v.SetOlderSiblingFont(fdt::ReadBoolean(aStream)); break;
    default: break;
    }
}

void TActionFontAxisValuesPropertyChange::ChangeValue(int aItem)
{
    TStatAxisValue &v = value(aItem);
    const TChangedFontData &data = fChangedFontData;
    switch (data.FontProperty) {
    // Keeps the low 16 bits: 65538 is stored as 2.
    case ufpAxisValueFormat: v.format = quint16(data.ValueInteger & 0xFFFF); break;
    case ufpAxisValueName: v.ValueNames.SetDefaultName(data.ValueText); break;
    case ufpAxisValueAxis: setAxis(v, int(data.ValueInteger)); break;
    case ufpAxisValueMin: v.rangeMinValue = data.ValueFixed; break;
    case ufpAxisValueMax: v.rangeMaxValue = data.ValueFixed; break;
    case ufpAxisValueDefault:
        // Unlike setAxis, this creates no item: without an axis the number has nowhere to go and
        // is dropped.
        if (!v.axisCombinations.IsEmpty())
            v.axisCombinations.First()->value = data.ValueDouble;
        break;
    case ufpAxisValueLinked: v.linkedValue = data.ValueDouble; break;
    case ufpAxisValueElidable: v.SetElidable(data.ValueBoolean); break;
    case ufpAxisValueOlderSiblingFont: v.SetOlderSiblingFont(data.ValueBoolean); break;
    default: break;
    }
}

} // namespace vt
