// Named instances of a variable font: places of the design space with a
// subfamily name (the fvar instance name), optionally a PostScript name, and
// the further names, classes and PANOSE values an instance gets when it is
// generated as a font of its own. The instance list also owns a spare
// instance outside the list, the instance of the default location when no
// named instance lies there.
#pragma once

#include "model/variations/OwningList.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "framework/utils.exceptions.h"

#include <QIODevice>
#include <array>
#include <memory>

namespace vt {

class TFontNameTable;
class TVariationAxes;

// The name ID of an instance without a PostScript name.
inline constexpr int kNoPostScriptNameID = 0xFFFF;

class TVarInstance : public TObjectEx {
public:
    TVarInstance() = default;

    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int aIndex) { fItemIndex = aIndex; }
    // Written to the fvar table.
    bool Include() const { return fInclude; }
    void SetInclude(bool aInclude) { fInclude = aInclude; }
    bool Selected() const { return fSelected; }
    void SetSelected(bool aSelected) { fSelected = aSelected; }
    // Design-space location, one entry per used axis.
    TVarCoordinates &Coordinates() { return fCoordinates; }
    const TVarCoordinates &Coordinates() const { return fCoordinates; }

    TSingleNameList &StyleName() { return fStyleName; }
    const TSingleNameList &StyleName() const { return fStyleName; }
    TSingleNameList &NamePostScript() { return fNamePostScript; }
    const TSingleNameList &NamePostScript() const { return fNamePostScript; }
    TSingleNameList &NameTypographicFamily() { return fNameTypographicFamily; }
    const TSingleNameList &NameTypographicFamily() const { return fNameTypographicFamily; }
    TSingleNameList &NameTypographicSubfamily() { return fNameTypographicSubfamily; }
    const TSingleNameList &NameTypographicSubfamily() const { return fNameTypographicSubfamily; }
    TSingleNameList &NameFontFamily() { return fNameFontFamily; }
    const TSingleNameList &NameFontFamily() const { return fNameFontFamily; }
    TSingleNameList &NameFontSubfamily() { return fNameFontSubfamily; }
    const TSingleNameList &NameFontSubfamily() const { return fNameFontSubfamily; }
    TSingleNameList &NameUniqueFontID() { return fNameUniqueFontID; }
    const TSingleNameList &NameUniqueFontID() const { return fNameUniqueFontID; }
    TSingleNameList &NameFullFontName() { return fNameFullFontName; }
    const TSingleNameList &NameFullFontName() const { return fNameFullFontName; }
    TSingleNameList &NameVersion() { return fNameVersion; }
    const TSingleNameList &NameVersion() const { return fNameVersion; }
    TSingleNameList &NameCompatibleFull() { return fNameCompatibleFull; }
    const TSingleNameList &NameCompatibleFull() const { return fNameCompatibleFull; }
    TSingleNameList &NamePostScriptCIDFindfontName() { return fNamePostScriptCIDFindfontName; }
    const TSingleNameList &NamePostScriptCIDFindfontName() const { return fNamePostScriptCIDFindfontName; }
    TSingleNameList &NameWWSFamily() { return fNameWWSFamily; }
    const TSingleNameList &NameWWSFamily() const { return fNameWWSFamily; }
    TSingleNameList &NameWWSSubfamily() { return fNameWWSSubfamily; }
    const TSingleNameList &NameWWSSubfamily() const { return fNameWWSSubfamily; }

    int WeightClass() const { return fWeightClass; }
    void SetWeightClass(int aValue) { fWeightClass = aValue; }
    // 1 .. 9.
    int WidthClass() const { return fWidthClass; }
    void SetWidthClass(int aValue) { fWidthClass = aValue; }
    // Class in the high byte, subclass in the low byte.
    int FamilyClass() const { return fFamilyClass; }
    void SetFamilyClass(int aValue) { fFamilyClass = aValue; }
    const TPanose &Panose() const { return fPanose; }
    void SetPanose(const TPanose &aPanose) { fPanose = aPanose; }
    // Kept in memory and copied; not in the project stream.
    int Selection() const { return fSelection; }
    void SetSelection(int aValue) { fSelection = aValue; }

