/*
 * Adds, deletes, generates and edits the font's STAT axis values, with streams carrying what undo
 * and redo need. Apart from adding, which undo reverses by dropping the last value, the actions
 * write the old project form before they change anything. Undo reads its fields in the order they
 * were written and writes a record for the way back. FontSettingsChanged comes last, once the list
 * is complete again.
 */
#include "document/ActionFontAxisValues.h"

#include "document/ActionFields.h"
#include "document/ActionFontAxes.h"
#include "document/FontContainer.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// The version a STAT value's and the list's project forms are read with.
constexpr int kStatStreamVersion = 2;

TStatAxisValues &statValues(TFontContainer &aFont)
{
    return aFont.StyleAttributes().StatAxisValues;
}

TStatAxisValue &valueAt(TFontContainer &aFont, int aIndex)
{
    TStatAxisValues &values = statValues(aFont);
    if (!values.ValidIndex(aIndex))
        RaiseArgumentOutOfRange();
    return *values.Items(aIndex);
}

// Raises on a bad index before the list is accessed. With index 0 this also turns away a font that
// has no axes, which addValue relies on.
TVariationAxis &axisAt(TFontContainer &aFont, int aIndex)
{
    TVariationAxes &axes = aFont.VariationAxes();
    if (!axes.ValidIndex(aIndex))
        RaiseArgumentOutOfRange();
    return *axes.Items(aIndex);
}

} // namespace

// --- TActionFontAxisValuesAdd ---

void TActionFontAxisValuesAdd::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fFormat"), fFormat);
}

// Shared by perform and redo. The new value has to land at the end of the list, because UndoFont
// removes the last one.
void TActionFontAxisValuesAdd::addValue(int aFormat)
{
    // Format and axis are both checked before the selection or the list is touched, so a raise
    // leaves the font as it was.
    if (aFormat < 1 || aFormat > 4)
        RaiseArgumentOutOfRange();
    TVariationAxis &axis = axisAt(*fFontContainer, 0);
    TStatAxisValues &values = statValues(*fFontContainer);
    values.ClearSelection();
    TStatAxisValue *value = values.AddStatAxisValue();
    value->SetSelected(true);
    value->format = quint16(aFormat);
    // On an axis from 100 to 900 with default 400, the value starts at 400; format 2 also gets the
    // range 100 to 900, and format 3 a link to 900. Formats 1 and 4 need nothing more here.
    value->axisCombinations.AddAxisValue(&axis, axis.defaultValue);
    value->ValueNames.SetDefaultName(QStringLiteral("New"));
    if (aFormat == 2) {
        value->rangeMinValue = DoubleToFixedRec(axis.minValue);
        value->rangeMaxValue = DoubleToFixedRec(axis.maxValue);
    } else if (aFormat == 3) {
        value->linkedValue = axis.maxValue;
    }
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesAdd::PerformFont(QIODevice &)
{
    addValue(fFormat);
}

void TActionFontAxisValuesAdd::UndoFont(QIODevice &, QIODevice &aOut)
{
    TStatAxisValues &values = statValues(*fFontContainer);
    if (values.Count() == 0)
        RaiseArgumentOutOfRange();
    // Redo builds its value from this number, so it must be written while the value still exists.
    fdt::WriteInteger(aOut, values.Last()->format);
    values.Delete(values.Count() - 1);
    values.ClearSelection();
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesAdd::RedoFont(QIODevice &aIn, QIODevice &)
{
    addValue(fdt::ReadInteger(aIn));
}

// --- TActionFontAxisValuesDelete ---

void TActionFontAxisValuesDelete::deleteValues(const TIntegerList &aSelection, QIODevice &aStream)
{
    TStatAxisValues &values = statValues(*fFontContainer);
    // All indexes are checked before the first byte is written, so a bad one leaves both stream
    // and list untouched.
    for (int index : aSelection)
        if (!values.ValidIndex(index))
            RaiseArgumentOutOfRange();
    aSelection.SaveToStream(aStream);
    for (int index : aSelection)
        values.Items(index)->SaveToProjectStream(aStream);
    // Going from the last index to the first keeps the remaining ones right: with 1 and 3
    // selected, deleting 1 first would move the other value to 2. This counts on an ascending
    // selection.
    for (int i = aSelection.Count() - 1; i >= 0; --i)
        values.Delete(aSelection[i]);
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesDelete::PerformFont(QIODevice &aStream)
{
    TIntegerList selection;
    statValues(*fFontContainer).SyncSelection(selection, true);
    deleteValues(selection, aStream);
}

void TActionFontAxisValuesDelete::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TStatAxisValues &values = statValues(*fFontContainer);
    TIntegerList selection = ReadRecordSelection(aIn, values.Count());
    selection.SaveToStream(aOut);
    // The indexes refer to the full list, so the lower ones go in first: the value for 3 finds its
    // place once the one for 1 is back. Each load also moves the stream on to the next value.
    for (int index : selection)
        values.InsertStatAxisValue(index)->LoadFromProjectStream(aIn, kStatStreamVersion);
    values.SyncSelection(selection, false);
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesDelete::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    // Redo deletes the recorded indexes, whatever is selected now, and writes a new record for the
    // next undo.
    deleteValues(ReadRecordSelection(aIn, statValues(*fFontContainer).Count()), aOut);
}

// --- TActionFontAxisValuesGenerate ---

void TActionFontAxisValuesGenerate::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fFromInstances"), fFromInstances);
}

void TActionFontAxisValuesGenerate::PerformFont(QIODevice &aStream)
{
    TStatAxisValues &values = statValues(*fFontContainer);
    // The whole list is recorded, since Clear drops it all before the new values are generated.
    values.SaveToProjectStream(aStream);
    values.Clear();
    if (fFromInstances)
        fFontContainer->GenerateAxisValuesFromInstances();
    else
        fFontContainer->GenerateDefaultAxisValues();
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesGenerate::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TStatAxisValues &values = statValues(*fFontContainer);
    // The present list must go out before the load replaces it. Both streams hold the same form,
    // so the record written here can be read back in the same way.
    values.SaveToProjectStream(aOut);
    values.LoadFromProjectStream(aIn, kStatStreamVersion);
    fFontContainer->FontSettingsChanged();
}

// --- TActionFontAxisValuesMultiGeneric and its three ---

void TActionFontAxisValuesMultiGeneric::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fStatAxisValueIndex"), fStatAxisValueIndex);
}

