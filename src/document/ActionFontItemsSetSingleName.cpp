/*
 * Replaces whole name lists on the selected items and swaps them back on undo. The base class owns
 * the record and the loops; a subclass only says which list is selected from and where an item
 * keeps the names for a property. Both directions depend on NameList giving the same answer for
 * the same item and property.
 */
#include "document/ActionFontItemsSetSingleName.h"

#include "document/ActionFields.h"
#include "document/ActionFontInstancesPropertyChange.h"
#include "document/ActionFontPropertyChange.h"
#include "document/ActionFontSetSingleName.h"
#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TActionFontItemsSetSingleName::DescribeFields(TActionFields &aFields)
{
    BindFontProperty(aFields, QStringLiteral("property"), fFontProperty);
    BindNameList(aFields, QStringLiteral("names"), fSingleNameList);
}

QString TActionFontItemsSetSingleName::GetName() const
{
    return fName.isEmpty() ? PropertyActionName(fFontProperty) : fName;
}

void TActionFontItemsSetSingleName::PerformFont(QIODevice &aStream)
{
    fdt::WriteInteger(aStream, fFontProperty);
    TIntegerList selection;
    SyncSelection(selection, true);
    selection.SaveToStream(aStream);
    for (int item : selection)
        if (TSingleNameList *names = NameList(item, fFontProperty)) {
            // An item without a list for the property adds nothing to the record. Where there is
            // one, the old names must be saved before Assign overwrites them.
            names->SaveToStream(aStream);
            names->Assign(fSingleNameList);
        }
    fFontContainer->FontSettingsChanged();
}

void TActionFontItemsSetSingleName::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    // The property comes from the record and not from fFontProperty, so the items skipped here are
    // those that were skipped when the record was written. A different answer would shift all
    // later reads.
    const TUniversalFontProperty property = ReadFontProperty(aIn, aOut);
    TIntegerList selection;
    selection.LoadFromStream(aIn);
    selection.SaveToStream(aOut);
    SyncSelection(selection, false);
    for (int item : selection)
        if (TSingleNameList *names = NameList(item, property)) {
            names->SaveToStream(aOut);
            names->LoadFromStream(aIn, false);
        }
    fFontContainer->FontSettingsChanged();
}

void TActionFontAxesSetSingleName::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->VariationAxes().SyncSelection(aSelection, aToList);
}

TSingleNameList *TActionFontAxesSetSingleName::NameList(int aItem, TUniversalFontProperty aProperty)
{
    // The pointer leads into the axis itself, so the caller edits the font's own names in place.
    return aProperty == ufpAxisName ? &fFontContainer->VariationAxes().Items(aItem)->Names : nullptr;
}

void TActionFontAxisValuesSetSingleName::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->StyleAttributes().StatAxisValues.SyncSelection(aSelection, aToList);
}

TSingleNameList *TActionFontAxisValuesSetSingleName::NameList(int aItem, TUniversalFontProperty aProperty)
{
    return aProperty == ufpAxisValueName
               ? &fFontContainer->StyleAttributes().StatAxisValues.Items(aItem)->ValueNames
               : nullptr;
}

void TActionFontMastersSetSingleName::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->FontMasters().SyncSelection(aSelection, aToList);
}

void TActionFontInstancesSetSingleName::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->VarInstances().SyncSelection(aSelection, aToList);
}

TSingleNameList *TActionFontInstancesSetSingleName::NameList(int aItem, TUniversalFontProperty aProperty)
{
    // InstanceNameListOf does the choice here, since an instance has several name lists, unlike an
    // axis or an axis value.
    return InstanceNameListOf(*fFontContainer->VarInstances().Items(aItem), aProperty);
}

} // namespace vt