    // Copies everything but the item index and the selection state.
    void Assign(const TVarInstance &aSource);
    // Subfamily name ID and PostScript name ID (0xFFFF without a PostScript name).
    void AddToName(TFontNameTable &aNameTable);
    bool ProcessNaming(qint32 aLanguage, qint32 aNameID, const QString &aNameString);

    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;

    // -1 until AddToName.
    int SubfamilyNameID = -1;
    int PostScriptNameID = -1;
    // fvar instance flags, written back unchanged.
    quint16 flags = 0;

private:
    // The thirteen name lists: style and PostScript name, then the names of a
    // generated font in the order of the project stream.
    std::array<TSingleNameList *, 13> NameLists();
    std::array<const TSingleNameList *, 13> NameLists() const;

    int fItemIndex = 0;
    bool fInclude = false;
    bool fSelected = false;
    TVarCoordinates fCoordinates;
    TSingleNameList fStyleName;
    TSingleNameList fNamePostScript;
    TSingleNameList fNameTypographicFamily;
    TSingleNameList fNameTypographicSubfamily;
    TSingleNameList fNameFontFamily;
    TSingleNameList fNameFontSubfamily;
    TSingleNameList fNameUniqueFontID;
    TSingleNameList fNameFullFontName;
    TSingleNameList fNameVersion;
    TSingleNameList fNameCompatibleFull;
    TSingleNameList fNamePostScriptCIDFindfontName;
    TSingleNameList fNameWWSFamily;
    TSingleNameList fNameWWSSubfamily;
    int fWeightClass = 400;
    int fWidthClass = 5;
    int fFamilyClass = 0;
    TPanose fPanose;
    int fSelection = 0;
};

class TVarInstances : public TOwningList<TVarInstance> {
public:
    explicit TVarInstances(TVariationAxes &aVariationAxes);

    // The spare instance, owned but not in the list.
    TVarInstance &Dummy() const { return *fDummy; }
    int IncludesCount() const;

    TVarInstance *AddInstance();
    void DeleteInstance(int aIndex) { Delete(aIndex); }
    void Assign(const TVarInstances &aSource);
    int FindByCoordinates(const TVarCoordinates &c) const;
    bool FindByCoordinates(const TVarCoordinates &c, TVarInstance *&aVarInstance) const;
    TVarInstance *ForceInstance(const TVarCoordinates &c);
    // The default-language style name, compared exactly.
    TVarInstance *FindBySubfamilyName(const QString &aName) const;
    // Moves the instance at c to the front.
    void SetFirst(const TVarCoordinates &c);
    // Included instances only.
    void AddToName(TFontNameTable &aNameTable);
    bool ProcessNaming(qint32 aLanguage, qint32 aNameID, const QString &aNameString);
    // An included instance has a PostScript name stored under an ID other than 6.
    bool IncludesPostScriptNames() const;
    // wght and wdth maps derived from the instances' weight and width classes
    // for a used axis that has none.
    void ForceAxisMappings();

    void AddVariationAxis(int aIndex);
    void DeleteVariationAxis(int aIndex);
    void MoveVariationAxis(int aIndexFrom, int aIndexTo);
    // The first differing coordinate decides.
    void SortByTags();
    void RebuildIds();
    TVarInstance *SingleSelected() const;
    void ClearSelection();
    void SyncSelection(TIntegerList &aSelection, bool aToList);
    void CalcCombinedProperties(TCombinedInstanceProperties &aProperties) const;

    // Version 4; reads 1 to 3 (not included). The list is cleared first.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;
    // The coordinates of all instances, for an axis edit.
    void LoadFromUndoStreamAxis(QIODevice &aStream);
    void SaveToUndoStreamAxis(QIODevice &aStream) const;

private:
    TVariationAxes &fVariationAxes;
    std::unique_ptr<TVarInstance> fDummy;
};

} // namespace vt
