/*
 * Changes one property on instances of the font and saves and restores its old value.
 * fChangedFontData names the property and holds the new value, and the item number picks the
 * instance. SaveValue, LoadValue and ChangeValue all ask InstanceNameListOf first and switch over
 * the remaining properties only when it gives null. A new property therefore needs either an entry
 * there or a case in all three methods.
 */
#include "document/ActionFontInstancesPropertyChange.h"

#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

// Maps a name property to the instance's own list, which the caller may change through the
// pointer. Null means the property is not a name, and is no error.
TSingleNameList *InstanceNameListOf(TVarInstance &aInstance, TUniversalFontProperty aProperty)
{
    switch (aProperty) {
    case ufpInstanceName: return &aInstance.StyleName();
    case ufpInstanceTypographicFamily: return &aInstance.NameTypographicFamily();
    case ufpInstanceTypographicSubfamily: return &aInstance.NameTypographicSubfamily();
    case ufpInstanceFontFamily: return &aInstance.NameFontFamily();
    case ufpInstanceFontSubfamily: return &aInstance.NameFontSubfamily();
    case ufpInstanceFullFontName: return &aInstance.NameFullFontName();
    case ufpInstanceVersion: return &aInstance.NameVersion();
    case ufpInstanceUniqueFontID: return &aInstance.NameUniqueFontID();
    case ufpInstancePostScript: return &aInstance.NamePostScript();
    case ufpInstanceWWSFamily: return &aInstance.NameWWSFamily();
    case ufpInstanceWWSSubfamily: return &aInstance.NameWWSSubfamily();
    case ufpInstancePostScriptCIDFindfontName: return &aInstance.NamePostScriptCIDFindfontName();
    case ufpInstanceCompatibleFull: return &aInstance.NameCompatibleFull();
    default: return nullptr;
    }
}

// aToList gives the direction: true fills the list from the selected instances, false selects
// those in the list.
void TActionFontInstancesPropertyChange::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->VarInstances().SyncSelection(aSelection, aToList);
}

TVarInstance &TActionFontInstancesPropertyChange::instance(int aItem) const
{
    return *fFontContainer->VarInstances().Items(aItem);
}

// Returns a reference, so the same method serves reading and writing. For a location, Index is the
// position of the axis among the coordinates; one outside them raises instead of reaching past the
// end.
float &TActionFontInstancesPropertyChange::coordinate(TVarInstance &aInstance) const
{
    TVarCoordinates &coordinates = aInstance.Coordinates();
    if (!coordinates.ValidIndex(fChangedFontData.Index))
        RaiseArgumentOutOfRange();
    return coordinates[fChangedFontData.Index];
}

// Writes the value in the type LoadValue reads back. The two switches have to stay in step, or
// every value after a mismatch would be read from the wrong byte.
void TActionFontInstancesPropertyChange::SaveValue(int aItem, QIODevice &aStream)
{
    TVarInstance &i = instance(aItem);
    const TUniversalFontProperty property = fChangedFontData.FontProperty;
    if (const TSingleNameList *names = InstanceNameListOf(i, property)) {
        // Only the default name is saved, as it is the only part of the list that ChangeValue
        // alters.
        fdt::WriteString(aStream, names->DefaultName());
        return;
    }
    switch (property) {
    case ufpInstanceInclude: fdt::WriteBoolean(aStream, i.Include()); break;
    case ufpInstanceLocation: fdt::WriteDouble(aStream, coordinate(i)); break;
    case ufpInstanceWeightClass: fdt::WriteInteger(aStream, i.WeightClass()); break;
    case ufpInstanceWidthClass: fdt::WriteInteger(aStream, i.WidthClass()); break;
    // A change of one digit still saves the whole Panose record, so restoring it does not depend
    // on which digit was changed.
    case ufpInstancePanose:
    case ufpInstancePanoseField: WritePanoseRecord(aStream, i.Panose()); break;
    case ufpInstanceFamilyClassification: fdt::WriteInteger(aStream, i.FamilyClass()); break;
    // A property not handled here writes nothing, and LoadValue reads nothing for it, so the
    // stream stays aligned.
    default: break;
    }
}

void TActionFontInstancesPropertyChange::LoadValue(int aItem, QIODevice &aStream)
{
    TVarInstance &i = instance(aItem);
    const TUniversalFontProperty property = fChangedFontData.FontProperty;
    if (TSingleNameList *names = InstanceNameListOf(i, property)) {
        names->SetDefaultName(fdt::ReadString(aStream));
        return;
    }
    switch (property) {
    case ufpInstanceInclude: i.SetInclude(fdt::ReadBoolean(aStream)); break;
    // Stored as a double but held as a float; the saved value came from a float, so it returns
    // unchanged.
    case ufpInstanceLocation: coordinate(i) = float(fdt::ReadDouble(aStream)); break;
    case ufpInstanceWeightClass: i.SetWeightClass(fdt::ReadInteger(aStream)); break;
    case ufpInstanceWidthClass: i.SetWidthClass(fdt::ReadInteger(aStream)); break;
    case ufpInstancePanose:
    case ufpInstancePanoseField: i.SetPanose(ReadPanoseRecord(aStream)); break;
    case ufpInstanceFamilyClassification: i.SetFamilyClass(fdt::ReadInteger(aStream)); break;
    default: break;
    }
}

// Takes the new value from the field of fChangedFontData that fits the property's type; the other
// value fields are ignored.
void TActionFontInstancesPropertyChange::ChangeValue(int aItem)
{
    TVarInstance &i = instance(aItem);
    const TChangedFontData &data = fChangedFontData;
    if (TSingleNameList *names = InstanceNameListOf(i, data.FontProperty)) {
        names->SetDefaultName(data.ValueText);
        return;
    }
    switch (data.FontProperty) {
    case ufpInstanceInclude: i.SetInclude(data.ValueBoolean); break;
    case ufpInstanceLocation: coordinate(i) = float(data.ValueDouble); break;
    case ufpInstanceWeightClass: i.SetWeightClass(qint32(data.ValueInteger)); break;
    case ufpInstanceWidthClass: i.SetWidthClass(qint32(data.ValueInteger)); break;
    case ufpInstancePanose: i.SetPanose(data.ValuePanose); break;
    case ufpInstancePanoseField: {
        // Works on a copy, changes the digit at Index and sets the whole back. Only the low byte
        // of the value is kept, so 259 (0x103) would become 3.
        TPanose panose = i.Panose();
        PanoseDigit(panose, data.Index) = quint8(data.ValueInteger & 0xFF);
        i.SetPanose(panose);
        break;
    }
    case ufpInstanceFamilyClassification: {
        // A subclass below 0 ("none chosen") counts as subclass 0.
        const qint64 subclass = std::max<qint64>(data.ValueRanges[1], 0);
        // Class in the high byte, subclass in the low one: class 8 with subclass 2 gives 8 * 256 +
        // 2 = 2050.
        i.SetFamilyClass(qint32(data.ValueRanges[0] * 256 + subclass));
        break;
    }
    default: break;
    }
}

// Only these two properties are reported as an axes change; names, classes and Panose raise no
// notice here.
void TActionFontInstancesPropertyChange::Notify()
{
    if (fChangedFontData.FontProperty == ufpInstanceInclude || fChangedFontData.FontProperty == ufpInstanceLocation)
        fFontContainer->AxesChanged();
}

} // namespace vt
