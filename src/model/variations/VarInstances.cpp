/*
 * Keeps the named instances of a variable font in step with its axes, its name table, the
 * selection in a list view and the project stream. The list mostly loops over its instances and
 * leaves the work on names, classes and coordinates to each one. Coordinates are stored by axis
 * position, so an axis that is added, deleted or moved must be followed by the matching call here.
 * Name IDs link an instance to the name table: AddToName hands them out, and ProcessNaming uses
 * them to route strings back. Item indexes are plain positions that go stale when the list is
 * reordered, until RebuildIds runs.
 */
#include "model/variations/VarInstances.h"

#include "model/variations/BaseLayer.h"
#include "model/vocabulary/FontNameTable.h"
#include "model/variations/StreamCounts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

// The order is part of the project format: loading and saving walk this array from a fixed index,
// so a list moved here would be read from the wrong place in existing projects.
std::array<TSingleNameList *, 13> TVarInstance::NameLists()
{
    return {&fStyleName, &fNamePostScript, &fNameTypographicFamily, &fNameTypographicSubfamily,
            &fNameFontFamily, &fNameFontSubfamily, &fNameUniqueFontID, &fNameFullFontName,
            &fNameVersion, &fNameCompatibleFull, &fNamePostScriptCIDFindfontName, &fNameWWSFamily,
            &fNameWWSSubfamily};
}

std::array<const TSingleNameList *, 13> TVarInstance::NameLists() const
{
    // The cast only reuses the list above; the pointers are handed out as const, so nothing is
    // changed through them.
    const std::array<TSingleNameList *, 13> lists = const_cast<TVarInstance *>(this)->NameLists();
    std::array<const TSingleNameList *, 13> result{};
    std::copy(lists.begin(), lists.end(), result.begin());
    return result;
}

void TVarInstance::Assign(const TVarInstance &aSource)
{
    SubfamilyNameID = aSource.SubfamilyNameID;
    PostScriptNameID = aSource.PostScriptNameID;
    flags = aSource.flags;
    fInclude = aSource.fInclude;
    fCoordinates = aSource.fCoordinates;
    const auto source = aSource.NameLists();
    const auto target = NameLists();
    for (std::size_t i = 0; i < target.size(); ++i)
        target[i]->Assign(*source[i]);
    fWeightClass = aSource.fWeightClass;
    fWidthClass = aSource.fWidthClass;
    fFamilyClass = aSource.fFamilyClass;
    fPanose = aSource.fPanose;
    fSelection = aSource.fSelection;
}

void TVarInstance::AddToName(TFontNameTable &aNameTable)
{
    SubfamilyNameID = aNameTable.ForceNameString(fStyleName, vniSubfamily);
    // An empty default name gets the marker ID instead of an entry in the name table.
    if (fNamePostScript.DefaultName().isEmpty())
        PostScriptNameID = kNoPostScriptNameID;
    else
        PostScriptNameID = aNameTable.ForceNameString(fNamePostScript, vniPostScript);
}

// The two tests are independent, so a string whose ID serves as both subfamily and PostScript name
// reaches both lists. Returns false when the ID belongs to neither.
bool TVarInstance::ProcessNaming(qint32 aLanguage, qint32 aNameID, const QString &aNameString)
{
    bool applied = false;
    if (aNameID == SubfamilyNameID) {
        fStyleName.ForceName(aLanguage, aNameString);
        applied = true;
    }
    if (aNameID == PostScriptNameID) {
        fNamePostScript.ForceName(aLanguage, aNameString);
        applied = true;
    }
    return applied;
}