// Fixed frame for the three combination actions: record the index and the whole value, then let
// ChangeCombinations do its part. The subclasses therefore need no undo code of their own.
void TActionFontAxisValuesMultiGeneric::PerformFont(QIODevice &aStream)
{
    TStatAxisValue &value = valueAt(*fFontContainer, fStatAxisValueIndex);
    fdt::WriteInteger(aStream, fStatAxisValueIndex);
    value.SaveToProjectStream(aStream);
    ChangeCombinations(value);
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesMultiGeneric::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    // The index comes from the record and not from the field, and it is passed on so that the next
    // record has the same layout.
    const qint32 index = fdt::ReadInteger(aIn);
    TStatAxisValue &value = valueAt(*fFontContainer, index);
    fdt::WriteInteger(aOut, index);
    value.SaveToProjectStream(aOut);
    value.LoadFromProjectStream(aIn, kStatStreamVersion);
    // Undo tells the views as the change itself did.
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesMultiAdd::DescribeFields(TActionFields &aFields)
{
    TActionFontAxisValuesMultiGeneric::DescribeFields(aFields);
    aFields.Bind(QStringLiteral("fAxisIndex"), fAxisIndex);
    aFields.Bind(QStringLiteral("fValue"), fValue);
}

void TActionFontAxisValuesMultiAdd::ChangeCombinations(TStatAxisValue &aValue)
{
    // Looked up first, so a bad axis index raises before the value is altered.
    TVariationAxis &axis = axisAt(*fFontContainer, fAxisIndex);
    // Leaves the new combination as the one selected item.
    aValue.axisCombinations.ClearSelection();
    aValue.axisCombinations.AddAxisValue(&axis, fValue)->SetSelected(true);
}

void TActionFontAxisValuesMultiChange::ChangeCombinations(TStatAxisValue &aValue)
{
    TVariationAxis &axis = axisAt(*fFontContainer, fAxisIndex);
    // All selected items receive the same axis and number; with none selected the value stays as
    // it is.
    for (const auto &item : aValue.axisCombinations) {
        if (!item->Selected())
            continue;
        item->axis = &axis;
        item->value = fValue;
    }
}

void TActionFontAxisValuesMultiDelete::ChangeCombinations(TStatAxisValue &aValue)
{
    TAxisCombinations &combinations = aValue.axisCombinations;
    // Counts down so that a deletion does not shift the items still to be visited.
    for (int i = combinations.Count() - 1; i >= 0; --i)
        if (combinations.Items(i)->Selected())
            combinations.Delete(i);
}

} // namespace vt
