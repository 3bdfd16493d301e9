/*
 * Applies one property change to the selected items and makes it reversible, while subclasses
 * supply the list, the stored form and the new value. Performing and undoing write the same record
 * layout, so what an undo writes can be read back in the same way.
 */
#include "document/ActionFontItemsPropertyChange.h"

#include "document/ActionFields.h"
#include "document/ActionFontPropertyChange.h"
#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TActionFontItemsPropertyChange::DescribeFields(TActionFields &aFields)
{
    DescribeChangedFontData(aFields, fChangedFontData);
}

QString TActionFontItemsPropertyChange::GetName() const
{
    return fName.isEmpty() ? PropertyActionName(fChangedFontData.FontProperty) : fName;
}

void TActionFontItemsPropertyChange::PerformFont(QIODevice &aStream)
{
    fdt::WriteInteger(aStream, fChangedFontData.FontProperty);
    fdt::WriteInteger(aStream, fChangedFontData.Index);
    TIntegerList selection;
    SyncSelection(selection, true);
    selection.SaveToStream(aStream);
    for (int item : selection) {
        // The old value has to be written before ChangeValue replaces it. The values follow each
        // other in selection order, the order in which UndoFont reads them.
        SaveValue(item, aStream);
        ChangeValue(item);
    }
    Notify();
    fFontContainer->FontSettingsChanged();
}

void TActionFontItemsPropertyChange::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const qint32 property = fdt::ReadInteger(aIn);
    const qint32 index = fdt::ReadInteger(aIn);
    fdt::WriteInteger(aOut, property);
    fdt::WriteInteger(aOut, index);
    // A damaged number is kept for the opposite record but changes nothing.
    fChangedFontData.FontProperty =
        property >= 0 && property <= ufpInstanceLast ? TUniversalFontProperty(property) : ufpUndefined;
    // SaveValue and LoadValue receive only an item number, so the property and Index must be set
    // before the loop.
    fChangedFontData.Index = index;
    TIntegerList selection;
    selection.LoadFromStream(aIn);
    selection.SaveToStream(aOut);
    SyncSelection(selection, false);
    for (int item : selection) {
        SaveValue(item, aOut);
        LoadValue(item, aIn);
    }
    Notify();
    fFontContainer->FontSettingsChanged();
}

} // namespace vt