void TVarInstance::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    flags = fdt::ReadUInt16(aStream);
    fCoordinates.LoadFromStreamVX14(aStream);
    fStyleName.LoadFromStream(aStream, aVersion < 2);
    fNamePostScript.LoadFromStream(aStream, aVersion < 2);
    // Streams before version 3 end here for each instance; the remaining names, classes and PANOSE
    // keep the values the instance was created with.
    if (aVersion < 3)
        return;
    // Version 3 has neither the include flag nor the two typographic names, so a version 3
    // instance stays not included.
    if (aVersion >= 4) {
        fInclude = fdt::ReadBoolean(aStream);
        fNameTypographicFamily.LoadFromStream(aStream, false);
        fNameTypographicSubfamily.LoadFromStream(aStream, false);
    }
    const auto lists = NameLists();
    // Starts at 4 because the style, PostScript and two typographic names at 0 to 3 have their own
    // version rules above.
    for (std::size_t i = 4; i < lists.size(); ++i)
        lists[i]->LoadFromStream(aStream, false);
    fWeightClass = fdt::ReadInteger(aStream);
    fWidthClass = fdt::ReadInteger(aStream);
    fPanose = fdt::ReadPanose(aStream);
    fFamilyClass = fdt::ReadInteger(aStream);
}

void TVarInstance::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteUInt16(aStream, flags);
    fCoordinates.SaveToStreamVX14(aStream);
    fStyleName.SaveToStream(aStream);
    fNamePostScript.SaveToStream(aStream);
    fdt::WriteBoolean(aStream, fInclude);
    const auto lists = NameLists();
    // Starts at 2, as the style and PostScript names are already written. Entries 2 and 3 are the
    // typographic names, which the loader expects right after the include flag.
    for (std::size_t i = 2; i < lists.size(); ++i)
        lists[i]->SaveToStream(aStream);
    fdt::WriteInteger(aStream, fWeightClass);
    fdt::WriteInteger(aStream, fWidthClass);
    fdt::WritePanose(aStream, fPanose);
    fdt::WriteInteger(aStream, fFamilyClass);
}

// Only a reference to the axes is kept, so they must outlive this list.
TVarInstances::TVarInstances(TVariationAxes &aVariationAxes)
    : fVariationAxes(aVariationAxes), fDummy(std::make_unique<TVarInstance>())
{
}

int TVarInstances::IncludesCount() const
{
    return int(std::count_if(begin(), end(), [](const auto &instance) { return instance->Include(); }));
}

TVarInstance *TVarInstances::AddInstance()
{
    return Add(std::make_unique<TVarInstance>());
}

void TVarInstances::Assign(const TVarInstances &aSource)
{
    Clear();
    for (const auto &source : aSource)
        AddInstance()->Assign(*source);
}

// The first match wins when several instances share a location; -1 when there is none.
int TVarInstances::FindByCoordinates(const TVarCoordinates &c) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Coordinates().Equals(c))
            return i;
    }
    return -1;
}

bool TVarInstances::FindByCoordinates(const TVarCoordinates &c, TVarInstance *&aVarInstance) const
{
    const int index = FindByCoordinates(c);
    aVarInstance = index < 0 ? nullptr : Items(index);
    return aVarInstance != nullptr;
}

// Returns the instance at c, creating it at the end of the list if needed. A created one has no
// names and is not included until the caller sets that.
TVarInstance *TVarInstances::ForceInstance(const TVarCoordinates &c)
{
    TVarInstance *instance = nullptr;
    if (FindByCoordinates(c, instance))
        return instance;
    instance = AddInstance();
    instance->Coordinates() = c;
    return instance;
}

TVarInstance *TVarInstances::FindBySubfamilyName(const QString &aName) const
{
    for (const auto &instance : *this) {
        if (instance->StyleName().DefaultName() == aName)
            return instance.get();
    }
    return nullptr;
}

void TVarInstances::SetFirst(const TVarCoordinates &c)
{
    const int index = FindByCoordinates(c);
    // Skips both -1 for not found and 0 for already in front.
    if (index > 0)
        Move(index, 0);
}

void TVarInstances::AddToName(TFontNameTable &aNameTable)
{
    for (const auto &instance : *this) {
        if (instance->Include())
            instance->AddToName(aNameTable);
    }
}

bool TVarInstances::ProcessNaming(qint32 aLanguage, qint32 aNameID, const QString &aNameString)
{
    bool applied = false;
    // The call stands left of the || on purpose: with applied first, short-circuiting would skip
    // the instances after the first match, though several can share a name ID.
    for (const auto &instance : *this)
        applied = instance->ProcessNaming(aLanguage, aNameID, aNameString) || applied;
    return applied;
}

// Needs the name IDs to be assigned already, since the initial -1 differs from both excluded
// values and would count as a PostScript name.
bool TVarInstances::IncludesPostScriptNames() const
{
    return std::any_of(begin(), end(), [](const auto &instance) {
        return instance->Include() && instance->PostScriptNameID != 6 &&
               instance->PostScriptNameID != kNoPostScriptNameID;
    });
}

void TVarInstances::ForceAxisMappings()
{
    auto derive = [this](const char *aTag, auto aUserValue) {
        TVariationAxis *axis = nullptr;
        // Existing maps are left alone, as is a tag without a used axis.
        if (!fVariationAxes.FindUsedByTag(TTag(aTag), axis) || !axis->AxisValueMaps.isEmpty())
            return;
        // Every instance contributes, included or not. One with weight class 700 and a wght
        // coordinate of 1.0, for example, adds a map from 700 to 1.0.
        for (const auto &instance : *this)
            axis->AddMap(aUserValue(*instance), LocationEntry(instance->Coordinates(), axis->LocationIndex()));
        axis->AxisValueMaps.Optimize();
    };
    derive("wght", [](const TVarInstance &aInstance) { return double(aInstance.WeightClass()); });
    derive("wdth", [](const TVarInstance &aInstance) { return WidthClassToPercent(aInstance.WidthClass()); });
}

// Gives each instance a zero coordinate at aIndex, so that entries after it still line up with
// their axes.
void TVarInstances::AddVariationAxis(int aIndex)
{
    for (const auto &instance : *this)
        InsertAxisEntry(instance->Coordinates(), aIndex, 0.0f);
}

void TVarInstances::DeleteVariationAxis(int aIndex)
{
    for (const auto &instance : *this)
        DeleteAxisEntry(instance->Coordinates(), aIndex);
}

void TVarInstances::MoveVariationAxis(int aIndexFrom, int aIndexTo)
{
    for (const auto &instance : *this)
        MoveAxisEntry(instance->Coordinates(), aIndexFrom, aIndexTo);
}

// Compares coordinates in axis order over the entries both instances have: (0, 1) comes before
// (0.5, -1) because the first axis already differs. Instances equal over that shared part rank as
// equivalent. Item indexes are not renewed here.
void TVarInstances::SortByTags()
{
    Sort([](const TVarInstance &a, const TVarInstance &b) {
        const TVarCoordinates &ca = a.Coordinates();
        const TVarCoordinates &cb = b.Coordinates();
        for (int i = 0; i < std::min(ca.Count(), cb.Count()); ++i) {
            if (ca.at(i) != cb.at(i))
                return ca.at(i) < cb.at(i);
        }
        return false;
    });
}

void TVarInstances::RebuildIds()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetItemIndex(i);
}

TVarInstance *TVarInstances::SingleSelected() const
{
    TVarInstance *selected = nullptr;
    for (const auto &instance : *this) {
        if (!instance->Selected())
            continue;
        // A second selected instance makes the answer null, the same as no selection at all.
        if (selected)
            return nullptr;
        selected = instance.get();
    }
    return selected;
}

void TVarInstances::ClearSelection()
{
    for (const auto &instance : *this)
        instance->SetSelected(false);
}

// Copies the selection from the instances to aSelection when aToList is set, otherwise the other
// way round. With the first and third instances selected, the list becomes 0, 2. In the other
// direction the old selection is dropped first, and each index must be a valid position in this
// list.
void TVarInstances::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    // Must come first, because the indexes written below are the stored item indexes, which may
    // predate a sort or move.
    RebuildIds();
    if (aToList) {
        aSelection.Clear();
        for (const auto &instance : *this) {
            if (instance->Selected())
                aSelection.Add(instance->ItemIndex());
        }
        return;
    }
    ClearSelection();
    for (int index : aSelection)
        Items(index)->SetSelected(true);
}

// Feeds the values of each selected instance into p, which gathers them per property. Init comes
// first, to prepare p for the used axes. Family class is split into class and subclass: 2050 goes
// in as 8 and 2.
void TVarInstances::CalcCombinedProperties(TCombinedInstanceProperties &p) const
{
    p.Init(fVariationAxes.Used());
    for (const auto &instance : *this) {
        if (!instance->Selected())
            continue;
        for (const auto &axis : fVariationAxes) {
            // An instance may hold fewer coordinates than there are axes; a missing one is left
            // out rather than read past the end.
            if (axis->axisUsed && axis->LocationIndex() < instance->Coordinates().Count())
                p.AddAxisValue(axis->LocationIndex(), instance->Coordinates().at(axis->LocationIndex()));
        }
        p.fInclude.Add(instance->Include());
        p.fName.Add(instance->StyleName());
        p.fNamePostscript.Add(instance->NamePostScript());
        p.fNameTypographicFamily.Add(instance->NameTypographicFamily());
        p.fNameTypographicSubfamily.Add(instance->NameTypographicSubfamily());
        p.fNameFontFamily.Add(instance->NameFontFamily());
        p.fNameFontSubfamily.Add(instance->NameFontSubfamily());
        p.fNameUniqueFontID.Add(instance->NameUniqueFontID());
        p.fNameFullFontName.Add(instance->NameFullFontName());
        p.fNameVersion.Add(instance->NameVersion());
        p.fNameWWSFamily.Add(instance->NameWWSFamily());
        p.fNameWWSSubfamily.Add(instance->NameWWSSubfamily());
        p.fNamePostScriptCIDFindfontName.Add(instance->NamePostScriptCIDFindfontName());
        p.fNameCompatibleFull.Add(instance->NameCompatibleFull());
        p.fWeightClass.Add(instance->WeightClass());
        p.fWidthClass.Add(instance->WidthClass());
        p.fPanose.Add(instance->Panose());
        // Truncating division, as the class and subclass bytes are read.
        p.fFamilyClass.Add(instance->FamilyClass() / 256, instance->FamilyClass() % 256);
    }
}

void TVarInstances::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    const qint32 version = fdt::ReadInteger(aStream);
    // An instance takes at least its flags, the coordinate count and two empty names.
    const qint32 count = ReadCheckedCount(aStream, 2 + 4 + 4 + 4);
    for (qint32 i = 0; i < count; ++i)
        AddInstance()->LoadFromProjectStream(aStream, version);
    // New instances all start with item index 0, so positions are assigned once the list is
    // complete.
    RebuildIds();
}

void TVarInstances::SaveToProjectStream(QIODevice &aStream) const
{
    // The version tells the loader which fields follow, so a change to what an instance writes
    // needs a new number and a matching branch in its loader.
    fdt::WriteInteger(aStream, 4);
    fdt::WriteInteger(aStream, Count());
    for (const auto &instance : *this)
        instance->SaveToProjectStream(aStream);
}

// No count is stored, so the list must hold as many instances, in the same order, as when the
// coordinates were saved; otherwise they land on the wrong instances.
void TVarInstances::LoadFromUndoStreamAxis(QIODevice &aStream)
{
    for (const auto &instance : *this)
        instance->Coordinates().LoadFromStreamVX14(aStream);
}

void TVarInstances::SaveToUndoStreamAxis(QIODevice &aStream) const
{
    for (const auto &instance : *this)
        instance->Coordinates().SaveToStreamVX14(aStream);
}

} // namespace vt
